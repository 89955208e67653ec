// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

// "Assays": which loaded variables are estimated, and each loaded
// variable's power, cutoffs, default and missing values. The owner fills
// the names, the five value lists (one entry per loaded variable) and the
// selected variables, and reads the lists back after OK.
class CEstimateAssayPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    CEstimateAssayPage();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;

    void OnAssayChanged();
    void OnAddUpdate();
    void OnRemove();

    double m_power = 0.0;
    double m_maxCutoff = 0.0;
    double m_minCutoff = 0.0;
    double m_default = 0.0;
    double m_missing = 0.0;
    std::vector<std::string> m_names;
    std::vector<double> m_minCutoffs, m_maxCutoffs, m_powers, m_defaults, m_missings;
    std::vector<std::int32_t> m_selected;

    QLineEdit* m_powerEdit = nullptr;     // 1156
    QLineEdit* m_maxCutoffEdit = nullptr; // 1271
    QLineEdit* m_minCutoffEdit = nullptr; // 1270
    QLineEdit* m_defaultEdit = nullptr;   // 1273
    QLineEdit* m_missingEdit = nullptr;   // 1274
    QTreeWidget* m_rows = nullptr;        // 1362
    QComboBox* m_assayList = nullptr;     // 1104

private:
    // The row texts of variable v.
    QStringList RowTexts(std::size_t v) const;
    // The edits loaded from variable v.
    void LoadEdits(std::size_t v);
    // Every value list holds variable v.
    bool HasVariable(std::size_t v) const;
};
