// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>

class CClassesPropertySheet;
class QCheckBox;
class QListWidget;

// "Select Classes": the rules a classification run uses, in priority order
// (the first is tried first), and the rules left inactive.
class CClassesSelectPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    explicit CClassesSelectPage(CClassesPropertySheet* sheet);

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;

    void OnAdd();
    void OnRemove();
    void OnIncreasePriority();
    void OnDecreasePriority();

    std::int32_t m_clearExistingTags = 1;

    QListWidget* m_selectedList = nullptr; // 1370
    QListWidget* m_inactiveList = nullptr; // 1369
    QCheckBox* m_clearCheck = nullptr;     // 1375

private:
    void Swap(int row, int other);

    CClassesPropertySheet* m_sheet;
};
