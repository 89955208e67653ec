// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class GeoUserFlatFile;

// A fixed-width or delimited file cut into parts of whole lines, read in
// order, so that the rows of each part can be read on a thread of its own
// (GeoUserFlatFile::openForReadingText on a copy of the description) and
// taken in file order: the rows of the parts, one after the other, are the
// rows of the file. A part begins with the file's title line when it has
// one, so that every part is read as the file is.
//
// A file that cannot be cut so answers Unsuited, at the start or at any
// later part: another kind of file, a read that fails, a delimited file
// holding a double quote (a quoted field may hold a line end) or a title
// line ended by a lone carriage return. The caller then reads the file
// whole as before.
class FlatFileTextParts {
public:
    enum class Next { Part, End, Unsuited };

    FlatFileTextParts(GeoUserFlatFile& file, std::size_t partBytes);
    FlatFileTextParts(const FlatFileTextParts&) = delete;
    FlatFileTextParts& operator=(const FlatFileTextParts&) = delete;
    ~FlatFileTextParts();

    // The next part's text, and whether it begins at the file's start.
    Next next(std::string& text, bool& fileStart);
    // Whether the file begins with a UTF-8 byte-order mark, known once the
    // first part was taken: each part reads as UTF-8 as the whole file does
    // (GeoUserFlatFile::openForReadingText).
    bool marked() const { return m_marked; }

private:
    // Reads on into the text; false when the read fails.
    bool readMore(std::string& text);
    // The title line with its line end, from the first part; false when it
    // cannot begin a part.
    bool takeTitle(const std::string& first);

    std::FILE* m_file = nullptr;
    bool m_delimited = false;
    bool m_titleLine = false;
    bool m_titleKnown = false;
    bool m_titleUsable = false;
    std::string m_title;
    std::string m_carry; // bytes after the last whole line read so far
    std::size_t m_partBytes;
    bool m_first = true;
    bool m_marked = false;
    bool m_eof = false;
    bool m_unsuited = false;
};
