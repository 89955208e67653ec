// SPDX-License-Identifier: GPL-3.0-or-later
// The markup and style sheet of the HTML drawer: how tags, attributes and
// rules change the style, how values and colours are read, the entities,
// the default sheet, and damaged markup.
#include "HtmlTestSupport.h"

#include "scripthost/controls/CHtmlDrawer.h"
#include "scripthost/controls/HtmlMarkup.h"
#include "scripthost/controls/HtmlStyleSheet.h"
#include "scripthost/controls/HtmlValues.h"
#include "scripthost/controls/SystemColours.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

using htmltest::Canvas;
using htmltest::rgb;
using scriptel::CHtmlDrawer;
using scriptel::HtmlStyle;
using scriptel::HtmlStyleSheet;

// The style the drawer is left with after measuring the markup (styles of
// tags left open stay).
HtmlStyle styleAfter(const std::string& markup, CHtmlDrawer* drawerIn = nullptr)
{
    // Callers that need a sheet of their own pass a drawer in, and its sheet then applies to the
    // markup. Without one, a new drawer with the default sheet is used, so nothing carries over
    // from an earlier call. The "x" puts text after the last tag, and Style() must come after
    // Measure(), because the style read is the one measuring left behind.
    CHtmlDrawer local;
    CHtmlDrawer& drawer = drawerIn ? *drawerIn : local;
    Canvas canvas;
    drawer.Measure(*canvas.painter, markup + "x");
    return drawer.Style();
}

// Each row is measured by a new drawer, so a tag left open in one row cannot reach the next, and
// every row starts from the body style checked first.
TEST(HtmlMarkup, TagsAndAttributesChangeTheStyle)
{
    // The body rule gives 10pt (13 pixels at 96 dots per inch), black Verdana.
    const HtmlStyle body = styleAfter("");
    // 10pt is 10 * 96 / 72 = 13.33 pixels and the fraction is dropped. The h1 row below shows that
    // this is not rounding: 14pt is 18.67 pixels and gives 18.
    EXPECT_EQ(body.fontHeight, 13);
    EXPECT_EQ(body.fontWeight, 400);
    EXPECT_EQ(body.textColour, 0u);

    // Relative values build on the body's 13 pixels and weight 400: size=200% gives 26, "sub"
    // takes 65% of 13 = 8.45 and gives 8, and "b" doubles 400 to 800. A second "b" would reach
    // 1600 but is held at 900. A font size without a unit is a step on a scale, not pixels, so 3
    // gives 12 and 7 gives 36.
    struct Case {
        const char* markup;
        // A check looks only at the fields its row is about. A colour given as a plain number has
        // red in its lowest byte, so 255 is the same red as #ff0000. A name that is not known,
        // which includes "Red" with a capital in an attribute, leaves the colour as it was: the
        // green set before it stays. A second "i" switches italic off again.
        std::function<bool(const HtmlStyle&)> check;
    } cases[] = {
        {"<font size=3>", [](const HtmlStyle& s) { return s.fontHeight == 12; }},
        {"<font size=+1>", [](const HtmlStyle& s) { return s.fontHeight == 8; }},
        {"<font size=7>", [](const HtmlStyle& s) { return s.fontHeight == 36; }},
        {"<font size=20px>", [](const HtmlStyle& s) { return s.fontHeight == 20; }},
        {"<font size=1in>", [](const HtmlStyle& s) { return s.fontHeight == 96; }},
        {"<font size=200%>", [](const HtmlStyle& s) { return s.fontHeight == 26; }},
        {"<b>", [](const HtmlStyle& s) { return s.fontWeight == 800; }},
        {"<b><b>", [](const HtmlStyle& s) { return s.fontWeight == 900; }},
        // Closing "i" while "b" is on top of the stack changes nothing.
        {"<i><b></i>", [](const HtmlStyle& s) { return s.italic && s.fontWeight == 800; }},
        {"<i><b></b></i>", [](const HtmlStyle& s) { return !s.italic && s.fontWeight == 400; }},
        {"<i><i>", [](const HtmlStyle& s) { return !s.italic; }},
        // Tag names are case-sensitive.
        {"<B>", [](const HtmlStyle& s) { return s.fontWeight == 400; }},
        {"<Font size=7>", [](const HtmlStyle& s) { return s.fontHeight == 13; }},
        {"<font color=#ff0000>", [](const HtmlStyle& s) { return s.textColour == rgb(255, 0, 0); }},
        {"<font color=255>", [](const HtmlStyle& s) { return s.textColour == rgb(255, 0, 0); }},
        {"<font color=#ff0000><font color=#f00>", [](const HtmlStyle& s) { return s.textColour == rgb(255, 0, 0); }},
        {"<font color=#00ff00><font color=Red>", [](const HtmlStyle& s) { return s.textColour == rgb(0, 255, 0); }},
        {"<font color=red>", [](const HtmlStyle& s) { return s.textColour == rgb(255, 0, 0); }},
        {"<font color=darkseagreen>", [](const HtmlStyle& s) { return s.textColour == rgb(143, 188, 139); }},
        {"<font color=nosuchcolour>", [](const HtmlStyle& s) { return s.textColour == 0u; }},
        {"<font style='bi-u+s'>",
         [](const HtmlStyle& s) { return s.fontWeight == 700 && s.italic && !s.underline && s.strikeout; }},
        {"<font style=o>", [](const HtmlStyle& s) { return s.overline; }},
        {"<font weight=bolder>", [](const HtmlStyle& s) { return s.fontWeight == 900; }},
        // A weight is one a font has, so that "b" doubles it inside int.
        {"<font weight=2000000000><b>", [](const HtmlStyle& s) { return s.fontWeight == 900; }},
        {"<font size=1400000000>", [](const HtmlStyle& s) { return s.fontHeight == scriptel::htmlvalues::kMaxSize; }},
        {"<font face=Arial>", [](const HtmlStyle& s) { return s.faceName == "Arial"; }},
        // The body rule's face, lower-cased as every declaration is.
        {"<font face=''>", [](const HtmlStyle& s) { return s.faceName == "verdana"; }},
        {"<font bkgnd=yellow>", [](const HtmlStyle& s) { return s.opaque && s.backColour == rgb(255, 255, 0); }},
        {"<font bkgnd=yellow><font bkgnd=transparent>", [](const HtmlStyle& s) { return !s.opaque; }},
        {"<h1>", [](const HtmlStyle& s) { return s.fontHeight == 18 && s.fontWeight == 700; }},
        {"<h2>", [](const HtmlStyle& s) { return s.textColour == rgb(255, 0x99, 0); }},
        {"<sub>", [](const HtmlStyle& s) { return s.fontHeight == 8 && s.valign == HtmlStyle::VAlignBottom; }},
        {"<span class=cpp-comment>", [](const HtmlStyle& s) { return s.italic && s.textColour == rgb(0, 128, 0); }},
        {"<center>", [](const HtmlStyle& s) { return s.align == HtmlStyle::AlignCentre; }},
        {"<vcenter>", [](const HtmlStyle& s) { return s.valign == HtmlStyle::VAlignMiddle; }},
        {"<a href=x>", [](const HtmlStyle& s) { return s.linkKind == 1 && s.linkTarget == "x" && s.textColour == rgb(0, 0, 255); }},
        {"<a>", [](const HtmlStyle& s) { return s.linkKind == 2 && s.linkTarget.empty(); }},
    };
    // The markup is streamed into the failure message because the line number is the same for all
    // rows.
    for (const Case& c : cases)
        EXPECT_TRUE(c.check(styleAfter(c.markup))) << c.markup;
}

// The first half sets sheets on one drawer and looks at the stored rules. The second half skips
// the drawer and applies declarations straight to a style.
TEST(HtmlMarkup, StyleSheetRulesAndDeclarations)
{
    // One drawer serves the whole first half, so that each SetStyleSheet call also shows what
    // becomes of the sheet before it.
    CHtmlDrawer drawer;
    // A selector list is stored under its first word with the comma.
    drawer.SetStyleSheet("b, i {color:red}\nb {color:#00ff00}\nb {font-weight:100}\n.Note {font-size:20px}");
    const auto& rules = drawer.StyleSheet().Rules();
    // The selector ends at the first space, so "b, i" is stored under "b," and no rule for "i"
    // comes into being.
    EXPECT_EQ(rules.count("b,"), 1u);
    EXPECT_EQ(rules.count("i"), 0u);
    ASSERT_NE(drawer.StyleSheet().Rule("b"), nullptr);
    // The later rule replaces the earlier one whole.
    EXPECT_EQ(*drawer.StyleSheet().Rule("b"), "font-weight:100");
    // The sheet says ".Note" and the rule is found as ".note", so selectors are stored in lower
    // case.
    EXPECT_NE(drawer.StyleSheet().Rule(".note"), nullptr);
    // None of these rules applies to tags: "b" still doubles the weight.
    EXPECT_EQ(styleAfter("<b>", &drawer).fontWeight, 800);
    // A class does use the sheet, unlike the plain tag above: class=note finds ".note" and its
    // 20px replaces the body's 13 pixels.
    EXPECT_EQ(styleAfter("<span class=note>", &drawer).fontHeight, 20);
    // A sheet cut short keeps its whole rules and drops the broken one.
    drawer.SetStyleSheet("b {color:red} i {font-style:italic");
    // The closing brace is what completes a rule. "b" has one and stays, while "i" runs into the
    // end of the text and is left out.
    EXPECT_NE(drawer.StyleSheet().Rule("b"), nullptr);
    EXPECT_EQ(drawer.StyleSheet().Rule("i"), nullptr);
    drawer.SetStyleSheet("{color:red} } {");
    // Braces with no selector before them, and stray braces, give no rule at all, not even one
    // with an empty name.
    EXPECT_TRUE(drawer.StyleSheet().Rules().empty());
    // The sheet replaced the default one; null brings it back.
    EXPECT_EQ(drawer.StyleSheet().Rule("h1"), nullptr);
    drawer.SetStyleSheet(nullptr);
    EXPECT_EQ(drawer.StyleSheet().Text(), HtmlStyleSheet::DefaultText());

    // A context left at its defaults counts an em as 16 pixels, which is why the "2em" row expects
    // 32.
    const scriptel::HtmlValueContext context;
    // The rows also fix how properties work on each other. A border width alone brings a solid
    // line, a border style alone brings a width of 1, and a width of 0 means no border. "margin"
    // sets cellPadding and "padding" sets cellSpacing, which is easy to swap by mistake.
    // Declarations run from left to right, so a later "none" clears an earlier underline.
    struct Case {
        const char* declarations;
        std::function<bool(const HtmlStyle&)> check;
    } cases[] = {
        // Declarations are lower-cased as a whole, so names may have capitals.
        {"color: Red", [](const HtmlStyle& s) { return s.textColour == rgb(255, 0, 0); }},
        {"background-color: transparent", [](const HtmlStyle& s) { return !s.opaque; }},
        {"background-color:", [](const HtmlStyle& s) { return !s.opaque; }},
        {"background-color: #0000ff", [](const HtmlStyle& s) { return s.opaque && s.backColour == rgb(0, 0, 255); }},
        {"text-decoration: underline, overline", [](const HtmlStyle& s) { return s.underline && s.overline; }},
        {"text-decoration: underline; text-decoration: none", [](const HtmlStyle& s) { return !s.underline; }},
        {"font-family: \"Courier New\"; font-size: 2em", [](const HtmlStyle& s) { return s.faceName == "courier new" && s.fontHeight == 32; }},
        {"font-style: oblique", [](const HtmlStyle& s) { return s.italic; }},
        {"text-transform: capitalize", [](const HtmlStyle& s) { return s.transform == HtmlStyle::TransformCapitalise; }},
        {"border-width: 3", [](const HtmlStyle& s) { return s.borderWidth == 3 && s.borderStyle == HtmlStyle::BorderSolid; }},
        {"border-style: dashed", [](const HtmlStyle& s) { return s.borderWidth == 1 && s.borderStyle == HtmlStyle::BorderDashed; }},
        {"border-width: 0", [](const HtmlStyle& s) { return s.borderStyle == HtmlStyle::BorderNone; }},
        {"margin: 7; padding: 5", [](const HtmlStyle& s) { return s.cellPadding == 7 && s.cellSpacing == 5; }},
        {"vertical-align: sideways", [](const HtmlStyle& s) { return s.valign == HtmlStyle::VAlignBaseline; }},
        {"unknown: 12; font-weight: lighter", [](const HtmlStyle& s) { return s.fontWeight == 100; }},
    };
    for (const Case& c : cases) {
        // A new style for each row means that fields the declarations leave alone hold the
        // defaults of HtmlStyle, not the values of the body rule.
        HtmlStyle style;
        HtmlStyleSheet::ApplyDeclarations(c.declarations, style, context);
        EXPECT_TRUE(c.check(style)) << c.declarations;
    }
}

TEST(HtmlMarkup, ValuesAndColours)
{
    using namespace scriptel::htmlvalues;
    // Not const, because the end of this test switches the same context to disabled.
    scriptel::HtmlValueContext context;
    // These three numbers carry the relative units: 2em is 2 * 16 = 32, 2ex is 2 * 7 = 14, and 1in
    // is 96. From the same 96 follow 1cm = 37.8, cut to 37, and 2pc = 24pt = 32.
    context.fontHeight = 16;
    context.xHeight = 7;
    context.dpiY = 96;
    // The default does two jobs: it is the answer for an empty value and the base of a percentage,
    // so 50% of 30 is 15. Numbers take C prefixes, making "0x10" 16 and "010" 8. The sign of
    // "-4px" is dropped. With scale set, a bare "3" becomes 12 and "+1" becomes 8, while "8" comes
    // back unchanged.
    struct Case {
        const char* value;
        int defaultValue;
        bool scale;
        int expected;
    } lengths[] = {
        {"", 5, false, 5},     {"10pt", 0, false, 13},  {"1in", 0, false, 96},   {"1cm", 0, false, 37},
        {"10mm", 0, false, 37}, {"2pc", 0, false, 32},  {"2em", 0, false, 32},   {"2ex", 0, false, 14},
        {"50%", 30, false, 15}, {"0x10", 0, false, 16}, {"010", 0, false, 8},    {"-4px", 0, false, 4},
        {"3", 0, true, 12},    {"+1", 0, true, 8},      {"8", 0, true, 8},       {"3", 0, false, 3},
    };
    for (const Case& c : lengths)
        EXPECT_EQ(Length(c.value, c.defaultValue, context, c.scale), c.expected) << c.value;

    // Words, an empty value and digits with a tail all end in a number. An empty weight is the
    // normal 400, and reading stops at the first character that is not a digit, so "600x" is 600.
    EXPECT_EQ(Weight("bold"), 700);
    EXPECT_EQ(Weight(""), 400);
    EXPECT_EQ(Weight("600x"), 600);
    // 255 * 50 / 100 is 127.5. Halves are rounded away from zero, so the result is 128 here and
    // -128 for the negative value, where plain integer division would give 127 and -127.
    EXPECT_EQ(MulDiv(255, 50, 100), 128);
    EXPECT_EQ(MulDiv(-255, 50, 100), -128);
    // As Windows has it: a result beyond int is -1.
    EXPECT_EQ(MulDiv(2147483647, 2147483647, 100), -1);

    // An unusual colour, so that a result equal to it can only mean that the value was refused and
    // the caller's default was kept.
    const uint32_t keep = rgb(1, 2, 3);
    EXPECT_EQ(Colour("#ff9900", keep, context), rgb(255, 0x99, 0));
    // Four hex digits are neither the short form of three nor the full form of six, so the value
    // is refused, not padded.
    EXPECT_EQ(Colour("#ff99", keep, context), keep);
    EXPECT_EQ(Colour("#gg0000", keep, context), keep);
    // The same digits mean different colours by their prefix. After "#" they run red, green, blue,
    // but "0xff0000" is a number with blue in its highest byte.
    EXPECT_EQ(Colour("0xff0000", keep, context), rgb(0, 0, 255));
    // Colour() itself tells capitals apart. "color: Red" works in a declaration only because
    // declarations are lower-cased before they get here.
    EXPECT_EQ(Colour("Blue", keep, context), keep);
    EXPECT_EQ(Colour("", keep, context), keep);
    // System names come from the shared table.
    EXPECT_EQ(Colour("buttonshadow", keep, context),
              scriptel::SystemColours::Colour(scriptel::SystemColours::ButtonShadow));
    // In a disabled context even a known colour name gives way to disabledColour.
    context.enabled = false;
    context.disabledColour = rgb(9, 9, 9);
    EXPECT_EQ(Colour("red", keep, context), rgb(9, 9, 9));

    // 140 CSS names and 28 system names; the grey spellings the table
    // lacks stay unknown.
    EXPECT_EQ(NamedColourCount(), 168);
    // NamedColour reports success through its return value and the colour through this argument,
    // so the colour is checked only after the call that returns true.
    uint32_t colour = 0;
    EXPECT_FALSE(NamedColour("grey", colour));
    EXPECT_FALSE(NamedColour("lightgray", colour));
    EXPECT_TRUE(NamedColour("lightgrey", colour));
    EXPECT_EQ(colour, rgb(211, 211, 211));
}

// Preprocess turns entities and control characters into the drawer's own markup before tags are
// read. Its second argument decides whether line feeds and tabs count.
TEST(HtmlMarkup, EntitiesAndLineFeeds)
{
    using scriptel::htmlmarkup::Preprocess;
    // The ampersand is decoded first and its result is read again: "&amp;lt;" becomes "&lt;",
    // which becomes "<<". A literal less-than sign is written doubled, which keeps it apart from
    // the start of a tag.
    EXPECT_EQ(Preprocess("a&amp;lt;b", true), "a<<b");
    EXPECT_EQ(Preprocess("&lt;&gt;&quot;&nbsp;", true), "<<>\" ");
    EXPECT_EQ(Preprocess("&bull;&euro;&trade;&copy;&pound;", true), "\u2022\u20AC\u2122\u00A9\u00A3");
    // The carriage return vanishes and the line feed alone makes the <br>, so a Windows line end
    // gives one break, not two. With false, line feeds and tabs are dropped and leave no space
    // behind.
    EXPECT_EQ(Preprocess("a\r\nb\tc", true), "a<br>b<t>c");
    EXPECT_EQ(Preprocess("a\r\nb\tc", false), "abc");
    // An entity that is not known stays in the text as written, with its ampersand and semicolon.
    EXPECT_EQ(Preprocess("&unknown;", true), "&unknown;");
}

TEST(HtmlMarkup, AttributeLists)
{
    using scriptel::htmlmarkup::ParseAttributes;
    // One list with every form at once: spaces around the equals sign, both kinds of quotes, a
    // name without a value, an unquoted value, and an equals sign with no name, where "x" becomes
    // the name.
    const auto attributes = ParseAttributes("href = \"a b\" msg='c' flag width=50% =x");
    // The size is asserted, not just expected, because the lines below index up to 4 and would
    // read past the end of a shorter list.
    ASSERT_EQ(attributes.size(), 5u);
    EXPECT_EQ(attributes[0], std::make_pair(std::string("href"), std::string("a b")));
    EXPECT_EQ(attributes[1], std::make_pair(std::string("msg"), std::string("c")));
    EXPECT_EQ(attributes[2], std::make_pair(std::string("flag"), std::string()));
    EXPECT_EQ(attributes[3], std::make_pair(std::string("width"), std::string("50%")));
    EXPECT_EQ(attributes[4].first, "x");
    // For a lone open quote either an empty list or one entry will do. What matters is that
    // parsing comes to an end.
    EXPECT_TRUE(ParseAttributes("'unclosed").empty() || ParseAttributes("'unclosed").size() == 1);
    // An unclosed value runs to the end of the text. at() throws on an empty list, so a failure
    // shows up as a failed test and not as a stray read.
    EXPECT_EQ(ParseAttributes("a='unclosed").at(0).second, "unclosed");
}

TEST(HtmlMarkup, DefaultStyleSheetByteForByte)
{
    // Written out from the description of the sheet, not from the code.
    const char* const kLines[] = {
        "body {font-size: 10pt; color:black; font-family:Verdana}",
        "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
        "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}",
        "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
        "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}",
        "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}",
        "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}",
        "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}",
        "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}",
        "code {color:#990000; font-family:Arial}",
        "a:link {text-decoration:none; color:blue}",
        "a:hover {text-decoration:underline; color:blue}",
        "sub {font-size:65%; vertical-align:bottom}",
        "sup {font-size:65%; vertical-align:top}",
        "big {font-size:125%}",
        "small {font-size:75%}",
        ".cpp-comment {color:green; font-style:italic}",
    };
    // Every line ends in a carriage return and line feed, the last one included.
    std::string expected;
    for (const char* line : kLines)
        expected += std::string(line) + "\r\n";
    // This drawer is never given a sheet, so it shows what a new one starts with.
    const CHtmlDrawer drawer;
    EXPECT_EQ(drawer.StyleSheet().Text(), expected);
    // Each of the 17 lines above yields a rule of its own, so the parser loses none and merges
    // none.
    EXPECT_EQ(drawer.StyleSheet().Rules().size(), 17u);
    // The stored rule is the text between the braces with its capitals kept. Lower-casing comes
    // only when the declarations are applied.
    EXPECT_EQ(*drawer.StyleSheet().Rule("pre"), "font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb");
}

// There is no right picture for such input. The test passes if measuring, drawing and hit testing
// all return and the sizes are not negative.
TEST(HtmlMarkup, DamagedMarkupNeverBreaksTheDrawer)
{
    // The element type is std::string because one entry holds a zero byte, where a plain character
    // pointer would end. Other entries have a cut-off UTF-8 sequence, negative sizes, numbers
    // beyond int, and breaks and tabs whose sum would pass the largest int.
    const std::string damaged[] = {
        "<", "<<", "<b", "</", "<>", "</b></b></table></tr>", "<table", "<table><tr><td",
        "<td>x</td>", "<tr><td>", "<table><table><table>", "<table><tr><td rowspan=999 colspan=999>x",
        "<table cellpadding=-5 cellspacing=-9><tr><td width=-40 height=-3>x</td></tr></table>",
        "<br=-5>x<t=100000>", "<br=4000000000>x<br=2147483647>y<t=2147483647><t=2147483647>z", "<font size=0>x<font size=-0x7fffffff>y", "<hr width=-50% size=-2>",
        "<ilst cx=0 cy=0 speed=3 handle=0x1>", "<a href=\"unclosed>x", "&amp;&amp;lt;&lt;&",
        "\xC3\xA9\xC3", std::string("a\0b", 3), "<table><tr><td><table><tr><td>x</td></tr></table></td></tr>",
    };
    for (const std::string& text : damaged) {
        CHtmlDrawer drawer;
        drawer.maxWidth = 40;
        Canvas canvas;
        // The measured size becomes the rectangle for drawing, and hit testing comes last, so all
        // three steps run on the same damaged text.
        const QSize size = drawer.Measure(*canvas.painter, text);
        EXPECT_GE(size.width(), 0) << text;
        drawer.Draw(*canvas.painter, QRect(QPoint(0, 0), size));
        drawer.HitTestCursor(QPoint(1, 1));
    }
    // Random bytes with the markup's own characters mixed in.
    std::mt19937 random(7);
    // The generator starts from a fixed seed, and the standard fixes its sequence, so a failing
    // round comes back on each run. Adding or removing a call to random() changes all the texts
    // after it.
    const std::string alphabet = "<>/=\"' abtdrlefonsizhcp&;#%0123456789\n\t";
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int length = static_cast<int>(random() % 80);
        // Three characters in four come from the alphabet, so that tags and entities form often
        // enough. The rest may be any byte, zero and broken UTF-8 included.
        for (int i = 0; i < length; ++i)
            text += random() % 4 ? alphabet[random() % alphabet.size()] : static_cast<char>(random() % 256);
        CHtmlDrawer drawer;
        // The width is 0, 30 or 60, so the same kind of text meets different limits.
        drawer.maxWidth = static_cast<int>(random() % 3) * 30;
        Canvas canvas(120, 80);
        // The text lands in an open table cell, which takes every round through the table layout
        // even when the random part holds no tag.
        const QSize size = drawer.Measure(*canvas.painter, "<table><tr><td>" + text);
        drawer.Draw(*canvas.painter, QRect(QPoint(0, 0), size));
        EXPECT_GE(size.height(), 0);
    }
}

} // namespace
