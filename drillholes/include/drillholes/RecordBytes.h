// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Field access of the loader's fixed-size records. Records are written field
// by field in little-endian order, whatever the host, so a record file has the
// same bytes on every machine.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace bindora {

template <typename Bits>
void putBits(unsigned char* record, std::size_t offset, Bits bits)
{
    for (std::size_t i = 0; i < sizeof bits; ++i)
        record[offset + i] = static_cast<unsigned char>(bits >> (8 * i));
}

template <typename Bits>
Bits getBits(const unsigned char* record, std::size_t offset)
{
    Bits bits = 0;
    for (std::size_t i = 0; i < sizeof bits; ++i)
        bits |= static_cast<Bits>(record[offset + i]) << (8 * i);
    return bits;
}

inline void putInt32(unsigned char* record, std::size_t offset, int32_t value)
{
    putBits(record, offset, static_cast<uint32_t>(value));
}

inline int32_t getInt32(const unsigned char* record, std::size_t offset)
{
    return static_cast<int32_t>(getBits<uint32_t>(record, offset));
}

inline void putDouble(unsigned char* record, std::size_t offset, double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    putBits(record, offset, bits);
}

inline double getDouble(const unsigned char* record, std::size_t offset)
{
    const uint64_t bits = getBits<uint64_t>(record, offset);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Stores text in a field of width bytes, NUL-terminated; false when it had to
// be cut to fit. An empty text may come without data (a view of nothing):
// only its NULs are stored.
inline bool putText(unsigned char* record, std::size_t offset, std::size_t width, std::string_view text)
{
    const std::size_t length = text.size() < width ? text.size() : width - 1;
    std::memset(record + offset, 0, width);
    if (length > 0)
        std::memcpy(record + offset, text.data(), length);
    return length == text.size();
}

inline std::string getText(const unsigned char* record, std::size_t offset, std::size_t width)
{
    const auto* begin = reinterpret_cast<const char*>(record + offset);
    return std::string(begin, strnlen(begin, width));
}

// Hole names are stored and compared in upper case as the C locale has it:
// a to z alone, whatever locale the program runs in.
inline char upperCaseOf(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upperCase(std::string text)
{
    for (char& c : text)
        c = upperCaseOf(c);
    return text;
}

} // namespace bindora
