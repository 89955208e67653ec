// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ExportPrompts.h"

#include "project/CParamsRotation.h"

#include "columnview/GeoFlatEditor.h"
#include "flatfile/FlatFileWriter.h"
#include "flatfile/GeoUserFlatFile.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Answers what the exports, viewers, report and removal ask, as a test
// scripts it, and notes what they asked and showed. Installed while it lives.
class ScriptedExportPrompts : public ExportPrompts {
public:
    ScriptedExportPrompts() { ExportPrompts::SetOverride(this); }
    ~ScriptedExportPrompts() override { ExportPrompts::SetOverride(nullptr); }
    ScriptedExportPrompts(const ScriptedExportPrompts&) = delete;
    ScriptedExportPrompts& operator=(const ScriptedExportPrompts&) = delete;

    bool BlockWizard(BlockExportPages& pages) override
    {
        ++wizards;
        shownBlockPages = pages;
        if (editBlocks)
            editBlocks(pages);
        return finish;
    }
    bool CompositeSheet(CompositeExportPage& page) override
    {
        ++wizards;
        shownCompositePage = page;
        if (editComposites)
            editComposites(page);
        return finish;
    }
    bool ExportFile(GeoUserFlatFile& file, const std::string&, const std::string& title) override
    {
        fileTitles.push_back(title);
        openedOn.push_back(file.getFullPath());
        if (path.empty())
            return false;
        file.setFullPath(path);
        file.setFileType(fileType);
        // Every column chosen, as the column selector gives them.
        std::vector<GeoUserFlatFile::OutputField> fields;
        for (const GeoUserFlatFile::InputColumn& c : file.columns())
            fields.push_back({c.name, c.type, c.precision, c.length, c.position});
        file.setFields(fields);
        return true;
    }
    bool AskRotate() override
    {
        ++rotationQuestions;
        return rotate;
    }
    bool RotationDialog(CParamsRotation& rotation) override
    {
        if (editRotation)
            editRotation(rotation);
        return rotationOk;
    }
    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return yes;
    }
    void Message(const std::string& text) override { messages.push_back(text); }
    void ShowTable(GeoFlatEditor& table) override
    {
        ++tablesShown;
        tableTitle = table.title();
        tableRows.clear();
        for (int r = 0; r < table.rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < table.columnCount(); ++c)
                row.push_back(table.cellText(r, c));
            tableRows.push_back(row);
        }
    }
    std::string ReportFileName() override { return reportPath; }

    // Answers.
    bool finish = true;
    std::function<void(BlockExportPages&)> editBlocks;
    std::function<void(CompositeExportPage&)> editComposites;
    std::string path;
    long fileType = GeoUserFlatFile::TypeDelimited;
    bool rotate = false;
    bool rotationOk = true;
    std::function<void(CParamsRotation&)> editRotation;
    bool yes = false;
    std::string reportPath;

    // What was asked and shown.
    int wizards = 0;
    int rotationQuestions = 0;
    BlockExportPages shownBlockPages;
    CompositeExportPage shownCompositePage;
    std::vector<std::string> fileTitles;
    // The path each file dialog opened on.
    std::vector<std::string> openedOn;
    std::vector<std::string> questions;
    std::vector<std::string> messages;
    int tablesShown = 0;
    std::string tableTitle;
    std::vector<std::vector<std::string>> tableRows;
};

// The rows a writer receives, each cell as text ("%g" numbers, texts as
// they stand).
class RecordedRows : public FlatFileWriter {
public:
    void writeLine() override
    {
        rows.push_back(current);
        current.clear();
    }
    void putDouble(double value) override
    {
        char text[64];
        std::snprintf(text, sizeof text, "%g", value);
        current.emplace_back(text);
    }
    void putLong(long value) override { current.push_back(std::to_string(value)); }
    void putString(const char* text) override { current.emplace_back(text ? text : ""); }

    std::vector<std::string> current;
    std::vector<std::vector<std::string>> rows;
};

// An import's description over the columns an export wrote (its output
// fields), each column found by its name: a fixed-width file without titles.
inline std::function<void(GeoUserFlatFile&)> OverColumnsWritten(std::vector<GeoUserFlatFile::OutputField> fields)
{
    return [fields = std::move(fields)](GeoUserFlatFile& f) {
        f.setFileType(GeoUserFlatFile::TypeFixedWidth);
        f.setHeader(false);
        for (long i = 0; i < f.getColumnCount(); ++i)
            for (const GeoUserFlatFile::OutputField& field : fields)
                if (field.name == f.column(i)->name) {
                    f.column(i)->position = field.position;
                    f.column(i)->length = field.length;
                }
    };
}

inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Two names an export writes in one text column of a delimited or a
// fixed-width file, and why the export refuses them (none: it writes).
struct NamePairCase {
    const char* what;
    long type;
    std::string first, second;
    std::string reason;
};

// The pairs every column export refuses or writes, for names of a kind
// ("envelope") written in the text column titled title, 14 characters wide
// in a fixed-width file: the same name in code page 1252 and in UTF-8, and
// name beside itself with a blank after it, refused in each kind of file;
// name beside itself in capitals, written.
inline std::vector<NamePairCase> NamePairCases(const std::string& kind, const std::string& title,
                                               const std::string& name)
{
    const long delimited = GeoUserFlatFile::TypeDelimited, fixed = GeoUserFlatFile::TypeFixedWidth;
    const std::string zone = "Zon\xC3\xA9";
    const std::string bothZone = "Two " + kind + "s are named \"" + zone + "\", one of them in the bytes of code page "
                                 "1252, and a load could not tell them apart.";
    const std::string blank = "The " + kind + "s \"" + name + "\" and \"" + name + " \" would both be ";
    const std::string apart = ", and a load could not tell them apart.";
    std::string capitals = name;
    for (char& c : capitals)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {
        {"delimited, code page 1252 beside UTF-8", delimited, "Zon\xE9", zone, bothZone},
        {"fixed columns, code page 1252 beside UTF-8", fixed, "Zon\xE9", zone, bothZone},
        {"delimited, a blank after", delimited, name, name + " ", blank + "read back as \"" + name + "\"" + apart},
        {"fixed columns, a blank after", fixed, name, name + " ",
         blank + "written \"" + name + "\" in the field \"" + title + "\" (width 14)" + apart},
        {"delimited, in capitals", delimited, name, capitals, ""},
        {"fixed columns, in capitals", fixed, name, capitals, ""},
    };
}

// Runs an export (run) of a file of that type over an older file at
// target: it writes and tells nothing where there is no reason; else it
// tells error and the reason, once, and the older file stays.
inline void ExpectWrittenOrRefused(ScriptedExportPrompts& prompts, const std::filesystem::path& target, long type,
                                   const std::string& reason, const std::string& error,
                                   const std::function<void()>& run)
{
    const std::string old = "an older export\n";
    std::ofstream(target, std::ios::binary | std::ios::trunc) << old;
    prompts.path = target.string();
    prompts.fileType = type;
    prompts.messages.clear();
    run();
    if (reason.empty()) {
        EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
        EXPECT_NE(FileBytes(target), old);
        return;
    }
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0], error + "\n" + reason);
    EXPECT_EQ(FileBytes(target), old);
}
