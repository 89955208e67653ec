// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoBlocksGrid.h"

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QRadioButton;

// "Slicing parameters" (dialog 139): the axis, the thickness (0 to 10000),
// the precision and the range along the axis. Choosing an axis fills the
// range with the grid's extents along it, the smaller first, in digits that
// read back as the extents; at start X is chosen.
class DialogSlicing : public QDialog {
public:
    // The axis codes the framework takes.
    static constexpr std::int32_t kAxisX = 3;
    static constexpr std::int32_t kAxisY = 2;
    static constexpr std::int32_t kAxisZ = 1;

    DialogSlicing(const GeoBlocksGrid& grid, double thickness, QWidget* parent = nullptr);

    bool UpdateData(bool save);
    void accept() override;

    std::int32_t m_axis = kAxisX;
    double m_thickness;
    double m_precision = 10.0;
    double m_min = 0.0;
    double m_max = 0.0;

    QRadioButton* axisButton(std::int32_t axis) const;
    QLineEdit* thicknessEdit() const { return m_thicknessEdit; }
    QComboBox* precisionList() const { return m_precisionList; }
    QLineEdit* minEdit() const { return m_minEdit; }
    QLineEdit* maxEdit() const { return m_maxEdit; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chooseAxis(std::int32_t axis);

    GeoBlocksGrid m_grid;
    QRadioButton* m_x;
    QRadioButton* m_y;
    QRadioButton* m_z;
    QLineEdit* m_thicknessEdit;
    QComboBox* m_precisionList;
    QLineEdit* m_minEdit;
    QLineEdit* m_maxEdit;
    bool m_shown = false;
};
