// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace platform { class CArchive; }

// One colour bin: a variable (or block class) name, a half-open value range
// [low, high) and an RGB colour.
class ColorBin {
public:
    static constexpr int kNameSize = 64;

    ColorBin();
    ColorBin(const ColorBin& other);
    ColorBin& operator=(const ColorBin& other);

    // The variable name as UTF-8 (the buffer holds code page 1252 text).
    std::string GetVariableName() const;
    // Longer names are cut to the 63 bytes the buffer holds before its NUL.
    void SetVariableName(const std::string& name);
    bool IsInUse() const { return m_szVariable[0] != '\0'; }

    // The record of the project file; the gates read the loaded version of
    // the project settings.
    int Serialize(platform::CArchive& ar);

    // Stored as all 64 bytes as they stand; the name ends at the first NUL
    // or after the 64th byte (a stored name may fill the buffer).
    char m_szVariable[kNameSize];
    std::string m_strDescription;
    double m_dLow = 0.0;
    double m_dHigh = 0.0;
    std::int32_t m_nFlag = 1;
    std::uint8_t m_red = 0;
    std::uint8_t m_green = 0;
    std::uint8_t m_blue = 0;
};
