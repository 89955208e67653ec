// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

class GeoUserFlatFile;

// The flat-file library's plain functions, exported under their C names.
extern "C" {

// The system's own family. The file is passed by the address of the
// caller's pointer; the functions use the object and never replace it.

// A new description of the columns; the caller deletes it.
GeoUserFlatFile* UserFlatFileFactory(const std::string* names, const long* types, const double* defaults, long count);
// The given file, its description kept when the columns are the same; a
// new one for a null file.
GeoUserFlatFile* UserFlatFileFactoryEx(GeoUserFlatFile* file, const std::string* names, const long* types,
                                       const double* defaults, long count);
// The file dialog titled "Import <titleWord>", then the column dialog of the
// chosen type; true when both were confirmed. A non-empty extension is
// offered beside the standard one of every type.
bool UserFlatFileImport(GeoUserFlatFile** file, std::string extension, std::string titleWord);
// The save dialog titled "Export <titleWord>", then the column selector.
bool UserFlatFileExport(GeoUserFlatFile** file, std::string extension, std::string titleWord);
// The given path and type, then only the column step.
bool UserFlatFileImportSelect(GeoUserFlatFile** file, std::string fullPath, long fileType);
bool UserFlatFileExportSelect(GeoUserFlatFile** file, std::string fullPath, long fileType);

// The family for Basic-style callers: one description that belongs to the
// library, exchanged as tagged text in an array of C strings. Results are
// Basic booleans: -1 true, 0 false; error bytes are 1 for an error.

// The description (its header and footer lines included) in count
// elements, joined in order; null elements are skipped.
std::int16_t OpenToExport(const char* const* elements, std::int32_t count);
std::int16_t OpenToImport(const char* const* elements, std::int32_t count);
std::int16_t ReadLine();
double GetDouble(char* error);
std::int32_t GetLong(char* error);
// The text of the current column, cut to fit capacity bytes with its zero.
void GetString(char* buffer, std::int32_t capacity, char* error);
void PutDouble(double value);
void PutLong(std::int32_t value);
void PutString(const char* text);
void WriteLine();
void CloseFile();
// The description after an open: element 0 the file's own part, then one
// element per input column and per output field. Each element receives a
// new string from malloc, which the caller frees. False, with nothing
// written, when the array is null or too short or the description is not
// in the tagged form.
std::int16_t GetXmlStream(char** elements, std::int32_t count);

} // extern "C"
