// SPDX-License-Identifier: GPL-3.0-or-later
// The ".ply" reader, ASCII and binary of either byte order, in double
// precision like the text readers beside it.
#include "TextMeshReaders.h"

#include "platform/TextLine.h"

#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace textmesh {

namespace {

// Turns the bytes of a PLY file into triangles of nine doubles. The header is parsed first into an
// ordered list of elements and their properties, and that list then drives the walk through the
// body, which holds no markers of its own. A single cursor moves over the body, so even values
// nobody wants have to be read to reach the next one. Points and polygons are gathered apart, and
// polygons are checked against the points and cut into fans after the last element. The caller's
// list is replaced only when all of this has succeeded.
enum class Encoding { Ascii, Little, Big };

// A scalar type of the format, by its byte size and kind.
struct Scalar {
    int bytes = 0;
    bool isFloat = false;
    // Looked at only when isFloat is false; the float types carry true here without effect.
    bool isSigned = false;
};

// Maps a header type word to its size and kind, accepting either spelling of the pair; an unknown
// word leaves type as it was.
bool scalarNamed(std::string_view name, Scalar& type)
{
    struct Named {
        const char* a;
        const char* b;
        Scalar type;
    };
    static const Named kTypes[] = {
        {"char", "int8", {1, false, true}},     {"uchar", "uint8", {1, false, false}},
        {"short", "int16", {2, false, true}},   {"ushort", "uint16", {2, false, false}},
        {"int", "int32", {4, false, true}},     {"uint", "uint32", {4, false, false}},
        {"float", "float32", {4, true, true}},  {"double", "float64", {8, true, true}},
    };
    for (const Named& t : kTypes)
        if (name == t.a || name == t.b) {
            type = t.type;
            return true;
        }
    return false;
}

// For a plain property only item is filled; for a list, count is the type of the length written
// before the items.
struct Property {
    std::string name;
    bool isList = false;
    Scalar count; // of a list
    Scalar item;
};

// The order of properties is the order of the values in each record of the body, so it must stay
// as the header gave it.
struct Element {
    std::string name;
    std::uint64_t count = 0;
    std::vector<Property> properties;
};

// Values of the body one at a time, in the file's encoding.
class Body
{
public:
    Body(std::string_view bytes, Encoding encoding) : m_bytes(bytes), m_encoding(encoding) {}

    // Moves past one value and returns it as a double, which holds each integer type here exactly
    // since none exceeds 32 bits. False for a value cut off, malformed or not finite, even one of
    // a property that is passed over.
    bool read(const Scalar& type, double& value)
    {
        if (m_encoding == Encoding::Ascii)
            return readWord(type, value);
        // m_at never passes the end, so the subtraction cannot wrap; comparing what remains also
        // avoids an overflowing sum.
        if (m_bytes.size() - m_at < static_cast<std::size_t>(type.bytes))
            return false;
        std::uint64_t raw = 0;
        for (int k = 0; k < type.bytes; ++k) {
            // The k-th byte lands at its weight whatever the host's byte order: bytes 01 02 of a
            // ushort give 0x0201 = 513 in little-endian and 0x0102 = 258 in big-endian.
            const int shift = m_encoding == Encoding::Little ? 8 * k : 8 * (type.bytes - 1 - k);
            raw |= std::uint64_t{static_cast<unsigned char>(m_bytes[m_at + static_cast<std::size_t>(k)])} << shift;
        }
        m_at += static_cast<std::size_t>(type.bytes);
        if (type.isFloat)
            value = type.bytes == 4 ? static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(raw)))
                                    : std::bit_cast<double>(raw);
        else if (type.isSigned)
            value = static_cast<double>(static_cast<std::int64_t>(raw << (64 - 8 * type.bytes)) >> (64 - 8 * type.bytes));
        else
            value = static_cast<double>(raw);
        return std::isfinite(value);
    }

    // Bytes (or, in ASCII, characters) still to read: no count may ask for
    // more values than that.
    std::size_t left() const { return m_bytes.size() - m_at; }

private:
    // Line breaks count as blanks like any other, so a record may span several lines of an ASCII
    // body.
    bool readWord(const Scalar& type, double& value)
    {
        while (m_at < m_bytes.size() && std::isspace(static_cast<unsigned char>(m_bytes[m_at])))
            ++m_at;
        const std::size_t start = m_at;
        while (m_at < m_bytes.size() && !std::isspace(static_cast<unsigned char>(m_bytes[m_at])))
            ++m_at;
        // A word cut by the end of the file may be a number cut short.
        if (m_at == start || m_at == m_bytes.size())
            return false;
        std::string_view word = m_bytes.substr(start, m_at - start);
        // from_chars takes no leading plus sign, so it is dropped first.
        if (word.front() == '+')
            word.remove_prefix(1);
        const char* end = word.data() + word.size();
        const auto [ptr, ec] = std::from_chars(word.data(), end, value);
        if (ec != std::errc() || ptr != end || !std::isfinite(value))
            return false;
        // An integer type accepts 3.0 but refuses 3.5; list lengths and indices are therefore
        // whole before they are cast.
        return type.isFloat || value == std::floor(value);
    }

    std::string_view m_bytes;
    Encoding m_encoding;
    std::size_t m_at = 0;
};

// The whole word must be digits: from_chars into an unsigned type refuses a minus sign, and a
// count above 64 bits comes back as an error.
bool count(std::string_view word, std::uint64_t& value)
{
    const auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    return ec == std::errc() && ptr == word.data() + word.size();
}

// Reads the header up to "end_header"; body is what follows its line end
// (LF, CR or CR LF).
bool readHeader(std::string_view bytes, Encoding& encoding, std::vector<Element>& elements, std::string_view& body)
{
    std::size_t at = 0;
    bool first = true;
    bool format = false;
    while (at < bytes.size()) {
        std::string_view line;
        bool ended = false;
        if (!platform::readTextLine(bytes, at, line, &ended) || !ended)
            return false;
        std::vector<std::string_view> words;
        splitWords(line, words);
        // The magic word must stand alone on the very first line; this test precedes the skipping
        // of blank and comment lines, so neither may come before it.
        if (first) {
            if (words.size() != 1 || words[0] != "ply")
                return false;
            first = false;
            continue;
        }
        if (words.empty() || words[0] == "comment" || words[0] == "obj_info")
            continue;
        if (words[0] == "format") {
            if (words.size() != 3 || words[2] != "1.0")
                return false;
            if (words[1] == "ascii")
                encoding = Encoding::Ascii;
            else if (words[1] == "binary_little_endian")
                encoding = Encoding::Little;
            else if (words[1] == "binary_big_endian")
                encoding = Encoding::Big;
            else
                return false;
            format = true;
        } else if (words[0] == "element") {
            Element element;
            if (words.size() != 3 || !count(words[2], element.count))
                return false;
            element.name = std::string(words[1]);
            elements.push_back(element);
        } else if (words[0] == "property") {
            // A property belongs to the element declared last, so one that comes before any
            // element has no owner.
            if (elements.empty())
                return false;
            Property property;
            // Three words make a plain property, five a list. A list whose length has a float type
            // is refused, since the length later bounds a loop.
            if (words.size() == 3 && scalarNamed(words[1], property.item)) {
                property.name = std::string(words[2]);
            } else if (words.size() == 5 && words[1] == "list" && scalarNamed(words[2], property.count) &&
                       !property.count.isFloat && scalarNamed(words[3], property.item)) {
                property.isList = true;
                property.name = std::string(words[4]);
            } else {
                return false;
            }
            elements.back().properties.push_back(property);
        } else if (words[0] == "end_header" && words.size() == 1) {
            body = bytes.substr(at);
            // end_header without an earlier format line fails, because the encoding of the body
            // would be unknown.
            return format;
        } else {
            return false;
        }
    }
    return false;
}

} // namespace

bool readPly(std::string_view bytes, std::vector<Face>& faces)
{
    Encoding encoding = Encoding::Ascii;
    std::vector<Element> elements;
    std::string_view text;
    if (!readHeader(bytes, encoding, elements, text))
        return false;
    Body body(text, encoding);
    std::vector<std::array<double, 3>> points;
    std::vector<std::vector<std::size_t>> polygons;
    bool hasVertices = false;
    bool hasFaces = false;
    for (const Element& element : elements) {
        const bool isVertex = element.name == "vertex";
        const bool isFace = element.name == "face";
        // -1 marks a property not found. For elements other than vertex and face these stay -1, so
        // their values match no position below and are dropped.
        int xyz[3] = {-1, -1, -1};
        int indices = -1;
        for (std::size_t p = 0; p < element.properties.size(); ++p) {
            const Property& property = element.properties[p];
            for (int c = 0; c < 3; ++c)
                if (isVertex && !property.isList && property.name == std::string(1, static_cast<char>('x' + c)))
                    xyz[c] = static_cast<int>(p);
            if (isFace && property.isList && (property.name == "vertex_indices" || property.name == "vertex_index"))
                indices = static_cast<int>(p);
        }
        // A second vertex element would shift the numbering the face indices rely on, so it is
        // refused, as is one lacking a plain x, y or z.
        if (isVertex && (hasVertices || xyz[0] < 0 || xyz[1] < 0 || xyz[2] < 0))
            return false;
        if (isFace && (hasFaces || indices < 0))
            return false;
        hasVertices = hasVertices || isVertex;
        hasFaces = hasFaces || isFace;
        // Every value takes at least a byte: a count beyond the file is damage.
        if (!element.properties.empty() && element.count > body.left())
            return false;
        for (std::uint64_t n = 0; n < element.count; ++n) {
            std::array<double, 3> point{};
            std::vector<std::size_t> polygon;
            for (std::size_t p = 0; p < element.properties.size(); ++p) {
                const Property& property = element.properties[p];
                double value = 0;
                if (!property.isList) {
                    if (!body.read(property.item, value))
                        return false;
                    // x, y and z are placed by their position in the header, so they may come in
                    // any order and with other properties between them.
                    for (int c = 0; c < 3; ++c)
                        if (xyz[c] == static_cast<int>(p))
                            point[static_cast<std::size_t>(c)] = value;
                    continue;
                }
                double length = 0;
                // Checked before the loop so that a damaged length cannot start a huge one. A
                // length of 0 is accepted and gives an empty polygon.
                if (!body.read(property.count, length) || length < 0 || length > static_cast<double>(body.left()))
                    return false;
                for (std::size_t k = 0; k < static_cast<std::size_t>(length); ++k) {
                    if (!body.read(property.item, value))
                        return false;
                    if (static_cast<int>(p) == indices) {
                        // The sign is tested before the cast, because converting a negative double
                        // to an unsigned type is undefined.
                        if (property.item.isFloat || value < 0)
                            return false;
                        polygon.push_back(static_cast<std::size_t>(value));
                    }
                }
            }
            if (isVertex)
                points.push_back(point);
            else if (isFace)
                polygons.push_back(std::move(polygon));
        }
    }
    std::vector<Face> read;
    // Indices can only be checked here: the header may place the face element before the vertex
    // element, when no point is known yet.
    for (const std::vector<std::size_t>& polygon : polygons) {
        for (const std::size_t index : polygon)
            if (index >= points.size())
                return false;
        addFan(points, polygon, read);
    }
    // Reached only after every check, so a refused file leaves the caller's faces as they were.
    faces = std::move(read);
    return true;
}

} // namespace textmesh
