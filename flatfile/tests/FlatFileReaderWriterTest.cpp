// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileReader.h"
#include "flatfile/FlatFileWriter.h"
#include "flatfile/ColFileReader.h"
#include "flatfile/ColFileWriter.h"
#include "flatfile/CsvFileReader.h"
#include "flatfile/CsvFileWriter.h"

#include "flatfile/GeoUserFlatFile.h"

#include "FileSizeLimit.h"
#include "RecordingPrompts.h"
#include "TestFiles.h"

#include "NumberCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

using tabulix_test::readAll;
using tabulix_test::RecordingPrompts;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// A reader whose column under the cursor is a fixed text, to reach the
// protected number tests.
class TextColumnReader : public FlatFileReader {
public:
    explicit TextColumnReader(std::string text) : m_text(std::move(text)) {}
    bool readLine() override { return false; }
    bool isDouble() override { return strIsDouble(m_text); }
    double getDouble(double d) override { return d; }
    bool isLong() override { return strIsLong(m_text); }
    long getLong(long d) override { return d; }
    const char* getString() override { return m_text.c_str(); }
    int countColumns() override { return 1; }

private:
    std::string m_text;
};

class TemplateWriter : public FlatFileWriter {
public:
    void writeLine() override {}
    void putDouble(double) override {}
    void putLong(long) override {}
    void putString(const char*) override {}
};

class TemplatePathGuard {
public:
    explicit TemplatePathGuard(std::string path) : m_saved(FlatFileWriter::templatePath)
    {
        FlatFileWriter::setTemplatePath(std::move(path));
    }
    ~TemplatePathGuard() { FlatFileWriter::setTemplatePath(m_saved); }

private:
    std::string m_saved;
};

} // namespace

TEST(FlatFileReader, NumberCharacterTest)
{
    const struct {
        const char* text;
        bool isDouble;
    } cases[] = {
        {"", true},     {"-", true},       {".", true},     {"e", true},      {"--5", true},
        {"1-2", true},  {"1.5e3E", true},  {"-12.5", true}, {"1..2", false},  {"1e2e", false},
        {"1,5", false}, {" 1", false},     {"+1", false},   {"abc", false},   {"1E5E", false},
        {"2.29E+06", true}, {"1.5e+10", true}, {"5.0e+01", true}, {"-4e-3", true}, {"1e+", true},
        {"1+e5", false},    {"1e5+", false},   {"1e++5", false},  {"e+5+", false}, {"1.5+3", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FlatFileReader::strIsDouble(c.text), c.isDouble) << '"' << c.text << '"';
}

TEST(FlatFileReader, LongTestRejectsAnyDot)
{
    const struct {
        const char* text;
        bool isLong;
    } cases[] = {{"12", true}, {"-3", true}, {"12.", false}, {".", false}, {"1.0", false}, {"x", false}};
    for (const auto& c : cases) {
        TextColumnReader reader(c.text);
        EXPECT_EQ(reader.isLong(), c.isLong) << c.text;
        EXPECT_FALSE(reader.inError());
        EXPECT_STREQ(reader.getError(), "");
    }
}

TEST(FlatFileWriter, CreateFromTemplate)
{
    TempFolder temp;
    const auto templates = temp.dir() / "templates";
    std::filesystem::create_directories(templates);
    writeAll(templates / "template.xls", "XLS-TEMPLATE");
    const auto dotted = temp.dir() / "my.data";
    std::filesystem::create_directories(dotted);

    {
        // An existing file stays as it is, even without any template.
        TemplatePathGuard guard("");
        const std::string existing = temp.file("existing.xls");
        writeAll(existing, "MINE");
        TemplateWriter writer;
        EXPECT_TRUE(writer.create(existing, false));
        EXPECT_EQ(readAll(existing), "MINE");
        EXPECT_FALSE(writer.inError());
    }
    {
        TemplatePathGuard guard(templates.string());
        TemplateWriter writer;
        const std::string target = (dotted / "assays.xls").string();
        EXPECT_TRUE(writer.create(target, false));
        EXPECT_EQ(readAll(target), "XLS-TEMPLATE");
    }

    const struct {
        std::string templateFolder;
        std::string target;
        const char* error;
    } failures[] = {
        {templates.string(), (dotted / "noextension").string(), "No file extension."},
        {"", temp.file("new.xls"), "Unable to open template folder."},
        {templates.string(), temp.file("new.xlsx"), "Unable to make template copy."},
    };
    for (const auto& f : failures) {
        TemplatePathGuard guard(f.templateFolder);
        TemplateWriter writer;
        EXPECT_FALSE(writer.create(f.target, false)) << f.target;
        EXPECT_TRUE(writer.inError());
        EXPECT_STREQ(writer.getError(), f.error);
        EXPECT_FALSE(std::filesystem::exists(f.target)) << f.target;
    }
}

namespace {

// One text writer under test: made on a path, its rows put, then closed.
struct WriterKind {
    const char* name;
    std::function<std::unique_ptr<FlatFileWriter>(const std::string&)> make;
};

std::vector<WriterKind> textWriters()
{
    static const long widths[] = {12};
    static const long decimals[] = {3};
    auto userFile = [](long type) {
        return [type](const std::string& path) {
            const std::string names[] = {"Au"};
            const long types[] = {3};
            const double defaults[] = {-999};
            auto file = std::make_unique<GeoUserFlatFile>();
            file->setMembers(names, types, defaults, 1);
            file->setFields({{"AU", 3, 3, 12, 1}});
            file->setFullPath(path);
            file->setFileType(type);
            file->openForWriting();
            return std::unique_ptr<FlatFileWriter>(std::move(file));
        };
    };
    return {
        {"out.dat", [](const std::string& p) { return std::make_unique<ColFileWriter>(p.c_str(), widths, decimals, 1); }},
        {"out.csv", [](const std::string& p) { return std::make_unique<CsvFileWriter>(p.c_str(), decimals, ',', 1); }},
        {"user.dat", userFile(GeoUserFlatFile::TypeFixedWidth)},
        {"user.csv", userFile(GeoUserFlatFile::TypeDelimited)},
    };
}

} // namespace

// The disk fills while rows are written, or only when the last rows are
// flushed at close: close answers false with the writer's error, and the file
// written before stays as it was.
TEST(FlatFileWriter, FailedWriteSetsErrorAndKeepsTheOldFile)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const struct {
        const char* when;
        int rows;
        rlim_t limit;
    } failures[] = {{"at write", 20000, 4096}, {"at close", 3, 16}};
    for (const WriterKind& w : textWriters()) {
        for (const auto& f : failures) {
            SCOPED_TRACE(std::string(w.name) + " " + f.when);
            const std::string path = temp.file(w.name);
            writeAll(path, "old\n");
            {
                quarrix_test::FileSizeLimit limit(f.limit);
                auto writer = w.make(path);
                ASSERT_FALSE(writer->inError()) << writer->getError();
                for (int row = 0; row < f.rows && !writer->inError(); ++row) {
                    writer->putDouble(row * 0.5);
                    writer->writeLine();
                }
                EXPECT_FALSE(writer->close());
                EXPECT_TRUE(writer->inError());
                // The message, then what the system said.
                const std::string error = writer->getError();
                EXPECT_EQ(error.rfind("Error : unable to write this file.\n", 0), 0u) << error;
                EXPECT_NE(error.find(path), std::string::npos) << error;
                EXPECT_NE(error.find("File too large"), std::string::npos) << error;
            }
            EXPECT_EQ(readAll(path), "old\n");
            for (const auto& entry : std::filesystem::directory_iterator(temp.dir()))
                EXPECT_NE(entry.path().filename().string()[0], '.') << "temporary file left behind";
        }
    }
    // The user flat file shows the failure once, as every flat-file error.
    EXPECT_EQ(prompts.errors.size(), 4u);
}

// A caller whose rows fail part way abandons the writer: the old file stays
// byte for byte whether the rows were still buffered or already on the disk,
// no temporary file is left, nothing is shown, and neither close nor the
// destructor writes the file afterwards.
TEST(FlatFileWriter, AbandonedWriterKeepsTheOldFile)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const std::string old("old\r\nrows\0kept\n", 15);
    for (const WriterKind& w : textWriters()) {
        for (const int rows : {3, 20000}) {
            SCOPED_TRACE(std::string(w.name) + " " + std::to_string(rows));
            const std::string path = temp.file(w.name);
            writeAll(path, old);
            {
                auto writer = w.make(path);
                ASSERT_FALSE(writer->inError()) << writer->getError();
                for (int row = 0; row < rows; ++row) {
                    writer->putDouble(row * 0.5);
                    writer->writeLine();
                }
                ASSERT_FALSE(writer->inError()) << writer->getError();
                writer->abandon();
                EXPECT_FALSE(writer->close());
                EXPECT_STREQ(writer->getError(), "Error : the file was not written.");
            }
            EXPECT_EQ(readAll(path), old);
            for (const auto& entry : std::filesystem::directory_iterator(temp.dir()))
                EXPECT_NE(entry.path().filename().string()[0], '.') << "temporary file left behind";
        }
        // A new target abandoned is not made at all.
        const std::string fresh = temp.file(std::string("new-") + w.name);
        {
            auto writer = w.make(fresh);
            writer->putDouble(1.0);
            writer->writeLine();
            writer->abandon();
        }
        EXPECT_FALSE(std::filesystem::exists(fresh)) << w.name;
    }
    EXPECT_TRUE(prompts.errors.empty());
}

// A value that would not read back (no number, or a number wider than a
// fixed-width column) refuses the file with the field and the row, whether
// the rows before it were still buffered or already on the disk: close
// answers false, nothing more is written, the file written before stays and
// no temporary file is left. The user flat file names the field.
TEST(FlatFileWriter, RefusedValueKeepsTheOldFile)
{
    RecordingPrompts prompts;
    TempFolder temp;
    const struct {
        const char* what;
        double value;
        bool fixedOnly;
        const char* error; // "%s": the field's words, "%r": the row
    } values[] = {
        {"NaN", std::nan(""), false, "Error : the value of %s at row %r is no number (nan): it cannot be written."},
        {"infinity", -HUGE_VAL, false, "Error : the value of %s at row %r is no number (-inf): it cannot be written."},
        {"too wide", 123456789.5, true, "Error : the value 123456789.500 of %s at row %r does not fit its 12 columns."},
    };
    const auto replaced = [](std::string text, const std::string& field, int row) {
        text.replace(text.find("%s"), 2, field);
        text.replace(text.find("%r"), 2, std::to_string(row));
        return text;
    };
    for (const WriterKind& w : textWriters()) {
        const bool fixed = std::string(w.name).find(".dat") != std::string::npos;
        const std::string field = std::string(w.name).rfind("user", 0) == 0 ? "field \"AU\"" : "field 1";
        for (const auto& v : values) {
            for (const int rows : {3, 20000}) {
                SCOPED_TRACE(std::string(w.name) + " " + v.what + " " + std::to_string(rows));
                const std::string path = temp.file(w.name);
                writeAll(path, "old\n");
                {
                    auto writer = w.make(path);
                    ASSERT_FALSE(writer->inError()) << writer->getError();
                    for (int row = 0; row < rows; ++row) {
                        writer->putDouble(row * 0.5);
                        writer->writeLine();
                    }
                    writer->putDouble(v.value);
                    writer->writeLine();
                    writer->putDouble(1.0);
                    writer->writeLine();
                    if (v.fixedOnly && !fixed) {
                        EXPECT_TRUE(writer->close()) << writer->getError();
                        continue;
                    }
                    EXPECT_FALSE(writer->close());
                    EXPECT_TRUE(writer->inError());
                    EXPECT_EQ(std::string(writer->getError()), replaced(v.error, field, rows + 1));
                }
                EXPECT_EQ(readAll(path), "old\n");
                for (const auto& entry : std::filesystem::directory_iterator(temp.dir()))
                    EXPECT_NE(entry.path().filename().string()[0], '.') << "temporary file left behind";
            }
        }
    }
}

// A folder or a read-only file in the target's place is refused when the
// writer is made, and left as it was.
TEST(FlatFileWriter, TargetThatCannotBeReplacedIsRefused)
{
    RecordingPrompts prompts;
    TempFolder temp;
    for (const WriterKind& w : textWriters()) {
        SCOPED_TRACE(w.name);
        const std::string folder = temp.file(std::string("folder-") + w.name);
        std::filesystem::create_directory(folder);
        const std::string locked = temp.file(std::string("locked-") + w.name);
        writeAll(locked, "kept\n");
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
        for (const auto& [path, reason] : {std::pair<std::string, std::string>{folder, "it is a folder"},
                                           {locked, "the file is read-only"}}) {
            auto writer = w.make(path);
            EXPECT_TRUE(writer->inError());
            EXPECT_EQ(std::string(writer->getError()),
                      "Error : unable to create this file.\nCannot create " + path + ": " + reason);
            writer->putDouble(1.0);
            writer->writeLine();
            EXPECT_FALSE(writer->close());
        }
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(readAll(locked), "kept\n");
    }
}

namespace {

// Both text readers over the same rows "ab,1": fixed-width columns 1-2 and
// 4, or the comma-delimited fields.
struct ReaderKind {
    const char* name;
    std::function<std::unique_ptr<FlatFileReader>(const std::string&)> make;
};

std::vector<ReaderKind> textReaders()
{
    static const long positions[] = {1, 4};
    static const long widths[] = {2, 1};
    return {
        {"fixed width", [](const std::string& p) { return std::make_unique<ColFileReader>(p.c_str(), positions, widths, 2); }},
        {"delimited", [](const std::string& p) { return std::make_unique<CsvFileReader>(p.c_str(), ','); }},
    };
}

// The rows of the file as "text=number" until readLine stops.
std::vector<std::string> rowsOf(FlatFileReader& reader)
{
    std::vector<std::string> rows;
    while (reader.readLine()) {
        const std::string text = reader.getString();
        rows.push_back(text + "=" + std::to_string(reader.getLong(-999)));
    }
    return rows;
}

} // namespace

// Every line end of every system ends a row, and nothing of it reaches the
// last field; a file cut short or holding damaged bytes reads without error
// up to where it ends.
TEST(FlatFileReader, LineEndsCutAndDamagedFiles)
{
    TempFolder temp;
    const std::vector<std::string> twoRows = {"ab=1", "cd=2"};
    const struct {
        const char* what;
        std::string content;
        std::vector<std::string> rows;
    } files[] = {
        {"LF", "ab,1\ncd,2\n", twoRows},
        {"CR LF", "ab,1\r\ncd,2\r\n", twoRows},
        {"CR", "ab,1\rcd,2\r", twoRows},
        {"CR CR LF", "ab,1\r\r\ncd,2\r\r\n", twoRows},
        // The first CR is the last byte of the reader's first 64 KB.
        {"CR CR LF across the read buffer", "ab,1" + std::string(65531, ' ') + "\r\r\ncd,2\n", twoRows},
        {"cut before its line end", "ab,1\ncd,2", twoRows},
        // Bytes that are not UTF-8 read as code page 1252 has them.
        {"damaged bytes", std::string("ab,1\n\xff\xfe,\x01\0z\n", 12), {"ab=1", "\xC3\xBF\xC3\xBE=-999"}},
    };
    for (const ReaderKind& r : textReaders()) {
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(r.name) + ", " + f.what);
            const std::string path = temp.file("rows.txt");
            writeAll(path, f.content);
            auto reader = r.make(path);
            EXPECT_EQ(rowsOf(*reader), f.rows);
            EXPECT_FALSE(reader->inError()) << reader->getError();
        }
    }
}

// A folder is no table, and a read that fails is no end of the table.
TEST(FlatFileReader, FolderAndReadErrorAreErrors)
{
    TempFolder temp;
    for (const ReaderKind& r : textReaders()) {
        SCOPED_TRACE(r.name);
        auto folder = r.make(temp.dir().string());
        EXPECT_TRUE(folder->inError());
        EXPECT_STREQ(folder->getError(), "Error : unable to open this file.");
        EXPECT_FALSE(folder->readLine());

        // The process's own memory file opens, but reading it from its start fails.
        auto failing = r.make("/proc/self/mem");
        ASSERT_FALSE(failing->inError()) << failing->getError();
        EXPECT_FALSE(failing->readLine());
        EXPECT_TRUE(failing->inError());
        EXPECT_STREQ(failing->getError(), "Error : unable to read this file.");
    }
}

// Numbers as other programs write them: an exponent with its sign (C's %e,
// numpy's savetxt, spreadsheet exports) and blanks around the field. Every
// text reader, in order or by name, reads each as its value, and a whole
// one as that integer, not as the digits before the exponent.
TEST(FlatFileReader, NumbersWithAnExponentOrBlanksAroundThem)
{
    const std::vector<NumberCase> cases = {
        {"2.29E+06", 2290000, false}, {"1.5e+10", 1.5e10, false}, {"5.0e+01", 50, false}, {"-4e-3", -0.004, false},
        {"1e+03", 1000, true},        {"-2E+02", -200, true},     {"7", 7, true},
    };
    TempFolder temp;
    const std::string path = temp.file("numbers.txt");
    std::string fixed = "n\n", delimited = "n\n";
    for (const auto& c : cases) {
        fixed += std::string("  ") + c.text + std::string(12 - std::string(c.text).size(), ' ') + "\n";
        delimited += std::string(" ") + c.text + " \n";
    }
    const long position = 1, width = 14;
    const char* names[] = {"n"};
    const struct {
        const char* name;
        const std::string& content;
        std::function<std::unique_ptr<FlatFileReader>()> make;
    } readers[] = {
        {"fixed width", fixed, [&] { return std::make_unique<ColFileReader>(path.c_str(), &position, &width, 1); }},
        {"delimited in order", delimited, [&] { return std::make_unique<CsvFileReader>(path.c_str(), ','); }},
        {"delimited by name", delimited,
         [&] { return std::make_unique<CsvFileReader>(path.c_str(), ',', names, 1); }},
    };
    for (const auto& r : readers) {
        writeAll(path, r.content);
        for (int pass = 0; pass < 2; ++pass) {
            auto reader = r.make();
            ASSERT_FALSE(reader->inError()) << reader->getError();
            // A reader in order takes the title line as a row.
            if (std::string(r.name) != "delimited by name") {
                ASSERT_TRUE(reader->readLine());
            }
            ExpectNumbersRead(*reader, cases, pass, r.name);
        }
    }
}
