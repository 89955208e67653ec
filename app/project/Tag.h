// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace platform { class CArchive; }

// A named composite tag.
class Tag {
public:
    enum Kind : std::int32_t { kUnset = -1, kEnvelope = 0, kSeam = 1, kManual = 2 };

    Tag() = default;
    Tag(std::string name, std::int32_t kind) : m_strName(std::move(name)), m_nKind(kind) {}

    bool operator==(const Tag&) const = default;

    // Name, kind and the three reserved integers.
    int Serialize(platform::CArchive& ar);

    // The three integers after the kind are the selection flags of the
    // estimation, the classification and the export.
    bool SelectedForEstimation() const { return m_nReserved1 != 0; }
    bool SelectedForClassification() const { return m_nReserved2 != 0; }
    bool SelectedForExport() const { return m_nReserved3 != 0; }

    std::string m_strName;
    std::int32_t m_nKind = kUnset;
    std::int32_t m_nReserved1 = 0;
    std::int32_t m_nReserved2 = 0;
    std::int32_t m_nReserved3 = 0;
};
