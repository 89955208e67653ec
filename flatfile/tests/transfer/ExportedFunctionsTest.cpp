// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/UserFlatFileFunctions.h"

#include "../RecordingPrompts.h"
#include "../ScriptedDialogs.h"
#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

using tabulix_test::readAll;
using tabulix_test::ScriptedDialogs;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// A tagged description of a delimited file with two input columns (Hole
// read by name, Au not read) and one output field, as a Basic caller
// would pass it.
std::string taggedDescription(const std::string& path)
{
    const std::string names[] = {"Hole", "Au"};
    const long types[] = {1, 3};
    const double defaults[] = {0, -5.5};
    // The factory hands over ownership, so the pointer is held here until the text has been made.
    std::unique_ptr<GeoUserFlatFile> file(UserFlatFileFactory(names, types, defaults, 2));
    file->setFullPath(path);
    file->setFileType(GeoUserFlatFile::TypeDelimited);
    file->setDelimiter(';');
    file->setHeader(true);
    // An empty peer means that the column is not read; its getter then gives the default, -5.5.
    file->column(1)->peer = "";
    file->setFields({{"Hole", 1, 0, 10, 1}});
    // The mode decides what getStream returns, so it has to be set before the call.
    file->setSerialMode(GEO_SERIAL_TAGGED);
    return file->getStream();
}

// The text cut into arbitrary pieces, as an array of strings arrives.
std::vector<const char*> pieces(const std::string& text, std::vector<std::string>& storage)
{
    // The storage must arrive empty, or older pieces would be put in front of this text.
    for (std::size_t i = 0; i < text.size(); i += 37)
        storage.push_back(text.substr(i, 37));
    std::vector<const char*> out;
    // The pointers are taken only after the last piece is stored: a push_back that moves the
    // strings would leave earlier pointers dangling. For the same reason the caller must keep the
    // storage unchanged for as long as it uses the array.
    for (const std::string& s : storage) {
        out.push_back(s.c_str());
        out.push_back(nullptr); // null elements are skipped
    }
    return out;
}

} // namespace

TEST(ExportedFunctionsTest, theFactoryKeepsADescriptionWhoseColumnsAreUnchanged)
{
    const std::string names[] = {"ix", "iy"};
    const long types[] = {2, 2};
    const double defaults[] = {-999, -999};
    GeoUserFlatFile* file = UserFlatFileFactoryEx(nullptr, names, types, defaults, 2);
    ASSERT_NE(file, nullptr);
    // The edited peer serves as a mark: it stays if the columns are kept and is lost if they are
    // built again.
    file->column(0)->peer = "IX";
    EXPECT_EQ(UserFlatFileFactoryEx(file, names, types, defaults, 2), file);
    EXPECT_EQ(file->columns()[0].peer, "IX");
    // Only the second default differs, and that is enough: the same object comes back, but its
    // columns are rebuilt and the peer is "ix" again.
    const double other[] = {-999, 0};
    EXPECT_EQ(UserFlatFileFactoryEx(file, names, types, other, 2), file);
    EXPECT_EQ(file->columns()[0].peer, "ix");
    // What the factory returns belongs to the caller.
    delete file;

    GeoUserFlatFile* none = nullptr;
    // A pointer that is null and a null address for the pointer, on the next line, both answer
    // false.
    EXPECT_FALSE(UserFlatFileImport(&none, "", ""));
    EXPECT_FALSE(UserFlatFileExportSelect(nullptr, "x.dat", 1));
}

TEST(ExportedFunctionsTest, theImportAndExportFlowsAskForTheFileThenTheColumns)
{
    TempFolder temp;
    ScriptedDialogs dialogs;
    const std::string names[] = {"Au"};
    const long types[] = {3};
    const double defaults[] = {-999};
    std::unique_ptr<GeoUserFlatFile> file(UserFlatFileFactory(names, types, defaults, 1));
    // The functions take the address of a pointer to the description. The check after the export
    // makes sure it still points to the object that the unique_ptr owns.
    GeoUserFlatFile* pointer = file.get();
    std::vector<std::string> steps;
    dialogs.save = [&](CFileExportDialog& d) {
        steps.push_back(d.title());
        EXPECT_EQ(d.filters()[0].second, "*.dat;*.blk");
        d.chosenPath = temp.file("out.csv");
        // Index 1, counted from 0, is the delimited type; the returned name is not needed because
        // chosenPath is set directly.
        d.OnTypeChange(1, "");
        return true;
    };
    dialogs.selector = [&](DialogColumnsSelector& d) {
        steps.push_back(d.title());
        std::string warning;
        return d.onOk(warning);
    };
    EXPECT_TRUE(UserFlatFileExport(&pointer, "blk", "Blocks File"));
    EXPECT_EQ(steps, (std::vector<std::string>{"Export Blocks File", "Select columns to export"}));
    EXPECT_EQ(pointer, file.get());

    // The file has to exist, as the file step refuses one that does not open and the column step
    // would never be reached.
    writeAll(temp.file("in.csv"), "Au\n1\n");
    steps.clear();
    dialogs.open = [&](FileOpenChoice& c) {
        steps.push_back(c.title);
        c.chosenPath = temp.file("in.csv");
        // This index counts from 1, unlike the one OnTypeChange takes, so 2 is the delimited type.
        c.typeIndex = 2;
        return true;
    };
    dialogs.csv = [&](DialogImportCsv&) {
        steps.push_back("columns");
        // Cancelling the column step makes the whole import answer false, although the file step
        // was confirmed.
        return false;
    };
    EXPECT_FALSE(UserFlatFileImport(&pointer, "cmp", "Composite File"));
    EXPECT_EQ(steps, (std::vector<std::string>{"Import Composite File", "columns"}));
}

// The exported functions take no handle: the open file and its description are state of the
// library, shared from call to call. So the order matters: open, then ReadLine before the getters
// of each row, and CloseFile at the end.
TEST(ExportedFunctionsTest, aBasicCallerImportsThroughTheLibrarysOwnDescription)
{
    TempFolder temp;
    ScriptedDialogs dialogs;
    const std::string path = temp.file("holes.csv");
    writeAll(path, "Hole\nDH-1\nDH-22\n");
    std::vector<std::string> storage;
    const auto elements = pieces(taggedDescription(path), storage);

    dialogs.open = [&](FileOpenChoice& c) {
        EXPECT_EQ(c.initialName, "holes.csv");
        EXPECT_EQ(c.typeIndex, 2);
        c.chosenPath = path;
        c.typeIndex = 2;
        return true;
    };
    dialogs.csv = [](DialogImportCsv& d) {
        EXPECT_EQ(d.delimiterText(), ";");
        EXPECT_TRUE(d.header());
        EXPECT_EQ(d.peers(), (std::vector<std::string>{"Hole", ""}));
        return true;
    };
    // Success is -1, the value of True in Basic, and failure is 0; testing for 1 would be wrong.
    ASSERT_EQ(OpenToImport(elements.data(), static_cast<std::int32_t>(elements.size())), -1);
    ASSERT_EQ(ReadLine(), -1);
    // Four bytes hold three characters and the closing null, so "DH-1" arrives as "DH-".
    char buffer[4] = "zz";
    // The byte starts at 7, neither of the values a getter gives it, so a 0 afterwards proves that
    // it was written.
    char error = 7;
    GetString(buffer, sizeof buffer, &error);
    EXPECT_STREQ(buffer, "DH-"); // cut to the buffer
    EXPECT_EQ(error, 0);
    error = 7;
    EXPECT_EQ(GetDouble(&error), -5.5); // not read: its default
    EXPECT_EQ(error, 0);
    ASSERT_EQ(ReadLine(), -1);
    // The getters take the columns in turn, so Hole has to be fetched before the number of Au can
    // be.
    GetString(buffer, sizeof buffer, &error);
    // The default -5.5 is cut towards zero, to -5; rounding down would give -6.
    EXPECT_EQ(GetLong(&error), -5);
    EXPECT_EQ(ReadLine(), 0);

    // The description as the user left it: the file part, two input
    // blocks and the output block.
    char* parts[5] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    // Three places are too few for the four parts, so the call answers 0 and writes none of them.
    EXPECT_EQ(GetXmlStream(parts, 3), 0);
    EXPECT_EQ(parts[0], nullptr);
    // One file part, two input blocks and one output block fill four places; the fifth stays null.
    ASSERT_EQ(GetXmlStream(parts, 5), -1);
    EXPECT_EQ(std::string(parts[0]).rfind("<filename>\nholes.csv\n</filename>\n", 0), 0u);
    EXPECT_EQ(std::string(parts[0]).find("<ColumnInputFormat>"), std::string::npos);
    EXPECT_EQ(std::string(parts[1]).rfind("<ColumnInputFormat>\n<columnsNames>\nHole\n", 0), 0u);
    EXPECT_EQ(std::string(parts[2]).rfind("<ColumnInputFormat>\n<columnsNames>\nAu\n", 0), 0u);
    EXPECT_EQ(std::string(parts[3]).rfind("<ColumnOutputFormat>\n", 0), 0u);
    EXPECT_EQ(std::string(parts[3]).find("</GeoUserFlatFile>"), std::string::npos);
    EXPECT_EQ(parts[4], nullptr);
    // The parts are allocated with malloc and the caller frees them. Freeing the null fifth one
    // does nothing.
    for (char* p : parts)
        std::free(p);
    CloseFile();
}

TEST(ExportedFunctionsTest, aBasicCallerExportsOrIsToldWhatWentWrong)
{
    TempFolder temp;
    ScriptedDialogs dialogs;
    const std::string path = temp.file("out.csv");
    std::vector<std::string> storage;
    const auto elements = pieces(taggedDescription(path), storage);

    // Cancelled: nothing opens, the description stays.
    EXPECT_EQ(OpenToExport(elements.data(), static_cast<std::int32_t>(elements.size())), 0);
    // Four places are exactly enough for this description.
    char* parts[4] = {};
    ASSERT_EQ(GetXmlStream(parts, 4), -1);
    EXPECT_NE(std::string(parts[0]).find("out.csv"), std::string::npos);
    for (char* p : parts)
        std::free(p);

    dialogs.save = [&](CFileExportDialog& d) {
        // The dialog starts from the folder field.
        EXPECT_EQ(d.fileName(), std::filesystem::path(path).parent_path().string());
        // The type comes from the tagged text, which says delimited.
        EXPECT_EQ(d.typeIndex(), 2);
        d.chosenPath = path;
        return true;
    };
    dialogs.selector = [](DialogColumnsSelector& d) {
        std::string warning;
        return d.onOk(warning);
    };
    ASSERT_EQ(OpenToExport(elements.data(), static_cast<std::int32_t>(elements.size())), -1);
    // Each Put call fills the next field of the row, in the order of the fields, and WriteLine
    // ends the row.
    PutString("DH-1");
    PutDouble(2.5);
    WriteLine();
    // The text contains the delimiter, so it must come out in quotes or it would read back as two
    // columns.
    PutString("DH;2");
    PutDouble(3);
    WriteLine();
    CloseFile();
    // Every column the selector opened with is a field.
    EXPECT_EQ(readAll(path), "Hole;Au\nDH-1;2.50\n\"DH;2\";3.00\n");

    // A null array is refused whatever count comes with it, with a warning to the user.
    EXPECT_EQ(OpenToImport(nullptr, 3), 0);
    EXPECT_EQ(dialogs.warnings, std::vector<std::string>{"Internal error. If the problem persist, call Corvane Systems Inc."});
    // A reader in error marks the error byte.
    char error = 0;
    // With no file open after the refusal, the getter returns 0, which is also a possible value;
    // only the error byte tells the two apart.
    EXPECT_EQ(GetDouble(&error), 0.0);
    EXPECT_EQ(error, 1);
}

// A Basic caller is told, as a reader's error is (the error box, ReadLine
// answering false, the error byte of the getters), of a file cut inside a
// quoted field, whose last row is not given, and of a title line whose
// quote never closes, which does not open; a whole file reads with every
// error byte 0.
TEST(ExportedFunctionsTest, aBasicCallerIsToldOfAFileCutInsideAQuotedField)
{
    TempFolder temp;
    ScriptedDialogs dialogs;
    tabulix_test::RecordingPrompts prompts;
    const std::string path = temp.file("holes.csv");
    const std::string names[] = {"Hole", "Au"};
    const long types[] = {1, 3};
    const double defaults[] = {0, -999};
    std::unique_ptr<GeoUserFlatFile> description(UserFlatFileFactory(names, types, defaults, 2));
    description->setFullPath(path);
    description->setFileType(GeoUserFlatFile::TypeDelimited);
    description->setHeader(true);
    description->setSerialMode(GEO_SERIAL_TAGGED);
    const std::string tagged = description->getStream();
    // The array points into the tagged string, which must stay alive for all the cases. Here the
    // whole text is one element.
    const char* elements[] = {tagged.c_str()};
    dialogs.open = [&](FileOpenChoice& c) {
        c.chosenPath = path;
        c.typeIndex = 2;
        return true;
    };
    dialogs.csv = [](DialogImportCsv&) { return true; };
    const struct {
        const char* what;
        const char* text;
        std::int16_t opens;
        std::vector<std::string> rows; // each "hole au error error"
        const char* error;             // the box; "": none
    } cases[] = {
        {"whole", "Hole,Au\n\"DH1\",\"1.5\"\nDH2,2.5\n", -1, {"DH1 1.5 0 0", "DH2 2.5 0 0"}, ""},
        {"cut inside the last quoted field", "Hole,Au\n\"DH1\",\"1.5\"\n\"DH2\",\"2.", -1, {"DH1 1.5 0 0"},
         "Line 3 of holes.csv ends inside a quoted field: the file is cut short."},
        {"a title line whose quote never closes", "\"Hole,Au\nDH1,1.5\nDH2,2.5\n", 0, {},
         "Line 1 of holes.csv ends inside a quoted field: the file is cut short."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.text);
        // The recorder is shared by the cases, so the boxes of the one before must go first.
        prompts.errors.clear();
        ASSERT_EQ(OpenToImport(elements, 1), c.opens);
        std::vector<std::string> rows;
        while (c.opens && ReadLine()) {
            char hole[16] = "";
            // Both bytes start at 7, so each 0 in a row's text was written by its getter.
            char textError = 7, numberError = 7;
            GetString(hole, sizeof hole, &textError);
            const double au = GetDouble(&numberError);
            char row[64];
            std::snprintf(row, sizeof row, "%s %g %d %d", hole, au, textError, numberError);
            rows.push_back(row);
        }
        EXPECT_EQ(rows, c.rows);
        // Past the rows, a getter's error byte tells the error.
        char error = 7;
        // Running out of rows is no error: after the whole file the byte is 0, and it is 1 only if
        // the reading or the opening failed.
        GetDouble(&error);
        EXPECT_EQ(error, *c.error ? 1 : 0);
        // The box must come exactly once, not again for each call after the error.
        EXPECT_EQ(prompts.errors, *c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        CloseFile();
    }
}

// Texts with a quote, the delimiter and a quote at their end, exported
// through the exported functions and imported through them, read back the
// same: the import kept the quotes the export doubled.
TEST(ExportedFunctionsTest, aTextWithQuotesExportedImportsBackTheSame)
{
    TempFolder temp;
    ScriptedDialogs dialogs;
    const std::string path = temp.file("texts.csv");
    std::vector<std::string> storage;
    const auto elements = pieces(taggedDescription(path), storage);
    dialogs.save = [&](CFileExportDialog& d) {
        d.chosenPath = path;
        return true;
    };
    dialogs.selector = [](DialogColumnsSelector& d) {
        std::string warning;
        return d.onOk(warning);
    };
    // The first text has inner quotes, the delimiter and a quote at its end; the second has a
    // quote but no delimiter; the third is a single quote.
    const std::vector<std::string> texts = {"DH \"1\"; A\"", "QUARTZ 2\" VEIN", "\""};
    ASSERT_EQ(OpenToExport(elements.data(), static_cast<std::int32_t>(elements.size())), -1);
    for (const std::string& text : texts) {
        PutString(text.c_str());
        PutDouble(1);
        WriteLine();
    }
    CloseFile();
    // A quote alone is enough to have a text quoted. The third text becomes four quotes: the outer
    // pair with the one inside doubled.
    EXPECT_EQ(readAll(path), "Hole;Au\n\"DH \"\"1\"\"; A\"\"\";1.00\n\"QUARTZ 2\"\" VEIN\";1.00\n\"\"\"\";1.00\n");

    dialogs.open = [&](FileOpenChoice& c) {
        c.chosenPath = path;
        c.typeIndex = 2;
        return true;
    };
    dialogs.csv = [](DialogImportCsv&) { return true; };
    // The same description serves both ways: the export wrote the title line, and the import finds
    // Hole by that title.
    ASSERT_EQ(OpenToImport(elements.data(), static_cast<std::int32_t>(elements.size())), -1);
    for (const std::string& text : texts) {
        ASSERT_EQ(ReadLine(), -1);
        // The buffer must be longer than the longest text, since GetString cuts to its size and
        // the comparison would then fail.
        char buffer[64] = "";
        char error = 7;
        GetString(buffer, sizeof buffer, &error);
        EXPECT_EQ(buffer, text);
        EXPECT_EQ(error, 0);
    }
    // Exactly three rows must come back; a quote read wrongly could join lines or leave some over.
    EXPECT_EQ(ReadLine(), 0);
    CloseFile();
}
