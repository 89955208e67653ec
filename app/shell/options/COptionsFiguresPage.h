// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>

class COptionsFigurePropSheet;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QPushButton;

// "Figures": one figure at a time of the figure sheet's lists (name, group,
// type, visibility, rendering), its grades, and the dilution flag of all
// figures. Deleting a figure and editing its values act on the figure
// collection at once; the rest goes to the figures at OK.
class COptionsFiguresPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    explicit COptionsFiguresPage(COptionsFigurePropSheet* sheet = nullptr);

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;

    // The handlers of the page's controls.
    void OnSelectFigure();
    void OnVisible();
    void OnRenderMode();
    void OnType();
    void OnSelectGroup();
    void OnNewGroup();
    void OnRename();
    void OnDelete();
    void OnEditValues();

    std::int32_t m_nFigureType = 0; // 0 normal, 1 zone
    std::int32_t m_bUseDilution = 0;
    std::int32_t m_nFigureIndex = 0; // position in the sorted list 1165
    std::int32_t m_nRenderMode = -1;
    std::int32_t m_bVisible = 0;
    std::int32_t m_nGroupIndex = -1;
    COptionsFigurePropSheet* m_pSheet = nullptr;

    QComboBox* m_figures = nullptr;      // 1165, sorted
    QPushButton* m_rename = nullptr;     // 1093
    QPushButton* m_delete = nullptr;     // 1092
    QCheckBox* m_dilution = nullptr;     // 1255
    QCheckBox* m_visible = nullptr;      // 1166
    QButtonGroup* m_type = nullptr;      // 1253 "Normal" 0, 1254 "Zone" 1
    QComboBox* m_group = nullptr;        // 1181
    QPushButton* m_newGroup = nullptr;   // 1182
    QComboBox* m_renderMode = nullptr;   // 1169
    QPushButton* m_editValues = nullptr; // 1264

private:
    // The sheet's position of the figure the list shows, or -1.
    std::int32_t CurrentFigure() const;
    // The figure's entries into the members, and shown.
    void LoadFigure();
    // The names into 1165 (sorted) and a group entry per grouped figure.
    void FillLists();
    void FillGroups();
};
