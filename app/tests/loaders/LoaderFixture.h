// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScriptedLoaderUi.h"
#include "../model/BlockFixture.h"

#include "project/CompositeTagSet.h"

#include "flatfile/FlatFilePrompts.h"

#include "tests/TestFiles.h"

// A project of two loaded variables "Au" and "Cu" over a grid of 10 x 10 x 5
// blocks of 10 m from the origin (0, 0, 0), no blocks stored; every
// process-wide object is put back afterwards.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCollections();
        theCompositeTags().Reset();
        theClassificationSettings().Clear();
        theProjectSettings().Reset();
        theProjectSettings().m_bProjectInitialised = 1;
        BlockModel& model = theBlockModel();
        defineVariables(model, {{"Au", "Cu"}, {0.0, 0.0}, {-1.0, -1.0}, {}, {}});
        theCompositeModel().composites.clear();
        theCompositeModel().compositeCount = 0;
        ASSERT_TRUE(model.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 9, 9, 4));
        model.gridDefined = 1;
    }

    std::string File(const std::string& name, const std::string& text)
    {
        const std::string path = m_temp.file(name);
        tabulix_test::writeAll(path, text);
        return path;
    }

    ProcessWideGuard m_guard;
    ProcessBlockModelGuard m_blocks;
    CompositeTagSet m_tags = theCompositeTags();
    struct TagsBack {
        CompositeTagSet& saved;
        ~TagsBack() { theCompositeTags() = saved; }
    } m_tagsBack{m_tags};
    tabulix_test::TempFolder m_temp;
    ScriptedLoaderUi m_ui;
    // The flat-file library's own errors are not shown as boxes here.
    struct SilentFlatFile {
        FlatFilePrompts* before = &FlatFilePrompts::current();
        FlatFilePrompts silent;
        SilentFlatFile() { FlatFilePrompts::install(&silent); }
        ~SilentFlatFile() { FlatFilePrompts::install(before); }
    } m_silentFlatFile;
};
