// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SceneItems.h"

#include "../model/BlockFixture.h"

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "sections/CSectionSet.h"

#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// The process scene emptied, an 800 x 600 window, the view settings new and
// the scene built; every object the view reads put back afterwards. Any
// error the scene reports (a bad option string, an unknown key) fails the
// test.
class ViewSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene().reset();
        scene().setErrorHandler([this](const std::string& m) { errors.push_back(m); });
        scene().setWindowPixels(800, 600);
        resetCollections();
        theProjectSettings().m_ptOrigin = {0.0, 0.0, 0.0};
        // A new project's sections: no view kept for Undo or Redo.
        theSectionSet() = CSectionSet{};
        view().InitializeScene(1);
    }
    void TearDown() override
    {
        EXPECT_TRUE(errors.empty()) << errors.front();
        scene().reset();
        scene().setErrorHandler({});
        theSectionSet() = m_sections;
    }

    static scene::Scene& scene() { return theScene(); }
    static ViewSettings& view() { return theViewSettings(); }

    // A segment as drawn: its attributes after inheritance.
    const scene::DrawEntry* entry(std::int32_t key) { return SceneEntry(key, m_list); }
    const scene::DrawEntry* entry(const std::string& path) { return entry(scene().findSegment(path)); }
    bool visible(const std::string& path, scene::GeometryClass c)
    {
        const scene::DrawEntry* e = entry(path);
        return e && e->attributes.visible(c);
    }

    ProcessWideGuard guard;
    std::vector<std::string> errors;

private:
    CSectionSet m_sections = theSectionSet();
    scene::DrawList m_list;
};
