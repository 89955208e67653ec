// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/TextLine.h"

namespace platform {

namespace {

// Reads text a line at a time from a stream buffer, a C file or a string view, taking LF, CR, CR
// LF and CR CR LF each as one line end. The first two share readLine through small source classes;
// the view overload applies the same rules by position and copies nothing. getTextLine turns the
// result into stream state.
constexpr int kEnd = -1;

class BufferSource {
public:
    explicit BufferSource(std::streambuf& in) : m_in(in) {}
    int get()
    {
        const auto c = m_in.sbumpc();
        // The conversion keeps byte 0xFF apart from the end of input.
        return c == std::char_traits<char>::eof() ? kEnd : std::char_traits<char>::to_int_type(static_cast<char>(c));
    }
    int peek()
    {
        const auto c = m_in.sgetc();
        return c == std::char_traits<char>::eof() ? kEnd : std::char_traits<char>::to_int_type(static_cast<char>(c));
    }
    void putBack(int) { m_in.sungetc(); }

private:
    std::streambuf& m_in;
};

class FileSource {
public:
    explicit FileSource(std::FILE* file) : m_file(file) {}
    // A character at a time without taking the stream's lock each time.
    int get()
    {
        const int c = getc_unlocked(m_file);
        return c == EOF ? kEnd : c;
    }
    int peek()
    {
        const int c = getc_unlocked(m_file);
        if (c == EOF)
            return kEnd;
        std::ungetc(c, m_file);
        return c;
    }
    // The C library takes back more than one character read (the
    // character peeked at is back already).
    void putBack(int c) { std::ungetc(c, m_file); }

private:
    std::FILE* m_file;
};

template <class Source>
bool readLine(Source& in, std::string& line, bool* ended, std::size_t keep)
{
    line.clear();
    int c = in.get();
    if (c == kEnd) {
        if (ended)
            *ended = false;
        return false;
    }
    while (c != kEnd && c != '\n' && c != '\r') {
        // Characters past keep are read but dropped, so the next call still starts at the next
        // line: with keep 4, "abcdef" gives "abcd".
        if (line.size() < keep)
            line.push_back(static_cast<char>(c));
        c = in.get();
    }
    if (c == '\r') {
        // CR LF is one line end, and so is CR CR LF; a CR followed by
        // anything else ends its line alone.
        const int next = in.peek();
        if (next == '\n') {
            in.get();
        } else if (next == '\r') {
            in.get();
            if (in.peek() == '\n')
                in.get();
            else
                in.putBack('\r');
        }
    }
    // c still holds what stopped the loop, so a last line without a line end reports false.
    if (ended)
        *ended = c != kEnd;
    return true;
}

} // namespace

bool readTextLine(std::streambuf& in, std::string& line, bool* ended, std::size_t keep)
{
    BufferSource source(in);
    return readLine(source, line, ended, keep);
}

bool readTextLine(std::FILE* file, std::string& line, bool* ended, std::size_t keep)
{
    if (!file) {
        line.clear();
        return false;
    }
    FileSource source(file);
    // A read error gives false even when line already holds some text.
    return readLine(source, line, ended, keep) && std::ferror(file) == 0;
}

bool readTextLine(std::string_view text, std::size_t& at, std::string_view& line, bool* ended)
{
    if (at >= text.size()) {
        line = {};
        if (ended)
            *ended = false;
        return false;
    }
    std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
        end = text.size();
    line = text.substr(at, end - at);
    at = end;
    // Must be set before at moves past the line end, which may bring it to the end of the text.
    if (ended)
        *ended = at < text.size();
    if (at < text.size() && text[at++] == '\r') {
        if (text.substr(at, 1) == "\n")
            at += 1;
        else if (text.substr(at, 2) == "\r\n")
            at += 2;
    }
    return true;
}

std::istream& getTextLine(std::istream& in, std::string& line)
{
    // The true keeps leading blanks, which the sentry would otherwise skip.
    const std::istream::sentry ready(in, true);
    if (!ready || !in.rdbuf()) {
        line.clear();
        in.setstate(std::ios::failbit);
        return in;
    }
    bool ended = false;
    // With nothing read, failbit ends a caller's loop; an unended last line sets eofbit alone, so
    // the loop still handles it.
    if (!readTextLine(*in.rdbuf(), line, &ended))
        in.setstate(std::ios::eofbit | std::ios::failbit);
    else if (!ended)
        in.setstate(std::ios::eofbit);
    return in;
}

} // namespace platform
