// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileWriter.h"

#include "platform/SafeFileWriter.h"

#include <cctype>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

// Creates a data file as a copy of the template that has the same extension. create() picks the
// template from the folder kept in templatePath, so setTemplatePath() has to run before a create()
// that needs a copy. copy() then moves the bytes, and a create() that returns false has stored its
// reason through setError().
std::string FlatFileWriter::templatePath;

void FlatFileWriter::setTemplatePath(std::string folder)
{
    templatePath = std::move(folder);
}

void FlatFileWriter::setError(const std::string& text)
{
    m_error = true;
    m_errorText = text;
}

bool FlatFileWriter::create(std::string path, bool overwrite)
{
    // An existing file that is not to be overwritten counts as success at once, before the
    // extension or the template folder is checked.
    if (std::FILE* existing = std::fopen(path.c_str(), "rb")) {
        std::fclose(existing);
        if (!overwrite)
            return true;
    }
    // The extension of the file name only: a dot in a folder name is not one.
    const std::size_t slash = path.find_last_of("/\\");
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    // The last dot decides: "a.b.csv" gives ".csv" and so the source "template.csv".
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) {
        setError("No file extension.");
        return false;
    }
    if (templatePath.empty()) {
        setError("Unable to open template folder.");
        return false;
    }
    // The templates are named in lower case; "DATA.XLSX" is a workbook too.
    std::string extension = fileName.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string source = (std::filesystem::path(templatePath) / ("template" + extension)).string();
    if (copy(source.c_str(), path.c_str()))
        return true;
    setError("Unable to make template copy.");
    return false;
}

bool FlatFileWriter::copy(const char* source, const char* target)
{
    std::FILE* in = std::fopen(source, "rb");
    if (!in)
        return false;
    bool ok = true;
    try {
        platform::SafeFileWriter out{std::filesystem::path(target)};
        std::vector<char> buffer(1 << 16);
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
            out.stream().write(buffer.data(), static_cast<std::streamsize>(n));
        // fread returns 0 both at the end of the source and on a read error, so commit() is
        // reached only once ferror has ruled out the error.
        if (std::ferror(in))
            ok = false;
        else
            out.commit();
    } catch (const std::exception&) {
        ok = false;
    }
    std::fclose(in);
    return ok;
}
