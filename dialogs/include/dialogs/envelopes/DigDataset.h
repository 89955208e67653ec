// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the fixed columns of a digitised-section dataset (".dig"): lines,
// items by 1-based start column and length, and the file sample with its
// column ruler that the layout dialog shows.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace dialtrix {

// The next line of the file into buffer, without its line end (LF, CR or
// CR LF, platform::readTextLine); characters beyond size - 1 are skipped
// and the rest of the buffer up to size - 1 is filled with blanks, so that
// every column up to size - 1 reads. 0 at the end of the file or on an
// error, else 1.
int ReadLine(char* buffer, int size, std::FILE* file);

// The item of length characters from the 1-based start column, converted as
// the C library converts (leading blanks skipped, stopping at the first
// character that does not fit; blanks give 0). A start below 1 or a length
// below 1 sets the error flag and gives 0 (an empty text). Columns beyond
// the end of the line read as blanks. Columns are bytes, or characters of
// UTF-8 text when characters is set (the lines of a UTF-8 file).
std::int32_t ReadInt(const std::string& line, std::int32_t start, std::int32_t length, bool* error,
                     bool characters = false);
std::int32_t ReadLong(const std::string& line, std::int32_t start, std::int32_t length, bool* error,
                      bool characters = false);
double ReadDouble(const std::string& line, std::int32_t start, std::int32_t length, bool* error,
                  bool characters = false);
std::string ReadString(const std::string& line, std::int32_t start, std::int32_t length, bool* error,
                       bool characters = false);

// Without what cannot be seen at its ends, as every name is trimmed.
std::string trim(const std::string& text);

// The two ruler lines, each cut to width and followed by CR LF.
std::string columnRuler(std::size_t width);
// Up to 100 lines of the file under the ruler, each followed by CR LF; the
// ruler is 50 columns wide when the first line is shorter than 5
// characters, else twice its length. Empty when the file cannot be opened.
std::string GetFileSample(const std::string& path);

} // namespace dialtrix
