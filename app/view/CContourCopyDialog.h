// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/DPoint3D.h"

#include "platform/DataExchange.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Edit Contour": beside vertex editing, expands, moves and turns the
// outline being edited, leaving copies of it behind when asked, with one
// level of undo. Nothing reaches the envelope or figure until the edit is
// saved.
class CContourCopyDialog : public QDialog {
    Q_OBJECT
public:
    explicit CContourCopyDialog(QWidget* parent = nullptr);

    // Loads the outline being edited from its stored object (each time the
    // window is shown).
    void LoadOutline();
    void OnApply();
    void OnUndo();

    // Called when the window closes (the frame forgets it).
    std::function<void()> closed;

    std::int32_t copiesMade = 0;
    double expandBy = 0.0;
    double rotateBy = 0.0;
    double translateX = 0.0, translateY = 0.0, translateZ = 0.0;
    std::int32_t createCopies = 0;
    std::int32_t copies = 1;
    std::vector<DPoint3D> savedOutline;
    std::vector<DPoint3D> outline;
    std::int32_t pointCount = 0;

    QLineEdit* m_expand = nullptr;     // 1482
    QLineEdit* m_rotate = nullptr;     // 1486
    QLineEdit* m_translate[3] = {};    // 1483, 1484, 1485
    QCheckBox* m_create = nullptr;     // 1487
    QLineEdit* m_copies = nullptr;     // 1488
    QPushButton* m_apply = nullptr;    // 20
    QPushButton* m_undo = nullptr;     // 60

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool ReadControls();
    void EnableControls();
    // The edited polyline takes the outline's points, closed again.
    void ShowOutline();

    platform::DataExchange m_exchange;
    std::int32_t m_previewsMade = 0;
};
