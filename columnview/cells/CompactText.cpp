// SPDX-License-Identifier: GPL-3.0-or-later
#include "columnview/CompactText.h"

#include <cstring>

void CompactText::assign(std::string_view text)
{
    if (onHeap()) {
        // Reuse nothing: a cell's text is set once in the common case.
        release();
    }
    if (text.size() < sizeof m_bytes) {
        std::memset(m_bytes, 0, sizeof m_bytes);
        // An empty view may point nowhere, and memcpy takes no null source.
        if (!text.empty())
            std::memcpy(m_bytes, text.data(), text.size());
        return;
    }
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    const std::uint32_t size = static_cast<std::uint32_t>(text.size());
    std::memcpy(m_bytes, &copy, sizeof copy);
    std::memcpy(m_bytes + 8, &size, sizeof size);
    m_bytes[15] = static_cast<char>(kOnHeap);
}

std::string_view CompactText::view() const
{
    if (!onHeap())
        return std::string_view(m_bytes, std::strlen(m_bytes));
    char* data = nullptr;
    std::uint32_t size = 0;
    std::memcpy(&data, m_bytes, sizeof data);
    std::memcpy(&size, m_bytes + 8, sizeof size);
    return std::string_view(data, size);
}

void CompactText::release()
{
    if (onHeap()) {
        char* data = nullptr;
        std::memcpy(&data, m_bytes, sizeof data);
        delete[] data;
    }
    std::memset(m_bytes, 0, sizeof m_bytes);
}
