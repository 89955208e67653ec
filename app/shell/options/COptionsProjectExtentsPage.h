// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// "Project Extents" of the sheet "Display Settings": the project's origin
// and extents, and the zoom extents the view fits to. The page reads the
// project settings when it is made and stores the zoom extents on OK ("Use
// Current Extents" stores them at once); its changed mark tells the opening
// command to fit the view again.
class COptionsProjectExtentsPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    COptionsProjectExtentsPage();

    void OnInitDialog() override;
    bool UpdateData(bool save = true) override;
    void OnOK() override;

    // Focus left a zoom minimum or maximum: a range left empty on that
    // axis puts back the stored value of the edit left.
    void OnZoomEdited(int axis, bool maximum);
    void OnUseCurrentExtents();
    void OnResetExtents();

    bool m_bChanged = false;
    std::array<double, 3> m_dOrigin{};
    std::array<double, 3> m_dMin{};
    std::array<double, 3> m_dMax{};
    std::array<double, 3> m_dZoomMin{};
    std::array<double, 3> m_dZoomMax{};

    std::array<QLineEdit*, 3> m_origin{};
    std::array<QLineEdit*, 3> m_min{};
    std::array<QLineEdit*, 3> m_max{};
    std::array<QLineEdit*, 3> m_zoomMin{};
    std::array<QLineEdit*, 3> m_zoomMax{};
    std::array<QLabel*, 2> m_elevationLabels{};
    QPushButton* m_useCurrent = nullptr;
    QPushButton* m_reset = nullptr;

private:
    bool TakeZoom();
};
