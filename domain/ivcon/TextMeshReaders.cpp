// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextMeshReaders.h"

#include "platform/TextLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace textmesh {

namespace {

// The text split into lines (LF, CR or CR LF), each split into blank-separated
// words.
class Lines
{
public:
    explicit Lines(std::string_view text)
        : m_text(text)
    {
    }

    // The words of the next line; false at the end of the text.
    bool next(std::vector<std::string_view>& words)
    {
        // The words are views into the text given to the constructor, not copies: the text must
        // outlive them, and the next call replaces them.
        std::string_view line;
        if (!platform::readTextLine(m_text, m_position, line))
            return false;
        splitWords(line, words);
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_position = 0;
};

// A finite number in the C notation, the whole word.
bool number(std::string_view word, double& value)
{
    // from_chars refuses a leading plus sign, so it is removed; a lone "+" becomes empty and
    // fails. The isfinite test is needed because from_chars also reads "inf" and "nan".
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// The whole word must be consumed, so "3.0" is refused, as is a value that overflows 64 bits.
bool integer(std::string_view word, std::int64_t& value)
{
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// first is the position of x: 0 on an OFF vertex line, 1 after a "v" or "vertex" keyword. Words
// after z are not looked at. On failure p may be partly filled, so callers must drop it.
bool point(const std::vector<std::string_view>& words, std::size_t first, std::array<double, 3>& p)
{
    if (words.size() < first + 3)
        return false;
    for (std::size_t k = 0; k < 3; ++k)
        if (!number(words[first + k], p[k]))
            return false;
    return true;
}

// Only the word is lowered, so keyword must be given in lower case: "SOLID" matches "solid".
bool sameWord(std::string_view word, const char* keyword)
{
    const std::size_t n = std::strlen(keyword);
    if (word.size() != n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != keyword[i])
            return false;
    return true;
}

// Lines that hold nothing but a comment or blanks.
bool isEmpty(const std::vector<std::string_view>& words)
{
    // front() on the first word needs it to hold a character, which splitWords ensures by storing
    // no empty word.
    return words.empty() || words.front().front() == '#';
}

} // namespace

void splitWords(std::string_view line, std::vector<std::string_view>& words)
{
    words.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        // The cast to unsigned char is required: isspace is undefined for the negative values a
        // plain char may hold.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // Blanks at the end of the line leave i equal to start, and no empty word is stored.
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
}

void addFan(const std::vector<std::array<double, 3>>& points, const std::vector<std::size_t>& polygon,
            std::vector<Face>& out)
{
    // A polygon of n corners gives n - 2 triangles sharing corner 0: corners 0 1 2 3 give (0, 1,
    // 2) and (0, 2, 3). Writing the bound as k + 1 < size keeps an empty polygon from wrapping
    // below zero. Indices are not checked here; callers do that first.
    for (std::size_t k = 1; k + 1 < polygon.size(); ++k) {
        Face f{};
        const std::size_t corners[3] = {polygon[0], polygon[k], polygon[k + 1]};
        for (int c = 0; c < 3; ++c)
            std::copy(points[corners[c]].begin(), points[corners[c]].end(), f.begin() + 3 * c);
        out.push_back(f);
    }
}

bool readOff(std::string_view text, std::vector<Face>& faces)
{
    Lines lines(text);
    std::vector<std::string_view> words;
    // Refills words with the next line that is neither blank nor a comment; words is shared with
    // the code below, so each call discards the previous line.
    const auto nextUseful = [&]() {
        while (lines.next(words))
            if (!isEmpty(words))
                return true;
        return false;
    };
    if (!nextUseful())
        return false;
    // The keyword: OFF with the optional prefixes for texture (ST), colour
    // (C) and normals (N), whose extra numbers on the vertex lines are
    // skipped. Other dimensions are not ours.
    std::string_view keyword = words.front();
    // Each prefix is tried once, in this order, and only if at least three characters remain after
    // it: "STCNOFF" loses ST, then C, then N and ends as "OFF", while "NCOFF" ends as "COFF" and
    // is refused.
    for (const char* prefix : {"ST", "C", "N"})
        if (keyword.size() > std::strlen(prefix) + 2 && keyword.substr(0, std::strlen(prefix)) == prefix)
            keyword.remove_prefix(std::strlen(prefix));
    if (keyword != "OFF")
        return false;
    // The counts may follow the keyword on its own line.
    words.erase(words.begin());
    if (words.empty() && !nextUseful())
        return false;
    std::int64_t vertexCount = 0, faceCount = 0;
    // Two counts are enough; a third word, if there is one, is not read.
    if (words.size() < 2 || !integer(words[0], vertexCount) || !integer(words[1], faceCount) || vertexCount < 0 ||
        faceCount < 0)
        return false;

    // Counts beyond what the text can hold are damage; reserve no more than it can.
    const std::int64_t mostLines = static_cast<std::int64_t>(text.size() / 2) + 1;
    std::vector<std::array<double, 3>> points;
    points.reserve(static_cast<std::size_t>(std::min(vertexCount, mostLines)));
    for (std::int64_t v = 0; v < vertexCount; ++v) {
        std::array<double, 3> p{};
        if (!nextUseful() || !point(words, 0, p))
            return false;
        points.push_back(p);
    }
    std::vector<Face> read;
    read.reserve(static_cast<std::size_t>(std::min(faceCount, mostLines)));
    std::vector<std::size_t> polygon;
    for (std::int64_t f = 0; f < faceCount; ++f) {
        std::int64_t corners = 0;
        // The line must hold at least as many indices as it announces; words beyond them are
        // ignored, so "3 0 1 2 255 0 0" is a triangle with three extra numbers.
        if (!nextUseful() || !integer(words[0], corners) || corners < 0 ||
            corners > static_cast<std::int64_t>(words.size()) - 1)
            return false;
        polygon.clear();
        for (std::int64_t k = 1; k <= corners; ++k) {
            std::int64_t index = 0;
            // All vertices are already read at this point, so an index can be checked at once
            // against the final list.
            if (!integer(words[static_cast<std::size_t>(k)], index) || index < 0 ||
                index >= static_cast<std::int64_t>(points.size()))
                return false;
            polygon.push_back(static_cast<std::size_t>(index));
        }
        addFan(points, polygon, read);  // points and segments give no triangle
    }
    faces = std::move(read);
    return true;
}

bool readObj(std::string_view text, std::vector<Face>& faces)
{
    Lines lines(text);
    std::vector<std::string_view> words;
    std::vector<std::array<double, 3>> points;
    // Faces as written, resolved once every vertex is known.
    std::vector<std::vector<std::int64_t>> polygons;
    while (lines.next(words)) {
        if (isEmpty(words))
            continue;
        if (words.front() == "v") {
            std::array<double, 3> p{};
            if (!point(words, 1, p))
                return false;
            points.push_back(p);
        } else if (words.front() == "f") {
            // The keyword and at least three corners; a shorter face refuses the whole file.
            if (words.size() < 4)
                return false;
            std::vector<std::int64_t> polygon;
            for (std::size_t k = 1; k < words.size(); ++k) {
                std::string_view word = words[k];
                // Keeps what precedes the first slash: "3/5/7" and "3//7" both give 3, and a word
                // without a slash stays whole.
                word = word.substr(0, word.find('/'));
                std::int64_t index = 0;
                if (!integer(word, index) || index == 0)
                    return false;
                // Negative indices count back from the last vertex read.
                if (index < 0)
                    index += static_cast<std::int64_t>(points.size()) + 1;
                if (index < 1)
                    return false;
                polygon.push_back(index - 1);
            }
            polygons.push_back(std::move(polygon));
        }
    }
    std::vector<Face> read;
    std::vector<std::size_t> polygon;
    for (const auto& written : polygons) {
        polygon.clear();
        for (std::int64_t index : written) {
            // A positive index may name a vertex that comes later in the file, so its upper limit
            // is tested only now.
            if (index >= static_cast<std::int64_t>(points.size()))
                return false;
            polygon.push_back(static_cast<std::size_t>(index));
        }
        addFan(points, polygon, read);
    }
    // Vertices without faces still count as a mesh and succeed with an empty list.
    if (read.empty() && points.empty())
        return false;  // nothing of a mesh in it
    faces = std::move(read);
    return true;
}

// A state machine taking one line per step: each state names the block the reader is in, and a
// line that does not fit refuses the file. Blank lines are skipped, but a "#" line gets no special
// treatment. Keywords match in any letter case.
bool readAsciiStl(std::string_view text, std::vector<Face>& faces)
{
    Lines lines(text);
    std::vector<std::string_view> words;
    std::vector<Face> read;
    std::vector<std::array<double, 3>> loop;
    std::vector<std::size_t> polygon;
    enum class State { Outside, Solid, Facet, Loop, LoopDone } state = State::Outside;
    bool solids = false;
    while (lines.next(words)) {
        if (words.empty())
            continue;
        const std::string_view word = words.front();
        switch (state) {
        case State::Outside:
            // The name runs to the end of the line, whatever it holds.
            if (!sameWord(word, "solid"))
                return false;
            state = State::Solid;
            solids = true;
            break;
        case State::Solid:
            if (sameWord(word, "endsolid")) {
                state = State::Outside;
            } else if (sameWord(word, "facet")) {
                // The rest of the line, where the normal is written, is neither read nor checked.
                state = State::Facet;
            } else {
                return false;
            }
            break;
        case State::Facet:
            if (words.size() != 2 || !sameWord(word, "outer") || !sameWord(words[1], "loop"))
                return false;
            // The corner list is reused from facet to facet and must be emptied, or the previous
            // corners would join this loop.
            loop.clear();
            state = State::Loop;
            break;
        case State::Loop:
            if (sameWord(word, "vertex")) {
                std::array<double, 3> p{};
                if (words.size() != 4 || !point(words, 1, p))
                    return false;
                loop.push_back(p);
            } else if (sameWord(word, "endloop") && loop.size() >= 3) {
                // The loop holds its own corners, so the indices are simply 0, 1, 2...; four
                // vertices give two triangles.
                polygon.resize(loop.size());
                for (std::size_t k = 0; k < loop.size(); ++k)
                    polygon[k] = k;
                addFan(loop, polygon, read);
                state = State::LoopDone;
            } else {
                return false;
            }
            break;
        case State::LoopDone:
            // Only "endfacet" may follow, so a facet holds exactly one loop.
            if (!sameWord(word, "endfacet"))
                return false;
            state = State::Solid;
            break;
        }
    }
    // A text that stops inside a solid was cut short.
    if (!solids || state != State::Outside)
        return false;
    faces = std::move(read);
    return true;
}

// Decides by size alone and never looks at the header's words, since a binary header may itself
// begin with "solid".
bool isBinaryStl(std::string_view bytes)
{
    if (bytes.size() < 84)
        return false;
    std::uint32_t count = 0;
    // The count is little-endian at bytes 80 to 83, so it is built from the highest byte down: 2C
    // 01 00 00 gives 300.
    for (int k = 3; k >= 0; --k)
        count = (count << 8) | static_cast<unsigned char>(bytes[80 + static_cast<std::size_t>(k)]);
    // 300 triangles need 84 + 15000 = 15084 bytes. The product is taken in 64 bits because 50
    // times a large 32-bit count would wrap and could match a wrong size.
    return 84 + 50 * static_cast<std::uint64_t>(count) == bytes.size();
}

} // namespace textmesh
