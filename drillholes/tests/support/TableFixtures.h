// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A source table in memory, a scratch folder and prompts that record what
// they were shown.

#include "drillholes/LoaderPrompts.h"

#include "flatfile/FlatFileReader.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace bindora_test {

// Rows of texts; "?" is a field that cannot be read, an empty text takes the
// default.
class RowsReader : public FlatFileReader {
public:
    explicit RowsReader(std::vector<std::vector<std::string>> rows) : m_rows(std::move(rows)) {}
    bool readLine() override
    {
        m_column = 0;
        return ++m_row < static_cast<long>(m_rows.size());
    }
    bool isDouble() override { return true; }
    double getDouble(double defaultValue) override
    {
        const std::string& text = next();
        if (text.empty())
            return defaultValue;
        double value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size())
            throw std::runtime_error("Unable to read double.");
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
        if (m_column >= row.size() || row[m_column] == "?") {
            ++m_column;
            throw std::runtime_error("Unable to read.");
        }
        return row[m_column++];
    }
    std::vector<std::vector<std::string>> m_rows;
    long m_row = -1;
    std::size_t m_column = 0;
};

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
    RecordingPrompts() { install(this); }
    ~RecordingPrompts() override { install(nullptr); }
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
};

} // namespace bindora_test
