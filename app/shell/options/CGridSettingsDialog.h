// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/BlockGridSteps.h"

#include <QDialog>

class QDoubleSpinBox;
class QLabel;
class QSpinBox;

// "Block Grid Settings": the block model's origin, block sizes and the part
// of the grid that holds blocks, as coordinates and as 1-based block
// indices kept in step. The caller fills m_grid, runs the dialog and reads
// m_grid back after OK.
class CGridSettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit CGridSettingsDialog(QWidget* parent = nullptr);

    // Fills m_grid from the block model, or, before a block grid exists,
    // from the project extents (only the Z of a 2-D model is fixed).
    void FillFromModel();
    int DoModal();

    BlockGridSteps m_grid;
    bool m_bGridDefined = false;
    bool m_bTwoD = false;

    QDoubleSpinBox* m_origin[3] = {};
    QDoubleSpinBox* m_size[3] = {};
    QDoubleSpinBox* m_start[3] = {};
    QSpinBox* m_startIndex[3] = {};
    QDoubleSpinBox* m_end[3] = {};
    QSpinBox* m_endIndex[3] = {};

    // Reads the controls into m_grid, and shows m_grid.
    void TakeControls();
    void ShowGrid();

    // OK: refused with the first failed check, the dialog staying open.
    void accept() override;

private:
    QLabel* m_zLabels[2] = {};
};
