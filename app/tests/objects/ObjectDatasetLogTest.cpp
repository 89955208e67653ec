// SPDX-License-Identifier: GPL-3.0-or-later
// The project-log entries of the dataset loads and exports: one after
// success, none after a cancel or a failure.
#include "../loaders/LoaderFixture.h"

#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceSet.h"
#include "objects/SurfaceStd.h"

#include "sections/CSectionSet.h"

#include "shell/CProjectLog.h"
#include "shell/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>

namespace {

class ObjectDatasetLogTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        theProjectSettings().m_strLogFile = m_temp.file("project.txt");
        doc.m_askLoadOptions = [](const QString&) { return 1; };
        Envelope e;
        e.name = "Ore";
        e.exportSelected = 1;
        e.contours = {{{1, 1, 1}, {2, 1, 1}, {2, 2, 1}}};
        e.contourCount = 1;
        theEnvelopeSet().envelopes = {e};
        theEnvelopeSet().count = 1;
        SurfaceStd s;
        s.points = {CPoint3D(1.0f, 2.0f, 3.0f)};
        s.pointCount = 1;
        theSurfaceSet().surfaces = {s};
    }
    // The envelope load keeps the section for undo.
    void TearDown() override
    {
        theFigureSet() = m_figures;
        theSectionSet() = m_sections;
    }
    std::string Log() const
    {
        return std::filesystem::exists(m_temp.file("project.txt")) ? tabulix_test::readAll(m_temp.file("project.txt"))
                                                                    : std::string();
    }

    FigureSet m_figures = theFigureSet();
    CSectionSet m_sections = theSectionSet();
    CQuarrixDoc doc;
};

} // namespace

TEST_F(ObjectDatasetLogTest, EntriesOnlyAfterSuccess)
{
    const std::string dig = File("in.dig", "1 0001   A\n2      1.00      1.00      1.00\n2      2.00      1.00      1.00\n"
                                           "2      2.00      2.00      1.00\n");
    const std::string out = m_temp.file("out.dat");
    struct Case {
        const char* title;
        std::function<void()> command;
        std::function<void()> arrange;
        std::string file;
    };
    const Case cases[] = {
        {"ENVELOPE LOAD", [&] { doc.OnLoadEnvelopes(); },
         [&] {
             m_ui.openPaths = {dig};
             m_ui.datasetPages = {EnvelopeSet().digColumns};
             m_ui.envelopeChoices = {EnvelopeChoice{}};
         },
         dig},
        {"ENVELOPE EXPORT", [&] { doc.OnExportEnvelopes(); },
         [&] {
             m_ui.exportChoice = std::vector<std::string>{"Ore"};
             m_ui.savePaths = {out};
         },
         out},
        {"FIGURE LOAD", [&] { doc.OnLoadFigures(); },
         [&] {
             m_ui.figureFileType = 0;
             m_ui.openPaths = {dig};
             ColumnLayout vertex = theFigureSet().vertexColumns;
             vertex.starts = {10, 2, 12, 22, 0, 0, 0};
             vertex.widths = {5, 10, 10, 10, 0, 0, 0};
             m_ui.datasetPages = {vertex};
         },
         dig},
        {"FIGURE EXPORT", [&] { doc.OnExportFigures(); },
         [&] {
             m_ui.figureExport = std::make_pair(1, 0);
             m_ui.savePaths = {out};
         },
         out},
        {"SURFACE EXPORT", [&] { doc.OnExportSurfaces(); },
         [&] {
             m_ui.surfaceExport = SurfaceExportChoice{};
             m_ui.savePaths = {out};
         },
         out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Cancelled: every dialog answers Cancel.
        std::filesystem::remove(m_temp.file("project.txt"));
        c.command();
        EXPECT_EQ(Log(), "");

        c.arrange();
        const std::time_t before = std::time(nullptr);
        c.command();
        const std::time_t after = std::time(nullptr);
        const std::string log = Log();
        EXPECT_TRUE(log == CProjectLog::FormatEntry(before, c.title, c.file)
                    || log == CProjectLog::FormatEntry(after, c.title, c.file))
            << log;
    }
}
