// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CProjectSettings.h"
#include "project/ProjectExtentsSource.h"

#include "../ByteFixture.h"
#include "platform/CArchive.h"

#include <gtest/gtest.h>

#include <vector>

using platform::CArchive;
using platform::CArchiveException;

namespace {

// Checks the project settings: their versioned archive record, Reset, and the rules that derive
// extents, origin and zoom from the loaded data. One filled-in sample object and a hand-built byte
// record of the same values serve as the reference, so a change of field order or width shows up
// as a byte difference. The extents tests feed geometry through a fake source.
// UpdateProjectExtents recomputes the extents alone, ApplyOriginRule then derives origin and zoom
// from them, and ResetExtentsIfEmpty clears all of these when nothing is loaded and the origin is
// not fixed.
constexpr double E = CProjectSettings::kEmptyMax;
// An axis with nothing to cover keeps e as its minimum and E as its maximum, so the lower-case
// name belongs to the minimum.
constexpr double e = CProjectSettings::kEmptyMin;

// Distinct values in every stored field.
CProjectSettings sample()
{
    CProjectSettings s;
    s.m_bGridGraduations = 1;
    s.m_bProjectInitialised = 1;
    s.m_bOriginSet = 1;
    s.m_bOriginFixed = 0;
    s.m_bFullBlockQuery = 1;
    s.m_nColourTable = 3;
    s.m_ptMin = {1, 2, 3};
    s.m_ptMax = {4, 5, 6};
    s.m_ptZoomMin = {1.5, 2.5, 3.5};
    s.m_ptZoomMax = {4.5, 5.5, 6.5};
    s.m_ptOrigin = {2.5, 3.5, 4.5};
    s.m_strProjectFile = "pit.qrd";
    s.m_nDebugLogFlags = 1;
    s.m_strDebugLogFile = "debug.txt";
    s.m_strLogFile = "pit.txt";
    s.m_strBlockFile = "b.csv";
    s.m_bBlocksLoaded = 1;
    s.m_bBlocksEstimated = 1;
    s.m_strCompositeFile = "c.csv";
    s.m_bCompositesLoaded = 1;
    s.m_strEnvelopeFile = "e.dig";
    s.m_bEnvelopesLoaded = 1;
    s.m_strSurfaceFile = "s.xyz";
    s.m_bSurfacesLoaded = 1;
    s.m_strFigureFile = "f.dig";
    s.m_bFiguresLoaded = 1;
    s.m_nSGVariable = 2;
    s.m_dDefaultSG = 2.7;
    s.m_bVariableSG = 1;
    s.m_dOverburdenSG = 1.9;
    s.m_aShowErrors = {1, 0};
    s.m_aShowSamples = {0, 1};
    s.m_bGridShown = 1;
    s.m_fGridSize = {10.0f, 20.0f, 5.0f};
    s.m_nGridReserved = 9;
    s.m_fGridOrigin = {100.0f, 200.0f, 300.0f};
    s.m_bGridAxis = {1, 0, 1};
    s.m_nRecoveryVariable = 1;
    s.m_nThicknessVariable = 0;
    s.m_nModelType = 1;
    s.m_dFixedRecovery = 0.85;
    s.m_nRecoveryMode = 2;
    s.m_bIgnoreSeams = 0;
    s.m_nTopSurface = 0;
    s.m_nOverburdenSurface = 1;
    s.m_nBottomSurface = 2;
    s.m_bGradeThickness = 1;
    return s;
}

// The record of sample() as a file of the given version holds it.
std::string fixture(std::int32_t v)
{
    ByteFixture f;
    // This flag goes at the front of the record, unlike the other version-dependent fields, which
    // are appended at the end. Reading it from an older record would shift every later field by
    // four bytes.
    if (v >= 1095)
        f.i32(1);
    f.i32(1).i32(1).i32(0);
    f.i32(1).i32(3);
    f.f64(1).f64(2).f64(3).f64(4).f64(5).f64(6);
    f.f64(1.5).f64(2.5).f64(3.5).f64(4.5).f64(5.5).f64(6.5);
    f.f64(2.5).f64(3.5).f64(4.5);
    f.str("pit.qrd").i32(1).str("debug.txt").str("pit.txt");
    f.str("b.csv").i32(1).i32(1);
    f.str("c.csv").i32(1);
    f.str("e.dig").i32(1).str("s.xyz").i32(1).str("f.dig").i32(1);
    f.i32(2).f64(2.7).i32(1).f64(1.9);
    // The count 2 is followed by four 32-bit values, 16 bytes, for the two entries in each of the
    // show-errors and show-samples lists.
    f.i32(2).i32(1).i32(0).i32(0).i32(1);
    f.i32(1).f32(10).f32(20).f32(5).i32(9).f32(100).f32(200).f32(300).i32(1).i32(0).i32(1);
    // The thresholds add up: a version 1058 record also holds the blocks from 548, 549, 550 and
    // 551. New fields therefore go after the existing ones, under their own version check.
    if (v >= 548) f.i32(1).i32(0);
    if (v >= 549) f.i32(1);
    if (v >= 550) f.f64(0.85);
    if (v >= 551) f.i32(2);
    if (v >= 1058) f.i32(0).i32(0).i32(1).i32(2);
    if (v >= 1067) f.i32(1);
    return f.bytes();
}

// Compares a selection of fields spread along the record. A field read with the wrong width would
// disturb those after it, and the test that writes the object again covers the fields not listed
// here.
void expectStoredFieldsEqual(const CProjectSettings& a, const CProjectSettings& b)
{
    EXPECT_EQ(a.m_bGridGraduations, b.m_bGridGraduations);
    EXPECT_EQ(a.m_ptZoomMax, b.m_ptZoomMax);
    EXPECT_EQ(a.m_ptOrigin, b.m_ptOrigin);
    EXPECT_EQ(a.m_strLogFile, b.m_strLogFile);
    EXPECT_EQ(a.m_strFigureFile, b.m_strFigureFile);
    EXPECT_EQ(a.m_dOverburdenSG, b.m_dOverburdenSG);
    EXPECT_EQ(a.m_aShowErrors, b.m_aShowErrors);
    EXPECT_EQ(a.m_aShowSamples, b.m_aShowSamples);
    EXPECT_EQ(a.m_fGridOrigin, b.m_fGridOrigin);
    EXPECT_EQ(a.m_bGridAxis, b.m_bGridAxis);
    EXPECT_EQ(a.m_dFixedRecovery, b.m_dFixedRecovery);
    EXPECT_EQ(a.m_nBottomSurface, b.m_nBottomSurface);
    EXPECT_EQ(a.m_bGradeThickness, b.m_bGradeThickness);
}

} // namespace

TEST(CProjectSettingsTest, recordMatchesTheFixtureAndReadsBack)
{
    CProjectSettings s = sample();
    // These two members get values that must not reach the archive. If either were written, the
    // buffer would no longer equal the fixture.
    s.m_strPickPrompt = "not stored";
    s.m_strConeFile = "not stored";
    CArchive out;
    EXPECT_EQ(s.Serialize(out), 1);
    EXPECT_EQ(out.buffer(), fixture(1095));

    CProjectSettings back;
    CArchive in(out.buffer());
    back.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u);
    expectStoredFieldsEqual(back, s);
    EXPECT_EQ(back.m_strPickPrompt, "");
    CArchive again;
    // Writing the object just read and comparing bytes checks all stored fields at once, including
    // those that expectStoredFieldsEqual leaves out.
    back.Serialize(again);
    EXPECT_EQ(again.buffer(), out.buffer());

    CProjectSettings empty;
    CArchive emptyOut;
    empty.Serialize(emptyOut);
    // Starts with two entries in each list, so a stored count of zero has to empty them rather
    // than leave the old entries in place.
    CProjectSettings emptyBack = sample();
    CArchive emptyIn(emptyOut.buffer());
    emptyBack.Serialize(emptyIn);
    EXPECT_TRUE(emptyBack.m_aShowErrors.empty());
    EXPECT_TRUE(emptyBack.m_aShowSamples.empty());
}

TEST(CProjectSettingsTest, olderVersionsKeepTheFieldsTheyLack)
{
    const CProjectSettings full = sample();
    // The versions sit on both sides of the thresholds: 547 and 548, 1057 and 1058, 1066 and 1067,
    // 1094 and 1095. Version 1200 shows that a later number reads with the 1095 layout.
    for (std::int32_t v : {547, 548, 549, 550, 551, 1057, 1058, 1066, 1067, 1094, 1095, 1200}) {
        SCOPED_TRACE(v);
        CProjectSettings s;
        // The version has to be set before reading, because the record does not carry it and
        // Serialize uses it to decide which fields to expect.
        s.m_nFileVersion = v;
        CArchive in(fixture(v));
        s.Serialize(in);
        // Leftover bytes would mean that the reader skipped a field this version has.
        EXPECT_EQ(in.remaining(), 0u);
        EXPECT_EQ(s.m_bGridGraduations, v >= 1095 ? 1 : 0);
        EXPECT_EQ(s.m_bGridAxis, full.m_bGridAxis);
        // A field absent from the record keeps its constructor default: version 547 leaves this at
        // -1, while 548 reads 1.
        EXPECT_EQ(s.m_nRecoveryVariable, v >= 548 ? 1 : -1);
        EXPECT_EQ(s.m_nThicknessVariable, v >= 548 ? 0 : -1);
        EXPECT_EQ(s.m_nModelType, v >= 549 ? 1 : 0);
        EXPECT_EQ(s.m_dFixedRecovery, v >= 550 ? 0.85 : 1.0);
        EXPECT_EQ(s.m_nRecoveryMode, v >= 551 ? 2 : 0);
        EXPECT_EQ(s.m_bIgnoreSeams, v >= 1058 ? 0 : 1);
        EXPECT_EQ(s.m_nBottomSurface, v >= 1058 ? 2 : -1);
        EXPECT_EQ(s.m_bGradeThickness, v >= 1067 ? 1 : 0);
        EXPECT_EQ(s.m_nFileVersion, v);
    }
}

TEST(CProjectSettingsTest, damagedPairCountGivesTheArchiveError)
{
    // The record up to the pair count, then a count that the data cannot hold.
    const std::string good = fixture(1095);
    // Counts back from the end. The first bracket is the 64 bytes from the pair count through the
    // grid axes, the second the 44 bytes added by versions 548 to 1067, so the count starts 108
    // bytes before the end. A new trailing field has to be added to this sum.
    const std::size_t countAt = good.size() - (4 + 16 + 4 + 12 + 4 + 12 + 12) - (8 + 4 + 8 + 4 + 16 + 4);
    ASSERT_EQ(good.substr(countAt, 4), ByteFixture().i32(2).bytes());
    // Covers a negative count, the largest 32-bit value, and 1000000, which is an ordinary number
    // but would need 8000000 bytes where 104 remain.
    for (std::int32_t bad : {-1, 0x7fffffff, 1000000}) {
        SCOPED_TRACE(bad);
        std::string bytes = good.substr(0, countAt) + ByteFixture().i32(bad).bytes() + good.substr(countAt + 4);
        CProjectSettings s;
        CArchive in(bytes);
        try {
            s.Serialize(in);
            FAIL() << "no exception";
        } catch (const CArchiveException& ex) {
            // The cause has to be badIndex, which shows that the count itself was rejected and
            // that the reader did not simply run out of data.
            EXPECT_EQ(ex.m_cause, CArchiveException::badIndex);
        }
        EXPECT_EQ(s.m_strFigureFile, "f.dig"); // fields before the fault keep their new values
    }
    CProjectSettings s;
    // Drops one byte, leaving three of the four that the last field, m_bGradeThickness, needs.
    CArchive shortIn(good.substr(0, good.size() - 1));
    EXPECT_THROW(s.Serialize(shortIn), CArchiveException);
}

TEST(CProjectSettingsTest, resetKeepsLogsGridAndGradeThickness)
{
    CProjectSettings s = sample();
    // Reset has to bring the version back to 1095, or the next record would be handled with the
    // layout of the older file.
    s.m_nFileVersion = 600;
    s.m_strFigureReserveFile = "f.rsv";
    s.m_strConeReserveFile = "c.rsv";
    s.m_strPickPrompt = "Pick";
    s.m_bPickPromptShown = 1;
    s.m_nSnapMode = 3;
    s.Reset();
    const CProjectSettings d;
    EXPECT_EQ(s.m_nFileVersion, 1095);
    EXPECT_EQ(s.m_bProjectInitialised, 0);
    // The sample sets these flags to 0 or 1, so a sum of zero means that all of them are clear.
    EXPECT_EQ(s.m_bCompositesLoaded + s.m_bBlocksLoaded + s.m_bBlocksEstimated + s.m_bEnvelopesLoaded +
                  s.m_bSurfacesLoaded + s.m_bFiguresLoaded + s.m_bOriginSet + s.m_bOriginFixed, 0);
    EXPECT_EQ(s.m_strProjectFile, "project.qrd");
    EXPECT_EQ(s.m_strBlockFile + s.m_strCompositeFile + s.m_strEnvelopeFile + s.m_strSurfaceFile +
                  s.m_strFigureFile + s.m_strPickPrompt, "");
    EXPECT_EQ(s.m_ptOrigin, d.m_ptOrigin);
    EXPECT_EQ(s.m_ptMax, d.m_ptMax);
    // The zoom box goes back to the same empty corner as the extents, hence the comparison with
    // the default m_ptMin.
    EXPECT_EQ(s.m_ptZoomMin, d.m_ptMin);
    EXPECT_EQ(s.m_nColourTable, 0);
    EXPECT_EQ(s.m_bIgnoreSeams, 1);
    EXPECT_EQ(s.m_nSnapMode, 1);
    EXPECT_EQ(s.m_nTopSurface, -1);
    EXPECT_EQ(s.m_dFixedRecovery, 1.0);
    EXPECT_TRUE(s.m_aShowErrors.empty() && s.m_aShowSamples.empty());
    // kept
    EXPECT_EQ(s.m_strLogFile, "pit.txt");
    EXPECT_EQ(s.m_strDebugLogFile, "debug.txt");
    EXPECT_EQ(s.m_nDebugLogFlags, 1);
    EXPECT_EQ(s.m_strFigureReserveFile, "f.rsv");
    EXPECT_EQ(s.m_strConeReserveFile, "c.rsv");
    EXPECT_EQ(s.m_fGridSize, sample().m_fGridSize);
    EXPECT_EQ(s.m_nGridReserved, 9);
    EXPECT_EQ(s.m_bGridGraduations, 1);
    EXPECT_EQ(s.m_bGradeThickness, 1);
}

namespace {

// Serves geometry from plain members. m_anything is set by hand and not worked out from the other
// members, so a test can report a loaded project that has no points or boxes.
class FakeProject : public ProjectExtentsSource {
public:
    bool BlockModelSetUp() const override { return m_blocks; }
    Point BlockModelMin() const override { return m_blockMin; }
    Point BlockModelMax() const override { return m_blockMax; }
    void ForEachCompositePoint(const PointVisitor& visit) const override
    {
        for (const Point& p : m_composites)
            visit(p);
    }
    void ForEachObjectBox(const BoxVisitor& visit) const override
    {
        for (const auto& [lo, hi] : m_boxes)
            visit(lo, hi);
    }
    bool AnythingLoaded() const override { return m_anything; }

    bool m_blocks = false;
    Point m_blockMin{}, m_blockMax{};
    std::vector<Point> m_composites;
    std::vector<std::pair<Point, Point>> m_boxes;
    bool m_anything = false;
};

using P = CProjectSettings::Point;

} // namespace

TEST(CProjectSettingsTest, extentsCoverTheBlockModelAndEveryObject)
{
    struct Case { const char* what; FakeProject project; P min, max; };
    std::vector<Case> cases(5);
    cases[0] = {"nothing", {}, {e, e, e}, {E, E, E}};
    cases[1].what = "one composite";
    cases[1].project.m_composites = {{10, 20, 30}};
    // A single point gives a box of zero size, with both corners on the point.
    cases[1].min = cases[1].max = {10, 20, 30};
    cases[2].what = "one DXF box";
    cases[2].project.m_boxes = {{{0, 5, 7}, {1, 6, 8}}};
    cases[2].min = {0, 5, 7};
    cases[2].max = {1, 6, 8};
    cases[3].what = "blocks, composites and boxes";
    cases[3].project.m_blocks = true;
    cases[3].project.m_blockMin = {0, 0, 0};
    cases[3].project.m_blockMax = {100, 100, 50};
    cases[3].project.m_composites = {{-5, 50, 20}};
    cases[3].project.m_boxes = {{{10, 10, -10}, {20, 120, 10}}};
    // The corners mix all three sources: minimum x -5 comes from the composite, y 0 from the
    // blocks and z -10 from the box; maximum x 100 and z 50 come from the blocks and y 120 from
    // the box.
    cases[3].min = {-5, 0, -10};
    cases[3].max = {100, 120, 50};
    cases[4].what = "block model beyond the sentinels is clamped";
    cases[4].project.m_blocks = true;
    cases[4].project.m_blockMin = {2e10, 0, 0};
    cases[4].project.m_blockMax = {-2e10, 1, 1};
    // A block minimum of 2e10 does not replace e, nor a maximum of -2e10 replace E, while y and z
    // take the block values as usual.
    cases[4].min = {e, 0, 0};
    cases[4].max = {E, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sample already has extents from (1, 2, 3) to (4, 5, 6). The expected results do not
        // include them, so the update must start afresh rather than widen the old box.
        CProjectSettings s = sample();
        s.UpdateProjectExtents(&c.project);
        EXPECT_EQ(s.m_ptMin, c.min);
        EXPECT_EQ(s.m_ptMax, c.max);
        // Updating the extents leaves origin and zoom alone; those change through ApplyOriginRule.
        EXPECT_EQ(s.m_ptOrigin, sample().m_ptOrigin);
        EXPECT_EQ(s.m_ptZoomMax, sample().m_ptZoomMax);
    }
    CProjectSettings unregistered = sample();
    // Without an argument and with no source supplied in this test, the result is the same empty
    // box as for a project that holds nothing.
    unregistered.UpdateProjectExtents();
    EXPECT_EQ(unregistered.m_ptMax, (P{E, E, E}));
}

TEST(CProjectSettingsTest, emptyProjectForgetsOriginUnlessFixed)
{
    FakeProject loaded;
    loaded.m_anything = true;
    FakeProject empty;
    struct Case { const char* what; const FakeProject* project; bool fixed; bool forgets; };
    // A null project counts as empty. A fixed origin or loaded data each prevents the reset, and
    // then the extents stay as they were too.
    for (const Case& c : std::vector<Case>{{"empty", &empty, false, true}, {"no collections", nullptr, false, true},
                                           {"fixed", &empty, true, false}, {"loaded", &loaded, false, false}}) {
        SCOPED_TRACE(c.what);
        CProjectSettings s = sample();
        s.m_bOriginFixed = c.fixed;
        s.ResetExtentsIfEmpty(c.project);
        if (c.forgets) {
            EXPECT_EQ(s.m_bOriginSet, 0);
            // A forgotten origin takes the value E on all three axes, the same as an empty
            // maximum.
            EXPECT_EQ(s.m_ptOrigin, (P{E, E, E}));
            EXPECT_EQ(s.m_ptMin, (P{e, e, e}));
            EXPECT_EQ(s.m_ptZoomMax, (P{E, E, E}));
        } else {
            EXPECT_EQ(s.m_bOriginSet, 1);
            EXPECT_EQ(s.m_ptOrigin, sample().m_ptOrigin);
            EXPECT_EQ(s.m_ptMin, sample().m_ptMin);
        }
    }
}

TEST(CProjectSettingsTest, firstLoadSetsTheOriginAtTheCentre)
{
    CProjectSettings s;
    s.m_ptMin = {0, 10, 20};
    s.m_ptMax = {100, 30, 40};
    // The origin becomes the midpoint of the extents: (0 + 100) / 2 = 50, (10 + 30) / 2 = 20, (20
    // + 40) / 2 = 30. The zoom box is copied from the extents.
    s.ApplyOriginRule();
    EXPECT_EQ(s.m_bOriginSet, 1);
    EXPECT_EQ(s.m_ptOrigin, (P{50, 20, 30}));
    EXPECT_EQ(s.m_ptZoomMin, s.m_ptMin);
    s.m_ptMax = {200, 30, 40};
    // The new midpoint in x would be 100, but m_bOriginSet is now 1 and the origin stays at 50.
    // The zoom box still follows the extents on this call.
    s.ApplyOriginRule();
    EXPECT_EQ(s.m_ptOrigin, (P{50, 20, 30})); // already set
    EXPECT_EQ(s.m_ptZoomMax, s.m_ptMax);
}
