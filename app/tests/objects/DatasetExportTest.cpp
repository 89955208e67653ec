// SPDX-License-Identifier: GPL-3.0-or-later
// The figure, cone, envelope and surface exports through the program's
// prompts, read back by the program's own loads: what they refuse, what
// they tell, and that an export that writes no file changes nothing of the
// project.
#include "../loaders/LoaderFixture.h"

#include "objects/ConeDataset.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeDataset.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureDataset.h"
#include "objects/FigureSet.h"
#include "objects/SurfaceExport.h"
#include "objects/SurfaceSet.h"
#include "objects/SurfaceStd.h"

#include "project/CProjectSettings.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/SurfaceLoader.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include "FileSizeLimit.h"

#include "platform/ClassicFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

namespace {

// Selects the object set, the prompts' answers, the export and the load that each helper works
// with. The switches below end in an empty or failed result, so a kind added here without its
// branches still compiles and shows only as failing cases.
enum class Kind { Figures, Cones, Envelopes, Surfaces };
// Only the first test walks this list; the other tests name the kind in each case.
constexpr Kind kKinds[] = {Kind::Figures, Kind::Cones, Kind::Envelopes, Kind::Surfaces};

const char* NameOf(Kind kind)
{
    // Used for the trace of a failing case only, so no expectation depends on these words.
    switch (kind) {
    case Kind::Figures:
        return "figures";
    case Kind::Cones:
        return "cones";
    case Kind::Envelopes:
        return "envelopes";
    case Kind::Surfaces:
        return "surfaces";
    }
    return "";
}

// The export's error text before its reason.
std::string ErrorOf(Kind kind)
{
    // The tests compare the whole message with this text plus the reason, so the line end and the
    // plural in "Surfaces", where the others are singular, have to match the program's text
    // exactly.
    switch (kind) {
    case Kind::Figures:
        return "Error in exporting Figure\n";
    case Kind::Cones:
        return "Error in exporting Cone\n";
    case Kind::Envelopes:
        return "Error in exporting Envelope\n";
    case Kind::Surfaces:
        return "Error in exporting Surfaces\n";
    }
    return "";
}

// One layout of the format page by field name: start, width, decimals.
struct Field {
    const char* name;
    // A width of 0 leaves the field out of the file, which the last test uses. Names and groups
    // carry 0 decimals.
    std::int32_t start, width, decimals;
};
// Fills four parallel vectors in which one index stands for one field. They must stay equally long
// and in the same order, as the helpers below change a field by its index.
ColumnLayout Page(std::initializer_list<Field> fields)
{
    ColumnLayout page;
    for (const Field& f : fields) {
        page.names.push_back(f.name);
        page.starts.push_back(f.start);
        page.widths.push_back(f.width);
        page.decimals.push_back(f.decimals);
    }
    return page;
}

// Two layouts a user may choose, of each kind: the second puts every
// field elsewhere.
ColumnLayout FirstPage(Kind kind)
{
    // The fields must not overlap: Name takes 2 to 9, X 10 to 19, and so on up to Surface Area at
    // 50. The widths also decide cases further down: 8 cuts "NorthEastPit1" to "NorthEas", and 10
    // is too narrow for 1e10. The decimals are enough for the fixture's values, such as 987.25 and
    // 12345.5, so that they load back exactly.
    switch (kind) {
    case Kind::Figures:
        return Page({{"Name", 2, 8, 0},
                     {"X Coordinate", 10, 10, 2},
                     {"Y Coordinate", 20, 10, 2},
                     {"Z Coordinate", 30, 10, 2},
                     {"Group", 41, 8, 0},
                     {"Surface Area", 50, 10, 2}});
    case Kind::Cones:
        return Page({{"Name", 2, 8, 0},
                     {"X Coordinate", 10, 10, 2},
                     {"Y Coordinate", 20, 10, 2},
                     {"Z Coordinate", 30, 10, 2},
                     {"Volume", 40, 12, 1}});
    case Kind::Envelopes:
        return Page({{"X Coordinate", 2, 10, 2}, {"Y Coordinate", 12, 10, 2}, {"Z Coordinate", 22, 10, 2}});
    case Kind::Surfaces:
        return Page({{"X Coordinate", 1, 10, 2}, {"Y Coordinate", 11, 10, 2}, {"Elevation", 21, 10, 2}});
    }
    return {};
}

// Should an export that failed leave this layout behind, the file written with the first page
// would be read from the wrong columns and LoadBack would give another text.
ColumnLayout SecondPage(Kind kind)
{
    ColumnLayout page = FirstPage(kind);
    for (std::size_t i = 0; i < page.size(); ++i) {
        // Each start moves one column further than the one before: Name from 2 to 3, X from 10 to
        // 12, Surface Area from 50 to 56. Gaps only widen, so the fields still don't overlap.
        page.starts[i] += static_cast<std::int32_t>(i) + 1;
        // Two decimals become one, while a text field keeps its 0.
        page.decimals[i] = page.decimals[i] ? 1 : 0;
    }
    return page;
}

// Turns points into text so that a whole load can be compared with one EXPECT_EQ. %g keeps six
// significant digits, enough for coordinates such as 90.75; points that differ beyond that would
// look alike.
std::string PointsText(const std::vector<DPoint3D>& points)
{
    std::string text;
    for (const DPoint3D& p : points)
        text += platform::formatClassic("(%g %g %g)", p.x, p.y, p.z);
    return text;
}

// The fixture's two envelopes renamed.
void Rename(const std::string& first, const std::string& second)
{
    // Relies on the two envelopes made by SetUp. The export choice goes by name, so it has to be
    // set after the renaming.
    theEnvelopeSet().envelopes[0].name = first;
    theEnvelopeSet().envelopes[1].name = second;
}

// Puts one known object of each kind, and a second envelope, into the process-wide sets, and gives
// the prompts their answers through m_ui. A case usually runs Answer, then the save paths, then
// Export. Since an export or load changes the sets, the tests call TearDown and SetUp themselves
// between cases, so both must stand being run many times on one fixture.
class DatasetExportTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        theScene().reset();
        // Cleared together with the scene, so that InitializeScene(1) starts from the same state
        // for every case; TearDown does likewise.
        theViewSettings().sceneInitialised = 0;
        theViewSettings().InitializeScene(1);
        Figure north(theCompositeModel().loadedCount);
        north.name = "North";
        north.group = "HGRADE";
        north.orientation = 0;
        north.level = 0;
        // Has two decimals, as the Surface Area field of the first page does, and so comes back as
        // 987.25.
        north.area = 987.25;
        north.outline = kOutline;
        FigureSet& figures = theFigureSet();
        figures.figures = {north};
        // The count is kept apart from the vector, so both are set together. The layouts of this
        // set are not touched here: TearDown brings those back between cases.
        figures.figureCount = 1;

        FigureCone pit(theCompositeModel().loadedCount, 0);
        pit.name = "pit";
        // Set on the cone only, yet AsWritten expects it with each of the three levels, since the
        // file holds one volume per level.
        pit.volume = 12345.5;
        // Three benches at elevations 10, 20 and 30. The levels get no name here; the names read
        // back are made from the cone's: pit-0, pit-1 and pit-2.
        for (int j = 0; j < 3; ++j) {
            Figure level(theCompositeModel().loadedCount);
            level.outline = kOutline;
            for (DPoint3D& p : level.outline)
                p.z = 10.0 + 10.0 * j;
            pit.levels.push_back(level);
        }
        ConeSet& cones = theConeSet();
        // A new set also drops layouts and the rotation flag, not just the cones.
        cones = ConeSet();
        cones.cones = {pit};
        cones.count = 1;

        Envelope main;
        main.name = "Main";
        main.contours = {kOutline};
        main.contourCount = 1;
        // Main is chosen and Other is not. The first test then picks both, so a choice kept after
        // an export that wrote nothing would show in Other's flag.
        main.exportSelected = 1;
        Envelope other = main;
        other.name = "Other";
        other.exportSelected = 0;
        EnvelopeSet& envelopes = theEnvelopeSet();
        envelopes = EnvelopeSet();
        envelopes.envelopes = {main, other};
        envelopes.count = 2;
        envelopes.priority = {0, 1};

        SurfaceStd topo;
        topo.name = "Topo";
        // The outline's coordinates are multiples of a quarter, which a float holds exactly, so
        // the surface can be compared with the same kOutline as the other kinds.
        for (const DPoint3D& p : kOutline)
            topo.points.push_back(CPoint3D(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)));
        // Has to equal the number of points in kOutline.
        topo.pointCount = 3;
        SurfaceSet& surfaces = theSurfaceSet();
        surfaces.surfaces = {topo};
        surfaces.count = 1;
        surfaces.current = 0;
    }
    void TearDown() override
    {
        // Assigned as copies, not moved, so the members are still whole for the next call.
        theFigureSet() = m_figures;
        theConeSet() = m_cones;
        theEnvelopeSet() = m_envelopes;
        theSurfaceSet() = m_surfaces;
        theScene().reset();
        theViewSettings().sceneInitialised = 0;
    }

    // The answers of the export's pages: one file or two, the page's
    // fields (none: the page as it opens), the rotation box.
    void Answer(Kind kind, const std::optional<ColumnLayout>& page, bool twoFiles = false, bool rotate = false)
    {
        // Pages left by the case before would otherwise answer this one. With no page given both
        // stay empty, and the export's page is accepted as it opens.
        m_ui.datasetPages.clear();
        m_ui.exportPage.reset();
        m_ui.rotateBox = rotate;
        m_ui.rotation = CParamsRotation();
        switch (kind) {
        case Kind::Figures:
            // The single-file mark is the first of the pair here: (1, 0) asks for one file and (0,
            // 0) for two.
            m_ui.figureExport = std::make_pair(twoFiles ? 0 : 1, 0);
            if (page)
                m_ui.datasetPages = {*page};
            break;
        case Kind::Cones:
            // For cones the single-file mark is the second of the pair: (0, 1) asks for one file
            // and (0, 0) for two.
            m_ui.coneExport = std::make_pair(0, twoFiles ? 0 : 1);
            if (page)
                m_ui.datasetPages = {*page};
            break;
        case Kind::Envelopes:
            // Names the fixture's first envelope only. A test that renames it or wants both
            // replaces this choice, and must do so after Answer, which would overwrite it.
            m_ui.exportChoice = std::vector<std::string>{"Main"};
            m_ui.exportPage = page;
            break;
        case Kind::Surfaces: {
            // Surfaces take the rotation from this choice, so it is set here as well as in the
            // rotation box above.
            SurfaceExportChoice choice;
            choice.rotate = rotate;
            m_ui.surfaceExport = choice;
            m_ui.exportPage = page;
            break;
        }
        }
    }

    static LoadResult Export(Kind kind)
    {
        switch (kind) {
        case Kind::Figures:
            return ExportFigureDataset();
        case Kind::Cones:
            return ExportConeDataset();
        case Kind::Envelopes:
            return ExportEnvelopeDataset();
        case Kind::Surfaces:
            return ExportSurfaceDataset();
        }
        return LoadResult::Failed;
    }

    // What an export may change of the project.
    struct Kept {
        std::vector<ColumnLayout> layouts;
        std::vector<std::string> settings;
        std::vector<std::int32_t> flags;
        // Compares the three lists member by member and in order. The last test uses it whole; the
        // first compares each list by itself, so that a failure tells which part changed.
        bool operator==(const Kept&) const = default;
    };
    // Takes copies of the values, so a result from before an export can be held against one from
    // after it. The order of the settings matters: the main file comes first and the reserve file
    // second, as the first test hands them to LoadBack as paths.
    static Kept Project(Kind kind)
    {
        const CProjectSettings& ps = theProjectSettings();
        switch (kind) {
        case Kind::Figures: {
            const FigureSet& s = theFigureSet();
            return {{s.vertexColumns, s.reserveColumns, s.calculatedColumns},
                    {ps.m_strFigureFile, ps.m_strFigureReserveFile},
                    {s.rotateOnExport}};
        }
        case Kind::Cones: {
            const ConeSet& s = theConeSet();
            return {{s.vertexColumns, s.reserveColumns, s.calculatedColumns},
                    {ps.m_strConeFile, ps.m_strConeReserveFile},
                    {s.rotateOnExport}};
        }
        case Kind::Envelopes: {
            const EnvelopeSet& s = theEnvelopeSet();
            // Needs both envelopes present, as the two export flags are read by index.
            return {{s.digColumns},
                    {ps.m_strEnvelopeFile},
                    {s.rotateOnExport, s.envelopes[0].exportSelected, s.envelopes[1].exportSelected}};
        }
        case Kind::Surfaces: {
            const SurfaceSet& s = theSurfaceSet();
            // The current surface is included since an export could change it as well as its
            // layouts.
            return {{s.xyzColumns, s.gridColumns}, {ps.m_strSurfaceFile}, {s.rotateOnExport, s.current}};
        }
        }
        return {};
    }

    // The paths an export of the kind asks for, in a folder.
    std::vector<std::string> Paths(Kind kind, const std::string& stem, bool twoFiles) const
    {
        // The main file comes first and the reserve file second, the order in which the save
        // dialogs take them. Leaving out the second therefore cancels at the reserve file's
        // dialog.
        const std::string dig = m_temp.file(stem + (kind == Kind::Surfaces ? ".dat" : ".dig"));
        if (twoFiles)
            return {dig, m_temp.file(stem + ".rsv")};
        return {dig};
    }

    // The files loaded back with the load page as it opens, over the
    // layouts the project keeps, told as text; the message when refused.
    std::string LoadBack(Kind kind, const std::vector<std::string>& paths)
    {
        // Emptied so that the first message found after a refusal is from this load and not from
        // an earlier export.
        m_ui.messages.clear();
        // A load may be refused without a message; the plain word then keeps the comparison from
        // reading an empty list.
        const auto refused = [&] { return m_ui.messages.empty() ? std::string("refused") : m_ui.messages[0].first; };
        switch (kind) {
        case Kind::Figures: {
            // Here 1 means two files, the reverse of the mark that Answer gives the figure export.
            m_ui.figureFileType = paths.size() == 2 ? 1 : 0;
            m_ui.openPaths = paths;
            // One empty layout for each page that may open, the main file's and the reserve
            // file's; empty means that the page is accepted with the layout it shows.
            m_ui.datasetPages = {ColumnLayout{}, ColumnLayout{}};
            if (LoadFigureDataset(3) != LoadResult::Loaded)
                return refused();
            std::string text;
            // Tells every figure in the set, so a figure loaded beside the fixture's "North"
            // rather than in its place would appear as a second line.
            for (const Figure& f : theFigureSet().figures)
                text += platform::formatClassic("%s|%s|%.2f|", f.name.c_str(), f.group.c_str(), f.area) +
                        PointsText(f.outline) + "\n";
            return text;
        }
        case Kind::Cones: {
            m_ui.figureFileType = paths.size() == 2 ? 1 : 0;
            m_ui.openPaths = paths;
            m_ui.datasetPages = {ColumnLayout{}, ColumnLayout{}};
            // The cone is loaded under a name of its own and read from the end of the set, so it
            // can't be confused with the fixture's "pit".
            ConeChoice back;
            back.name = "back";
            m_ui.coneChoice = back;
            if (LoadConeDataset() != LoadResult::Loaded)
                return refused();
            std::string text;
            for (const Figure& level : theConeSet().cones.back().levels)
                text += platform::formatClassic("%s|%.1f|", level.name.c_str(), level.volume) +
                        PointsText(level.outline) + "\n";
            return text;
        }
        case Kind::Envelopes: {
            m_ui.openPaths = paths;
            m_ui.datasetPages = {ColumnLayout{}};
            m_ui.envelopeChoices = {EnvelopeChoice{}};
            // The name comes from this choice and not from the file, which is why AsWritten
            // expects "Back" and not "Main".
            m_ui.envelopeChoices[0].name = "Back";
            if (LoadEnvelopeDataset(1) != LoadResult::Loaded)
                return refused();
            const Envelope& back = theEnvelopeSet().envelopes.back();
            std::string text = back.name + "|";
            for (const Envelope::Contour& contour : back.contours)
                text += PointsText(contour) + "\n";
            return text;
        }
        case Kind::Surfaces: {
            m_ui.surfacePath = paths[0];
            SurfaceLoadChoice choice;
            choice.name = "back";
            // The surface's answer carries its layouts itself, so the ones kept by the project are
            // copied in. A layout changed by an export that failed would thus be used here and
            // misread the file.
            choice.points = theSurfaceSet().xyzColumns;
            choice.grid = theSurfaceSet().gridColumns;
            m_ui.surface = choice;
            if (LoadSurface(1) != LoadResult::Loaded)
                return refused();
            std::vector<DPoint3D> points;
            // Changed to DPoint3D only so that PointsText can serve all four kinds.
            for (const CPoint3D& p : theSurfaceSet().surfaces.back().points)
                points.emplace_back(p.x, p.y, p.z);
            return "back|" + PointsText(points) + "\n";
        }
        }
        return {};
    }

    // What LoadBack gives for the kind's object as the fixture makes it,
    // written with the first page.
    static std::string AsWritten(Kind kind)
    {
        switch (kind) {
        case Kind::Figures:
            return "North|HGRADE|987.25|" + PointsText(kOutline) + "\n";
        case Kind::Cones: {
            std::string text;
            // Repeats by rule what SetUp builds: level j lies at 10 + 10 * j, so pit-2 is at 30,
            // and each level repeats the cone's volume. A change to the fixture's cone has to be
            // made here too.
            for (int j = 0; j < 3; ++j) {
                std::vector<DPoint3D> level = kOutline;
                for (DPoint3D& p : level)
                    p.z = 10.0 + 10.0 * j;
                text += platform::formatClassic("pit-%d|12345.5|", j) + PointsText(level) + "\n";
            }
            return text;
        }
        case Kind::Envelopes:
            return "Back|" + PointsText(kOutline) + "\n";
        case Kind::Surfaces:
            return "back|" + PointsText(kOutline) + "\n";
        }
        return {};
    }

    // At a bench centre: the figure and cone loads put an outline there.
    inline static const std::vector<DPoint3D> kOutline = {{10.5, 10.25, 10}, {90.75, 10.25, 10}, {90.75, 90.5, 10}};

    // These four copies are taken when the fixture is constructed, before SetUp replaces the
    // objects, and so hold the sets as they were before the test.
    FigureSet m_figures = theFigureSet();
    ConeSet m_cones = theConeSet();
    EnvelopeSet m_envelopes = theEnvelopeSet();
    SurfaceSet m_surfaces = theSurfaceSet();
};

} // namespace

// An export cancelled at a file dialog or failed at the write, at the
// file's close or at its creation, leaves the layouts set on its page, the
// rotation choice, the export choices and the project's file settings as
// they were, and the file written before whole: the next load, its page as
// it opens, reads that file as it was written.
TEST_F(DatasetExportTest, AnExportThatWritesNoFileChangesNothing)
{
    // The ways in which the second export ends without a file. The first two end at a dialog and
    // are expected to be silent; the other two fail while writing and are expected to tell one
    // message.
    enum class How { CancelAtSave, CancelAtReserve, FailAtClose, FailAtCreate };
    const struct {
        const char* what;
        How how;
        bool twoFiles;
        LoadResult result;
    } cases[] = {
        {"cancelled at the save dialog", How::CancelAtSave, false, LoadResult::Cancelled},
        {"cancelled at the reserve file's dialog", How::CancelAtReserve, true, LoadResult::Cancelled},
        {"failed at the file's close", How::FailAtClose, false, LoadResult::Failed},
        {"failed at the files' close", How::FailAtClose, true, LoadResult::Failed},
        {"failed at the file's creation", How::FailAtCreate, false, LoadResult::Failed},
    };
    for (const Kind kind : kKinds) {
        for (const auto& c : cases) {
            // Only figures and cones have a reserve file, so the two-file cases are passed over
            // for envelopes and surfaces.
            const bool pair = kind == Kind::Figures || kind == Kind::Cones;
            if (c.twoFiles && !pair)
                continue;
            SCOPED_TRACE(std::string(NameOf(kind)) + ", " + c.what);
            const std::vector<std::string> first = Paths(kind, "first", c.twoFiles);
            Answer(kind, FirstPage(kind), c.twoFiles);
            m_ui.savePaths = first;
            // This export must succeed: it sets the layouts and file settings that the second one
            // has to leave alone, and writes the file that is loaded back at the end.
            ASSERT_EQ(Export(kind), LoadResult::Loaded);
            // Taken after the first export, so the settings kept are the paths of the files just
            // written.
            const Kept kept = Project(kind);
            std::vector<std::string> written;
            for (const std::string& path : first)
                written.push_back(tabulix_test::readAll(path));

            // The count of messages below is then that of the second export alone.
            m_ui.messages.clear();
            // Another layout and the rotation box are given, so that whatever the export stores
            // too early differs from what was kept.
            Answer(kind, SecondPage(kind), c.twoFiles, true);
            // The envelope not chosen before is chosen now.
            if (kind == Kind::Envelopes)
                m_ui.exportChoice = std::vector<std::string>{"Main", "Other"};
            switch (c.how) {
            case How::CancelAtSave:
                // With no path left to give, the save dialog counts as cancelled.
                m_ui.savePaths = {};
                break;
            case How::CancelAtReserve:
                // One path answers the main file's dialog and none is left for the reserve file's.
                m_ui.savePaths = {Paths(kind, "second", false)[0]};
                break;
            case How::FailAtClose:
                // Over files written before by another program.
                m_ui.savePaths = Paths(kind, "second", c.twoFiles);
                // Written before the size limit begins. The content lets the check after the
                // export tell an old file left whole from one emptied or replaced.
                for (const std::string& path : m_ui.savePaths)
                    tabulix_test::writeAll(path, "old second\n");
                break;
            case How::FailAtCreate:
                // The folder doesn't exist, so the file can't be created there; no size limit is
                // needed for this case.
                m_ui.savePaths = {m_temp.file("no such folder/second.dig")};
                break;
            }
            {
                // Lives only in this block: the limit has to be gone before the files are read,
                // loaded and written again below. It stays empty for the cases that don't need it.
                std::optional<quarrix_test::FileSizeLimit> full;
                if (c.how == How::FailAtClose)
                    full.emplace(10);
                EXPECT_EQ(Export(kind), c.result);
            }
            // A failure is told exactly once, while a cancelled export says nothing, as the user
            // chose it.
            EXPECT_EQ(m_ui.messages.size(), c.result == LoadResult::Failed ? 1u : 0u);
            const Kept after = Project(kind);
            EXPECT_EQ(after.layouts, kept.layouts);
            EXPECT_EQ(after.settings, kept.settings);
            EXPECT_EQ(after.flags, kept.flags);
            // Compared byte by byte, since a file partly rewritten might still load.
            for (std::size_t i = 0; i < first.size(); ++i)
                EXPECT_EQ(tabulix_test::readAll(first[i]), written[i]) << first[i];
            if (c.how == How::FailAtClose) {
                for (const std::string& path : Paths(kind, "second", c.twoFiles))
                    EXPECT_EQ(tabulix_test::readAll(path), "old second\n") << path;
            }
            // The paths come from the project's settings and not from first, so the check fails as
            // well when the settings name another file. For a single file only the first setting
            // is used, because the reserve setting was not written by this case.
            EXPECT_EQ(LoadBack(kind, c.twoFiles ? after.settings : std::vector<std::string>{after.settings[0]}),
                      AsWritten(kind));
            // The loads above added what they read: the next case begins
            // from the fixture's objects.
            TearDown();
            // Must follow TearDown, which puts back the sets and layouts that the exports and
            // loads have changed.
            SetUp();
        }
    }
}

// A number wider than its field before its decimals, no number at all, or
// a name or group that holds a line end (it would split its line, and the
// program's own load would refuse the file) refuses the export before any
// file is asked for, naming the field and the record (the figure, the
// cone's level, the envelope or its contour, the point); the file written
// before stays whole.
TEST_F(DatasetExportTest, AValueALoadCouldNotReadBackRefusesTheExportByFieldAndRecord)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::string split = ", which would split its line: no load could read it back.";
    // The values are too wide even without decimals: 1e10 has 11 digits for a width of 10, and
    // 1e12 has 13 for a width of 12. A number that only loses decimals is written, as the next
    // test shows. 1e10f is exact as a float, so its message shows the round figure too.
    const struct {
        Kind kind;
        const char* what;
        // Runs on the objects that SetUp has just made and spoils one value of them; the reset
        // after each case removes it.
        std::function<void()> set;
        // Points and contours are counted from 1 in the messages and levels from 0: outline[1] is
        // point 2 and contours[0] is contour 1, but levels[1] is level 1.
        std::string reason;
    } cases[] = {
        {Kind::Figures, "a coordinate too wide", [] { theFigureSet().figures[0].outline[1].x = 1e10; },
         "Point 2 of figure \"North\": the value 10000000000.00 does not fit field \"X Coordinate\" (width 10)."},
        {Kind::Figures, "an area held as NaN", [nan] { theFigureSet().figures[0].area = nan; },
         "Figure \"North\": the field \"Surface Area\" holds no number (nan), which no load could read back."},
        {Kind::Cones, "a coordinate of infinity", [inf] { theConeSet().cones[0].levels[1].outline[2].y = -inf; },
         "Point 3 of level 1 of cone \"pit\": the field \"Y Coordinate\" holds no number (-inf), which no load could "
         "read back."},
        {Kind::Cones, "a volume too wide", [] { theConeSet().cones[0].volume = 1e12; },
         "Level 0 of cone \"pit\": the value 1000000000000.0 does not fit field \"Volume\" (width 12)."},
        {Kind::Envelopes, "a coordinate held as NaN", [nan] { theEnvelopeSet().envelopes[0].contours[0][1].z = nan; },
         "Point 2 of contour 1 of envelope \"Main\": the field \"Z Coordinate\" holds no number (nan), which no load "
         "could read back."},
        {Kind::Surfaces, "an elevation too wide",
         [] { theSurfaceSet().surfaces[0].points[2].z = 1e10f; },
         "Point 3: the value 10000000000.00 does not fit field \"Elevation\" (width 10)."},
        {Kind::Surfaces, "an elevation of infinity",
         [] { theSurfaceSet().surfaces[0].points[0].z = std::numeric_limits<float>::infinity(); },
         "Point 1: the field \"Elevation\" holds no number (inf), which no load could read back."},
        {Kind::Figures, "a figure name with a line end", [] { theFigureSet().figures[0].name = "North\nPit"; },
         "Figure \"North\nPit\": the field \"Name\" holds a line end" + split},
        {Kind::Figures, "a group with a line end", [] { theFigureSet().figures[0].group = "HG\r"; },
         "Figure \"North\": the field \"Group\" holds a line end" + split},
        {Kind::Cones, "a cone name with a line end", [] { theConeSet().cones[0].name = "p\r\nit"; },
         "Level 0 of cone \"p\r\nit\": the field \"Name\" holds a line end" + split},
        {Kind::Envelopes, "an envelope name with a line end", [] { theEnvelopeSet().envelopes[0].name = "Ma\rin"; },
         "Envelope \"Ma\rin\": the field \"Envelope Name\" holds a line end" + split},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + ", " + c.what);
        const std::string old = File(c.kind == Kind::Surfaces ? "old.dat" : "old.dig", "old\n");
        // Has to run before the envelope choice below, which reads the name that this may have
        // changed.
        c.set();
        m_ui.messages.clear();
        // Emptied first, so that an empty list after the export proves that no file dialog was
        // opened.
        m_ui.fileDialogs.clear();
        Answer(c.kind, FirstPage(c.kind));
        if (c.kind == Kind::Envelopes)
            m_ui.exportChoice = std::vector<std::string>{theEnvelopeSet().envelopes[0].name};
        // The old file is offered all the same: an export that went on to ask for a path would
        // write over it and fail the last check.
        m_ui.savePaths = {old};
        EXPECT_EQ(Export(c.kind), LoadResult::Failed);
        EXPECT_TRUE(m_ui.fileDialogs.empty());
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, ErrorOf(c.kind) + c.reason);
        EXPECT_EQ(tabulix_test::readAll(old), "old\n");
        TearDown();
        SetUp();
    }
}

// A text cut to its field is still written cut, and told once the file is
// written, with the count and the first; so are the decimals a number
// loses to its field. What fits is not told.
TEST_F(DatasetExportTest, WhatIsCutToItsFieldIsToldWithItsCountAndTheFirst)
{
    const struct {
        Kind kind;
        const char* what;
        // Changes the fixture's object so that a text or number no longer fits, or just fits, the
        // page given with the case.
        std::function<void()> set;
        ColumnLayout page;
        std::string told; // empty: nothing
    } cases[] = {
        {Kind::Figures, "names and groups cut",
         [] {
             FigureSet& set = theFigureSet();
             // The copy is made before the names are set, so both figures have the group HGRADE.
             // With a width of 4 it is cut to HGRA twice, and the two names are cut as well, which
             // makes the four texts told.
             set.figures.push_back(set.figures[0]);
             set.figures[0].name = "NorthEastPit";
             // Cut to "Indicate", which still differs from "NorthEas". Names that were alike after
             // the cut would refuse the export instead.
             set.figures[1].name = "Indicated";
             set.figureCount = 2;
         },
         Page({{"Name", 2, 8, 0}, {"X Coordinate", 10, 10, 2}, {"Y Coordinate", 20, 10, 2},
               {"Z Coordinate", 30, 10, 2}, {"Group", 41, 4, 0}}),
         "4 texts were cut to the widths of their fields and will load back cut; the first, the \"Name\" of figure "
         "\"NorthEastPit\": \"NorthEastPit\" written \"NorthEas\"."},
        {Kind::Figures, "a name that fits and blanks after a group", [] { theFigureSet().figures[0].group = "HG  "; },
         Page({{"Name", 2, 5, 0}, {"X Coordinate", 10, 10, 2}, {"Y Coordinate", 20, 10, 2},
               {"Z Coordinate", 30, 10, 2}, {"Group", 41, 2, 0}}),
         ""},
        {Kind::Cones, "the level name of a cone of one level",
         [] {
             FigureCone& cone = theConeSet().cones[0];
             cone.name = "Eastern";
             // Down to one level, as "Eastern-0" and "Eastern-1" would both be cut to "Eastern-"
             // and the export would be refused, as the next test shows.
             cone.levels.resize(1);
         },
         FirstPage(Kind::Cones),
         "1 text was cut to the width of its field and will load back cut, the \"Name\" of level 0 of cone "
         "\"Eastern\": \"Eastern-0\" written \"Eastern-\"."},
        {Kind::Envelopes, "a name past the header line's last column",
         [] { theEnvelopeSet().envelopes[0].name = std::string(503, 'N') + "orth"; }, FirstPage(Kind::Envelopes),
         "1 text was cut to the width of its field and will load back cut, the \"Envelope Name\" of contour 1 of "
         "envelope \"" + std::string(503, 'N') + "orth\": \"" + std::string(503, 'N') + "orth\" written \"" +
             std::string(502, 'N') + "\"."},
        {Kind::Surfaces, "elevations that lose decimals",
         [] {
             // 10 + 100.25 gives 110.25, six characters for a width of 5. One decimal is dropped
             // in each of the three points, hence the 3 in the message. In the case after this
             // one, 10.00 written as "10" loses only zeros and is not told.
             for (CPoint3D& p : theSurfaceSet().surfaces[0].points)
                 p.z += 100.25f;
         },
         Page({{"X Coordinate", 1, 10, 2}, {"Y Coordinate", 11, 10, 2}, {"Elevation", 21, 5, 2}}),
         "3 numbers lost decimals to the widths of their fields and will load back so; the first, the \"Elevation\" "
         "of point 1: \"110.25\" written \"110.2\"."},
        {Kind::Surfaces, "decimals of zeros", [] {},
         Page({{"X Coordinate", 1, 10, 2}, {"Y Coordinate", 11, 10, 2}, {"Elevation", 21, 2, 2}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + ", " + c.what);
        c.set();
        m_ui.messages.clear();
        Answer(c.kind, c.page);
        if (c.kind == Kind::Envelopes)
            m_ui.exportChoice = std::vector<std::string>{theEnvelopeSet().envelopes[0].name};
        m_ui.savePaths = Paths(c.kind, "cut", false);
        // A cut does not refuse the export: the file is written and the message is only a warning.
        EXPECT_EQ(Export(c.kind), LoadResult::Loaded);
        // Gathers the texts alone, without their icons, so that one comparison checks both the
        // wording and that no further message came.
        std::vector<std::string> told;
        for (const auto& [text, icon] : m_ui.messages)
            told.push_back(text);
        EXPECT_EQ(told, c.told.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.told});
        TearDown();
        SetUp();
    }
}

// Two records whose names would be written alike (cut to the same text, or
// the same name twice) refuse the export: the load could not tell them
// apart. Two envelopes whose names differ in case only are written.
TEST_F(DatasetExportTest, RecordsALoadCouldNotTellApartRefuseTheExport)
{
    // No surface is among the cases, since the points of a surface carry no names that could be
    // confused.
    const struct {
        Kind kind;
        const char* what;
        std::function<void()> set;
        std::string reason;
    } cases[] = {
        {Kind::Figures, "names cut alike",
         [] {
             FigureSet& set = theFigureSet();
             // The two names differ only in their 13th character, far past the 8 that the field
             // holds, so both would be written "NorthEas".
             set.figures.push_back(set.figures[0]);
             set.figures[0].name = "NorthEastPit1";
             set.figures[1].name = "NorthEastPit2";
         },
         "The figures \"NorthEastPit1\" and \"NorthEastPit2\" would both be written \"NorthEas\" in the field \"Name\" "
         "(width 8), and a load could not tell them apart."},
        {Kind::Figures, "one name twice",
         [] {
             FigureSet& set = theFigureSet();
             // The copy keeps the name "North", so the two are the same in full and the message
             // speaks of no width.
             set.figures.push_back(set.figures[0]);
         },
         "Two figures are named \"North\", and a load could not tell them apart."},
        {Kind::Cones, "level names cut alike", [] { theConeSet().cones[0].name = "Eastern"; },
         "The levels \"Eastern-0\" and \"Eastern-1\" would both be written \"Eastern-\" in the field \"Name\" (width "
         "8), and a load could not tell them apart."},
        // Every header names its envelope in full; a load reads the name in
        // UTF-8, blanks removed at its ends.
        {Kind::Envelopes, "a name in code page 1252 beside the same in UTF-8",
         [] { Rename("Zon\xE9", "Zon\xC3\xA9"); },
         "Two envelopes are named \"Zon\xC3\xA9\", one of them in the bytes of code page 1252, and a load could not "
         "tell them apart."},
        {Kind::Envelopes, "a name and the same with a blank after it", [] { Rename("Ore", "Ore "); },
         "The envelopes \"Ore\" and \"Ore \" would both be read back as \"Ore\", and a load could not tell them apart."},
        {Kind::Envelopes, "a name and the same with a blank before it", [] { Rename(" Ore", "Ore"); },
         "The envelopes \" Ore\" and \"Ore\" would both be read back as \"Ore\", and a load could not tell them apart."},
        {Kind::Envelopes, "names alike up to the header line's end",
         [] { Rename(std::string(502, 'N') + "1", std::string(502, 'N') + "2"); },
         "The envelopes \"" + std::string(502, 'N') + "1\" and \"" + std::string(502, 'N') +
             "2\" would both be read back as \"" + std::string(502, 'N') + "\", and a load could not tell them apart."},
        {Kind::Envelopes, "one name twice", [] { Rename("Main", "Main"); },
         "Two envelopes are named \"Main\", and a load could not tell them apart."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + ", " + c.what);
        const std::string old = File("old.dig", "old\n");
        c.set();
        m_ui.messages.clear();
        Answer(c.kind, FirstPage(c.kind));
        // Both envelopes have to be chosen, as the clash is between two that go into the same
        // file. The names are read after the case has changed them.
        if (c.kind == Kind::Envelopes)
            m_ui.exportChoice = theEnvelopeSet().Names();
        m_ui.savePaths = {old};
        EXPECT_EQ(Export(c.kind), LoadResult::Failed);
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, ErrorOf(c.kind) + c.reason);
        EXPECT_EQ(tabulix_test::readAll(old), "old\n");
        TearDown();
        SetUp();
    }
    // The counterpart to the refusals: the fixture is fresh after the last reset, and names that
    // differ in case alone must pass without a message.
    Rename("Ore", "ORE");
    m_ui.messages.clear();
    Answer(Kind::Envelopes, FirstPage(Kind::Envelopes));
    m_ui.exportChoice = theEnvelopeSet().Names();
    m_ui.savePaths = Paths(Kind::Envelopes, "case", false);
    EXPECT_EQ(Export(Kind::Envelopes), LoadResult::Loaded);
    // The message is read only if the check fails, and then the list is not empty.
    EXPECT_TRUE(m_ui.messages.empty()) << m_ui.messages[0].first;
}

// On a new project the figure export's page opens with the names and the
// coordinates laid, as the cone export's does: the file written as the
// pages open loads back, its load page as it opens, as the same figures.
TEST_F(DatasetExportTest, FiguresWrittenAsThePagesOpenLoadBack)
{
    for (const bool twoD : {false, true}) {
        SCOPED_TRACE(twoD ? "2-D" : "3-D");
        m_ui.messages.clear();
        // 1 makes the model 2-D and 0 makes it 3-D. It is set at the start of each pass, before
        // the export page opens.
        theProjectSettings().m_nModelType = twoD ? 1 : 0;
        FigureSet& set = theFigureSet();
        // A set just constructed has the layouts of a new project. They are copied in because
        // SetUp replaces only the figures and their count in this set.
        const FigureSet fresh;
        set.vertexColumns = fresh.vertexColumns;
        set.reserveColumns = fresh.reserveColumns;
        set.calculatedColumns = fresh.calculatedColumns;
        // Seventeen characters with blanks inside: it comes back whole only if the page opens with
        // a name field wide enough and the load doesn't split the name at a blank.
        set.figures[0].name = "North Eastern Pit";
        // No page is given, so the export runs with the layout that its page shows on opening.
        Answer(Kind::Figures, std::nullopt);
        const std::vector<std::string> paths = Paths(Kind::Figures, "as-opened", false);
        m_ui.savePaths = paths;
        ASSERT_EQ(Export(Kind::Figures), LoadResult::Loaded);
        EXPECT_TRUE(m_ui.messages.empty()) << m_ui.messages[0].first;
        m_ui.figureFileType = 0;
        m_ui.openPaths = paths;
        m_ui.datasetPages = {ColumnLayout{}};
        ASSERT_EQ(LoadFigureDataset(3), LoadResult::Loaded) << m_ui.messages[0].first;
        // The figure read must have replaced the fixture's own of the same name; otherwise the
        // checks below would look at the figure that was never written.
        ASSERT_EQ(set.figures.size(), 1u);
        EXPECT_EQ(set.figures[0].name, "North Eastern Pit");
        // A 2-D file holds no elevation: the load puts the figure on its bench.
        std::vector<DPoint3D> outline = kOutline, back = set.figures[0].outline;
        // Sets the elevation on the figure read back, so that a 2-D file is compared by x and y
        // alone, while a 3-D file is compared in all three coordinates.
        if (twoD)
            for (DPoint3D& p : back)
                p.z = 10.0;
        EXPECT_EQ(PointsText(back), PointsText(outline));
        TearDown();
        SetUp();
    }
}

// A layout that leaves out what a load needs to read a record back (its
// name, a coordinate, every value of a reserve file) refuses the export
// with the reason, before any file is asked for, and keeps the layouts.
TEST_F(DatasetExportTest, ALayoutThatPlacesNothingALoadNeedsIsRefused)
{
    // Gives the first page with one field at width 0 and all else unchanged. A name that isn't on
    // the page would leave it complete, and the export would then not be refused.
    const auto without = [](Kind kind, const char* field) {
        ColumnLayout page = FirstPage(kind);
        for (std::size_t i = 0; i < page.size(); ++i)
            if (page.names[i] == field)
                page.widths[i] = 0;
        return page;
    };
    // Puts back the layouts of a new project for the cases without a page of their own. On these,
    // no field of the reserve file besides the name has a width, which is what the two reserve
    // cases rely on.
    const auto fresh = [] {
        const FigureSet figures;
        theFigureSet().vertexColumns = figures.vertexColumns;
        theFigureSet().reserveColumns = figures.reserveColumns;
        theFigureSet().calculatedColumns = figures.calculatedColumns;
        const ConeSet cones;
        theConeSet().vertexColumns = cones.vertexColumns;
        theConeSet().reserveColumns = cones.reserveColumns;
    };
    const struct {
        Kind kind;
        const char* what;
        std::optional<ColumnLayout> page; // none: as the page opens on a new project
        bool twoFiles;
        std::string reason;
    } cases[] = {
        {Kind::Figures, "no name", without(Kind::Figures, "Name"), false,
         "The field \"Name\" has no width, so the figures would be written without their names and could not be "
         "loaded back."},
        {Kind::Figures, "no X", without(Kind::Figures, "X Coordinate"), false,
         "The field \"X Coordinate\" has no width, so the points of the figures would be written without it and "
         "could not be loaded back."},
        {Kind::Figures, "a reserve file of names", std::nullopt, true,
         "No field of the reserve file has a width besides \"Name\", so it would hold nothing but the names of the "
         "figures: give one of its fields a width, or export a single file."},
        {Kind::Cones, "a reserve file of names", std::nullopt, true,
         "No field of the reserve file has a width besides \"Name\", so it would hold nothing but the names of the "
         "levels: give one of its fields a width, or export a single file."},
        {Kind::Cones, "no Z", without(Kind::Cones, "Z Coordinate"), false,
         "The field \"Z Coordinate\" has no width, so the points of the levels would be written without it and "
         "could not be loaded back."},
        {Kind::Envelopes, "no Y", without(Kind::Envelopes, "Y Coordinate"), false,
         "The field \"Y Coordinate\" has no width, so the contours' points would be written without it and could "
         "not be loaded back."},
        {Kind::Surfaces, "no elevation", without(Kind::Surfaces, "Elevation"), false,
         "The field \"Elevation\" has no width, so the surface's points would be written without it and could not "
         "be loaded back."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(NameOf(c.kind)) + ", " + c.what);
        // A case that brings its own page doesn't need this, as the page replaces the layout.
        if (!c.page)
            fresh();
        const std::vector<std::string> paths = Paths(c.kind, "old", c.twoFiles);
        // Each path gets old content, the reserve file's too, so that a refusal after only one of
        // them was opened would be seen.
        for (const std::string& path : paths)
            tabulix_test::writeAll(path, "old\n");
        // Taken after the layouts were put back, since that changes what is compared here.
        const Kept kept = Project(c.kind);
        m_ui.messages.clear();
        m_ui.fileDialogs.clear();
        Answer(c.kind, c.page, c.twoFiles);
        m_ui.savePaths = paths;
        EXPECT_EQ(Export(c.kind), LoadResult::Failed);
        EXPECT_TRUE(m_ui.fileDialogs.empty());
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, ErrorOf(c.kind) + c.reason);
        // Even the page that was refused must not be kept: layouts, file settings and flags are
        // all compared at once.
        EXPECT_EQ(Project(c.kind), kept);
        for (const std::string& path : paths)
            EXPECT_EQ(tabulix_test::readAll(path), "old\n");
        TearDown();
        SetUp();
    }
}
