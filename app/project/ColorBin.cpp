// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/ColorBin.h"

#include "project/CProjectSettings.h"

#include "platform/CArchive.h"
#include "platform/CodePage1252.h"

#include <cstring>

namespace {
// Holds a colour bin's name in a fixed 64-byte code page 1252 buffer, converts it to and from
// UTF-8, and archives the bin. Reading takes the file version from the process-wide project
// settings, which must be set first; fields that an older file lacks keep their values.
constexpr std::int32_t kVersionDescriptions = 532;
constexpr std::int32_t kVersionFlags = 1078;
} // namespace

ColorBin::ColorBin()
{
    std::memset(m_szVariable, 0, sizeof m_szVariable);
}

// The default constructor runs first to zero the buffer, since the assignment copies the name only
// and would leave the bytes behind it uninitialised.
ColorBin::ColorBin(const ColorBin& other) : ColorBin()
{
    *this = other;
}

ColorBin& ColorBin::operator=(const ColorBin& other)
{
    // Copying a buffer onto itself with memcpy is undefined.
    if (this == &other)
        return *this;
    // The name is copied as a C string; the bytes after its NUL stay.
    const std::size_t len = strnlen(other.m_szVariable, kNameSize);
    std::memcpy(m_szVariable, other.m_szVariable, len);
    // A name of 64 bytes fills the buffer and leaves no room for a NUL.
    if (len < kNameSize)
        m_szVariable[len] = '\0';
    m_strDescription = other.m_strDescription;
    m_dLow = other.m_dLow;
    m_dHigh = other.m_dHigh;
    m_nFlag = other.m_nFlag;
    m_red = other.m_red;
    m_green = other.m_green;
    m_blue = other.m_blue;
    return *this;
}

std::string ColorBin::GetVariableName() const
{
    return platform::cp1252ToUtf8(std::string_view(m_szVariable, strnlen(m_szVariable, kNameSize)));
}

void ColorBin::SetVariableName(const std::string& name)
{
    std::string bytes = platform::utf8ToCp1252(name);
    // The cut counts converted bytes, one per character, so it cannot split a character.
    if (bytes.size() > kNameSize - 1)
        bytes.resize(kNameSize - 1);
    // Clears the old name's tail, which would otherwise be saved, and provides the closing NUL.
    std::memset(m_szVariable, 0, sizeof m_szVariable);
    std::memcpy(m_szVariable, bytes.data(), bytes.size());
}

int ColorBin::Serialize(platform::CArchive& ar)
{
    if (ar.IsLoading()) {
        const std::int32_t version = theProjectSettings().m_nFileVersion;
        // All 64 bytes are kept, so that the record saves back unchanged; a
        // name without NUL is read as 64 characters, never past the buffer.
        ar.Read(m_szVariable, sizeof m_szVariable);
        ar >> m_dLow >> m_dHigh >> m_red >> m_green >> m_blue;
        if (version >= kVersionDescriptions)
            ar >> m_strDescription;
        if (version >= kVersionFlags)
            ar >> m_nFlag;
    } else {
        ar.Write(m_szVariable, sizeof m_szVariable);
        ar << m_dLow << m_dHigh << m_red << m_green << m_blue;
        ar << m_strDescription;
        ar << m_nFlag;
    }
    return 1;
}
