// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>

class CWhittlePropertySheet;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "General": the kind of Whittle file, the 4X ore options and the bounding
// surfaces.
class CWhittleGeneralPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    explicit CWhittleGeneralPage(CWhittlePropertySheet* sheet);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool UpdateData(bool save = true) override;
    // The 4X options only for the 4X types.
    void ApplyTypeRule();

    // Surface list indices: 0 "None", k + 1 surface k.
    std::int32_t m_nBottomSurface = 0;
    std::int32_t m_nOverburdenSurface = 0;
    std::int32_t m_nTopSurface = 0;
    std::int32_t m_nWhittleType = 0;
    std::int32_t m_nOreChoice = 0;
    std::string m_strDefaultOreName;
    std::int32_t m_bExportEmptyBlocks = 0;

    QComboBox* m_type = nullptr;
    QCheckBox* m_empty = nullptr;
    QGroupBox* m_options = nullptr;
    QRadioButton* m_ore[2] = {};
    QLabel* m_oreLabel = nullptr;
    QLineEdit* m_oreName = nullptr;
    QComboBox* m_top = nullptr;
    QComboBox* m_overburden = nullptr;
    QComboBox* m_bottom = nullptr;

private:
    CWhittlePropertySheet* m_sheet;
};
