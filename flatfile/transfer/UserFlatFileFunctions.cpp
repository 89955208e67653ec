// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/UserFlatFileFunctions.h"

#include "flatfile/FlatFileDialogs.h"
#include "flatfile/FlatFileExport.h"
#include "flatfile/FlatFileImport.h"
#include "flatfile/GeoUserFlatFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Offers flat-file descriptions to callers in two families with C linkage. One works on a
// GeoUserFlatFile the caller holds: a factory builds or refills it, and the import and export
// functions run the file and column choices on it. The other takes no object and works on one
// static description: OpenToImport or OpenToExport fills it from text fragments and opens its
// file, and the line, get, put and close calls then act on that same object. This second family
// turns exceptions into a return value or an error byte, or drops them where the signature has
// neither.
const char* const kInternalError = "Internal error. If the problem persist, call Corvane Systems Inc.";
// All bits set, as Basic holds True: its bitwise Not of -1 gives 0, while Not of 1 would give -2,
// which still counts as true.
constexpr std::int16_t kTrue = -1;
constexpr std::int16_t kFalse = 0;

// The description of the Basic-style family, alive while the library is.
GeoUserFlatFile& libraryFile()
{
    static GeoUserFlatFile file;
    return file;
}

// Loads the joined fragments into the shared description, runs flow on it, then opens the file. A
// flow that returns false, as on a cancelled dialog, gives kFalse without a warning; bad arguments
// and exceptions show one.
template <typename Step>
std::int16_t openLibraryFile(const char* const* elements, std::int32_t count, Step flow, bool forWriting)
{
    try {
        if (!elements || count < 0) {
            FlatFileDialogs::current().showWarning(kInternalError);
            return kFalse;
        }
        std::string text;
        // The fragments are joined with nothing between them, so line breaks must be inside them.
        // A null element is skipped.
        for (std::int32_t i = 0; i < count; ++i)
            if (elements[i])
                text += elements[i];
        GeoUserFlatFile& file = libraryFile();
        file.setSerialMode(GEO_SERIAL_TAGGED);
        file.setStream(text);
        GeoUserFlatFile* pointer = &file;
        if (!flow(&pointer))
            return kFalse;
        // An earlier file is closed only once flow has succeeded; a cancelled choice returns
        // before this.
        file.close();
        return (forWriting ? file.openForWriting() : file.openForReading()) ? kTrue : kFalse;
    } catch (...) {
        FlatFileDialogs::current().showWarning(kInternalError);
        return kFalse;
    }
}

void setErrorByte(char* error, bool value)
{
    if (error)
        *error = value ? 1 : 0;
}

} // namespace

extern "C" {

// The object comes from new and belongs to the caller; nothing here deletes it.
GeoUserFlatFile* UserFlatFileFactory(const std::string* names, const long* types, const double* defaults, long count)
{
    auto* file = new GeoUserFlatFile();
    file->setMembers(names, types, defaults, count);
    return file;
}

// A null file gets a new object, so the caller must keep the returned pointer rather than the one
// passed in.
GeoUserFlatFile* UserFlatFileFactoryEx(GeoUserFlatFile* file, const std::string* names, const long* types,
                                       const double* defaults, long count)
{
    if (!file)
        return UserFlatFileFactory(names, types, defaults, count);
    file->setMembers(file, names, types, defaults, count);
    return file;
}

// The order matters: selectFile sets the file type that selectColumns switches on to pick its
// dialog. A cancelled file choice ends the && before any column dialog appears.
bool UserFlatFileImport(GeoUserFlatFile** file, std::string extension, std::string titleWord)
{
    if (!file || !*file)
        return false;
    return FlatFileImport::selectFile("Import " + titleWord, *file, extension)
           && FlatFileImport().selectColumns("Select columns to import", *file);
}

bool UserFlatFileExport(GeoUserFlatFile** file, std::string extension, std::string titleWord)
{
    if (!file || !*file)
        return false;
    return FlatFileExport::selectFile("Export " + titleWord, *file, extension)
           && FlatFileExport().selectColumns("Select columns to export", *file);
}

// Skips the file dialog: path and type come from the caller, and selectColumns returns false for a
// type it has no case for.
bool UserFlatFileImportSelect(GeoUserFlatFile** file, std::string fullPath, long fileType)
{
    if (!file || !*file)
        return false;
    (*file)->setFullPath(fullPath);
    (*file)->setFileType(fileType);
    return FlatFileImport().selectColumns("Select columns to import", *file);
}

bool UserFlatFileExportSelect(GeoUserFlatFile** file, std::string fullPath, long fileType)
{
    if (!file || !*file)
        return false;
    (*file)->setFullPath(fullPath);
    (*file)->setFileType(fileType);
    return FlatFileExport().selectColumns("Select columns to export", *file);
}

std::int16_t OpenToExport(const char* const* elements, std::int32_t count)
{
    return openLibraryFile(
        elements, count, [](GeoUserFlatFile** file) { return UserFlatFileExport(file, "", ""); }, true);
}

std::int16_t OpenToImport(const char* const* elements, std::int32_t count)
{
    return openLibraryFile(
        elements, count, [](GeoUserFlatFile** file) { return UserFlatFileImport(file, "", ""); }, false);
}

// A false from readLine and an exception both give 0, so the caller cannot tell them apart.
std::int16_t ReadLine()
{
    try {
        return libraryFile().readLine() ? kTrue : kFalse;
    } catch (...) {
        return kFalse;
    }
}

// The error byte, not the value, tells success: an exception returns 0.0, which may also be a real
// reading. A null error is allowed.
double GetDouble(char* error)
{
    setErrorByte(error, false);
    try {
        const double value = libraryFile().getDouble(-999.0);
        setErrorByte(error, libraryFile().inError());
        return value;
    } catch (...) {
        setErrorByte(error, true);
        return 0.0;
    }
}

std::int32_t GetLong(char* error)
{
    setErrorByte(error, false);
    try {
        const long value = libraryFile().getLong(-999);
        setErrorByte(error, libraryFile().inError());
        return static_cast<std::int32_t>(value);
    } catch (...) {
        setErrorByte(error, true);
        return 0;
    }
}

void GetString(char* buffer, std::int32_t capacity, char* error)
{
    try {
        const char* text = libraryFile().getString();
        // Keeps capacity - 1 from wrapping to a huge size when capacity is 0. One byte is held for
        // the terminator: "abcdef" into a capacity of 5 gives "abcd".
        if (buffer && capacity > 0) {
            const std::size_t length = std::min(std::strlen(text ? text : ""), static_cast<std::size_t>(capacity - 1));
            std::memcpy(buffer, text ? text : "", length);
            buffer[length] = '\0';
        }
        setErrorByte(error, libraryFile().inError());
    } catch (...) {
        setErrorByte(error, true);
    }
}

// There is no result or error byte here, so an exception is dropped rather than let out through
// the C interface.
void PutDouble(double value)
{
    try {
        libraryFile().putDouble(value);
    } catch (...) {
    }
}

void PutLong(std::int32_t value)
{
    try {
        libraryFile().putLong(value);
    } catch (...) {
    }
}

void PutString(const char* text)
{
    try {
        libraryFile().putString(text);
    } catch (...) {
    }
}

void WriteLine()
{
    try {
        libraryFile().writeLine();
    } catch (...) {
    }
}

void CloseFile()
{
    try {
        libraryFile().close();
    } catch (...) {
    }
}

// Cuts the description's text into one piece for the part before the column blocks and one for
// each block. Each piece is a malloc copy that the caller must release with free. Slots beyond the
// last piece are not written.
std::int16_t GetXmlStream(char** elements, std::int32_t count)
{
    try {
        if (!elements || count <= 0)
            return kFalse;
        const std::string text = libraryFile().getStream();
        // The element lines of the tagged form each stand on their own line.
        auto lineAt = [&text](const std::string& line, std::size_t from) {
            // A tag counts only when it fills a whole line, so the same characters within a longer
            // line, such as in a value, do not cut the text.
            for (std::size_t pos = text.find(line, from); pos != std::string::npos; pos = text.find(line, pos + 1))
                if ((pos == 0 || text[pos - 1] == '\n')
                    && (pos + line.size() == text.size() || text[pos + line.size()] == '\n'))
                    return pos;
            return std::string::npos;
        };
        const std::size_t begin = lineAt("<filename>", 0);
        const std::size_t end = lineAt("</GeoUserFlatFile>", 0);
        if (begin == std::string::npos || end == std::string::npos || end < begin)
            return kFalse;
        std::vector<std::size_t> cuts{begin};
        for (const char* block : {"<ColumnInputFormat>", "<ColumnOutputFormat>"})
            for (std::size_t pos = lineAt(block, begin); pos != std::string::npos && pos < end;
                 pos = lineAt(block, pos + 1))
                cuts.push_back(pos);
        // The input blocks were collected before the output blocks; sorting restores text order,
        // so that each piece ends where the next begins.
        std::sort(cuts.begin(), cuts.end());
        // Tested before the first allocation, so an array that is too short is left untouched.
        if (static_cast<std::int32_t>(cuts.size()) > count)
            return kFalse;
        // The end closes the last piece and leaves the closing tag out: cuts 40, 120 and end 260
        // give bytes 40 to 119 and 120 to 259.
        cuts.push_back(end);
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
            const std::string part = text.substr(cuts[i], cuts[i + 1] - cuts[i]);
            char* copy = static_cast<char*>(std::malloc(part.size() + 1));
            if (!copy)
                return kFalse;
            std::memcpy(copy, part.c_str(), part.size() + 1);
            elements[i] = copy;
        }
        return kTrue;
    } catch (...) {
        return kFalse;
    }
}

} // extern "C"
