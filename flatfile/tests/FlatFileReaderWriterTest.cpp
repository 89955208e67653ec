// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileReader.h"
#include "flatfile/FlatFileWriter.h"
#include "flatfile/ColFileWriter.h"
#include "flatfile/CsvFileWriter.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using tabulix_test::FileSizeLimit;
using tabulix_test::readAll;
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

TEST(FlatFileWriter, FailedWriteSetsErrorAndLeavesNoFile)
{
    TempFolder temp;
    const long widths[] = {12};
    const long decimals[] = {3};
    const struct {
        const char* name;
        std::function<std::unique_ptr<FlatFileWriter>(const std::string&)> make;
    } writers[] = {
        {"out.dat", [&](const std::string& p) { return std::make_unique<ColFileWriter>(p.c_str(), widths, decimals, 1); }},
        {"out.csv", [&](const std::string& p) { return std::make_unique<CsvFileWriter>(p.c_str(), decimals, ',', 1); }},
    };
    for (const auto& w : writers) {
        const std::string path = temp.file(w.name);
        {
            FileSizeLimit limit(4096);
            auto writer = w.make(path);
            ASSERT_FALSE(writer->inError()) << w.name;
            for (int row = 0; row < 20000 && !writer->inError(); ++row) {
                writer->putDouble(row * 0.5);
                writer->writeLine();
            }
            EXPECT_TRUE(writer->inError()) << w.name;
            EXPECT_STREQ(writer->getError(), "Error : unable to write this file.") << w.name;
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << w.name;
    }
}
