// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// A cell's text in sixteen bytes: up to fifteen bytes of UTF-8 are kept in
// place (a viewer's numbers are fifteen characters wide), longer texts on the
// heap. The last byte tells which.
class CompactText {
public:
    CompactText() = default;
    CompactText(const CompactText& other) { assign(other.view()); }
    // Takes the other's text (its heap copy too), leaving it empty.
    CompactText(CompactText&& other) noexcept
    {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        std::memset(other.m_bytes, 0, sizeof m_bytes);
    }
    CompactText& operator=(const CompactText& other)
    {
        if (this != &other)
            assign(other.view());
        return *this;
    }
    ~CompactText() { release(); }

    void assign(std::string_view text);
    std::string_view view() const;
    bool empty() const { return view().empty(); }

private:
    static constexpr unsigned char kOnHeap = 0xFF;
    bool onHeap() const { return static_cast<unsigned char>(m_bytes[15]) == kOnHeap; }
    void release();

    alignas(8) char m_bytes[16] = {};
};
static_assert(sizeof(CompactText) == 16);
