// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>

class COptionsFigurePropSheet;
class QCheckBox;
class QComboBox;
class QPushButton;

// "Figure Groups": the groups of the figure sheet, rebuilt from the figures
// each time the page comes up; a group's definite visibility and render
// mode go down to its figures whenever the page is left. Deleting a group
// deletes its figures from the collection at once.
class COptionsFigureGroupsPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    static constexpr const char* kAllFigures = "All Figures";

    explicit COptionsFigureGroupsPage(COptionsFigurePropSheet* sheet = nullptr);

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnApply() override;

    void OnSelectGroup();
    void OnRenderMode();
    void OnVisible();
    void OnRenameGroup();
    void OnDeleteGroup();

    std::int32_t m_nGroupIndex = 0;
    std::int32_t m_nRenderMode = -1;
    std::int32_t m_nVisible = 0; // 0 cleared, 1 set, 2 the figures differ
    COptionsFigurePropSheet* m_pSheet = nullptr;

    QComboBox* m_groups = nullptr;      // 1165
    QPushButton* m_rename = nullptr;    // 1093
    QPushButton* m_delete = nullptr;    // 1092
    QCheckBox* m_visible = nullptr;     // 1166, three states
    QComboBox* m_renderMode = nullptr;  // 1169
    QPushButton* m_setValues = nullptr; // 1264, hidden

private:
    bool HasGroup() const;
    // The selected group's settings into the members, and shown.
    void LoadGroup();
    // Enables what needs a group.
    void EnableControls();
};
