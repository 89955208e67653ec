// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class CStaticColorControl;
class ConeSet;
class QCheckBox;
class QComboBox;
class QPushButton;

// "Cone": the display settings of each cone of the cone collection, its
// name and its grades. Display settings and names go to the cones at OK,
// which recolours the cones coloured by the table and restyles their
// segments; a deletion and the grade edits act on the collection at once.
class COptionsConePage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    COptionsConePage();

    // One entry per cone of the collection.
    void LoadFrom(const ConeSet& cones);

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    void OnOK() override;

    // The handlers of the page's controls.
    void OnSelectCone();
    void OnVisible();
    void OnRenderMode();
    void OnColourByTable();
    void OnSelectColour();
    void OnRename();
    void OnDelete();
    void OnEditValues();
    void OnRecalculate();

    std::vector<std::string> m_aConeNames;
    std::vector<std::int32_t> m_aRenderModes;
    std::vector<std::uint32_t> m_aColours; // red in the low byte
    std::vector<std::int32_t> m_aColourByTable;
    std::vector<std::int32_t> m_aVisible;
    std::int32_t m_nConeIndex = -1;
    std::int32_t m_nRenderMode = -1;
    std::int32_t m_bColourByTable = 0;
    std::int32_t m_bVisible = 0;

    QComboBox* m_cones = nullptr;          // 1165
    QPushButton* m_rename = nullptr;       // 1093
    QPushButton* m_delete = nullptr;       // 1092
    QCheckBox* m_visible = nullptr;        // 1166
    CStaticColorControl* m_swatch = nullptr; // 1066
    QPushButton* m_selectColour = nullptr; // 1059
    QCheckBox* m_colourByTable = nullptr;  // 1534
    QComboBox* m_renderMode = nullptr;     // 1169
    QPushButton* m_editValues = nullptr;   // 1264
    QPushButton* m_recalculate = nullptr;  // 1265

private:
    bool HasCone() const;
    // Shows the current cone's entries.
    void LoadCone();
};
