// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bytes of a small project's file, record by record, written from the
// layouts of the records and independent of their code. Every builder takes
// a Layout: the version whose layout it writes, and the version whose
// content it holds. A file of version v is Layout{v, v}; what the program
// saves after reading it is Layout{1095, v}: the newest layout, with every
// value that the older file did not carry at the value it had before the
// reading (the defaults of a new project).

#include "ByteFixture.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace project_fixture {

// One Layout answers two separate questions for each gate: has() decides whether an item takes up
// bytes at all, and carries() decides which value goes into those bytes. Mixing them up shifts
// everything that follows. Items that newer layouts dropped are tested directly on layout instead.
struct Layout {
    std::int32_t layout = 1095;
    std::int32_t content = 1095;

    // The layout holds the item of this gate.
    bool has(std::int32_t gate) const { return layout >= gate; }
    // The content holds a value of this gate (else the default stands).
    bool carries(std::int32_t gate) const { return content >= gate; }
    // Chooses the value only, never whether it is written, so a gated item still needs has()
    // around it. Saved(1060).pick(1064, 1, 0) gives 0, and that 0 is written because the layout is
    // 1095. Both values must have the same type, as T is deduced from each: 30.0 with a plain 0
    // does not compile.
    template <typename T>
    T pick(std::int32_t gate, T value, T otherwise) const
    {
        return carries(gate) ? value : otherwise;
    }
    // The file's own version: the newest layout holds the newest content.
    static Layout File(std::int32_t version) { return {version, version}; }
    // Content is capped at the newest layout: Saved(1060) is {1095, 1060}, while Saved(1100) is
    // {1095, 1095}.
    static Layout Saved(std::int32_t version) { return {1095, version < 1095 ? version : 1095}; }
};

// Framework objects come from their own code; everything else is written
// here from the layouts.
inline ByteFixture& rotation(ByteFixture& f, double theta, std::int32_t inverse, double cx = 0.0)
{
    // Only the first angle, the inverse flag and the first coordinate of the centre can vary; the
    // other four numbers are fixed at 0.
    return f.f64(theta).f64(0).f64(0).i32(inverse).f64(cx).f64(0).f64(0);
}

// Width, position, decimals, name.
inline ByteFixture& column(ByteFixture& f, std::int32_t width, std::int32_t start, std::int32_t decimals,
                           const std::string& name)
{
    // The name comes last here. The surfaces and the composite model write their columns with the
    // name first, so they cannot use this helper.
    return f.i32(width).i32(start).i32(decimals).str(name);
}

// ---- the view settings ----------------------------------------------------

inline std::int32_t binShown(int table, int bin)
{
    // Hides every third bin, counted on through the tables. As 26 leaves 2 when divided by 3, the
    // pattern shifts between neighbouring tables: table 0 hides bins 0, 3, 6, table 1 hides bins
    // 1, 4, 7. A reader that takes a neighbouring table therefore gets different flags.
    return (table * 26 + bin) % 3 == 0 ? 0 : 1;
}

// The bin flags change both place and size at 1079: one table of 26 at the front before it, ten
// tables at the end from it on.
inline void viewSettings(ByteFixture& f, Layout l)
{
    if (!l.has(1079))
        for (int b = 0; b < 26; ++b)
            f.i32(binShown(0, b));
    f.i32(1).i32(0).i32(0).i32(0).i32(2).i32(1).i32(1).i32(1).i32(0).i32(0).i32(0);
    f.f32(0.25f).f32(0.5f).f32(0.75f);
    f.i32(1).i32(0).i32(0).i32(1).i32(0);
    if (l.has(1064))
        f.i32(l.pick(1064, 1, 0)).i32(l.pick(1064, 0, 1));
    if (l.has(1068)) {
        f.i32(l.pick(1068, 0, 1)).i32(l.pick(1068, 77, 0));
        // The length depends on the content as well: a count of 2 with its two numbers, or a count
        // of 0 with nothing after it.
        if (l.carries(1068))
            f.i32(2).i32(5).i32(6);
        else
            f.i32(0);
    }
    // Table 0 keeps its pattern even for older content, because the older layout already held that
    // one table. The other nine fall back to 1: with Saved(1078), bin 1 of table 1 is written as
    // 1, although binShown(1, 1) is 0.
    if (l.has(1079))
        for (int t = 0; t < 10; ++t)
            for (int b = 0; b < 26; ++b)
                f.i32(t == 0 || l.carries(1079) ? binShown(t, b) : 1);
}

// ---- the sections -----------------------------------------------------------

inline void section(ByteFixture& f, const std::string& name, float azimuth, float dip, float x)
{
    // x goes in twice, as the first coordinate of each of the two points, while the other two
    // coordinates differ by one (20 and 30, then 21 and 31), so that the points cannot be swapped
    // unnoticed.
    f.str(name).f32(x).f32(20).f32(30).f32(azimuth).f32(dip).f32(5).f32(6).f32(100).f32(80).f32(x).f32(21).f32(31);
}

// Takes no Layout: these bytes are the same in every version.
inline void sections(ByteFixture& f)
{
    f.i32(2).i32(0).i32(-1);
    section(f, "PLAN", 0, -90, 10);
    section(f, "NS-100", 90, 0, 100);
    f.i32(1).i32(0);
    section(f, "before", 45, -25, 1);
    // Has the name and the angles of the first section; only x, 12 instead of 10, tells the two
    // apart.
    section(f, "PLAN", 0, -90, 12);
}

// ---- the envelopes ----------------------------------------------------------

inline void point(ByteFixture& f, double x, double y, double z)
{
    f.f64(x).f64(y).f64(z);
}

inline void envelopes(ByteFixture& f, Layout l)
{
    f.i32(2);
    // An item that layouts after 1055 no longer have. Its test is on layout alone, so a saved
    // file, laid out as 1095, never holds it.
    if (l.has(0) && l.layout <= 1055)
        f.i32(99);
    f.i32(1).i32(0).i32(1).i32(0);
    column(f, 1, 1, 0, "Envelope Name");
    column(f, 12, 2, 2, "X Coordinate");
    column(f, 10, 12, 2, "Y Coordinate");
    column(f, 10, 22, 2, "Z Coordinate");
    // "Ore A": two plan contours.
    f.i32(2).str("Ore A").f32(2.7f).u8(200).u8(10).u8(20);
    // The box around the two contours below, minimum then maximum: x and y run from 0 to 100, z
    // from 0 to 10. It has to follow any change to the points.
    f.f64(0).f64(0).f64(0).f64(100).f64(100).f64(10);
    f.i32(1).f32(0.5f).i32(1);
    f.i32(1).i32(0).i32(1).i32(0);
    // Each contour starts with its number of points.
    f.i32(3);
    point(f, 0, 0, 0);
    point(f, 100, 0, 0);
    point(f, 100, 100, 0);
    f.i32(3);
    point(f, 0, 0, 10);
    point(f, 50, 0, 10);
    point(f, 50, 50, 10);
    f.i32(0);
    f.i32(1);
    if (l.has(530))
        f.i32(l.pick(530, 2, 0));
    if (l.has(538))
        f.i32(l.pick(538, 1, 0));
    if (l.has(1052))
        f.i32(l.pick(1052, 1, 0));
    // "Blocks B": given by runs of blocks, two benches of one row.
    f.i32(0).str("Blocks B").f32(2.8f).u8(0).u8(0).u8(255);
    // An empty box, with the minimum above the maximum, since this envelope has no contour points
    // to enclose.
    f.f64(999999999.9).f64(999999999.9).f64(999999999.9);
    f.f64(-999999999.9).f64(-999999999.9).f64(-999999999.9);
    f.i32(1).f32(0).i32(0);
    f.i32(0).i32(1).i32(0).i32(1);
    f.i32(2).i32(1).i32(2).i32(3).i32(5).i32(4).i32(4).i32(4).i32(6).i32(7);
    f.i32(0);
    // No pick() in these three gates: the envelope's own value equals the default, so older and
    // newer content write the same bytes.
    if (l.has(530))
        f.i32(0);
    if (l.has(538))
        f.i32(0);
    if (l.has(1052))
        f.i32(0);
    // Priority, then what the collection keeps.
    f.i32(1).i32(0);
    // A count and its two numbers, again only in layouts up to 1055.
    if (l.layout <= 1055)
        f.i32(2).i32(8).i32(9);
    if (l.has(537))
        f.i32(0);
    if (l.has(1052))
        f.i32(l.pick(1052, 1, 0));
    if (l.has(1082)) {
        // The angle of 30 is in the first rotation only. surfaces() puts its 15 in the second, so
        // exchanged rotations show up.
        rotation(f, l.pick(1082, 30.0, 0.0), 0);
        rotation(f, 0, 1);
    }
}

// ---- the figures ------------------------------------------------------------

// One figure record: a plan outline of four points, one grade.
inline void figure(ByteFixture& f, const std::string& name, double thickness)
{
    // The record has no gates, so figures() and cone() share it in every version. Of its values
    // only the name and the thickness differ between callers.
    f.str(name).u8(1).u8(2).u8(3).i32(4).i32(0).i32(0).str("G").f32(0.5f);
    f.f64(200).f64(1000).f64(2.6).i32(1).i32(2).i32(4);
    f.f64(55).f64(thickness).f64(10).f64(10).f64(2).f64(20).f64(30).f64(2);
    f.f64(0).f64(0).f64(1).f64(-2);
    f.f64(1).f64(2).f64(3).f64(4);
    // The four corners of a rectangle 10 by 20, all at height 2.
    point(f, 10, 10, 2);
    point(f, 20, 10, 2);
    point(f, 20, 30, 2);
    point(f, 10, 30, 2);
    f.i32(1).f64(1.5).i32(0);
}

inline void figures(ByteFixture& f, Layout l)
{
    f.i32(0).i32(1).f64(5.0).i32(1);
    // These seven columns are written without a count in front, unlike the reserve columns below.
    const char* names[] = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Level", "Orientation",
                           "Zone Flag"};
    for (const char* n : names)
        column(f, 0, 0, 2, n);
    const char* reserve[] = {"Name",        "Group",         "Surface Area",       "Thickness",       "Volume",
                             "Ore Tonnage", "Waste Tonnage", "Overburden Tonnage", "Coverage (% Ore)"};
    // The number of names in reserve; it must change with that list.
    f.i32(9);
    for (const char* n : reserve)
        column(f, 0, 0, 2, n);
    f.i32(0);
    f.i32(1).str("G");
    figure(f, "F1", 5.0);
    // The first value is -1 with or without the content, so only the second one, 0 against -1,
    // shows whether the file carried this item.
    if (l.has(552))
        f.i32(l.pick(552, -1, -1)).i32(l.pick(552, 0, -1)).i32(-1);
    if (l.has(1070)) {
        // Two lists by name: the first holds the figure written above, or nothing for older
        // content; the second is empty in both cases.
        if (l.carries(1070))
            f.i32(1).str("F1");
        else
            f.i32(0);
        f.i32(0);
    }
    if (l.has(1082)) {
        rotation(f, 0, 0);
        rotation(f, 0, 1);
    }
}

// ---- the surfaces and seams -------------------------------------------------

inline void surfaces(ByteFixture& f, Layout l)
{
    f.i32(0).i32(1);
    // Here the order is name, width, start, decimals: 10 wide from 1, so the next column starts at
    // 11 and the one after it at 21.
    f.str("X Coordinate").i32(10).i32(1).i32(2);
    f.str("Y Coordinate").i32(10).i32(11).i32(2);
    f.str("Elevation").i32(10).i32(21).i32(2);
    f.i32(3).str("Topo").u8(0).u8(128).u8(0);
    // The box of the three points two lines below, as doubles while the points are floats: x from
    // -50 to 50, y from 0 to 200, z from 5 to 20.
    f.f64(-50).f64(0).f64(5).f64(50).f64(200).f64(20);
    f.i32(1).f32(0.25f).i32(2);
    f.f32(-50).f32(0).f32(5).f32(50).f32(0).f32(10).f32(0).f32(200).f32(20);
    f.i32(1).i32(2).i32(2).f32(6).f32(7).f32(-99999).f32(8);
    if (l.has(546)) {
        // Only the start of the first column differs from the default, 3 against 1; the other two
        // columns are written at the values they have either way.
        f.str("IX (Column)").i32(10).i32(l.pick(546, 3, 1)).i32(2);
        f.str("IY (Row)").i32(10).i32(11).i32(2);
        f.str("Elevation").i32(10).i32(21).i32(2);
    }
    if (l.has(1082)) {
        rotation(f, 0, 0);
        rotation(f, l.pick(1082, 15.0, 0.0), 1);
    }
}

inline void seams(ByteFixture& f, Layout l)
{
    f.i32(1).i32(0).i32(1).i32(0).i32(2).i32(1);
    // The names of both seams return in tags(), which lists a tag for each seam when the content
    // is older than 1054.
    f.str("Outside All Seams").i32(-1).i32(-1).f64(1.0).i32(0).i32(0).i32(0).i32(0).i32(0);
    f.str("S1").i32(0).i32(-1).f64(2.4).i32(1).i32(0).i32(1).i32(0).i32(1);
    f.i32(1).i32(1);
    // A count with one number, present only up to layout 1055.
    if (l.layout <= 1055)
        f.i32(1).i32(42);
}

// ---- the cones --------------------------------------------------------------

inline void cone(ByteFixture& f, Layout l, const std::string& name, bool withLevels)
{
    // withLevels selects between a full cone and a blank one. Both go through the same gates and
    // differ in values and in the length of their lists.
    if (withLevels)
        f.str(name).i32(0x00112233).i32(1).i32(0).i32(3).i32(5).i32(0).i32(2);
    else
        f.str(name).i32(0).i32(1).i32(0).i32(0).i32(0).i32(0).i32(0);
    // Seven numbers in both cases; the blank cone writes zeros in their place and leaves none out.
    for (double v : {1000.0, 400.0, 500.0, 100.0, 380.0, 0.4, 2.63})
        f.f64(withLevels ? v : 0.0);
    if (withLevels) {
        // Two triples that join at 180: from 0 to 180 with 45, then from 180 to 360 with 50.
        f.i32(2).f64(0).f64(180).f64(45).f64(180).f64(360).f64(50);
        f.i32(1);
        figure(f, "C1 level", 10.0);
        f.i32(1).f64(2.0).i32(0);
    } else {
        // The four integers that are 2, 1, 1 and 0 in the full cone; at 0 nothing follows them.
        f.i32(0).i32(0).i32(0).i32(0);
    }
    if (l.has(1087)) {
        // Needs both conditions, so the blank cone keeps the defaults even in the newest content.
        // Those are not all zero: the second and third number fall back to 10 and 25.
        const bool ramp = withLevels && l.carries(1087);
        f.i32(ramp ? 1 : 0).i32(ramp ? 1 : 0).i32(0).i32(ramp ? 1 : 0).i32(ramp ? 2 : 0);
        f.f64(ramp ? 70.0 : 0.0).f64(ramp ? 8.0 : 10.0).f64(ramp ? 20.0 : 25.0).f64(0.0);
    }
    if (l.has(1089)) {
        if (withLevels && l.carries(1089)) {
            f.i32(1);
            figure(f, "crest", 1.0);
        } else {
            f.i32(0);
        }
        f.i32(0);
    }
}

inline void cones(ByteFixture& f, Layout l)
{
    // No test of the layout here, since contents() calls this only for layouts from 1064 on. Older
    // content leaves an empty list, and the columns and rotations after it are still written.
    if (l.carries(1064)) {
        f.i32(1);
        cone(f, l, "C1", true);
    } else {
        f.i32(0);
    }
    if (l.has(1073)) {
        // The width of 9 marks these columns as read from the file; older content gives them 0,
        // the width the second list has in any case.
        for (const char* n : {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate"})
            column(f, l.pick(1073, 9, 0), 0, 2, n);
        f.i32(5);
        for (const char* n : {"Name", "Volume", "Ore Tonnage", "Waste Tonnage", "Coverage (% Ore)"})
            column(f, 0, 0, 2, n);
        f.i32(0);
    }
    if (l.has(1082)) {
        rotation(f, 0, 0);
        rotation(f, 0, 1);
    }
    // One more cone, blank and outside the list above. The gates inside cone() apply to it too:
    // layout 1088 gives it the 1087 items but not those of 1089.
    if (l.has(1088))
        cone(f, l, "", false);
}

// ---- the map profiles -------------------------------------------------------

inline void mapVariable(ByteFixture& f, Layout l, const std::string& name, std::int32_t type)
{
    f.str(name).i32(1).i32(2).i32(3).f64(50).f64(1).i32(type).i32(6).i32(1).i32(4);
    // The gates of a variable are independent of the gate of its list. With Saved(1080) the
    // variable itself comes from the file, but these two numbers are the defaults 0.05 and 90.
    if (l.has(1083))
        f.f64(l.pick(1083, 0.1, 0.05)).f64(l.pick(1083, 45.0, 90.0));
    if (l.has(1086))
        f.i32(l.pick(1086, 7, 2));
}

// A list of one variable or none, with three outcomes. For gate 1071, File(1060) writes nothing,
// Saved(1060) writes a count of 0, and File(1095) writes a count of 1 and the variable.
inline void mapVariables(ByteFixture& f, Layout l, std::int32_t gate, const std::string& name, std::int32_t type)
{
    if (!l.has(gate))
        return;
    if (l.carries(gate)) {
        f.i32(1);
        mapVariable(f, l, name, type);
    } else {
        f.i32(0);
    }
}

inline void mapProfile(ByteFixture& f, Layout l, const std::string& name, double scale)
{
    f.str(name);
    auto frame = [&] {
        f.i32(2).str("Main " + name).i32(0).f32(12.5f).i32(1).i32(0);
        f.str("one").str("two").str("").str("four").str("D-" + name);
    };
    // The lists of variables stand in front of the frame, each behind its own gate, so how far the
    // frame moves depends on the version.
    if (l.layout > 527) {
        mapVariables(f, l, 528, "Cu", 0);
        mapVariables(f, l, 531, "Figure Name", 2);
        mapVariables(f, l, 1071, "Volume", 0);
        mapVariables(f, l, 1074, "Cu", 0);
        frame();
    } else {
        frame();
    }
    f.f64(0.08).i32(1).i32(0).i32(1).i32(1).i32(0).i32(1).f64(scale).i32(0).i32(1).f64(0.5).i32(3).i32(1);
    if (l.has(531))
        f.i32(l.pick(531, 1, 0)).f64(l.pick(531, 4.0, 0.25)).i32(l.pick(531, 2, 0)).i32(l.pick(531, 1, 0));
    // One value for two places: the item of 533 is repeated among those of 535. Content from 535
    // on gives 0.07, content of 533 or 534 gives 0.06, anything older 0.05. Saved(534) thus writes
    // 0.06 twice, while File(534) writes it once.
    const double figureText = l.carries(535) ? 0.07 : l.pick(533, 0.06, 0.05);
    if (l.has(533))
        f.f64(figureText);
    if (l.has(535)) {
        f.f64(l.pick(535, 2.0, 0.0)).f64(l.pick(535, 1.0, 0.0)).f64(l.pick(535, 3.0, 0.0)).f64(l.pick(535, 4.0, 0.0));
        f.f64(figureText).i32(l.pick(535, 1, 0)).f64(l.pick(535, 0.09, 0.05));
    }
    if (l.has(536))
        f.str(l.carries(536) ? "mine.sty" : "corvane.sty");
    if (l.has(545))
        f.f64(l.pick(545, 0.8, 0.9));
    if (l.has(1071))
        f.i32(l.pick(1071, 1, 0)).i32(l.pick(1071, 1, 0)).f64(l.pick(1071, 3.0, 0.25)).i32(l.pick(1071, 5, 0)).i32(
            l.pick(1071, 1, 0));
    if (l.has(1072))
        f.f64(l.pick(1072, 0.11, 0.05));
    if (l.has(1084))
        f.f64(l.pick(1084, 30.0, 90.0));
    if (l.has(1085))
        f.i32(l.pick(1085, 4, 2));
    f.f64(250).f64(250).f64(50);
    f.str("W").str("S").str("D").str("E").str("N").str("U");
    f.f64(0).f64(1).f64(2).i32(1).i32(2).i32(0);
    f.f64(1000).f64(2000).f64(300).f64(0).f64(0).f64(-100).i32(1);
    if (l.has(1077)) {
        // The two cases differ in length, seven integers against three, so the content alone moves
        // what comes after.
        if (l.carries(1077))
            f.i32(0).i32(1).i32(2).i32(1).i32(0).i32(0).i32(1);
        else
            f.i32(1).i32(1).i32(0);
    }
}

inline void sectionMaps(ByteFixture& f, Layout l)
{
    // Three cases: a layout before 527 has no list, a newer layout with older content has an empty
    // one, and otherwise there are two profiles, distinct in name and scale.
    if (l.has(527) && !l.carries(527)) {
        f.i32(0);
    } else if (l.has(527)) {
        f.i32(2);
        mapProfile(f, l, "P1", 500);
        mapProfile(f, l, "P2", 2500);
    }
    if (l.has(529))
        f.str(l.carries(529) ? "/maps" : "").i32(l.pick(529, 1, 0));
    // The file's values run 0, 2, 4, 1, 3 and repeat; the defaults run 0, 1, 1. The two patterns
    // differ from the second value on.
    if (l.has(534))
        for (int i = 0; i < 18; ++i)
            f.i32(l.carries(534) ? (i * 7) % 5 : (i % 3 == 0 ? 0 : 1));
    if (l.has(1057))
        f.i32(l.pick(1057, 1, 0)).i32(l.pick(1057, 1, 0));
}

// ---- the Whittle settings ----------------------------------------------------

// A stored formula: 128 token bytes, status, ten constants.
struct Formula {
    std::string text;
    std::int32_t status = 0;
    double constant = 0.0;
};

inline void formulas(ByteFixture& f, const std::vector<Formula>& group)
{
    // The formulas of a group are interleaved: byte b of each one comes before byte b + 1 of any.
    // For two empty formulas and "0#" the bytes begin 0, 0, '0', 0, 0, '#', and zeros fill up to 3
    // times 128. Text beyond 128 bytes would be cut.
    for (std::size_t b = 0; b < 128; ++b)
        for (const Formula& x : group)
            f.u8(b < x.text.size() ? static_cast<std::uint8_t>(x.text[b]) : 0);
    for (const Formula& x : group)
        f.i32(x.status);
    // The constants are interleaved in the same way, and just the first of the ten takes the
    // formula's value. With the constants 0, 0 and 15 the group writes 0, 0, 15 and then 27 zeros.
    for (int k = 0; k < 10; ++k)
        for (const Formula& x : group)
            f.f64(k == 0 ? x.constant : 0.0);
}

// The settings as a new program has them.
inline void newWhittle(ByteFixture& f)
{
    const Formula none;
    f.str("").i32(0).i32(0).i32(-1).i32(-1).i32(-1).str("OREA").i32(0).i32(0);
    // The items that whittle() writes under gates 1061, 1062 and 1065, here without gates.
    f.i32(0).i32(0).i32(0).i32(0).i32(0);
    // The counts of the two lists to which whittle() gives one and two entries.
    f.i32(0).i32(0);
    // Twelve strings in a row, which whittle() writes as six empty ones and three pairs of texts.
    for (int i = 0; i < 12; ++i)
        f.str("");
    formulas(f, {none, none, none, none, none, none});
    f.i32(1).i32(1).i32(1).i32(1).i32(1).i32(1).i32(-1).i32(1);
    f.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(-1).i32(-1).i32(-1);
    f.i32(0).i32(0);
    f.i32(0).i32(0).f64(0).f64(0).i32(0).i32(0).i32(0).f64(2.0).f64(15.0).f64(2.0).i32(0);
}

inline void whittle(ByteFixture& f, Layout l)
{
    // newWhittle() has no gates and writes the newest layout throughout. That fits a Layout from
    // Saved(); one with a layout between 1052 and 1095 and content before 1052 would get too many
    // items.
    if (!l.carries(1052)) {
        newWhittle(f);
        return;
    }
    const Formula none;
    f.str("kept").i32(2).i32(1).i32(0).i32(-1).i32(-1).str("ORE1").i32(0).i32(3);
    if (l.has(1061))
        f.i32(0).i32(0);
    if (l.has(1062))
        f.i32(l.pick(1062, 1, 0));
    if (l.has(1065))
        f.i32(l.pick(1065, 1, 0)).i32(l.pick(1065, 2, 0));
    f.i32(1);
    f.i32(1).f64(120.0).str("Cu").str("0.9#").str("0.9  ENTER");
    if (l.has(1060))
        f.f64(l.pick(1060, 0.95, 0.0)).i32(0).i32(0);
    // The gates follow the position in the record, not the age of the items, so 1066 comes before
    // 1061. Sorting them by number would break the layout.
    if (l.has(1066))
        f.i32(l.pick(1066, 2, 0));
    if (l.has(1061))
        f.i32(0);
    // A list inside the entry begun above, with one entry of its own.
    f.i32(1).f64(0.8).str("0.8#").str("0.8  ENTER");
    if (l.has(1061))
        f.i32(l.pick(1061, 1, 0));
    // The inner entry's formula comes first, with the 0.8 of its text, then the outer entry's with
    // 0.9.
    formulas(f, {{"0#", 0, 0.8}});
    formulas(f, {{"0#", 0, 0.9}});
    f.i32(2);
    // Two entries that differ only in the constant of their third formula.
    for (double cost : {15.0, 18.0}) {
        f.str("").str("").str("").str("");
        f.str("x#").str("x  ENTER");
        formulas(f, {none, none, {"0#", 0, cost}});
    }
    for (int i = 0; i < 6; ++i)
        f.str("");
    f.str("15#").str("15  ENTER  ").str("0#").str("0  ENTER  ").str("0#").str("0  ENTER  ");
    // The last three formulas belong to the three pairs of texts above, with constants 15, 0 and
    // 0.
    formulas(f, {none, none, none, {"0#", 0, 15.0}, {"0#", 0, 0.0}, {"0#", 0, 0.0}});
    f.i32(1).i32(2).i32(1).i32(1).i32(1).i32(1);
    f.i32(0).i32(3).i32(9).i32(9).i32(4).i32(0).i32(0).i32(0).i32(-1).i32(-1).i32(-1);
    if (l.has(1053))
        f.i32(l.pick(1053, 1, 0));
    if (l.has(1059))
        f.i32(l.pick(1059, 1, 0));
    if (l.has(1060)) {
        f.i32(0).i32(0).f64(l.pick(1060, 0.5, 0.0)).f64(l.pick(1060, 0.25, 0.0)).i32(0).i32(0).i32(0);
        f.f64(l.pick(1060, 2.5, 2.0)).f64(l.pick(1060, 16.0, 15.0)).f64(l.pick(1060, 1.5, 2.0));
        // A count and, for each entry, two integers and two doubles; older content stops at a
        // count of 0.
        if (l.carries(1060))
            f.i32(2).i32(0).i32(0).f64(2.0).f64(15.0).i32(0).i32(1).f64(3.0).f64(18.0);
        else
            f.i32(0);
    }
}

// ---- the composite tags, the script and the cookies -------------------------

inline void tags(ByteFixture& f, Layout l)
{
    // Content from 1054 on has its own two tags and the numbers 0 to 9 before them. A file without
    // tags gets them from its envelopes and seams instead, as below.
    if (l.carries(1054)) {
        f.i32(2);
        for (int s = 0; s < 10; ++s)
            f.i32(s);
        f.str("Ore A").i32(0).i32(0).i32(0).i32(0);
        f.str("User1").i32(2).i32(0).i32(0).i32(0);
        return;
    }
    // Older files: one tag per envelope, then per seam.
    f.i32(4);
    for (int s = 0; s < 10; ++s)
        f.i32(0);
    f.str("Ore A").i32(0).i32(0).i32(0).i32(0);
    f.str("Blocks B").i32(0).i32(0).i32(0).i32(0);
    f.str("Outside All Seams").i32(1).i32(0).i32(0).i32(0);
    f.str("S1").i32(1).i32(0).i32(0).i32(0);
}

inline const std::string& script()
{
    // Static, so that the returned reference stays valid after the call.
    static const std::string text = "double twice(double a) { return 2 * a; }\n";
    return text;
}

inline void scriptAndCookies(ByteFixture& f, Layout l)
{
    if (!l.has(1095))
        return;
    if (!l.carries(1095)) {
        f.str("");
        // The counts of the four groups written below for newer content, where they are 1, 2, 0
        // and 1.
        f.i32(0).i32(0).i32(0).i32(0);
        return;
    }
    f.str(script());
    f.i32(1).str("a").f64(1.5);
    f.i32(2).str("m").i32(3).str("n").i32(7);
    f.i32(0);
    f.i32(1).str("s").str("text");
}

// ---- the records of the models and the settings, at their defaults ---------

inline void projectSettings(ByteFixture& f, Layout l, const std::string& logName)
{
    // The newest item stands at the front, so from 1095 on every other item of this record moves.
    if (l.has(1095))
        f.i32(l.pick(1095, 1, 0));
    f.i32(1).i32(1).i32(0).i32(0).i32(0);
    // The box around all envelopes and surfaces: "Ore A" gives the maximum x of 100 and the
    // minimum z of 0, "Topo" gives the minimum x of -50 and the maxima 200 and 20. It is written
    // twice, and both copies must follow changes to that geometry.
    const double mn[] = {-50, 0, 0}, mx[] = {100, 200, 20};
    for (double v : mn)
        f.f64(v);
    for (double v : mx)
        f.f64(v);
    for (double v : mn)
        f.f64(v);
    for (double v : mx)
        f.f64(v);
    // The middle of that box: (-50 + 100) / 2 = 25, (0 + 200) / 2 = 100 and (0 + 20) / 2 = 10.
    f.f64(25).f64(100).f64(10);
    f.str("p.qrd").i32(0).str("").str(logName);
    f.str("").i32(0).i32(0);
    f.str("").i32(0);
    f.str("e.dig").i32(1).str("s.xyz").i32(1).str("f.dig").i32(1);
    f.i32(-1).f64(2.5).i32(0).f64(2.5);
    f.i32(0);
    f.i32(0).f32(100).f32(100).f32(100).i32(0).f32(0).f32(0).f32(0).i32(0).i32(0).i32(0);
    if (l.has(548))
        f.i32(-1).i32(-1);
    if (l.has(549))
        f.i32(0);
    if (l.has(550))
        f.f64(1.0);
    if (l.has(551))
        f.i32(0);
    if (l.has(1058))
        f.i32(1).i32(l.pick(1058, 0, -1)).i32(-1).i32(-1);
    if (l.has(1067))
        f.i32(0);
}

inline void estimationSettings(ByteFixture& f)
{
    f.i32(25).i32(1).f64(1.0).i32(0).i32(1).i32(0).i32(0).i32(-1).i32(-1).i32(-1);
    f.i32(0).i32(1);
    f.str("default").f64(100).f64(100).f64(100).f64(0).f64(0).f64(0).f64(-1e38).f64(-1e38).f64(-1e38);
    // The identity matrix, to go with the three angles of 0.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            f.f64(r == c ? 1.0 : 0.0);
    f.i32(0);
    f.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
    f.i32(0).i32(10).i32(0).i32(0).i32(0).i32(0).i32(0).i32(1);
}

inline void classificationSettings(ByteFixture& f, Layout l)
{
    f.i32(0).i32(-1).i32(-1).i32(-1).i32(0);
    if (l.has(541))
        f.i32(0);
    if (l.has(543))
        f.i32(1);
    // Present only up to 540, so it never occurs together with the item of 541. File(540) and
    // File(541) both hold a single 0 between the groups around it.
    if (l.layout <= 540)
        f.i32(0);
    f.i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
}

inline void colourTables(ByteFixture& f, Layout l)
{
    for (int bin = 0; bin < 250; ++bin) {
        f.fixed("", 64).f64(0).f64(0).u8(0).u8(0).u8(0);
        // These gates lie inside the bin's record, so each of the 250 bins grows, not just the end
        // of the table.
        if (l.has(532))
            f.str("");
        if (l.has(1078))
            f.i32(1);
    }
    f.i32(0);
    if (l.has(1078))
        for (int t = 1; t <= 10; ++t)
            f.str("Table#" + std::to_string(t));
}

// An empty composite model; the two flat-file descriptions are framework
// objects, given by their own code.
inline void compositeModel(ByteFixture& f, Layout l, const std::string& flatFile)
{
    if (l.has(1095))
        f.raw(flatFile).raw(flatFile);
    f.i32(0).i32(0).i32(0);
    // Here the order is name, start, width, decimals: 14 wide from 1, so the next column starts at
    // 15, then 25 and 35. surfaces() has width and start the other way round.
    f.str("Name").i32(1).i32(14).i32(0);
    f.str("X Coordinate").i32(15).i32(10).i32(2);
    f.str("Y Coordinate").i32(25).i32(10).i32(2);
    f.str("Z Coordinate").i32(35).i32(10).i32(2);
    f.str("Tag").i32(1).i32(0).i32(0);
    f.i32(0).i32(0);
    f.i32(0);
    f.i32(0);
    if (l.has(1051))
        f.i32(0).i32(0).i32(0).i32(0);
    if (l.has(1055))
        f.i32(0).i32(0).i32(0).i32(0).i32(0);
    if (l.has(1082)) {
        rotation(f, 0, 0);
        rotation(f, 0, 1);
    }
}

// A block model without a grid; its flat files as above.
inline void blockModel(ByteFixture& f, Layout l, const std::string& flatFile)
{
    if (l.has(1095))
        f.raw(flatFile).raw(flatFile);
    f.i32(0).i32(0).f64(1).f64(1).f64(1).i32(1).i32(1).i32(1);
    for (int i = 0; i < 9; ++i)
        f.f64(0);
    for (int i = 0; i < 18; ++i)
        f.i32(0);
    f.i32(0).i32(1).i32(0);
    // Start, width, decimals, name.
    auto entry = [&f](std::int32_t start, std::int32_t width, std::int32_t decimals, const char* name) {
        f.i32(start).i32(width).i32(decimals).str(name);
    };
    // The columns follow one another without gaps, each start being the previous start plus its
    // width: 1 + 3 = 4, 4 + 3 = 7. The coordinates of gate 1076 continue at 55 + 10 = 65.
    entry(1, 3, 0, "IX (Column)");
    entry(4, 3, 0, "IY (Row)");
    entry(7, 3, 0, "IZ (Bench)");
    entry(10, 10, 0, "Envelope");
    entry(20, 5, 2, "% Between Topos");
    entry(25, 5, 2, "% Overburden");
    entry(30, 5, 2, "% In Seam");
    entry(35, 5, 2, "% Ore");
    entry(40, 5, 2, "% Waste");
    entry(45, 10, 2, "Spec Gravity");
    entry(55, 10, 2, "Classification");
    f.i32(0);
    if (l.has(538))
        f.i32(0).i32(-1).i32(-1).i32(-1).i32(0).i32(0);
    if (l.has(544))
        f.i32(0);
    // A new project's block model has its slices at 0; a file gives them.
    if (l.has(1075)) {
        f.i32(0).i32(0);
        for (int i = 0; i < 6; ++i)
            f.i32(l.pick(1075, 1, 0));
    }
    if (l.has(1076)) {
        entry(65, 10, 2, "X Coordinate");
        entry(75, 10, 2, "Y Coordinate");
        entry(85, 10, 2, "Z Coordinate");
    }
    // Here the file's value is the 0 and the default is the 1.
    if (l.has(1081))
        f.i32(l.pick(1081, 0, 1));
    if (l.has(1082))
        rotation(f, 0, 1);
}

// Every value is at its default, so the content plays no part and only the layout decides the
// bytes.
inline void resourceReport(ByteFixture& f, Layout l)
{
    f.i32(0).i32(0).i32(1).i32(0);
    for (int i = 0; i < 6; ++i)
        f.i32(0);
    for (int i = 0; i < 7; ++i)
        f.i32(0);
    if (l.has(524))
        f.i32(0).i32(0);
    if (l.has(525))
        f.i32(0);
    if (l.has(526))
        f.i32(-1).i32(-1).i32(-1);
    f.i32(0).i32(0).i32(0).i32(0);
    if (l.has(540))
        f.i32(0).i32(0).i32(0).i32(0).i32(0);
    if (l.has(1069))
        f.i32(0).i32(0).i32(0);
}

// What the framework objects write, given by their own code: the flat-file
// descriptions of the models, and the project's envelope set and its
// kriging, script estimation and script classification objects, as the file
// holds them and as a project holds them when its file has none.
struct Objects {
    std::string flatFile;
    // The index is the order in the file: envelope set, kriging, script estimation, script
    // classification. defaults uses the same one.
    std::array<std::string, 4> framework;
    std::array<std::string, 4> defaults;
};

// A framework object's record: its byte count, then its bytes.
inline void counted(ByteFixture& f, const std::string& bytes)
{
    f.i32(static_cast<std::int32_t>(bytes.size())).raw(bytes);
}

// Where each record of a main stream starts.
struct Mark {
    std::string record;
    // Counted from the start of the stream, so the version number in front is included.
    std::size_t offset;
};

// The main stream of the whole project file, record by record. version is
// the number the file starts with (a newer one is laid out as 1095).
inline std::string contents(Layout l, std::int32_t version, const std::string& logName, const Objects& objects,
                            std::vector<Mark>* marks = nullptr)
{
    ByteFixture f;
    // Notes the current length, so it has to be called before the record's first byte is written.
    // Without a list of marks it does nothing.
    auto mark = [&](const char* record) {
        if (marks)
            marks->push_back({record, f.bytes().size()});
    };
    // Written as given and not checked against the Layout, so a number above 1095 can stand before
    // the newest layout.
    f.i32(version);
    mark("Project Settings");
    projectSettings(f, l, logName);
    mark("Estimation Settings");
    estimationSettings(f);
    mark("Classification Settings");
    classificationSettings(f, l);
    mark("View Settings");
    viewSettings(f, l);
    mark("Sections");
    sections(f);
    mark("Colour Tables");
    colourTables(f, l);
    mark("Composites");
    compositeModel(f, l, objects.flatFile);
    mark("Envelopes");
    envelopes(f, l);
    mark("Figures");
    figures(f, l);
    mark("Surfaces");
    // Written after the mark, so this number counts as part of the surfaces' record.
    f.i32(0);
    surfaces(f, l);
    mark("Seams");
    seams(f, l);
    mark("Blocks");
    blockModel(f, l, objects.flatFile);
    mark("Resource Report Settings");
    resourceReport(f, l);
    mark("Map Profiles");
    sectionMaps(f, l);
    // whittle(), tags() and cones() do not test the layout for themselves. Below its gate a record
    // has neither bytes nor a mark.
    if (l.has(1052)) {
        mark("Whittle Export Settings");
        whittle(f, l);
    }
    if (l.has(1054)) {
        mark("Composite Tags");
        tags(f, l);
    }
    if (l.has(1064)) {
        mark("Cones");
        cones(f, l);
    }
    // The gate is asked of the content here, while the tests below ask it of the layout.
    // Saved(1090) takes the envelope set from framework, but the three objects of 1095 from
    // defaults.
    auto object = [&](std::size_t i, std::int32_t gate) {
        counted(f, l.carries(gate) ? objects.framework[i] : objects.defaults[i]);
    };
    if (l.has(1090)) {
        mark("Envelope Set");
        object(0, 1090);
    }
    if (l.has(1095)) {
        mark("Kriging Settings");
        object(1, 1095);
        mark("Script Estimation");
        object(2, 1095);
        mark("Script Classification");
        object(3, 1095);
        mark("Project Script");
        scriptAndCookies(f, l);
    }
    mark("embedded items");
    f.i32(0);
    return f.bytes();
}

} // namespace project_fixture
