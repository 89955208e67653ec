// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/FixedLineCut.h"
#include "flatfile/StrayBytes.h"

#include "platform/TextReading.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The lines of a ".dig" dataset file as its fixed columns count them: a
// UTF-8 character is one column, as an editor pads it, and so is every byte
// that is part of none (Latin-1 and code page 1252 files from Windows, one
// byte a character). Each line is counted by what it holds, as every
// fixed-column reader counts it, so that a stray byte elsewhere in a UTF-8
// file moves no column of its lines. LF, CR and CR LF end a line alike
// (platform::readTextLine); a byte-order mark is no part of the first line;
// a line keeps its first 2047 columns, the rest is skipped. Each line is
// read in one encoding in its file (platform::TextReadingFile: a file that
// begins with a UTF-8 byte-order mark is UTF-8) and held whole in UTF-8, so
// that every text cut from it is UTF-8; what the lines held that a reader
// tells (a line read two ways, a stray byte beside UTF-8) is in strays().
class GeoDigEnvelopeLines {
public:
    static constexpr long kColumns = 2047;

    // A file just opened for reading, read from its start; it stays the
    // caller's.
    explicit GeoDigEnvelopeLines(std::FILE* file);

    // The next line without its line end; false at the end of the file and
    // on a read error.
    bool next(std::string& line);
    // The number of the line last read, from 1.
    long number() const { return m_number; }
    // The file could not be read to its end.
    bool failed() const;

    // The len columns from column pos (from 1) of a line read: fewer past
    // its end, none when pos is below 1 or len below 1.
    std::string_view field(std::string_view line, long pos, long len) const;
    // The file is UTF-16 (a spreadsheet's "Unicode Text"), which is read as
    // no text: its reader refuses it as such (platform::kUtf16Told).
    bool utf16() const { return m_utf16; }
    // What the lines read so far held of UTF-8, of stray bytes and of bytes
    // that read two ways, for the words a read ends with.
    const StrayBytes& strays() const { return m_strays; }

    // The line last read is the file's last, and no line end closes it: the
    // file may have been cut inside it.
    bool unended() const { return !m_ended; }
    // That last line stops before the end of the number columns its record
    // reads, and the file's other lines of its kind (those whose record
    // identifier, the integer in the columns idPos and idLen, is id) do not
    // show it whole: cut, by the rule every fixed-column reader applies
    // (FixedLineCut::LastLine). length and end receive where it stops and
    // where its columns end. False for a line that a line end closes.
    bool cutShort(std::vector<FixedLineCut::Column> columns, long idPos, long idLen, long id, long* length,
                  long* end);

private:
    // One line, its length in columns and whether a line end closed it,
    // read in the file as file has it; strays: the line's number, to note
    // what it held (0: a line read again, noted once already).
    bool read(std::string& line, long& length, bool& ended, platform::TextReadingFile& file, long number);

    std::FILE* m_file;
    long m_start = 0;
    bool m_utf16 = false;
    long m_number = 0;
    long m_length = 0;
    bool m_ended = true;
    platform::TextReadingFile m_reading;
    StrayBytes m_strays;
};
