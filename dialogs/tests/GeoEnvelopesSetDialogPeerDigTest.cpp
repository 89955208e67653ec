// SPDX-License-Identifier: GPL-3.0-or-later
// Digitised-section datasets through the envelope-set manager: import of
// every name of a file, export of one envelope and the save of several.
#include "EnvelopeSetTestSupport.h"
#include "FileSizeLimit.h"

#include "dialogs/CFileExportDialog.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "dialogs/envelopes/DImportSpec.h"

#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "LineEnds.h"
#include "platform/ByteOrderMark.h"

#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A header record: id, name in columns 2 to 21, the colour in 42 to 51.
std::string header(const std::string& name, const std::string& colour = "")
{
    char line[64];
    std::snprintf(line, sizeof line, "1%-20s%20s%10s\n", name.c_str(), "", colour.c_str());
    return line;
}

std::string vertex(double x, double y, double z)
{
    char line[64];
    std::snprintf(line, sizeof line, "2%10.2f%10.2f%10.2f\n", x, y, z);
    return line;
}

// A square plan at the level, its corner at x.
std::string square(const std::string& name, double x, double level, const std::string& colour = "")
{
    return header(name, colour) + vertex(x, 0, level) + vertex(x, 10, level) + vertex(x + 10, 10, level)
           + vertex(x + 10, 0, level);
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class DigFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("dig-files-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        peer.setPrompts(&prompts);
        GeoBlocksGrid grid;
        grid.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 10, 10, 10);
        set.setGridModel(grid);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string write(const std::string& name, const std::string& content)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    // Answers the layout dialog; with a colour length the header's colour
    // item is given those columns first.
    void answerLayout(int colourLength = 0)
    {
        prompts.modals.push_back([colourLength](QDialog& dialog) {
            auto& layout = static_cast<DImportSpec&>(dialog);
            EXPECT_EQ(layout.windowTitle().toStdString(), "Dig File Format");
            if (colourLength > 0) {
                layout.itemList()->setCurrentIndex(4);
                layout.itemList()->activated(4);
                layout.lengthEdit()->setText(QString::number(colourLength));
                layout.lengthEdit()->editingFinished();
            }
            layout.accept();
            return layout.result();
        });
    }
    void cancelLayout()
    {
        prompts.modals.push_back([](QDialog& dialog) {
            dialog.reject();
            return dialog.result();
        });
    }
    std::vector<int> colour(const std::string& name)
    {
        int r = -1, g = -1, b = -1;
        set.getDisplay(name, &r, &g, &b, nullptr, nullptr, nullptr);
        return {r, g, b};
    }

    fs::path folder;
    GeoEnvelopesSet set;
    TestPrompts prompts;
    GeoEnvelopesSetDialogPeer peer{&set};
};

} // namespace

TEST_F(DigFiles, importAddsOneEnvelopePerNameInNameOrderWithItsColour)
{
    // B before A in the file; A in two colours, B twice red; a record id 3
    // and a blank id are no headers.
    const std::string path =
        write("pit.dig", square("B", 0, 100, "255") + square("A", 20, 100, "255") + "3C\n" + " D\n"
                             + square("B", 0, 110, "255") + square("A", 20, 110, "65280"));
    struct Case {
        int colourLength;
        std::vector<int> a;
        std::vector<int> b;
    };
    const std::vector<Case> cases = {
        {10, {255, 255, 255}, {255, 0, 0}},
        {0, {200, 200, 200}, {200, 200, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colourLength);
        set.clear();
        prompts.files.push_back(dialtrix::FileAnswer{path, 4});
        answerLayout(c.colourLength);
        std::vector<std::string> names;
        ASSERT_TRUE(peer.importEnvelope(&names));
        EXPECT_EQ(names, (std::vector<std::string>{"pit_dig_A", "pit_dig_B"}));
        ASSERT_EQ(set.size(), 2);
        EXPECT_EQ(set.getNameByIndex(0), "pit_dig_A");
        EXPECT_EQ(colour("pit_dig_A"), c.a);
        EXPECT_EQ(colour("pit_dig_B"), c.b);
        // Drawn as their section outlines.
        int display = -1;
        set.getDisplay("pit_dig_A", nullptr, nullptr, nullptr, &display, nullptr, nullptr);
        EXPECT_EQ(display, 5);
        std::string extension, stored;
        set.getStringInfo("pit_dig_B", &extension, &stored, nullptr, nullptr);
        EXPECT_EQ(extension, "dig");
        EXPECT_EQ(stored, path);
        auto* b = dynamic_cast<GeoDigEnvelope*>(set.getEnvelope("pit_dig_B"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->size(), 2);
        // The fixed thickness starts at half the model's block height.
        EXPECT_EQ(b->getThicknessType(), 0);
        EXPECT_DOUBLE_EQ(b->getFixedThickness(), 5.0);
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// A colour that is not a whole number refuses its name, told with its
// line, where it showed as the number before its first letter; a blank
// colour and a signed one are read.
TEST_F(DigFiles, aColourThatIsNotAWholeNumberRefusesItsName)
{
    const std::string path = write("colours.dig", square("A", 0, 100, "255") + square("B", 20, 100, "red") +
                                                      square("C", 40, 100, "12x") + square("D", 60, 100, "") +
                                                      square("E", 80, 100, "+255") + square("C", 40, 110, "12"));
    prompts.files.push_back(dialtrix::FileAnswer{path, 4});
    answerLayout(10);
    std::vector<std::string> names;
    ASSERT_TRUE(peer.importEnvelope(&names));
    EXPECT_EQ(names, (std::vector<std::string>{"colours_dig_A", "colours_dig_D", "colours_dig_E"}));
    EXPECT_EQ(colour("colours_dig_E"), (std::vector<int>{255, 0, 0}));
    std::vector<std::string> told;
    for (const auto& message : prompts.messages)
        told.push_back(message.text);
    EXPECT_EQ(told, (std::vector<std::string>{
                        "Error loading envelope B. Check for syntax and integrity.\nline 6: the colour \"red\" is not "
                        "a whole number",
                        "Error loading envelope C. Check for syntax and integrity.\nline 11: the colour \"12x\" is "
                        "not a whole number"}));
}

// A name with a character of two bytes in UTF-8 (one in Latin-1), padded by
// characters as an editor pads it: the colour after it is read from its
// columns in either file, where a count of bytes read 25 for 255 in UTF-8;
// the name is held in UTF-8 either way. The UTF-8 file, whose line reads as
// code page 1252 too, its colour cut otherwise there, says so once.
TEST_F(DigFiles, aNameAndColourAfterAnAccentAreReadFromTheirColumns)
{
    const struct {
        const char* encoding;
        std::string name;
    } cases[] = {{"UTF-8", "Or\xC3\xA9"}, {"Latin-1", "Or\xE9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        set.clear();
        prompts.messages.clear();
        // The name in columns 2 to 21 (20 characters), the colour in 42 to 51.
        char colourField[16];
        std::snprintf(colourField, sizeof colourField, "%10s\n", "255");
        const std::string header = "1" + c.name + std::string(17, ' ') + std::string(20, ' ') + colourField;
        const std::string path = write("pit.dig", header + vertex(0, 0, 100) + vertex(0, 10, 100) +
                                                      vertex(10, 10, 100) + vertex(10, 0, 100));
        prompts.files.push_back(dialtrix::FileAnswer{path, 4});
        answerLayout(10);
        std::vector<std::string> names;
        ASSERT_TRUE(peer.importEnvelope(&names));
        // The set's name keeps ASCII letters and digits; the
        // envelope reads its outlines under the name in the file.
        EXPECT_EQ(names, std::vector<std::string>{"pit_dig_Or_"});
        EXPECT_EQ(colour("pit_dig_Or_"), (std::vector<int>{255, 0, 0}));
        auto* dig = dynamic_cast<GeoDigEnvelope*>(set.getEnvelope("pit_dig_Or_"));
        ASSERT_NE(dig, nullptr);
        EXPECT_EQ(dig->getEnvelopeName(), "Or\xC3\xA9");
        EXPECT_EQ(dig->size(), 1);
        if (c.name == "Or\xE9") {
            EXPECT_TRUE(prompts.messages.empty());
            continue;
        }
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text.rfind("pit.dig holds a line whose bytes read as UTF-8 and as code page 1252 "
                                                 "alike, their columns falling elsewhere in each: read in UTF-8", 0),
                  0u)
            << prompts.messages[0].text;
    }
}

// A byte that is not UTF-8 elsewhere in a UTF-8 file (an unread tail, a
// no-break space typed in a code-page editor after a name) moves no column
// of an accented line, and a name keeps its UTF-8 letters: the colour after
// "Oré" reads 255 (not 25), and "Zoné" with a no-break space is "Zoné". The
// stray byte is told once, and the line "Oré" read as UTF-8 where code page
// 1252 would cut its colour otherwise.
TEST_F(DigFiles, aStrayByteElsewhereMovesNoColumnAndKeepsTheNamesLetters)
{
    char colourField[16];
    std::snprintf(colourField, sizeof colourField, "%10s\n", "255");
    const auto named = [&](const std::string& name, int characters) {
        return "1" + name + std::string(static_cast<std::size_t>(20 - characters), ' ') + std::string(20, ' ') +
               colourField;
    };
    std::string tailed = vertex(0, 0, 100);
    tailed.insert(tailed.size() - 1, "  \xA0");
    const std::string path =
        write("pit.dig", named("Or\xC3\xA9", 3) + tailed + vertex(0, 10, 100) + vertex(10, 10, 100) +
                             vertex(10, 0, 100) + named("Zon\xC3\xA9\xA0", 5) + vertex(0, 0, 110) +
                             vertex(0, 10, 110) + vertex(10, 10, 110) + vertex(10, 0, 110));
    prompts.files.push_back(dialtrix::FileAnswer{path, 4});
    answerLayout(10);
    std::vector<std::string> names;
    ASSERT_TRUE(peer.importEnvelope(&names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "pit_dig_Or_");
    EXPECT_EQ(names[1].rfind("pit_dig_Zon", 0), 0u) << names[1];
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(colour(name), (std::vector<int>{255, 0, 0}));
        auto* dig = dynamic_cast<GeoDigEnvelope*>(set.getEnvelope(name));
        ASSERT_NE(dig, nullptr);
        EXPECT_EQ(dig->size(), 1);
    }
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text.rfind("pit.dig holds UTF-8 text and a byte that is not UTF-8, the first 0xA0 at "
                                             "line 2",
                                             0),
              0u)
        << prompts.messages[0].text;
    EXPECT_NE(prompts.messages[0].text.find("\npit.dig holds a line whose bytes read as UTF-8 and as code page 1252 "
                                            "alike"),
              std::string::npos)
        << prompts.messages[0].text;
}

// A spreadsheet's "Unicode Text" is told as UTF-16 before any layout is
// asked for, and adds nothing.
TEST_F(DigFiles, aUtf16FileIsToldAsSuch)
{
    std::string utf16 = "\xFF\xFE";
    for (const char c : square("Zone", 0, 100))
        utf16 += std::string(1, c) + '\0';
    const std::string path = write("unicode.dig", utf16);
    prompts.files.push_back(dialtrix::FileAnswer{path, 4});
    std::vector<std::string> names;
    EXPECT_FALSE(peer.importEnvelope(&names));
    EXPECT_EQ(set.size(), 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Unable to read the file:\n" + path + "\n" + platform::kUtf16Told);
}

// The same file as the programs of users save it gives the same envelopes
// with the same outlines, and tells nothing.
TEST_F(DigFiles, everyDialectImportsTheSameEnvelopes)
{
    // C's one outline comes first, where a byte-order mark would hide it.
    const std::string lf = square("C", 40, 100) + square("A", 0, 100) + square("B", 20, 100) + square("A", 0, 110);
    const std::string crlf = quarrix_test::withCrLf(lf);
    const std::string padded =
        square("        C", 40, 100) + square("  A", 0, 100) + square(" B", 20, 100) + square("   A", 0, 110);
    const struct {
        const char* dialect;
        std::string bytes;
    } cases[] = {
        {"LF", lf},
        {"CR LF", crlf},
        {"a byte-order mark", "\xEF\xBB\xBF" + lf},
        {"a byte-order mark and CR LF", "\xEF\xBB\xBF" + crlf},
        {"blank lines", "\n" + lf.substr(0, lf.find("\n1") + 1) + "\n  \r\n" + lf.substr(lf.find("\n1") + 1) + "\n"},
        {"names padded in their column", padded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialect);
        set.clear();
        prompts.messages.clear();
        prompts.files.push_back(dialtrix::FileAnswer{write("pit.dig", c.bytes), 4});
        answerLayout();
        std::vector<std::string> names;
        ASSERT_TRUE(peer.importEnvelope(&names));
        EXPECT_EQ(names, (std::vector<std::string>{"pit_dig_A", "pit_dig_B", "pit_dig_C"}));
        const std::map<std::string, long> outlines{{"pit_dig_A", 2}, {"pit_dig_B", 1}, {"pit_dig_C", 1}};
        for (const auto& [name, count] : outlines) {
            auto* dig = dynamic_cast<GeoDigEnvelope*>(set.getEnvelope(name));
            ASSERT_NE(dig, nullptr) << name;
            EXPECT_EQ(dig->size(), count) << name;
        }
        EXPECT_TRUE(prompts.messages.empty());
    }
}

// A damaged or cut name is told with what was refused and where, and the
// others still come; a file without any outline (empty, blank, headers
// only, vertices before any header) adds nothing and is told once, with
// the reason.
TEST_F(DigFiles, aDamagedOrCutNameIsToldAndTheOthersStillCome)
{
    const std::string whole = square("A", 0, 100) + square("Y", 20, 100);
    const std::string noOutline = "no outline in the file";
    const struct {
        const char* what;
        std::string content;
        std::vector<std::string> imported;
        // The envelope refused by name, or the reason the file is refused.
        std::string failed;
        // Why the envelope was refused.
        std::string why;
    } cases[] = {
        {"Z without a constant coordinate",
         square("A", 0, 100) + header("Z") + vertex(0, 0, 0) + vertex(5, 5, 5) + vertex(1, 9, 3), {"bad_dig_A"}, "Z",
         "the last outline is refused: it does not lie in one plane of constant X, Y or Z as the outlines before it "
         "do, with three vertices at least"},
        {"Z tilted after a level outline",
         square("Z", 0, 100) + square("Z", 0, 110).replace(52 + 29, 2, "99") + square("A", 0, 100), {"bad_dig_A"},
         "Z", "line 11: the outline before this header is refused: it does not lie in one plane of constant X, Y or Z "
              "as the outlines before it do, with three vertices at least"},
        {"cut inside Y after two vertices", whole.substr(0, whole.size() - 2 * vertex(0, 0, 0).size() - 7),
         {"bad_dig_A"}, "Y",
         "line 8: the file ends inside this line, after column 25, before column 31 where its fields end: the file "
         "was cut short"},
        {"B without an outline", header("B") + square("A", 0, 100), {"bad_dig_A"}, "B",
         "no outline named \"B\" in the file"},
        {"a letter for an easting of B", square("B", 0, 100).replace(53, 10, "       abc") + square("A", 0, 100),
         {"bad_dig_A"}, "B", "line 2: the X \"abc\" is not a number"},
        {"a decimal comma for a level of B", square("B", 0, 100).replace(52 + 2 * 32 + 21, 10, "    100,00") +
         square("A", 0, 100), {"bad_dig_A"}, "B", "line 4: the Z \"100,00\" is not a number"},
        {"an empty file", "", {}, noOutline, {}},
        {"blank lines", "\n\n", {}, noOutline, {}},
        {"headers only", header("A") + header("B") + header("A"), {}, noOutline, {}},
        {"vertices before any header", vertex(0, 0, 100) + vertex(0, 10, 100) + vertex(10, 10, 100), {}, noOutline, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set.clear();
        prompts.messages.clear();
        const std::string path = write("bad.dig", c.content);
        prompts.files.push_back(dialtrix::FileAnswer{path, 4});
        answerLayout();
        std::vector<std::string> names;
        EXPECT_EQ(peer.importEnvelope(&names), !c.imported.empty());
        EXPECT_EQ(names, c.imported);
        EXPECT_EQ(set.size(), static_cast<int>(c.imported.size()));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].title, "Error");
        EXPECT_EQ(prompts.messages[0].text,
                  c.imported.empty() ? "Unable to read the file:\n" + path + "\n" + c.failed
                                     : "Error loading envelope " + c.failed + ". Check for syntax and integrity.\n" +
                                           c.why);
    }
    // The layout dialog cancelled imports nothing and tells nothing; a
    // file gone is told once.
    set.clear();
    prompts.messages.clear();
    const std::string path = write("ok.dig", square("A", 0, 100));
    prompts.files.push_back(dialtrix::FileAnswer{path, 4});
    cancelLayout();
    std::vector<std::string> names;
    EXPECT_FALSE(peer.importEnvelope(&names));
    EXPECT_TRUE(prompts.messages.empty());
    fs::remove(path);
    prompts.files.push_back(dialtrix::FileAnswer{path, 4});
    answerLayout();
    EXPECT_FALSE(peer.importEnvelope(&names));
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(set.size(), 0);
    // A read that fails (a folder opens, and its reading fails) is told as
    // such, not as a file without an outline.
    prompts.messages.clear();
    prompts.files.push_back(dialtrix::FileAnswer{folder.string(), 4});
    answerLayout();
    EXPECT_FALSE(peer.importEnvelope(&names));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Unable to read the file:\n" + folder.string() + "\nthe file could not be read to its end");
    EXPECT_EQ(set.size(), 0);
}

namespace {

// Imports the file's names into the set with the default layouts.
std::vector<std::string> importAll(GeoEnvelopesSetDialogPeer& peer, TestPrompts& prompts, const std::string& path)
{
    prompts.files.push_back(dialtrix::FileAnswer{path, 4});
    prompts.modals.push_back([](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    });
    std::vector<std::string> names;
    EXPECT_TRUE(peer.importEnvelope(&names));
    return names;
}

} // namespace

TEST_F(DigFiles, exportWritesTheEnvelopeInTheDefaultLayouts)
{
    const std::vector<std::string> names = importAll(peer, prompts, write("in.dig", square("A", 0, 100)));
    ASSERT_EQ(names.size(), 1u);
    set.setDisplay(names[0], 1, 2, 3, 0, 0, 0);
    const fs::path target = folder / "out.dig";
    std::vector<std::string> entries;
    prompts.modals.push_back([&](QDialog& dialog) {
        auto& files = static_cast<dialtrix::CFileExportDialog&>(dialog);
        entries = files.entryTexts();
        files.setDirectory(QString::fromStdString(folder.string()));
        files.fileNameEdit()->setText(QStringLiteral("out.dig"));
        dialog.done(QDialog::Accepted);
        return files.result();
    });
    answerLayout();
    peer.exportEnvelope(names[0]);
    EXPECT_EQ(entries, std::vector<std::string>{"Envelope Dataset Files (*.dig)"});
    // Name, thicknesses and colour (red 1, green 2, blue 3) in ten columns
    // each, then the vertices.
    const std::string expected = "1in_dig_A            5.00000000"
                                 "5.00000000"
                                 "0000197121\n"
                                 "2      0.00      0.00    100.00\n"
                                 "2      0.00     10.00    100.00\n"
                                 "2     10.00     10.00    100.00\n"
                                 "2     10.00      0.00    100.00\n";
    EXPECT_EQ(readAll(target), expected);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(DigFiles, savingSeveralWritesOneFileOrNothing)
{
    const std::vector<std::string> names =
        importAll(peer, prompts, write("in.dig", square("A", 0, 100) + square("B", 20, 100)));
    ASSERT_EQ(names.size(), 2u);
    const fs::path target = folder / "both.dig";
    const std::vector<std::int32_t> both{set.findName(names[0]), set.findName(names[1])};

    // Cancel at the layout writes nothing.
    prompts.files.push_back(dialtrix::FileAnswer{target.string(), 4});
    cancelLayout();
    EXPECT_FALSE(peer.saveToFile(both));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_TRUE(prompts.messages.empty());

    prompts.files.push_back(dialtrix::FileAnswer{target.string(), 4});
    answerLayout();
    ASSERT_TRUE(peer.saveToFile(both));
    const std::string written = readAll(target);
    EXPECT_EQ(written.find("1in_dig_A"), 0u);
    EXPECT_NE(written.find("\n1in_dig_B"), std::string::npos);
    // Read back as a dataset, the file gives both names again.
    const std::vector<std::string> again = importAll(peer, prompts, target.string());
    EXPECT_EQ(again, (std::vector<std::string>{"both_dig_in_dig_A", "both_dig_in_dig_B"}));

    // A write that fails leaves the former file and is told once.
    {
        const quarrix_test::FileSizeLimit limit(60);
        prompts.files.push_back(dialtrix::FileAnswer{target.string(), 4});
        answerLayout();
        EXPECT_FALSE(peer.saveToFile(both));
    }
    EXPECT_EQ(readAll(target), written);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, "Error");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}
