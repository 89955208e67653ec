// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ColumnExport.h"

#include "model/ExportPrompts.h"

#include "objects/ColumnLayout.h"
#include "objects/DatasetFile.h"
#include "objects/DatasetLoad.h"

#include "columnview/GeoFlatEditor.h"
#include "flatfile/FlatFilePrompts.h"
#include "flatfile/GeoUserFlatFile.h"
#include "platform/TextBlanks.h"

#include <algorithm>
#include <cstdint>

#include <exception>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace columnexport {

bool PrepareFile(GeoUserFlatFile& file, const ExportColumns& columns, const std::string& extension,
                 const std::string& title)
{
    file.setFormat(2, 10, 10, 14, 0);
    file.setMembers(columns.names.data(), columns.types.data(), columns.defaults.data(),
                    static_cast<long>(columns.names.size()));
    return ExportPrompts::Current().ExportFile(file, extension, title);
}

std::string NamesALoadCouldNotTellApart(GeoUserFlatFile& file, const std::string& title,
                                        const std::vector<std::string>& names, const char* kind)
{
    const auto& fields = file.fields();
    const auto field = std::find_if(fields.begin(), fields.end(),
                                    [&title](const GeoUserFlatFile::OutputField& f) { return f.name == title; });
    if (field == fields.end())
        return {};
    const bool fixed = file.getFileType() == GeoUserFlatFile::TypeFixedWidth;
    const ColumnLayout column({title}, 1, static_cast<std::int32_t>(std::max(field->length, 0L)), 0);
    std::unordered_map<std::string, std::string> read;
    try {
        for (const std::string& name : names) {
            if (fixed) {
                RequireDistinctName(read, name, column, kind);
                continue;
            }
            std::string storage;
            RequireDistinctText(read, name, platform::trimmed(dataset::Utf8Text(name, storage)),
                                [](const std::string& text) { return "read back as \"" + text + "\""; }, kind);
        }
    } catch (const dataset::FieldError& refused) {
        return refused.what();
    }
    return {};
}

std::unique_ptr<GeoFlatEditor> MakeViewer(const std::string& title, const ExportColumns& columns)
{
    return std::make_unique<GeoFlatEditor>(title, columns.names.data(), columns.types.data(),
                                           static_cast<long>(columns.names.size()));
}

namespace {

// The file's rows, ended at the first row its writer refused (a number too
// wide for its column, a value that is no number): the rows after it would
// be read for nothing, and the file is not written.
class StopAtRefusal : public FlatFileWriter {
public:
    explicit StopAtRefusal(GeoUserFlatFile& file) : m_file(file) {}

    void writeLine() override
    {
        m_file.writeLine();
        if (m_file.inError())
            throw std::runtime_error(m_file.getError());
    }
    void putDouble(double value) override { m_file.putDouble(value); }
    void putLong(long value) override { m_file.putLong(value); }
    void putString(const char* text) override { m_file.putString(text); }

private:
    GeoUserFlatFile& m_file;
};

// The file's own error boxes held back while it is written: its failure
// comes back as the reason, which the command tells once, after its own
// words. The wait cursor and the questions go to the prompts installed
// before.
class HeldFileErrors : public FlatFilePrompts {
public:
    HeldFileErrors() : m_before(FlatFilePrompts::current()) { FlatFilePrompts::install(this); }
    ~HeldFileErrors() override { FlatFilePrompts::install(&m_before); }
    HeldFileErrors(const HeldFileErrors&) = delete;
    HeldFileErrors& operator=(const HeldFileErrors&) = delete;

    void showError(const std::string& text) override { m_held.push_back(text); }
    bool askYesNo(const std::string& text, const std::string& caption, Icon icon) override
    {
        return m_before.askYesNo(text, caption, icon);
    }
    void openDocument(const std::string& path) override { m_before.openDocument(path); }
    void beginWait() override { m_before.beginWait(); }
    void endWait() override { m_before.endWait(); }

    // The file's error, else the first error held.
    std::string Reason(const char* error) const
    {
        if (error && *error)
            return error;
        return m_held.empty() ? std::string() : m_held.front();
    }

private:
    FlatFilePrompts& m_before;
    std::vector<std::string> m_held;
};

} // namespace

int WriteFile(GeoUserFlatFile& file, const std::function<void(FlatFileWriter&)>& write, std::string* reason)
{
    HeldFileErrors held;
    const auto failed = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return 0;
    };
    if (!file.openForWriting())
        return failed(held.Reason(file.getError()));
    try {
        StopAtRefusal rows(file);
        write(rows);
    } catch (const std::exception& e) {
        // Rows cut short must not replace the old file.
        file.abandon();
        return failed(e.what());
    } catch (...) {
        file.abandon();
        return failed(held.Reason(nullptr));
    }
    if (!file.close())
        return failed(held.Reason(file.getError()));
    // Written, with what will not read back as it was given (texts cut to
    // their columns).
    const std::string notice = file.notice();
    if (!notice.empty())
        ExportPrompts::Current().Message(notice);
    return 1;
}

void ShowRows(GeoFlatEditor& table, const std::function<void(FlatFileWriter&)>& write, const std::string& failure)
{
    table.openForWriting();
    try {
        write(table);
    } catch (const std::exception& e) {
        ExportPrompts::Current().Message(failure + e.what());
        return;
    }
    ExportPrompts::Current().ShowTable(table);
}

} // namespace columnexport
