// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Builds the expected bytes of a stored record item by item, little-endian,
// straight from the format's description (independent of the archive code).
class ByteFixture {
public:
    ByteFixture& u8(std::uint8_t v) { m_bytes.push_back(static_cast<char>(v)); return *this; }
    ByteFixture& i32(std::int32_t v) { return le(static_cast<std::uint32_t>(v), 4); }
    ByteFixture& f32(float v)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return le(bits, 4);
    }
    ByteFixture& f64(double v)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, 8);
        return le(bits, 8);
    }
    // A string of fewer than 255 single-byte characters: length byte, text.
    ByteFixture& str(const std::string& cp1252)
    {
        u8(static_cast<std::uint8_t>(cp1252.size()));
        m_bytes += cp1252;
        return *this;
    }
    ByteFixture& raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    // A fixed buffer: the text, then NUL bytes up to size.
    ByteFixture& fixed(const std::string& text, std::size_t size)
    {
        std::string b = text;
        b.resize(size, '\0');
        m_bytes += b;
        return *this;
    }

    const std::string& bytes() const { return m_bytes; }

private:
    ByteFixture& le(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            m_bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }

    std::string m_bytes;
};

// Hex text ("00 f0 3f") to bytes, for small literal fixtures.
inline std::string fromHex(const std::string& hex)
{
    std::string out;
    int nibbles = 0, value = 0;
    for (char c : hex) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0)
            continue;
        value = value * 16 + d;
        if (++nibbles == 2) {
            out.push_back(static_cast<char>(value));
            nibbles = value = 0;
        }
    }
    return out;
}
