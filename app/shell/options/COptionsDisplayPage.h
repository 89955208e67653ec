// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <array>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

// "Display" of the sheet "Display Settings": which kinds of objects the 3-D
// view shows, how blocks are drawn, and whether a block query shows every
// seam's data. The page reads the view and project settings itself when it
// is made and writes them back on OK.
class COptionsDisplayPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    // The check boxes in their order on the page.
    enum Check { Blocks, Composites, Cones, Envelopes, Figures, Surfaces, Dxf, AxisIcon, FullBlockQuery, kChecks };
    // The radio buttons in tab order; the view settings store the block
    // display mode as the page value plus 1.
    enum Mode { Marker, Shaded, Wireframe, PolygonXY, PolygonXZ, PolygonYZ, kModes };

    COptionsDisplayPage();

    void OnInitDialog() override;
    bool UpdateData(bool save = true) override;
    void OnOK() override;

    std::array<std::int32_t, kChecks> m_checks{};
    std::int32_t m_nBlockMode = 0;

    std::array<QCheckBox*, kChecks> m_checkBoxes{};
    std::array<QRadioButton*, kModes> m_modeButtons{};
    QButtonGroup* m_modes = nullptr;
};
