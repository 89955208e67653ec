// SPDX-License-Identifier: GPL-3.0-or-later
// The project-log entries of the dataset loads and exports: one after
// success, none after a cancel or a failure; likewise the project marked
// changed (an export keeps its file and columns in the project); what a load
// shows, and the line an export ends with.
#include "../loaders/LoaderFixture.h"
#include "LimitsFixture.h"

#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceSet.h"
#include "objects/SurfaceStd.h"

#include "sections/CSectionSet.h"

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include "shell/CMainFrame.h"
#include "shell/CProjectLog.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>

namespace {

// Fixture with one envelope, one surface and one cone in the process-wide sets, a log file in the
// temporary folder and a fixed clock. The commands run on doc while m_ui supplies the answers that
// dialogs would collect.
class ObjectDatasetLogTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // Log() reads this same path, so the two names must stay alike.
        theProjectSettings().m_strLogFile = m_temp.file("project.txt");
        // Answers the question about load options with 1 at once, so no dialog waits for a user.
        doc.m_askLoadOptions = [](const QString&) { return 1; };
        Envelope e;
        e.name = "Ore";
        e.exportSelected = 1;
        e.contours = {{{1, 1, 1}, {2, 1, 1}, {2, 2, 1}}};
        // The counts are plain fields beside the vectors and do not follow them; whoever changes a
        // vector here must set its count too.
        e.contourCount = 1;
        theEnvelopeSet().envelopes = {e};
        theEnvelopeSet().count = 1;
        SurfaceStd s;
        s.points = {CPoint3D(1.0f, 2.0f, 3.0f)};
        s.pointCount = 1;
        theSurfaceSet().surfaces = {s};
        FigureCone cone(2, 0);
        // The name reappears in the status line "Cone pit exported to ..." of the second test.
        cone.name = "pit";
        Figure level(2);
        level.outline = {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}};
        cone.levels = {level};
        theConeSet().cones = {cone};
        theConeSet().count = 1;
        // Figures and cones hidden: a load shows them.
        theViewSettings().figuresVisible = 0;
        theViewSettings().conesVisible = 0;
        // The scene is emptied and its flag cleared together, before InitializeScene, so that the
        // flag does not claim a scene that was just reset.
        theScene().reset();
        theViewSettings().sceneInitialised = 0;
        theViewSettings().InitializeScene(1);
        // Entries stamped 15/03/2026 14:30 UTC.
        m_tz = std::getenv("TZ") ? std::getenv("TZ") : "";
        // The log prints local time, so the zone is fixed as well as the clock; tzset makes the C
        // library take up the new value.
        setenv("TZ", "UTC", 1);
        tzset();
        // 1773585000 seconds are 20527 whole days and 52200 seconds, and 52200 seconds are 14 h 30
        // min.
        CProjectLog::Clock() = [] { return std::time_t{1773585000}; };
    }
    // The envelope load keeps the section for undo.
    void TearDown() override
    {
        // Puts back the copies the members took when the fixture was built, before SetUp changed
        // the sets.
        theFigureSet() = m_figures;
        theConeSet() = m_cones;
        theSectionSet() = m_sections;
        theScene().reset();
        theViewSettings().sceneInitialised = 0;
        CProjectLog::Clock() = {};
        // An empty m_tz stands for a variable that was not set, so it is removed instead of being
        // set to an empty text.
        if (m_tz.empty())
            unsetenv("TZ");
        else
            setenv("TZ", m_tz.c_str(), 1);
        // Needed after either branch, or the C library would go on using UTC.
        tzset();
    }
    // Cutting planes, lines and markers of a segment shown.
    static bool Shown(const char* path)
    {
        scene::Scene& s = theScene();
        s.openSegment(path);
        const auto& v = s.attributes().visibility;
        s.closeSegment();
        // A visibility that was never set counts as hidden, so all three classes must have been
        // switched on explicitly for the segment to count as shown.
        for (const scene::GeometryClass c :
             {scene::GeometryClass::CuttingPlanes, scene::GeometryClass::Lines, scene::GeometryClass::Markers})
            if (!v[static_cast<int>(c)].value_or(false))
                return false;
        return true;
    }
    // Gives the whole log, or an empty text when no file exists, so "no entry" reads the same
    // whether or not a log was ever started.
    std::string Log() const
    {
        return std::filesystem::exists(m_temp.file("project.txt")) ? tabulix_test::readAll(m_temp.file("project.txt"))
                                                                    : std::string();
    }

    // The initialisers of this and the other saved sets run when the fixture is constructed, ahead
    // of SetUp. Moving the copies into SetUp after its assignments would save the test data
    // instead.
    FigureSet m_figures = theFigureSet();
    ConeSet m_cones = theConeSet();
    std::string m_tz;
    CSectionSet m_sections = theSectionSet();
    CQuarrixDoc doc;
};

} // namespace

// Each command runs three times: cancelled, failed and successful. The rows depend on their order,
// since FIGURE EXPORT follows FIGURE LOAD and this fixture's SetUp adds no figures itself.
TEST_F(ObjectDatasetLogTest, EntriesAndTheChangedMarkOnlyAfterSuccess)
{
    // One header record with the name A, then three vertex records. In each of these the record
    // type fills column 1 and the coordinates fill three fields of ten characters.
    const std::string dig = File("in.dig", "1 0001   A\n2      1.00      1.00      1.00\n2      2.00      1.00      1.00\n"
                                           "2      2.00      2.00      1.00\n");
    // Shared by the export rows, each writing over the file of the one before.
    const std::string out = m_temp.file("out.dat");
    struct Case {
        const char* title;
        std::function<void()> command;
        // Fills m_ui with the answers for one run; called afresh before the failing and the
        // successful run.
        std::function<void()> arrange;
        std::string file;
        // The title expected on the progress window, matched up to the "|" that
        // FrameworkProgressTexts puts before the text.
        const char* progress;
    };
    const Case cases[] = {
        {"ENVELOPE LOAD", [&] { doc.OnLoadEnvelopes(); },
         [&] {
             m_ui.openPaths = {dig};
             m_ui.datasetPages = {EnvelopeSet().digColumns};
             m_ui.envelopeChoices = {EnvelopeChoice{}};
         },
         dig, "Loading Envelope"},
        {"ENVELOPE EXPORT", [&] { doc.OnExportEnvelopes(); },
         [&] {
             m_ui.exportChoice = std::vector<std::string>{"Ore"};
             m_ui.savePaths = {out};
         },
         out, "Envelope Save Progress"},
        {"FIGURE LOAD", [&] { doc.OnLoadFigures(); },
         [&] {
             m_ui.figureFileType = 0;
             m_ui.openPaths = {dig};
             ColumnLayout vertex = theFigureSet().vertexColumns;
             // Columns count from 1. In "1 0001   A" the name stands at column 10; in a vertex
             // record the coordinates begin at columns 2, 12 and 22, each ten wide. A start and
             // width of 0 leave a field unused.
             vertex.starts = {10, 2, 12, 22, 0, 0, 0};
             vertex.widths = {5, 10, 10, 10, 0, 0, 0};
             m_ui.datasetPages = {vertex};
         },
         dig, "Loading Figures"},
        {"FIGURE EXPORT", [&] { doc.OnExportFigures(); },
         [&] {
             m_ui.figureExport = std::make_pair(1, 0);
             m_ui.savePaths = {out};
         },
         out, "Figure Save Progress"},
        {"SURFACE EXPORT", [&] { doc.OnExportSurfaces(); },
         [&] {
             m_ui.surfaceExport = SurfaceExportChoice{};
             m_ui.savePaths = {out};
         },
         out, "Surface Save Progress"},
        {"CONE LOAD", [&] { doc.OnLoadCones(); },
         [&] {
             m_ui.figureFileType = 0;
             m_ui.openPaths = {dig};
             ColumnLayout vertex = theConeSet().vertexColumns;
             vertex.starts = {10, 2, 12, 22};
             vertex.widths = {5, 10, 10, 10};
             m_ui.datasetPages = {vertex};
             // The cone loaded joins the one from SetUp, which gives the two cones counted at the
             // end.
             m_ui.coneChoice = ConeChoice{"back", 0, 0};
         },
         dig, "Loading Cone"},
        {"CONE EXPORT", [&] { doc.OnExportCones(); },
         [&] {
             // The order is cone, then file type, the reverse of the figures' file type and group:
             // here cone 0 written to one file.
             m_ui.coneExport = std::make_pair(0, 1);
             m_ui.savePaths = {out};
         },
         out, "Cone Save Progress"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Cancelled: every dialog answers Cancel.
        std::filesystem::remove(m_temp.file("project.txt"));
        // Together with the removed log this gives each row a clean start, so an entry or a
        // changed mark must come from the row's own command.
        doc.SetModifiedFlag(false);
        c.command();
        EXPECT_EQ(Log(), "");
        EXPECT_FALSE(doc.IsModified());

        // Failed: a file that cannot be opened or written.
        c.arrange();
        // Appends a bad path to both lists, because a load reads one and an export the other. The
        // swaps below bring it to the front: {dig, bad} becomes {bad, dig}, and a list holding
        // only the bad path stays as it is.
        for (std::string* path : {&m_ui.openPaths.emplace_back(), &m_ui.savePaths.emplace_back()})
            *path = "/nonexistent/folder/file.dig";
        std::swap(m_ui.openPaths.front(), m_ui.openPaths.back());
        std::swap(m_ui.savePaths.front(), m_ui.savePaths.back());
        c.command();
        EXPECT_EQ(Log(), "");
        EXPECT_FALSE(doc.IsModified());

        // The failing run altered the answers, so they are filled in again.
        c.arrange();
        // Created only for the successful run and gone at the end of the row, so its texts and
        // values belong to this one command.
        FrameworkProgressTexts bar;
        c.command();
        ASSERT_FALSE(bar.texts.empty());
        // rfind with position 0 can match only at the start, which makes this a test for the
        // prefix.
        EXPECT_EQ(bar.texts.front().rfind(std::string(c.progress) + "|", 0), 0u) << bar.texts.front();
        ASSERT_FALSE(bar.values.empty());
        // Values are per mille, so the bar must end completely full.
        EXPECT_EQ(bar.values.back(), 1000);
        // The whole log is compared, so a second entry would fail as surely as a missing one.
        EXPECT_EQ(Log(), "\n\n15/03/2026, 14h30         " + std::string(c.title) + "\n    File Name: " + c.file);
        EXPECT_TRUE(doc.IsModified());
    }
    // SetUp hid figures and cones; the loads must have switched on the scene segments and, checked
    // below, the view settings.
    EXPECT_TRUE(Shown("?Model/figures"));
    EXPECT_TRUE(Shown("?Model/cones"));
    EXPECT_EQ(theViewSettings().figuresVisible, 1);
    EXPECT_EQ(theViewSettings().conesVisible, 1);
    EXPECT_EQ(theConeSet().cones.size(), 2u);
}

TEST_F(ObjectDatasetLogTest, FigureAndConeExportsEndWithTheirFilesAndWhatTheyHold)
{
    // Figures "A" (3 points, group "pit") and "B" (4 points, no group); the
    // cone "pit" of two levels, 3 and 4 points.
    FigureSet& figures = theFigureSet();
    // The differing point counts, 3 and 4, let the totals tell which figures were written: 7 for
    // both, 3 for A alone.
    Figure a(2), b(2);
    a.name = "A";
    a.group = "pit";
    a.outline = {{1, 1, 1}, {2, 1, 1}, {2, 2, 1}};
    b.name = "B";
    b.outline = {{1, 1, 11}, {2, 1, 11}, {2, 2, 11}, {1, 2, 11}};
    figures.figures = {a, b};
    figures.figureCount = 2;
    figures.groups = {"pit"};
    Figure level(2);
    level.outline = b.outline;
    // Joins the three-point level from SetUp, so the cone reports 2 levels and 7 points.
    theConeSet().cones.front().levels.push_back(level);
    // The reserve files hold the figures' groups and the cone's volume.
    figures.reserveColumns.starts[1] = 20;
    figures.reserveColumns.widths[1] = 6;
    theConeSet().reserveColumns.starts[1] = 30;
    theConeSet().reserveColumns.widths[1] = 12;
    CMainFrame frame(&doc);
    // The frame installs its own pages; the user's answers stand in for them.
    LoaderUi::Install(&m_ui);
    // The pane is set to "Ready" before the written and the failing run, so finding that text
    // afterwards proves the command wrote no line there.
    QLabel* status = frame.messagePane();

    using namespace CommandIds;
    const std::string one = m_temp.file("one.dig"), outline = m_temp.file("two.dig"),
                      reserve = m_temp.file("two.rsv");
    // The wizard's choices: (file type, group) of the figures, 1 one file
    // and 0 two, group 0 every figure and 2 the first group; (cone, file
    // type) of the cones.
    struct Case {
        const char* what;
        int id;
        std::pair<std::int32_t, std::int32_t> choice;
        std::vector<std::string> files;
        std::string line;
        // Only the start of the message is compared; what follows it may vary.
        const char* error;
    } cases[] = {
        {"figures, one file", ID_EXPORT_FIGURES, {1, 0}, {one},
         "Figures exported to " + one + ": 2 figures, 7 points.", "Error in exporting Figure\n"},
        {"figures, two files", ID_EXPORT_FIGURES, {0, 0}, {outline, reserve},
         "Figures exported to " + outline + " and " + reserve + ": 2 figures, 7 points.",
         "Error in exporting Figure\n"},
        {"the group's figure", ID_EXPORT_FIGURES, {1, 2}, {one},
         "Figures exported to " + one + ": 1 figure, 3 points.", "Error in exporting Figure\n"},
        {"the cone, one file", ID_EXPORT_CONES, {0, 1}, {one},
         "Cone pit exported to " + one + ": 2 levels, 7 points.", "Error in exporting Cone\n"},
        {"the cone, two files", ID_EXPORT_CONES, {0, 0}, {outline, reserve},
         "Cone pit exported to " + outline + " and " + reserve + ": 2 levels, 7 points.",
         "Error in exporting Cone\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the enabled state up to date with the document. A disabled action ignores
        // trigger(), hence the two ASSERTs before it is used.
        frame.UpdateCommandUI();
        QAction* command = frame.action(c.id);
        ASSERT_NE(command, nullptr);
        ASSERT_TRUE(command->isEnabled());
        // Clears both answers and then sets the one this command needs. It is called before each
        // run that is meant to get past the wizard.
        const auto choose = [&] {
            m_ui.figureExport.reset();
            m_ui.coneExport.reset();
            (c.id == ID_EXPORT_FIGURES ? m_ui.figureExport : m_ui.coneExport) = c.choice;
        };

        // Written: the files and what they hold.
        status->setText(QStringLiteral("Ready"));
        m_ui.messages.clear();
        choose();
        m_ui.savePaths = c.files;
        command->trigger();
        EXPECT_TRUE(m_ui.messages.empty()) << m_ui.messages.front().first;
        // Traced for the choice {1, 2}: one file, first group "pit", which only figure A belongs
        // to, so the line reads "1 figure, 3 points" with the singular.
        EXPECT_EQ(status->text().toStdString(), c.line);
        EXPECT_GT(std::filesystem::file_size(c.files.front()), 0u);

        // A file that cannot be written keeps its message and names no file.
        status->setText(QStringLiteral("Ready"));
        choose();
        m_ui.savePaths = c.files;
        // Only the first path is spoilt; with two files the second could still be written, yet
        // exactly one message is expected.
        m_ui.savePaths.front() = "/nonexistent/folder/file.dig";
        command->trigger();
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages.front().first.rfind(c.error, 0), 0u) << m_ui.messages.front().first;
        EXPECT_EQ(status->text(), QStringLiteral("Ready"));

        // Cancelled at the wizard: nothing is said.
        m_ui.messages.clear();
        // With both answers unset the wizard counts as cancelled. The messages were emptied first
        // because the failing run left one.
        m_ui.figureExport.reset();
        m_ui.coneExport.reset();
        command->trigger();
        EXPECT_TRUE(m_ui.messages.empty());
        EXPECT_EQ(status->text(), QStringLiteral("Ready"));
    }
}
