// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/CsvFileReader.h"
#include "flatfile/CsvFileWriter.h"

#include "LineEnds.h"
#include "LineInput.h"
#include "TestFiles.h"

#include "platform/CodePage1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include <sys/stat.h>

using tabulix_test::dataFile;
using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

TEST(CsvFileReader, GuessesDelimiter)
{
    TempFolder temp;
    const struct {
        const char* content;
        char delimiter;
    } cases[] = {
        {"a,b;c\nd,e;f\n\ng,h;i\n", ','},
        {"a,b;c\nd,e,x;f\ng,h;i\n", ';'},
        {"a\tb c\nd\te f\n", '\t'},
        {"a b\nc d\n", ' '},
        {"\na,b\nc,d\n", '?'},
        {"a,b", '?'},
        {"a,b\r\nc,d\r\n", ','},
        {"a,b;c\rd,e,x;f\rg,h;i\r", ';'},
        {"a,b\nc;d\n", '?'},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string path = temp.file("guess" + std::to_string(n++) + ".csv");
        writeAll(path, c.content);
        EXPECT_EQ(CsvFileReader::getFileDelimiter(path.c_str()), c.delimiter) << c.content;
    }
    EXPECT_EQ(CsvFileReader::getFileDelimiter(temp.file("missing.csv").c_str()), '?');
}

TEST(CsvFileReader, SequentialFields)
{
    CsvFileReader reader(dataFile("sequential.csv").c_str(), ',');
    ASSERT_FALSE(reader.inError());

    ASSERT_TRUE(reader.readLine());
    EXPECT_EQ(reader.countColumns(), 3); // the quoted delimiter does not count
    EXPECT_TRUE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 1.5);
    EXPECT_FALSE(reader.isDouble());
    EXPECT_STREQ(reader.getString(), "a,b");
    EXPECT_FALSE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), -999); // "abc" is not a number
    // Past the last field: the default, not the last field again.
    EXPECT_FALSE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-7), -7);
    EXPECT_STREQ(reader.getString(), "");

    ASSERT_TRUE(reader.readLine());
    EXPECT_TRUE(reader.isLong());
    EXPECT_EQ(reader.getLong(-999), 2);
    EXPECT_TRUE(reader.isDouble()); // an empty field passes the test
    EXPECT_DOUBLE_EQ(reader.getDouble(-5), -5);
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 3);

    ASSERT_TRUE(reader.readLine());
    // Blanks only stay as they are as a text, and are a blank number.
    EXPECT_TRUE(reader.isDouble());
    EXPECT_STREQ(reader.getString(), "   ");
    EXPECT_FALSE(reader.isDouble()); // "-"
    EXPECT_FALSE(reader.isLong());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), -999);
    EXPECT_FALSE(reader.isDouble()); // "."
    EXPECT_EQ(reader.getLong(-999), -999);

    ASSERT_TRUE(reader.readLine());
    // A quoted field is the text between its quotes, a doubled quote one.
    EXPECT_STREQ(reader.getString(), "x\"y");
    EXPECT_FALSE(reader.isLong()); // 12.5 is a fraction, never cut to 12
    EXPECT_EQ(reader.getLong(-999), -999);
    EXPECT_TRUE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 700);

    // The table ends at the first empty line.
    EXPECT_FALSE(reader.readLine());
}

// Each row is read in one encoding, its fields as their row: a field that
// alone would be UTF-8 ("Ã©" of code page 1252) reads as the code page
// where another field of its row ("É–") makes the row code page 1252; a row
// whose bytes read two ways is told, with its line; by titles, the title
// read so is found. The same names in UTF-8 read alike, and a stray byte
// beside UTF-8 letters keeps them.
TEST(CsvFileReader, ARowIsReadInOneEncoding)
{
    TempFolder temp;
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> names; // in UTF-8
        std::string told;
    } cases[] = {
        {"code page 1252",
         "Nom\xC9\x96,X,Tag\n\xC9T\xC9\x96" "1,512346.25,Ouest\n\xC3\xA9,512346.25,\xC9\x96\n"
         "CAF\xC9\xA0,512346.25,Ouest\n",
         {"\xC3\x89T\xC3\x89\xE2\x80\x93" "1", "\xC3\x83\xC2\xA9", "CAF\xC3\x89\xC2\xA0"},
         "holds 3 lines whose bytes read as code page 1252 and as UTF-8 alike: read in code page 1252, since UTF-8 "
         "would give a character no name holds (\"\xC9\x96\", U+0256); the first, line 1 was read "
         "\"Nom\xC3\x89\xE2\x80\x93,X,Tag\", not \"Nom\xC9\x96,X,Tag\" as in UTF-8."},
        {"UTF-8",
         "Nom\xC3\x89\xE2\x80\x93,X,Tag\n\xC3\x89T\xC3\x89\xE2\x80\x93" "1,512346.25,Ouest\n"
         "\xC3\x83\xC2\xA9,512346.25,\xC3\x89\xE2\x80\x93\nCAF\xC3\x89\xC2\xA0,512346.25,Ouest\n",
         {"\xC3\x89T\xC3\x89\xE2\x80\x93" "1", "\xC3\x83\xC2\xA9", "CAF\xC3\x89\xC2\xA0"}, ""},
        {"a stray byte beside a UTF-8 letter", "Nom\xC3\x89\xE2\x80\x93,X,Tag\nZon\xC3\xA9\xA0,512346.25,Ouest\n",
         {"Zon\xC3\xA9\xC2\xA0"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file("composites.csv");
        writeAll(path, c.text);
        const char* wanted[] = {"X", "Nom\xC3\x89\xE2\x80\x93"};
        CsvFileReader reader(path.c_str(), ',', wanted, 2);
        ASSERT_FALSE(reader.inError()) << reader.getError();
        std::vector<std::string> names;
        while (reader.readLine()) {
            EXPECT_EQ(reader.getDouble(-1.0), 512346.25);
            names.emplace_back(reader.getString());
        }
        EXPECT_EQ(names, c.names);
        ASSERT_NE(reader.strayBytes(), nullptr);
        const std::string told = reader.strayBytes()->text("composites.csv");
        if (c.told.empty())
            EXPECT_EQ(told, "");
        else
            EXPECT_NE(told.find(c.told), std::string::npos) << told;
    }
}

TEST(CsvFileReader, ANumberTestHoldsForItsOwnLineOnly)
{
    TempFolder temp;
    const std::string path = temp.file("lines.csv");
    writeAll(path, "abc,1\n5,2\n7x,3\n");
    CsvFileReader reader(path.c_str(), ',');
    ASSERT_TRUE(reader.readLine());
    EXPECT_FALSE(reader.isDouble());
    // The next line's first field is tested and read anew.
    ASSERT_TRUE(reader.readLine());
    EXPECT_TRUE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 5);
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 2);
    ASSERT_TRUE(reader.readLine());
    EXPECT_FALSE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), -999); // no number, not its leading one
    EXPECT_EQ(reader.lastNumberField(), FlatFileReader::NumberField::NotNumber);
    EXPECT_TRUE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 3);
}

TEST(CsvFileReader, LongLinesAreReadWhole)
{
    TempFolder temp;
    const std::string path = temp.file("long.csv");
    const std::string wide(5000, 'w');
    writeAll(path, "1," + wide + ",2\n3,x,4\n");
    CsvFileReader reader(path.c_str(), ',');
    ASSERT_TRUE(reader.readLine());
    EXPECT_EQ(reader.getLong(-999), 1);
    EXPECT_EQ(std::string(reader.getString()), wide);
    EXPECT_EQ(reader.getLong(-999), 2);
    ASSERT_TRUE(reader.readLine());
    EXPECT_EQ(reader.getLong(-999), 3);
    EXPECT_STREQ(reader.getString(), "x");
    EXPECT_EQ(reader.getLong(-999), 4);
    EXPECT_FALSE(reader.readLine());
}

TEST(CsvFileReader, FieldsByName)
{
    const char* names[] = {"name", " 'grade' ", "id"};
    CsvFileReader reader(dataFile("names.csv").c_str(), ';', names, 3);
    ASSERT_FALSE(reader.inError()) << reader.getError();
    EXPECT_EQ(reader.countColumns(), 3);

    ASSERT_TRUE(reader.readLine());
    EXPECT_FALSE(reader.isDouble());
    EXPECT_STREQ(reader.getString(), "North; pit");
    EXPECT_TRUE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 2.5); // the later "grade" column
    EXPECT_EQ(reader.getLong(-999), 1);
    // Past the wanted fields.
    EXPECT_FALSE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 999999999);
    EXPECT_STREQ(reader.getString(), "ERROR!");

    // A line shorter than the titles: its missing fields read as the default,
    // never as the previous line's values.
    ASSERT_TRUE(reader.readLine());
    EXPECT_FALSE(reader.isDouble());
    EXPECT_STREQ(reader.getString(), "");
    EXPECT_FALSE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-1), -1);
    EXPECT_EQ(reader.getLong(-999), 2);

    // Extra fields are dropped; "-" is not a number.
    ASSERT_TRUE(reader.readLine());
    EXPECT_STREQ(reader.getString(), "east");
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 4);
    EXPECT_TRUE(reader.isLong());
    EXPECT_EQ(reader.getLong(-999), 3);
    EXPECT_FALSE(reader.readLine());
}

// A field read from a Windows file (code page 1252) is held in UTF-8, as
// the same field read from a UTF-8 file is: in order, by name, and the
// titles the import dialog lists; a wanted name held in the code page's
// bytes still finds its title.
TEST(CsvFileReader, TextsAreHeldInUtf8WhicheverEncodingTheFileHas)
{
    TempFolder temp;
    const std::string utf8 = "Nom;Zon\xC3\xA9\nLe\xC3\xB3n;1\n";
    for (const bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "code page 1252" : "UTF-8");
        const std::string path = temp.file("names.csv");
        writeAll(path, windows ? platform::utf8ToCp1252(utf8) : utf8);
        {
            CsvFileReader reader(path.c_str(), ';');
            ASSERT_TRUE(reader.readLine());
            reader.noteTitles();
            EXPECT_EQ(reader.titles(), (std::vector<std::string>{"Nom", "Zon\xC3\xA9"}));
            ASSERT_TRUE(reader.readLine());
            EXPECT_STREQ(reader.getString(), "Le\xC3\xB3n");
        }
        for (const char* wanted : {"Zon\xC3\xA9", "Zon\xE9"}) {
            const char* names[] = {"Nom", wanted};
            CsvFileReader reader(path.c_str(), ';', names, 2);
            ASSERT_FALSE(reader.inError()) << reader.getError();
            ASSERT_TRUE(reader.readLine());
            EXPECT_STREQ(reader.getString(), "Le\xC3\xB3n");
            EXPECT_EQ(reader.getLong(0), 1);
        }
    }
}

// A title is trimmed by the rule every name is: a no-break space at its end,
// typed by a spreadsheet or a code-page editor, is no part of it, so the
// dialog lists "Zone" and a wanted "Zone" finds it, whichever encoding.
TEST(CsvFileReader, TitlesLoseTheBlanksAUserCannotSee)
{
    TempFolder temp;
    const std::string utf8 = "Nom\xC2\xA0;\xC2\xA0\"Zone\"\xE2\x80\xAF\nLe\xC3\xB3n;1\n";
    for (const bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "code page 1252" : "UTF-8");
        const std::string path = temp.file("titles.csv");
        // The narrow no-break space is not in the code page: a plain blank there.
        writeAll(path, windows ? platform::utf8ToCp1252("Nom\xC2\xA0;\xC2\xA0\"Zone\" \nLe\xC3\xB3n;1\n") : utf8);
        {
            CsvFileReader reader(path.c_str(), ';');
            ASSERT_TRUE(reader.readLine());
            reader.noteTitles();
            EXPECT_EQ(reader.titles(), (std::vector<std::string>{"Nom", "Zone"}));
        }
        const char* names[] = {"Zone", "Nom\xC2\xA0"};
        CsvFileReader reader(path.c_str(), ';', names, 2);
        ASSERT_FALSE(reader.inError()) << reader.getError();
        ASSERT_TRUE(reader.readLine());
        EXPECT_EQ(reader.getLong(0), 1);
        EXPECT_STREQ(reader.getString(), "Le\xC3\xB3n");
    }
}

TEST(CsvFileReader, EmptyFieldByNameReadsDefault)
{
    TempFolder temp;
    const std::string path = temp.file("empty.csv");
    writeAll(path, "a,b,c\n1,,3\n");
    const char* names[] = {"a", "b", "c"};
    CsvFileReader reader(path.c_str(), ',', names, 3);
    ASSERT_TRUE(reader.readLine());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 1);
    EXPECT_TRUE(reader.isDouble());
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), -999);
    EXPECT_DOUBLE_EQ(reader.getDouble(-999), 3);
}

TEST(CsvFileReader, Errors)
{
    {
        const char* names[] = {"id", "depth"};
        CsvFileReader reader(dataFile("names.csv").c_str(), ';', names, 2);
        EXPECT_TRUE(reader.inError());
        EXPECT_STREQ(reader.getError(), "Error : field name \"depth\" not found.");
        EXPECT_FALSE(reader.readLine());
        EXPECT_FALSE(reader.isDouble());
        EXPECT_DOUBLE_EQ(reader.getDouble(-999), 999999999);
        EXPECT_STREQ(reader.getString(), "ERROR!");
    }
    {
        // No title line to find a name in: an empty first line, an empty file.
        TempFolder temp;
        for (const char* content : {"\nHOLE,AU\n1,2\n", ""}) {
            const std::string path = temp.file("untitled.csv");
            writeAll(path, content);
            const char* names[] = {"HOLE", "AU"};
            CsvFileReader reader(path.c_str(), ',', names, 2);
            EXPECT_TRUE(reader.inError());
            EXPECT_STREQ(reader.getError(), "Error : field name \"HOLE\" not found.");
        }
    }
    {
        CsvFileReader reader("/nonexistent/folder/x.csv", ',');
        EXPECT_TRUE(reader.inError());
        EXPECT_STREQ(reader.getError(), "Error : unable to open this file.");
        EXPECT_FALSE(reader.readLine());
        EXPECT_EQ(reader.getLong(-999), 999999999);
    }
}

TEST(CsvFileWriter, QuotesDecimalsAndDash)
{
    TempFolder temp;
    const std::string path = temp.file("out.csv");
    {
        const long decimals[] = {0, 0, 0, 0, 2, 0, 15};
        CsvFileWriter writer(path.c_str(), decimals, ',', 7);
        ASSERT_FALSE(writer.inError());
        writer.putString("HOLE");
        writer.putString("");
        writer.putString("say \"hi\"");
        writer.putString("a,b");
        writer.putDouble(1.5);
        writer.putLong(-2);
        writer.putDouble(1.0 / 3.0);
        writer.writeLine();
        writer.putString(""); // "-" also in the first column
        writer.putString("x");
        writer.putString("y");
        writer.putString("z");
        writer.putDouble(-0.001);
        writer.putLong(7);
        writer.putDouble(1.0);
        writer.writeLine();
    }
    EXPECT_EQ(readAll(path), readAll(dataFile("csv-expected.csv")));

    const std::string plain = temp.file("plain.csv");
    {
        CsvFileWriter writer(plain.c_str(), ';');
        writer.putDouble(0.5);
        writer.putString("a,b");
        writer.putString("a;b");
        writer.writeLine();
    }
    EXPECT_EQ(readAll(plain), "0.500000000000000;a,b;\"a;b\"\n");

    CsvFileWriter bad("/nonexistent/folder/x.csv", ',');
    EXPECT_TRUE(bad.inError());
    // The message, then what the system said.
    EXPECT_STREQ(bad.getError(), "Error : unable to create this file.\nCannot create a file in /nonexistent/folder: "
                                 "No such file or directory");
}

TEST(CsvFileReader, ByteOrderMarkIsNotPartOfTheFirstRow)
{
    TempFolder temp;
    const std::string titled = temp.file("titled.csv");
    writeAll(titled, "\xEF\xBB\xBFHOLE,AU\r\nDH1,1.5\r\n");
    const char* names[] = {"HOLE", "AU"};
    CsvFileReader byName(titled.c_str(), ',', names, 2);
    ASSERT_FALSE(byName.inError()) << byName.getError();
    ASSERT_TRUE(byName.readLine());
    EXPECT_STREQ(byName.getString(), "DH1");
    EXPECT_DOUBLE_EQ(byName.getDouble(-999), 1.5);

    const std::string plain = temp.file("plain.csv");
    writeAll(plain, "\xEF\xBB\xBF" "2.5,x\n");
    CsvFileReader inOrder(plain.c_str(), ',');
    ASSERT_TRUE(inOrder.readLine());
    EXPECT_TRUE(inOrder.isDouble());
    EXPECT_DOUBLE_EQ(inOrder.getDouble(-999), 2.5);
    EXPECT_EQ(CsvFileReader::getFileDelimiter(titled.c_str()), ',');
}

// A text holding a line end is refused, naming its field and row: the
// loaders read a row on its line, so that it would not read back inside its
// row. A quote inside unquoted text does not join rows.
TEST(CsvFileWriter, LineEndsInATextAreRefusedAndAQuoteJoinsNoRows)
{
    TempFolder temp;
    const std::string path = temp.file("notes.csv");
    for (const char* note : {"first line\nsecond line", "cr\r", "\r\n"}) {
        writeAll(path, "old\n");
        CsvFileWriter writer(path.c_str(), ',');
        writer.writeTitles({"HOLE", "NOTE", "N"});
        writer.putString("DH1");
        writer.putString("x");
        writer.putLong(3);
        writer.writeLine();
        writer.putString("DH2");
        writer.putString(note);
        writer.putLong(4);
        writer.writeLine();
        EXPECT_FALSE(writer.close());
        EXPECT_STREQ(writer.getError(), "Error : the text of field \"NOTE\" at row 2 holds a line end, which would "
                                        "split its row: it cannot be written.");
        EXPECT_EQ(readAll(path), "old\n");
    }
    writeAll(path, "DH3,5'11\" core,5\nDH4,x,6\n");
    CsvFileReader reader(path.c_str(), ',');
    const struct {
        const char* hole;
        const char* note;
        long value;
    } rows[] = {{"DH3", "5'11\" core", 5}, {"DH4", "x", 6}};
    for (const auto& row : rows) {
        ASSERT_TRUE(reader.readLine());
        EXPECT_STREQ(reader.getString(), row.hole);
        EXPECT_STREQ(reader.getString(), row.note);
        EXPECT_EQ(reader.getLong(-999), row.value);
    }
    EXPECT_FALSE(reader.readLine());
}

// Files exported with every field quoted: "" is an empty field, read as the
// same field unquoted, in both modes; a quoted blank is a blank number too,
// and stays a text.
TEST(CsvFileReader, TwoQuotesAloneAreAnEmptyField)
{
    TempFolder temp;
    const std::string path = temp.file("quoted.csv");
    writeAll(path, "\"HOLE\",\"AU\",\"CU\",\"NOTE\"\n\"DH1\",\"\", \"\" ,\"x\"\n\"DH2\",\"1.5\",\" \",\"\"\n");
    const struct {
        bool byName;
    } modes[] = {{false}, {true}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.byName ? "by name" : "in order");
        const char* names[] = {"HOLE", "AU", "CU", "NOTE"};
        auto reader = mode.byName ? std::make_unique<CsvFileReader>(path.c_str(), ',', names, 4)
                                  : std::make_unique<CsvFileReader>(path.c_str(), ',');
        if (!mode.byName) {
            ASSERT_TRUE(reader->readLine()); // the titles
        }
        ASSERT_TRUE(reader->readLine());
        EXPECT_STREQ(reader->getString(), "DH1");
        EXPECT_TRUE(reader->isDouble());
        EXPECT_DOUBLE_EQ(reader->getDouble(-99), -99);
        EXPECT_EQ(reader->lastNumberField(), FlatFileReader::NumberField::Empty);
        EXPECT_TRUE(reader->isDouble());
        EXPECT_DOUBLE_EQ(reader->getDouble(-99), -99); // blanks around the quotes
        EXPECT_EQ(reader->lastNumberField(), FlatFileReader::NumberField::Empty);
        EXPECT_STREQ(reader->getString(), "x");
        ASSERT_TRUE(reader->readLine());
        EXPECT_STREQ(reader->getString(), "DH2");
        EXPECT_DOUBLE_EQ(reader->getDouble(-99), 1.5);
        EXPECT_TRUE(reader->isDouble());
        EXPECT_DOUBLE_EQ(reader->getDouble(-99), -99); // a blank between quotes
        EXPECT_EQ(reader->lastNumberField(), FlatFileReader::NumberField::Empty);
        EXPECT_STREQ(reader->getString(), "");
        EXPECT_FALSE(reader->readLine());
    }
}

// A number field that holds nothing, however the file writes it (empty,
// blanks, two quotes around nothing or blanks), is a blank: the caller's
// default, told as such, in order and by name, whatever the line ends and a
// byte-order mark. A quoted number stays a number, a quoted text none.
TEST(CsvFileReader, ABlankNumberFieldIsBlankQuotedOrNot)
{
    using Field = FlatFileReader::NumberField;
    const struct {
        const char* field;
        Field read;
        double value; // getDouble(-99), and getLong(-99) where whole
        bool whole;
    } cases[] = {
        {"", Field::Empty, -99, true},
        {"   ", Field::Empty, -99, true},
        {"\t \t", Field::Empty, -99, true},
        {"\"\"", Field::Empty, -99, true},
        {"\"  \"", Field::Empty, -99, true},
        {" \" \" ", Field::Empty, -99, true},
        {"\"12.5\"", Field::Number, 12.5, false},
        {"\"7\"", Field::Number, 7, true},
        {"\"abc\"", Field::NotNumber, -99, true},
        {"\"\"\"\"", Field::NotNumber, -99, true}, // a quote, quoted
    };
    std::string lines = "HOLE,AU,CU\n";
    for (const auto& c : cases)
        lines += std::string("DH,") + c.field + ",5\n";
    const struct {
        const char* what;
        std::string bytes;
    } dialects[] = {
        {"LF", lines},
        {"CR LF and a byte-order mark", "\xEF\xBB\xBF" + quarrix_test::withCrLf(lines)},
    };
    TempFolder temp;
    const std::string path = temp.file("blanks.csv");
    const char* names[] = {"HOLE", "AU", "CU"};
    for (const auto& dialect : dialects) {
        writeAll(path, dialect.bytes);
        for (const bool byName : {false, true})
            for (const bool asLong : {false, true}) {
                auto reader = byName ? std::make_unique<CsvFileReader>(path.c_str(), ',', names, 3)
                                     : std::make_unique<CsvFileReader>(path.c_str(), ',');
                if (!byName) {
                    ASSERT_TRUE(reader->readLine()); // the titles
                }
                for (const auto& c : cases) {
                    SCOPED_TRACE(std::string(dialect.what) + (byName ? ", by name" : ", in order")
                                 + (asLong ? ", integer" : "") + ": [" + c.field + "]");
                    ASSERT_TRUE(reader->readLine());
                    EXPECT_STREQ(reader->getString(), "DH");
                    EXPECT_EQ(reader->isDouble(), c.read != Field::NotNumber);
                    if (!asLong) {
                        EXPECT_DOUBLE_EQ(reader->getDouble(-99), c.value);
                        EXPECT_EQ(reader->lastNumberField(), c.read);
                    } else if (c.whole) {
                        EXPECT_EQ(reader->isLong(), c.read != Field::NotNumber);
                        EXPECT_EQ(reader->getLong(-99), static_cast<long>(c.value));
                        EXPECT_EQ(reader->lastNumberField(), c.read);
                    } else {
                        reader->getString();
                    }
                    EXPECT_EQ(reader->getLong(-99), 5); // the field after it
                }
                EXPECT_FALSE(reader->readLine());
            }
    }
}

// A row with fewer fields than its title line, or than the fields taken from
// it, is cut short; one that ends with the delimiter has a last, empty field
// and is whole.
TEST(CsvFileReader, TellsARowCutShort)
{
    TempFolder temp;
    const std::string path = temp.file("cut.csv");
    writeAll(path, "HOLE,FROM,TO\nDH1,0,5\nDH1,5,\nDH1,5\nDH1,10,15\n");
    const bool cut[] = {false, false, true, false};
    const char* names[] = {"HOLE", "FROM", "TO"};
    CsvFileReader byName(path.c_str(), ',', names, 3);
    CsvFileReader inOrder(path.c_str(), ',');
    ASSERT_TRUE(inOrder.readLine()); // the titles
    for (bool expected : cut) {
        ASSERT_TRUE(byName.readLine());
        EXPECT_EQ(byName.rowCutShort(), expected); // known from the line
        ASSERT_TRUE(inOrder.readLine());
        EXPECT_FALSE(inOrder.rowCutShort());
        inOrder.getString();
        inOrder.getDouble(-1);
        inOrder.getDouble(-1);
        EXPECT_EQ(inOrder.rowCutShort(), expected); // known once a field is missed
    }
    // Taking more fields than the row holds.
    inOrder.getDouble(-1);
    EXPECT_TRUE(inOrder.rowCutShort());
    EXPECT_FALSE(inOrder.readLine());
}

// A file that ends inside a quoted field, its closing quote cut off, is told
// at the row it ends in, the last; a quoted field over two lines is whole,
// and a quote inside other text opens nothing. Whether the last line has its
// line end is told too: a delimited reader cannot tell more of it.
TEST(CsvFileReader, TellsAFileThatEndsInsideAQuotedField)
{
    TempFolder temp;
    const struct {
        const char* what;
        std::string text;
        long rows;         // after the title line
        bool quotes, line; // endedInsideQuotes, endedInsideLine after the last row
        long lastLine;     // the line the last row begins on
    } cases[] = {
        {"cut inside the last field", "N,V\n\"a\",\"1\"\n\"b\",\"200\",\"4", 2, true, true, 3},
        {"cut right after the last field's quote", "N,V\n\"a\",\"1\"\n\"b\",\"", 2, true, true, 3},
        {"cut after a line end inside the quotes", "N,V\n\"a\",\"1\"\n\"b\",\"sand\n", 2, true, false, 3},
        {"CR LF and a byte-order mark, cut", "\xEF\xBB\xBFN,V\r\n\"a\",\"1\"\r\n\"b\",\"4", 2, true, true, 3},
        {"whole", "N,V\n\"a\",\"1\"\n\"b\",\"4\"\n", 2, false, false, 3},
        {"whole without its last line end", "N,V\n\"a\",\"1\"\n\"b\",\"4\"", 2, false, true, 3},
        {"a quoted field over two lines", "N,V\n\"a\",\"sand,\ngrey\"\n\"b\",\"4\"\n", 2, false, false, 4},
        {"a quoted field over two lines, last", "N,V\n\"a\",\"1\"\n\"b\",\"sand,\ngrey\"", 2, false, true, 3},
        {"a quote inside other text", "N,V\na,5'11\"\nb,4\n", 2, false, false, 3},
    };
    const char* names[] = {"N", "V"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = temp.file("q.csv");
        writeAll(path, c.text);
        CsvFileReader byName(path.c_str(), ',', names, 2);
        CsvFileReader inOrder(path.c_str(), ',');
        ASSERT_TRUE(inOrder.readLine()); // the titles
        for (CsvFileReader* reader : {&byName, &inOrder}) {
            for (long r = 1; r <= c.rows; ++r) {
                ASSERT_TRUE(reader->readLine());
                // Only the last row is where the input ended.
                const bool last = r == c.rows;
                EXPECT_EQ(reader->endedInsideQuotes(), last && c.quotes) << r;
                EXPECT_EQ(reader->endedInsideLine(), last && c.line) << r;
                EXPECT_FALSE(reader->rowCutShort());
            }
            EXPECT_EQ(reader->lineOfRow(), c.lastLine);
            EXPECT_FALSE(reader->readLine());
            EXPECT_FALSE(reader->inError());
            EXPECT_EQ(reader->endedInsideQuotes(), c.quotes); // kept
        }
    }
}

// Read one line a row, a field that opens a quote its line does not close is
// told on its row, with the lines a row of lines would take in, and every
// line after it is read as its row, told as a line that quote would take in;
// the row's own fields are read as if the quote were not there. Read as rows
// of lines, as at first, the field takes the lines in. A quote inside other
// text opens nothing either way. Rows that each open a quote, the next lines
// read on from it not closing it (6" then "weathered), are each told with
// the same lines as the first.
TEST(CsvFileReader, OneLineRowsTellAQuoteLeftOpen)
{
    TempFolder temp;
    // One line a row, a row from line 2 on: its first field, the line of the
    // earlier row whose quote would take in its line (0: none), and the
    // quote it opens: its field, text and last line taken in (0: none).
    struct Row {
        std::string name;
        long takenIn = 0;
        int field = 0;
        const char* text = "";
        long last = 0;
        bool closed = false;
    };
    const struct {
        const char* what;
        std::string text; // LF, after the title line "N,A,B"
        std::vector<Row> rows;
        long spanRows; // rows of lines: how many rows
    } cases[] = {
        {"closed on the next line", "RC01,1,2\n\"RC02,1,2\nRC03\",3,4\nRC04,5,6\n",
         {{"RC01"}, {"RC02", 0, 1, "RC02,1,2", 4, true}, {"RC03", 3}, {"RC04"}}, 3},
        {"a quoted row that loses its closing quote", "\"H1\",\"1\",\"SAND\"\n\"H2\",\"2\",\"SCHIST\n\"H3\",\"3\",\"BASALT\"\n",
         {{"H1"}, {"H2", 0, 3, "SCHIST", 4, true}, {"H3", 3}}, 2},
        {"opened in an unquoted file, no quote after it", "H1,1,SAND\nH2,2,\"SCHIST\nH3,3,BASALT\nH4,4,GRANITE\n",
         {{"H1"}, {"H2", 0, 3, "SCHIST", 5, false}, {"H3", 3}, {"H4", 3}}, 2},
        {"a quote inside other text", "H1,1,QUARTZ 2\" VEIN\nH2,2,SAND\n", {{"H1"}, {"H2"}}, 2},
        {"a quoted field over two lines", "H1,1,\"SAND\nGREY\"\nH2,2,SAND\n",
         {{"H1", 0, 3, "SAND", 3, true}, {"GREY", 2}, {"H2"}}, 2},
        {"every row opens a quote, to the end of the file",
         "H1,6\",\"weathered\nH2,6\",\"weathered\nH3,6\",\"weathered\nH4,6\",\"weathered\nH5,1,fresh\n",
         {{"H1", 0, 3, "weathered", 6, false},
          {"H2", 2, 3, "weathered", 6, false},
          {"H3", 2, 3, "weathered", 6, false},
          {"H4", 2, 3, "weathered", 6, false},
          {"H5", 2}},
         1},
        {"every row opens a quote, closed by a later row",
         "H1,6\",\"weathered\nH2,6\",\"weathered\nH3,6\",fresh\nH4,1,fresh\n",
         {{"H1", 0, 3, "weathered", 4, true},
          {"H2", 2, 3, "weathered", 4, true},
          {"H3", 2},
          {"H4"}},
         2},
        {"each quote closed by the next row, which opens one",
         "H1,1,\"SAND\nH2,2,\"CLAY\nH3,3,SILT\nH4,4,\"GRAVEL\nH5,5,SAND\n",
         {{"H1", 0, 3, "SAND", 3, true},
          {"H2", 2, 3, "CLAY", 5, true},
          {"H3", 3},
          {"H4", 3, 3, "GRAVEL", 6, false},
          {"H5", 5}},
         3},
    };
    for (const auto& dialect : quarrix_test::kLineDialects)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + dialect.name);
            const std::string path = temp.file("open.csv");
            writeAll(path, quarrix_test::inDialect("N,A,B\n" + c.text, dialect));
            const char* names[] = {"N"};
            CsvFileReader byName(path.c_str(), ',', names, 1, CsvFileReader::Rows::OneLine);
            CsvFileReader inOrder(path.c_str(), ',', CsvFileReader::Rows::OneLine);
            ASSERT_TRUE(inOrder.readLine()); // the titles
            EXPECT_EQ(inOrder.takenInByQuoteOn(), 0);
            for (CsvFileReader* reader : {&byName, &inOrder}) {
                for (std::size_t r = 0; r < c.rows.size(); ++r) {
                    const Row& row = c.rows[r];
                    const long line = static_cast<long>(r) + 2;
                    ASSERT_TRUE(reader->readLine()) << line;
                    EXPECT_EQ(reader->lineOfRow(), line);
                    EXPECT_EQ(reader->getString(), row.name) << line;
                    EXPECT_EQ(reader->takenInByQuoteOn(), row.takenIn) << line;
                    const bool open = row.last > 0;
                    ASSERT_EQ(reader->rowOpensQuote(), open) << line;
                    EXPECT_EQ(reader->rowUnfit(), open) << line;
                    EXPECT_FALSE(reader->endedInsideQuotes());
                    if (!open)
                        continue;
                    const OpenQuote& quote = reader->openQuote();
                    EXPECT_EQ(quote.line(), line);
                    EXPECT_EQ(quote.field(), row.field);
                    EXPECT_EQ(quote.fieldText(), row.text);
                    EXPECT_EQ(quote.lastLine(), row.last) << line;
                    EXPECT_EQ(quote.closed(), row.closed) << line;
                    EXPECT_EQ(reader->unfitRowLine(), line);
                }
                EXPECT_FALSE(reader->readLine());
                EXPECT_FALSE(reader->inError());
            }
            // Rows of lines: the field takes the lines in.
            CsvFileReader spanning(path.c_str(), ',');
            ASSERT_TRUE(spanning.readLine());
            long rows = 0;
            while (spanning.readLine()) {
                ++rows;
                EXPECT_FALSE(spanning.rowOpensQuote());
                EXPECT_EQ(spanning.takenInByQuoteOn(), 0);
            }
            EXPECT_EQ(rows, c.spanRows);
        }
}

// A quote left open whose lines run far past the reader's buffer: the rows
// after it come back whole, each on its line, from a file (read there
// again), from a stream that cannot seek (whose lines are kept) and from a
// text in memory, in every line dialect.
TEST(CsvFileReader, OneLineRowsReadOnFarPastAQuoteLeftOpenAndBack)
{
    TempFolder temp;
    // Line 2 opens a quote that line 20003 closes; line 20005 opens one that
    // no line closes, the file's last line being 40005.
    std::string lf = "N,A,B\nH0,1,\"SAND\n";
    for (int i = 1; i <= 20000; ++i)
        lf += "H" + std::to_string(i) + "," + std::to_string(i) + ",ROCK\n";
    lf += "H20001,1,CLAY\",2\nH20002,2,FRESH\nH20003,3,\"SILT\n";
    for (int i = 20004; i <= 40003; ++i)
        lf += "H" + std::to_string(i) + "," + std::to_string(i) + ",ROCK\n";
    // Line n holds the row of H<n - 2>.
    const auto nameOn = [](long n) { return "H" + std::to_string(n - 2); };
    const auto check = [&](CsvFileReader& reader) {
        ASSERT_TRUE(reader.readLine()); // the titles
        for (long n = 2; n <= 40005; ++n) {
            ASSERT_TRUE(reader.readLine()) << n;
            ASSERT_EQ(reader.lineOfRow(), n);
            ASSERT_EQ(reader.getString(), nameOn(n));
            const long takenIn = n > 2 && n <= 20003 ? 2 : n > 20005 ? 20005 : 0;
            ASSERT_EQ(reader.takenInByQuoteOn(), takenIn) << n;
            ASSERT_EQ(reader.rowOpensQuote(), n == 2 || n == 20005) << n;
            if (n == 2) {
                EXPECT_EQ(reader.openQuote().text(), "Line 2: field 3 opens a quote that its line does not close "
                                                     "(\"SAND): read on, it would take in lines 3 to 20003 as its text.");
            }
            if (n == 20005) {
                EXPECT_EQ(reader.openQuote().text(),
                          "Line 20005: field 3 opens a quote that its line does not close (\"SILT): read on, it would "
                          "take in lines 20006 to 40005, to the end of the file, where no quote closes it.");
            }
        }
        EXPECT_FALSE(reader.readLine());
        EXPECT_FALSE(reader.inError());
        EXPECT_FALSE(reader.endedInsideQuotes());
    };
    for (const auto& dialect : quarrix_test::kLineDialects) {
        SCOPED_TRACE(dialect.name);
        const std::string text = quarrix_test::inDialect(lf, dialect);
        {
            SCOPED_TRACE("a file");
            const std::string path = temp.file("far.csv");
            writeAll(path, text);
            CsvFileReader reader(path.c_str(), ',', CsvFileReader::Rows::OneLine);
            check(reader);
        }
        {
            SCOPED_TRACE("a stream that cannot seek");
            const std::string path = temp.file("far.fifo");
            std::filesystem::remove(path);
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            std::thread writer([&] { writeAll(path, text); });
            {
                CsvFileReader reader(path.c_str(), ',', CsvFileReader::Rows::OneLine);
                check(reader);
                while (reader.readLine()) {
                }
            }
            writer.join();
        }
        {
            SCOPED_TRACE("a text in memory");
            CsvFileReader reader(std::make_unique<flatfile_detail::LineInput>(text.data(), text.size(), true),
                                 ',', CsvFileReader::Rows::OneLine);
            check(reader);
        }
    }
}

// The words of the telling, for a field closed on the next line, further
// on, and never.
TEST(CsvFileReader, AQuoteLeftOpenIsToldWithTheLinesItWouldTakeIn)
{
    const struct {
        OpenQuote quote;
        const char* source;
        const char* text;
    } cases[] = {
        {OpenQuote(2, 1, "RC02,11,21", 3, true), "composites.csv",
         "Line 2 of composites.csv: field 1 opens a quote that its line does not close (\"RC02,11,21): read on, it "
         "would take in line 3 as its text."},
        {OpenQuote(3, 5, "SCHIST", 9, true), "",
         "Line 3: field 5 opens a quote that its line does not close (\"SCHIST): read on, it would take in lines 4 "
         "to 9 as its text."},
        {OpenQuote(3, 5, "SCHIST", 12, false), "lithology.csv",
         "Line 3 of lithology.csv: field 5 opens a quote that its line does not close (\"SCHIST): read on, it would "
         "take in lines 4 to 12, to the end of the file, where no quote closes it."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.quote.text(c.source), c.text);
}

// One line a row, a file cut inside a quoted field on its last line is cut,
// as a row of lines tells it: no line follows for the field to take in.
TEST(CsvFileReader, OneLineRowsTellAFileCutInsideItsLastQuote)
{
    TempFolder temp;
    for (const char* text : {"N,V\n\"a\",\"1\"\n\"b\",\"200\",\"4", "N,V\n\"a\",\"1\"\n\"b\",\"sand\n"}) {
        SCOPED_TRACE(text);
        const std::string path = temp.file("cut.csv");
        writeAll(path, text);
        CsvFileReader reader(path.c_str(), ',', CsvFileReader::Rows::OneLine);
        ASSERT_TRUE(reader.readLine());
        ASSERT_TRUE(reader.readLine());
        EXPECT_FALSE(reader.endedInsideQuotes());
        ASSERT_TRUE(reader.readLine());
        EXPECT_TRUE(reader.endedInsideQuotes());
        EXPECT_FALSE(reader.rowOpensQuote());
        EXPECT_FALSE(reader.readLine());
    }
}

// A quote inside a field that does not begin with one is a character of
// its text, wherever the field stands: the delimiters after it still part
// the fields.
TEST(CsvFileReader, AQuoteInsideOtherTextOpensNothing)
{
    TempFolder temp;
    const std::string path = temp.file("inch.csv");
    for (const auto rows : {CsvFileReader::Rows::SpanLines, CsvFileReader::Rows::OneLine}) {
        writeAll(path, "H1,QUARTZ 2\" VEIN,3\nH2,5'11\",4\n");
        CsvFileReader reader(path.c_str(), ',', rows);
        ASSERT_TRUE(reader.readLine());
        EXPECT_EQ(reader.countColumns(), 3);
        EXPECT_STREQ(reader.getString(), "H1");
        EXPECT_STREQ(reader.getString(), "QUARTZ 2\" VEIN");
        EXPECT_DOUBLE_EQ(reader.getDouble(-1), 3);
        ASSERT_TRUE(reader.readLine());
        EXPECT_STREQ(reader.getString(), "H2");
        EXPECT_STREQ(reader.getString(), "5'11");
        EXPECT_DOUBLE_EQ(reader.getDouble(-1), 4);
        EXPECT_FALSE(reader.readLine());
    }
}

namespace {

// The LF text as the files the readers meet write it: LF or CR LF, with a
// byte-order mark or none, the last line without its line end, blank lines
// after the table.
struct TextDialect {
    const char* name;
    quarrix_test::LineDialect line;
    bool lastLineEnd;
    bool blanksAfter;

    std::string write(const std::string& lf) const
    {
        std::string text = lf;
        if (!lastLineEnd)
            text.pop_back();
        if (blanksAfter)
            text += "\n\n";
        return quarrix_test::inDialect(text, line);
    }
};

const TextDialect kTextDialects[] = {
    {"LF", quarrix_test::kLineDialects[0], true, false},
    {"CR LF", quarrix_test::kLineDialects[1], true, false},
    {"byte-order mark", quarrix_test::kLineDialects[2], true, false},
    {"byte-order mark and CR LF", quarrix_test::kLineDialects[3], true, false},
    {"no line end after the last line", quarrix_test::kLineDialects[0], false, false},
    {"CR LF, blank lines after the table", quarrix_test::kLineDialects[1], true, true},
};

// The four ways a caller reads a delimited table: by names or in order
// (the title line read as a row), over lines or one line a row.
struct ReadMode {
    const char* name;
    bool byNames;
    CsvFileReader::Rows rows;
};

const ReadMode kReadModes[] = {
    {"by names", true, CsvFileReader::Rows::SpanLines},
    {"by names, one line a row", true, CsvFileReader::Rows::OneLine},
    {"in order", false, CsvFileReader::Rows::SpanLines},
    {"in order, one line a row", false, CsvFileReader::Rows::OneLine},
};

// A reader of the file in the mode, past its title line; names in the
// caller's order.
std::unique_ptr<CsvFileReader> openPastTitles(const std::string& path, const ReadMode& mode,
                                              std::vector<const char*> names)
{
    auto reader = mode.byNames
        ? std::make_unique<CsvFileReader>(path.c_str(), ',', names.data(), static_cast<int>(names.size()), mode.rows)
        : std::make_unique<CsvFileReader>(path.c_str(), ',', mode.rows);
    if (!mode.byNames) {
        EXPECT_TRUE(reader->readLine()); // the titles
    EXPECT_FALSE(reader->inError()) << reader->getError();
    }
    return reader;
}

} // namespace

// A field that begins with a double quote (blanks before it aside) reads as
// the text between its quotes, exactly, each doubled quote one quote: it
// read with its doubled quotes kept ("QUARTZ 2"" VEIN") and lost a quote at
// its end ("6"""). A field that does not begin with one reads trimmed as
// before, its quotes inside its own. A quoted number reads as the number.
// By names and in order, over lines and one line a row, in every dialect.
TEST(CsvFileReader, AQuotedFieldReadsAsTheTextBetweenItsQuotes)
{
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"\"QUARTZ 2\"\" VEIN\"", "QUARTZ 2\" VEIN"},
        {"QUARTZ 2\" VEIN", "QUARTZ 2\" VEIN"},
        {"\"5'11\"\" core\"", "5'11\" core"},
        {"5'11\" core", "5'11\" core"},
        {"\"6\"\"\"", "6\""},
        {"\"\"\"quoted\"\"\"", "\"quoted\""},
        {"\"\"", ""},
        {"\" padded \"", " padded "},
        {"  \"a, b\"  ", "a, b"},
        {"'apostrophes'", "apostrophes"},
        {"\"'apostrophes'\"", "'apostrophes'"},
    };
    std::string lf = "HOLE,TEXT,AU,ID\n";
    for (std::size_t i = 0; i < std::size(cases); ++i)
        lf += "H" + std::to_string(i) + "," + cases[i].field + ",\" 12.5 \",\"7\"\n";
    TempFolder temp;
    const std::string path = temp.file("quoted.csv");
    for (const TextDialect& dialect : kTextDialects)
        for (const ReadMode& mode : kReadModes) {
            SCOPED_TRACE(std::string(dialect.name) + ", " + mode.name);
            writeAll(path, dialect.write(lf));
            const auto reader = openPastTitles(path, mode, {"HOLE", "TEXT", "AU", "ID"});
            for (std::size_t i = 0; i < std::size(cases); ++i) {
                SCOPED_TRACE(cases[i].field);
                ASSERT_TRUE(reader->readLine());
                EXPECT_FALSE(reader->rowUnfit());
                EXPECT_FALSE(reader->rowCutShort());
                EXPECT_EQ(reader->getString(), "H" + std::to_string(i));
                // Where a field is told, its text is the same.
                EXPECT_EQ(reader->fieldPlace().text, cases[i].text);
                EXPECT_STREQ(reader->getString(), cases[i].text);
                EXPECT_TRUE(reader->isDouble());
                EXPECT_DOUBLE_EQ(reader->getDouble(-1), 12.5);
                EXPECT_TRUE(reader->isLong());
                EXPECT_EQ(reader->getLong(-1), 7);
            }
            EXPECT_FALSE(reader->readLine());
            EXPECT_FALSE(reader->inError());
        }

    // Read as a number, a quoted text is no number, told by its text: the
    // text between its quotes, never the number its quotes trimmed leave.
    const struct {
        const char* field;
        const char* told;
    } numbers[] = {
        {"\"QUARTZ 2\"\" VEIN\"", "QUARTZ 2\" VEIN"},
        {"QUARTZ 2\" VEIN", "QUARTZ 2\" VEIN"},
        {"\" 12x \"", "12x"},
        {"\"6\"\"\"", "6\""},
        {"\"\"\"5\"\"\"", "\"5\""},
        {"\"'5'\"", "'5'"},
    };
    lf = "AU,ID\n";
    for (const auto& n : numbers)
        lf += std::string(n.field) + "," + n.field + "\n";
    for (const TextDialect& dialect : kTextDialects)
        for (const ReadMode& mode : kReadModes) {
            SCOPED_TRACE(std::string(dialect.name) + ", " + mode.name);
            writeAll(path, dialect.write(lf));
            const auto reader = openPastTitles(path, mode, {"AU", "ID"});
            for (const auto& n : numbers) {
                SCOPED_TRACE(n.field);
                ASSERT_TRUE(reader->readLine());
                EXPECT_FALSE(reader->isDouble());
                EXPECT_DOUBLE_EQ(reader->getDouble(-1), -1);
                EXPECT_EQ(reader->lastNumberField(), FlatFileReader::NumberField::NotNumber);
                EXPECT_EQ(reader->lastNumberText(), n.told);
                EXPECT_EQ(reader->getLong(-1), -1);
                EXPECT_EQ(reader->lastNumberText(), n.told);
            }
        }
}

// What the writer writes reads back as the same text: a quote, the
// delimiter and a quote at its end, a quote alone, blanks, a tab or
// apostrophes at its ends (which a reader trims from an unquoted field).
// By names and in order, over lines and one line a row; the bytes are those
// of the usual rule.
TEST(CsvFileWriter, WhatIsWrittenReadsBackTheSame)
{
    const std::vector<std::string> texts = {
        "QUARTZ 2\" VEIN", "say \"hi\", ok\"", "\"", "\"\"", ",", "\"lead", " blanks ", "'apostrophes'", "tab\t",
        "plain"};
    TempFolder temp;
    const std::string path = temp.file("back.csv");
    {
        CsvFileWriter writer(path.c_str(), ',');
        writer.putString("TEXT");
        writer.putString("N");
        writer.writeLine();
        for (std::size_t i = 0; i < texts.size(); ++i) {
            writer.putString(texts[i].c_str());
            writer.putLong(static_cast<long>(i));
            writer.writeLine();
        }
        ASSERT_TRUE(writer.close()) << writer.getError();
    }
    EXPECT_EQ(readAll(path), "TEXT,N\n"
                             "\"QUARTZ 2\"\" VEIN\",0\n"
                             "\"say \"\"hi\"\", ok\"\"\",1\n"
                             "\"\"\"\",2\n"
                             "\"\"\"\"\"\",3\n"
                             "\",\",4\n"
                             "\"\"\"lead\",5\n"
                             "\" blanks \",6\n"
                             "\"'apostrophes'\",7\n"
                             "\"tab\t\",8\n"
                             "plain,9\n");
    for (const ReadMode& mode : kReadModes) {
        SCOPED_TRACE(mode.name);
        const auto reader = openPastTitles(path, mode, {"TEXT", "N"});
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ASSERT_TRUE(reader->readLine());
            EXPECT_FALSE(reader->rowUnfit()) << texts[i];
            EXPECT_EQ(reader->getString(), texts[i]);
            EXPECT_EQ(reader->getLong(-1), static_cast<long>(i));
        }
        EXPECT_FALSE(reader->readLine());
    }
}

// A field that begins with a quote and holds text after its closing quote
// is damaged: a name that lost its closing quote ("RC02,"11") is closed by
// the next field's opening quote, and the fields after it read moved by one.
// The row is told as unfit with its line, its field and the field as it
// stands; blanks after the quote, doubled quotes and a quote inside a field
// that does not begin with one are no damage, and the rows after it read
// as they stand. By names and in order, over lines and one line a row, in
// every dialect.
TEST(CsvFileReader, AFieldWithTextAfterItsClosingQuoteIsTold)
{
    const struct {
        const char* row;
        int field; // 0: whole
        const char* text;
    } cases[] = {
        {"\"RC01\",\"10\",\"20\",\"30\",\"1.5\",\"0.2\",\"5\"", 0, ""},
        {"\"RC02,\"11\",\"21\",\"31\",\"1.6\",\"0.3\",\"6\"", 1, "\"RC02,\"11\""},
        {"\"11\",\"21\",\"31\",\"RC02,\"1.6\",\"0.3\",\"6\"", 4, "\"RC02,\"1.6\""},
        {"RC03,12,22,32, \"1.7\"x ,0.4,7", 5, "\"1.7\"x"},
        {"RC04,12,22,32,1.7,0.4,\"7\" \"8\"", 7, "\"7\" \"8\""},
        {"\"RC05\" ,13,23,33,1.8,0.5,8", 0, ""},
        {"\"RC06 2\"\" A\",13,23,33,1.8,0.5,8", 0, ""},
        {"RC07 5'11\" core,13,23,33,1.8,0.5,8", 0, ""},
        {"\"RC08\",\"14\",\"24\",\"34\",\"1.9\",\"0.6\",\"9\"", 0, ""},
    };
    std::string lf = "NAME,X,Y,Z,AU,CU,LEN\n";
    for (const auto& c : cases)
        lf += std::string(c.row) + "\n";
    TempFolder temp;
    const std::string path = temp.file("shifted.csv");
    for (const TextDialect& dialect : kTextDialects)
        for (const ReadMode& mode : kReadModes) {
            SCOPED_TRACE(std::string(dialect.name) + ", " + mode.name);
            writeAll(path, dialect.write(lf));
            const auto reader = openPastTitles(path, mode, {"NAME", "X"});
            long line = 1;
            for (const auto& c : cases) {
                SCOPED_TRACE(c.row);
                ++line;
                ASSERT_TRUE(reader->readLine());
                EXPECT_EQ(reader->lineOfRow(), line);
                ASSERT_EQ(reader->rowHasTextAfterQuote(), c.field != 0);
                EXPECT_EQ(reader->rowUnfit(), c.field != 0);
                EXPECT_FALSE(reader->rowOpensQuote());
                if (c.field == 0) {
                    EXPECT_EQ(std::string(reader->getString()).substr(0, 4), std::string(c.row).substr(*c.row == '"', 4));
                    continue;
                }
                const TextAfterQuote& told = reader->textAfterQuote();
                EXPECT_EQ(told.line(), line);
                EXPECT_EQ(told.field(), c.field);
                EXPECT_EQ(told.fieldText(), c.text);
                EXPECT_EQ(reader->unfitRowLine(), line);
                EXPECT_EQ(reader->unfitRowText("shifted.csv"),
                          "Line " + std::to_string(line) + " of shifted.csv: field " + std::to_string(c.field)
                              + " holds text after its closing quote (" + c.text + ").");
            }
            EXPECT_FALSE(reader->readLine());
            EXPECT_FALSE(reader->rowHasTextAfterQuote());
        }
}

// A title held by several columns: its name alone reads the last of them, and
// the reader tells the title with its columns, once however many names read
// it; a name that gives the column ("XCOLLAR (column 2)") reads that column
// and tells nothing. A column named so that does not hold the title, or a
// column past the line, is not found. A title that is such a name itself is
// read as the title.
TEST(CsvFileReader, ATitleHeldTwiceIsReadByItsColumn)
{
    using Repeated = std::vector<FlatFileReader::RepeatedTitle>;
    const struct {
        const char* what;
        std::string lines; // the title line and a row
        std::vector<const char*> names;
        std::vector<std::string> read; // the row's fields, as the names read them
        std::vector<std::pair<std::string, std::vector<int>>> told;
        std::string error;
    } cases[] = {
        {"the name alone", "BHID,XCOLLAR,LENGTH,XCOLLAR\nH1,100,77,9999\n", {"BHID", "XCOLLAR", "LENGTH"},
         {"H1", "9999", "77"}, {{"XCOLLAR", {2, 4}}}, ""},
        {"the name read twice, three columns", "XCOLLAR,BHID,XCOLLAR,XCOLLAR\n1,H1,100,9999\n",
         {"XCOLLAR", "BHID", "XCOLLAR"}, {"9999", "H1", "9999"}, {{"XCOLLAR", {1, 3, 4}}}, ""},
        {"the first column chosen", "BHID,XCOLLAR,LENGTH,XCOLLAR\nH1,100,77,9999\n",
         {"BHID", "XCOLLAR (column 2)", "LENGTH"}, {"H1", "100", "77"}, {}, ""},
        {"the last column chosen", "BHID,XCOLLAR,LENGTH,XCOLLAR\nH1,100,77,9999\n", {"XCOLLAR (column 4)", "BHID"},
         {"9999", "H1"}, {}, ""},
        {"a chosen column of another title", "BHID,XCOLLAR,LENGTH,XCOLLAR\n", {"XCOLLAR (column 3)"}, {}, {},
         "Error : field name \"XCOLLAR (column 3)\" not found."},
        {"a chosen column past the line", "BHID,XCOLLAR,LENGTH,XCOLLAR\n", {"XCOLLAR (column 5)"}, {}, {},
         "Error : field name \"XCOLLAR (column 5)\" not found."},
        {"a title that names a column itself", "BHID,XCOLLAR (column 1),XCOLLAR\nH1,100,77\n", {"XCOLLAR (column 1)"},
         {"100"}, {}, ""},
    };
    TempFolder temp;
    const std::string path = temp.file("collars.csv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.lines);
        CsvFileReader reader(path.c_str(), ',', const_cast<const char**>(c.names.data()),
                             static_cast<int>(c.names.size()));
        EXPECT_EQ(std::string(reader.getError()), c.error);
        if (!c.error.empty())
            continue;
        Repeated told;
        for (const auto& [title, columns] : c.told)
            told.push_back({title, columns});
        ASSERT_EQ(reader.repeatedTitles().size(), told.size());
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_EQ(reader.repeatedTitles()[i].title, told[i].title);
            EXPECT_EQ(reader.repeatedTitles()[i].columns, told[i].columns);
        }
        ASSERT_TRUE(reader.readLine());
        for (const std::string& field : c.read)
            EXPECT_EQ(std::string(reader.getString()), field);
    }
}

namespace {

// A stream that gives its text, then fails as a disk does (EIO).
struct FailingText {
    std::string text;
    std::size_t at = 0;
};

std::FILE* failingAfter(FailingText& source)
{
    cookie_io_functions_t functions{};
    functions.read = [](void* cookie, char* buffer, std::size_t size) -> ssize_t {
        auto& source = *static_cast<FailingText*>(cookie);
        if (source.at == source.text.size()) {
            errno = EIO;
            return -1;
        }
        const std::size_t n = std::min(size, source.text.size() - source.at);
        std::memcpy(buffer, source.text.data() + source.at, n);
        source.at += n;
        return static_cast<ssize_t>(n);
    };
    return fopencookie(&source, "r", functions);
}

} // namespace

// A read that fails while it reads on past a row's line (to the closing
// quote of a field, or to tell what an open quote would take in) gives no
// row and says which: the row it was reading, not the line after it. One
// that fails reading the next line says none (the line after the last row).
TEST(CsvFileReader, AReadThatFailsPastARowsLineNamesThatRow)
{
    using Rows = CsvFileReader::Rows;
    const struct {
        const char* what;
        std::string text;
        Rows rows;
        int given; // rows read before the failure
        long failedRow;
    } cases[] = {
        {"one line a row, an open quote", "A,B\n1,2\n\"3,4\n", Rows::OneLine, 1, 3},
        {"rows over lines, a quoted field", "A,B\n1,2\n3,\"4\n5\n", Rows::SpanLines, 1, 3},
        {"the next line", "A,B\n1,2\n", Rows::OneLine, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FailingText source{c.text};
        std::FILE* file = failingAfter(source);
        ASSERT_NE(file, nullptr);
        CsvFileReader reader(std::make_unique<flatfile_detail::LineInput>(file), ',', c.rows);
        ASSERT_TRUE(reader.readLine()); // the title line
        for (int i = 0; i < c.given; ++i)
            ASSERT_TRUE(reader.readLine());
        EXPECT_FALSE(reader.readLine());
        EXPECT_TRUE(reader.inError());
        EXPECT_STREQ(reader.getError(), "Error : unable to read this file.");
        EXPECT_EQ(reader.failedRowLine(), c.failedRow);
    }
}

// The first delimiter ends a field, an empty one too, whatever the
// delimiter: a tab or a blank before a quote was skipped with the blanks
// there, and the empty field took the next column's value (1<TAB><TAB>3
// read as 1, 3). Read by titles, in order under a title line with a column
// after those read, and in order without titles.
TEST(CsvFileReader, TheFirstDelimiterEndsAnEmptyField)
{
    const struct {
        const char* what;
        char delimiter;
        const char* blanks; // a field of blanks only, none of them the delimiter
    } delimiters[] = {
        {"comma", ',', " \t "},
        {"semicolon", ';', " \t "},
        {"tab", '\t', "  "},
        {"blank", ' ', "\t"},
    };
    const struct {
        const char* what;
        std::size_t column;
    } places[] = {{"first", 0}, {"middle", 2}, {"last", 4}};
    const struct {
        const char* what;
        bool blanks;
        const char* text;
    } empties[] = {{"empty", false, ""}, {"blanks only", true, ""}, {"quoted empty", false, "\"\""}};
    enum class Mode { ByTitles, InOrderTitled, InOrderUntitled };
    const struct {
        const char* what;
        Mode mode;
        std::size_t read; // the columns read, in file order unless by titles
    } modes[] = {
        {"by titles", Mode::ByTitles, 5},
        {"in order under titles, the last column not read", Mode::InOrderTitled, 4},
        {"in order without titles", Mode::InOrderUntitled, 5},
    };
    const std::vector<std::string> titles = {"A", "B", "C", "D", "E"};
    const std::vector<double> values = {1, 2, 3, 4, 5};
    // By titles the columns are asked for in another order.
    const std::vector<std::size_t> asked = {2, 0, 4, 1, 3};
    TempFolder temp;
    const std::string path = temp.file("empty.txt");
    for (const auto& d : delimiters)
        for (const auto& p : places)
            for (const auto& e : empties)
                for (const auto& m : modes) {
                    SCOPED_TRACE(std::string(d.what) + ", " + p.what + " field " + e.what + ", " + m.what);
                    const std::string delimiter(1, d.delimiter);
                    std::string row;
                    for (std::size_t k = 0; k < values.size(); ++k)
                        row += (k ? delimiter : "") +
                            (k == p.column ? std::string(e.blanks ? d.blanks : e.text) : std::to_string(k + 1));
                    std::string text;
                    if (m.mode != Mode::InOrderUntitled) {
                        for (std::size_t k = 0; k < titles.size(); ++k)
                            text += (k ? delimiter : "") + titles[k];
                        text += "\n";
                    }
                    // The row twice: an empty field moved nothing of the row after it.
                    text += row + "\n" + row + "\n";
                    writeAll(path, text);
                    std::vector<const char*> names;
                    for (const std::size_t k : asked)
                        names.push_back(titles[k].c_str());
                    auto reader = m.mode == Mode::ByTitles
                        ? std::make_unique<CsvFileReader>(path.c_str(), d.delimiter, names.data(),
                                                          static_cast<int>(names.size()))
                        : std::make_unique<CsvFileReader>(path.c_str(), d.delimiter);
                    ASSERT_FALSE(reader->inError()) << reader->getError();
                    if (m.mode == Mode::InOrderTitled) {
                        ASSERT_TRUE(reader->readLine());
                        reader->noteTitles();
                        EXPECT_EQ(reader->titles(), titles);
                        reader->setFieldLimit(static_cast<int>(reader->titles().size()), true);
                    } else if (m.mode == Mode::InOrderUntitled) {
                        reader->setFieldLimit(static_cast<int>(m.read), false);
                    }
                    for (int r = 0; r < 2; ++r) {
                        ASSERT_TRUE(reader->readLine());
                        EXPECT_FALSE(reader->rowCutShort());
                        EXPECT_FALSE(reader->rowTooWide());
                        for (std::size_t i = 0; i < m.read; ++i) {
                            const std::size_t k = m.mode == Mode::ByTitles ? asked[i] : i;
                            SCOPED_TRACE("column " + titles[k]);
                            if (k != p.column) {
                                EXPECT_TRUE(reader->isDouble());
                            }
                            EXPECT_DOUBLE_EQ(reader->getDouble(-99), k == p.column ? -99 : values[k]);
                            EXPECT_EQ(reader->lastNumberField(), k == p.column ? FlatFileReader::NumberField::Empty
                                                                               : FlatFileReader::NumberField::Number);
                        }
                        EXPECT_FALSE(reader->rowCutShort());
                    }
                    EXPECT_FALSE(reader->readLine());
                }
}

// A title line that ends with its delimiter has no empty title after its
// last: its rows, which do not end with it, are whole (they were all cut
// short by one title), by titles and in order, and the titles are those the
// import dialog lists. A row that ends with it too is whole as before; text
// under the blank title after the delimiter fills its column; past it, it is
// a row wider than its titles.
TEST(CsvFileReader, ATitleLineEndingWithItsDelimiterHasNoEmptyTitleAfterIt)
{
    TempFolder temp;
    const std::string path = temp.file("titles.txt");
    for (const char delimiter : {',', '\t', ' '}) {
        SCOPED_TRACE(delimiter == '\t' ? "tab" : std::string(1, delimiter));
        const std::string d(1, delimiter);
        writeAll(path, "HOLE" + d + "AU" + d + "CU" + d + "\nDH1" + d + "1.5" + d + "7\nDH2" + d + "2.5" + d + "8" +
                           d + "\nDH3" + d + "3.5" + d + "9" + d + "x\nDH4" + d + "4.5" + d + "6" + d + "x" + d + "y\n");
        const char* names[] = {"CU", "HOLE", "AU"};
        CsvFileReader byTitles(path.c_str(), delimiter, names, 3);
        ASSERT_FALSE(byTitles.inError()) << byTitles.getError();
        EXPECT_EQ(byTitles.titles(), (std::vector<std::string>{"HOLE", "AU", "CU"}));
        CsvFileReader inOrder(path.c_str(), delimiter);
        ASSERT_TRUE(inOrder.readLine());
        inOrder.noteTitles();
        EXPECT_EQ(inOrder.titles(), (std::vector<std::string>{"HOLE", "AU", "CU"}));
        inOrder.limitByTitles(3);
        const struct {
            const char* hole;
            double au, cu;
            bool wide;
        } rows[] = {{"DH1", 1.5, 7, false}, {"DH2", 2.5, 8, false}, {"DH3", 3.5, 9, false}, {"DH4", 4.5, 6, true}};
        for (const auto& row : rows) {
            SCOPED_TRACE(row.hole);
            ASSERT_TRUE(byTitles.readLine());
            EXPECT_FALSE(byTitles.rowCutShort());
            EXPECT_EQ(byTitles.rowTooWide(), row.wide);
            EXPECT_DOUBLE_EQ(byTitles.getDouble(-99), row.cu);
            EXPECT_STREQ(byTitles.getString(), row.hole);
            EXPECT_DOUBLE_EQ(byTitles.getDouble(-99), row.au);
            ASSERT_TRUE(inOrder.readLine());
            EXPECT_STREQ(inOrder.getString(), row.hole);
            EXPECT_DOUBLE_EQ(inOrder.getDouble(-99), row.au);
            EXPECT_DOUBLE_EQ(inOrder.getDouble(-99), row.cu);
            EXPECT_FALSE(inOrder.rowCutShort());
            EXPECT_EQ(inOrder.rowTooWide(), row.wide);
        }
    }
}

// Blank titles at a title line's end, as a spreadsheet saves a column of
// values whose title cell is blank, name columns that rows may fill or
// leave out: a row is cut short only before them and wider than its titles
// only past them, by titles and in order; the titles are those the import
// dialog lists, without the blank ones. They were empty titles every row had
// to fill, or none a row could fill.
TEST(CsvFileReader, BlankTitlesAtTheLineEndNameColumnsARowMayFillOrLeaveOut)
{
    // The title line after "A" and "B", D the delimiter.
    const struct {
        const char* what;
        const char* ending;
        int columns;
    } endings[] = {
        {"no blank title", "", 2},
        {"a delimiter at the end", "D", 3},
        {"two delimiters at the end", "DD", 4},
        {"a blank after the last delimiter", "D ", 3},
        {"a quoted empty title", "D\"\"", 3},
        {"a quoted blank title and a delimiter", "D\" \"D", 4},
    };
    // Rows after "1" and "2" (but the first), and the fields each holds.
    const struct {
        const char* what;
        const char* row;
        int fields;
        bool holdsText; // beyond "1" and "2"
    } rows[] = {
        {"two fields", "1D2", 2, false},
        {"one more", "1D2Dx", 3, true},
        {"two more", "1D2DxDy", 4, true},
        {"two more empty", "1D2DD", 4, false},
        {"one field", "1", 1, false},
    };
    const auto with = [](std::string text, char delimiter) {
        std::replace(text.begin(), text.end(), 'D', delimiter);
        return text;
    };
    TempFolder temp;
    const std::string path = temp.file("blank.txt");
    for (const char delimiter : {',', '\t', ';'})
        for (const auto& e : endings)
            for (const auto& r : rows) {
                SCOPED_TRACE(std::string(delimiter == '\t' ? "tab" : std::string(1, delimiter)) + ", " + e.what +
                             ", " + r.what);
                writeAll(path, with(std::string("ADB") + e.ending, delimiter) + "\n" + with(r.row, delimiter) + "\n");
                const bool cutShort = r.fields < 2;
                const bool wide = r.holdsText && r.fields > e.columns;
                const char* names[] = {"B", "A"};
                CsvFileReader byTitles(path.c_str(), delimiter, names, 2);
                ASSERT_FALSE(byTitles.inError()) << byTitles.getError();
                EXPECT_EQ(byTitles.titles(), (std::vector<std::string>{"A", "B"}));
                EXPECT_EQ(byTitles.titleColumns(), e.columns);
                ASSERT_TRUE(byTitles.readLine());
                EXPECT_EQ(byTitles.rowCutShort(), cutShort);
                EXPECT_EQ(byTitles.rowTooWide(), wide);
                if (wide) {
                    EXPECT_EQ(byTitles.wideRow().field(), e.columns + 1);
                    EXPECT_EQ(byTitles.wideRow().fields(), e.columns);
                }
                EXPECT_DOUBLE_EQ(byTitles.getDouble(-99), cutShort ? -99 : 2);
                EXPECT_DOUBLE_EQ(byTitles.getDouble(-99), 1);

                CsvFileReader inOrder(path.c_str(), delimiter);
                ASSERT_TRUE(inOrder.readLine());
                inOrder.noteTitles();
                EXPECT_EQ(inOrder.titles(), (std::vector<std::string>{"A", "B"}));
                inOrder.limitByTitles(2);
                ASSERT_TRUE(inOrder.readLine());
                EXPECT_EQ(inOrder.rowCutShort(), cutShort);
                EXPECT_EQ(inOrder.rowTooWide(), wide);
                if (wide) {
                    EXPECT_EQ(inOrder.wideRow().field(), e.columns + 1);
                }
                if (cutShort) {
                    EXPECT_EQ(inOrder.missingField().index, 2);
                    EXPECT_EQ(inOrder.missingField().column, "B");
                }
                EXPECT_DOUBLE_EQ(inOrder.getDouble(-99), 1);
                EXPECT_DOUBLE_EQ(inOrder.getDouble(-99), cutShort ? -99 : 2);
            }
}
