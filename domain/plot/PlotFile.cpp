// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/PlotFile.h"

#include "platform/SafeFileWriter.h"

#include <filesystem>
#include <locale>
#include <stdexcept>

// Holds at most one plot file open at a time, through a writer that lasts from a successful open
// to the next close or abandon, and whose output counts only once close commits it.
PlotFile::PlotFile() = default;

PlotFile::~PlotFile() = default;

bool PlotFile::open(const std::string& path)
{
    // A plot still open from an earlier call is dropped here without a commit.
    abandon();
    m_error.clear();
    std::error_code ec;
    if (path.empty() || std::filesystem::is_directory(path, ec)) {
        m_error = "Cannot create the plot file " + path + (path.empty() ? ": no file name" : ": it is a folder");
        return false;
    }
    try {
        m_writer = std::make_unique<platform::SafeFileWriter>(path);
        // Drivers print doubles with <<, so a locale with a decimal comma would spoil the numbers
        // in the file.
        m_writer->stream().imbue(std::locale::classic());
    } catch (const std::exception& e) {
        m_writer.reset();
        m_error = e.what();
        return false;
    }
    return true;
}

std::ostream& PlotFile::stream()
{
    if (!m_writer)
        return m_null;
    return m_writer->stream();
}

bool PlotFile::close()
{
    // With nothing open there is nothing to commit, so a repeated close returns true.
    if (!m_writer)
        return true;
    try {
        m_writer->commit();
    } catch (const std::exception& e) {
        m_error = e.what();
        m_writer.reset();
        return false;
    }
    m_writer.reset();
    return true;
}

void PlotFile::abandon()
{
    m_writer.reset();
}
