// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A source table in memory, a scratch folder and prompts that record what
// they were shown.

#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/LoaderPrompts.h"

#include "columnview/GeoFlatEditor.h"

#include "flatfile/FlatFileReader.h"

#include <charconv>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace bindora_test {

// Rows of texts; "?" is a field that cannot be read, "!" one whose read
// fails the reader itself (inError) and throws, as a user flat file fails,
// "~" one whose read fails the reader and reads empty, as the Access reader
// fails, an empty text takes the default, and a text that is no number the
// default too, told as a user flat file tells them. A row of kReadFails
// alone is where reading the next row fails the reader (an I/O error).
class RowsReader : public FlatFileReader {
public:
    static constexpr const char* kReadFails = "!!";
    explicit RowsReader(std::vector<std::vector<std::string>> rows) : m_rows(std::move(rows)) {}
    bool readLine() override
    {
        m_column = 0;
        if (++m_row >= static_cast<long>(m_rows.size()))
            return false;
        if (m_rows[static_cast<std::size_t>(m_row)] == std::vector<std::string>{kReadFails}) {
            failReader();
            return false;
        }
        return true;
    }
    bool isDouble() override { return true; }
    double getDouble(double defaultValue) override
    {
        const std::string& text = next();
        noteNumberField(NumberField::Number);
        if (text.empty()) {
            noteNumberField(NumberField::Empty);
            return defaultValue;
        }
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
            noteNotNumber(text);
            return defaultValue;
        }
        return value;
    }
    bool isLong() override { return true; }
    long getLong(long defaultValue) override { return static_cast<long>(getDouble(static_cast<double>(defaultValue))); }
    const char* getString() override { return next().c_str(); }
    int countColumns() override { return 0; }
    void failReader() { setError("The table is gone."); }

private:
    const std::string& next()
    {
        const auto& row = m_rows.at(static_cast<std::size_t>(m_row));
        if (m_column < row.size() && (row[m_column] == "!" || row[m_column] == "~"))
            failReader();
        if (m_column < row.size() && row[m_column] == "~") {
            ++m_column;
            return m_empty;
        }
        if (m_column >= row.size() || row[m_column] == "?" || row[m_column] == "!") {
            ++m_column;
            throw std::runtime_error("Unable to read.");
        }
        return row[m_column++];
    }
    std::vector<std::vector<std::string>> m_rows;
    std::string m_empty;
    long m_row = -1;
    std::size_t m_column = 0;
};

inline std::string fileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One assay variable, "Au" in slot 0 with the default -1.
inline bindora::LoaderGeoDatabase& withSchema(bindora::LoaderGeoDatabase& loader)
{
    loader.setAssaysSchema({"Au"}, {-1}, {0});
    return loader;
}

class ScratchFolder {
public:
    ScratchFolder()
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("bindora-test-" + std::to_string(getpid()) + "-" + std::to_string(s_count++));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    static inline int s_count = 0;
};

class RecordingPrompts : public bindora::LoaderPrompts {
public:
    RecordingPrompts() : m_previous(installed()) { install(this); }
    ~RecordingPrompts() override { install(m_previous); }
    Answer message(const std::string& text, Icon icon, Buttons) override
    {
        texts.push_back(text);
        icons.push_back(icon);
        if (answers.empty())
            return Answer::Ok;
        const Answer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    std::vector<std::string> texts;
    std::vector<Icon> icons;
    std::vector<Answer> answers;

private:
    LoaderPrompts* m_previous;
};

// Prompts that answer the loader's dialogs with the test's scripts and keep
// what they were shown.
class ScriptedPrompts : public RecordingPrompts {
public:
    std::vector<std::string> selectHoles(const std::vector<std::string>& holes) override
    {
        offered.push_back(holes);
        return choose ? choose(holes) : holes;
    }
    bool progress(const std::string& title, const std::string& text) override
    {
        lines.push_back(title + "|" + text);
        return !stopAt.empty() && text == stopAt;
    }
    void showProgress(bool shown) override { progressShown = shown; }
    void closeProgress() override { progressShown = false; }
    bool borevaultOptions(bindora::ImportOptions& o, std::vector<std::string>& zones) override
    {
        offeredZones = zones;
        if (options)
            return options(o, zones);
        zones.clear();
        return true;
    }
    void noMatchedFields(const std::vector<std::string>& database, const std::vector<std::string>& wanted,
                         const std::vector<std::string>& unmatched) override
    {
        noMatch = {database, wanted, unmatched};
    }
    void finalLog(const std::string& log) override { finalLogs.push_back(log); }
    // The load's closing summary ("A total of ..."); empty when none was shown.
    std::string summary() const
    {
        for (const std::string& text : texts)
            if (text.rfind("A total of ", 0) == 0)
                return text;
        return {};
    }
    void importFlatFiles(bindora::FlatFileLoad& load) override
    {
        if (flatFiles)
            flatFiles(load);
    }
    void viewHoles(bindora::HoleTableView& view) override
    {
        if (views)
            views(view);
    }
    // The table as text: title, then one line a row with cells joined by "|".
    void showTable(GeoFlatEditor& table, long decimals) override
    {
        std::string text = table.title() + " (" + std::to_string(decimals) + ")\n";
        for (int row = 0; row < table.rowCount(); ++row) {
            for (int col = 0; col < table.columnCount(); ++col)
                text += (col ? "|" : "") + table.cellText(row, col);
            text += "\n";
        }
        tables.push_back(text);
    }

    std::function<std::vector<std::string>(const std::vector<std::string>&)> choose;
    std::function<bool(bindora::ImportOptions&, std::vector<std::string>&)> options;
    std::function<void(bindora::FlatFileLoad&)> flatFiles;
    std::function<void(bindora::HoleTableView&)> views;
    std::vector<std::vector<std::string>> offered;
    std::vector<std::string> offeredZones;
    std::vector<std::vector<std::string>> noMatch;
    std::vector<std::string> finalLogs;
    std::vector<std::string> lines;
    std::vector<std::string> tables;
    std::string stopAt; // the progress text at which the user presses Escape
    bool progressShown = false;
};

} // namespace bindora_test
