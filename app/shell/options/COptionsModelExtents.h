// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <array>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;

// "Block Extents" of the sheet "Display Settings": the block model's origin
// and extents, and the visible part of the model as 1-based column, row and
// bench ranges. The page reads the block model when it is made and stores
// the visible ranges on OK; its changed mark tells the opening command to
// draw the blocks anew.
class COptionsModelExtents : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    COptionsModelExtents();

    void OnInitDialog() override;
    bool UpdateData(bool save = true) override;
    void OnOK() override;

    // Focus left a visible minimum or maximum of an axis: the values taken,
    // the edited one kept inside the model's range of that axis.
    void OnVisibleEdited(int axis, bool maximum);

    bool m_bChanged = false;
    // 1-based visible index ranges per axis (X columns, Y rows, Z benches).
    std::array<std::int32_t, 3> m_nVisibleMin{};
    std::array<std::int32_t, 3> m_nVisibleMax{};
    std::array<std::string, 3> m_strOrigin;
    std::array<std::string, 3> m_strMinimum;
    std::array<std::string, 3> m_strMaximum;

    std::array<QLineEdit*, 3> m_origin{};
    std::array<QLineEdit*, 3> m_minimum{};
    std::array<QLineEdit*, 3> m_maximum{};
    std::array<QLineEdit*, 3> m_visibleMin{};
    std::array<QLineEdit*, 3> m_visibleMax{};
    std::array<QLabel*, 2> m_benchLabels{};

private:
    // The model's 1-based index range of an axis.
    static void ModelRange(int axis, std::int32_t& low, std::int32_t& high);
    // Reads the visible edits; false (after the message) on text that is
    // no whole number.
    bool TakeVisible();
};
