// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;

// "Assays": the loaded and calculated variables reported and their
// cutoffs. Three parallel lists (name, minimum, maximum) show the reported
// variables in the order they were added; the choice lists every variable,
// loaded first, so its index is the index into the cutoff arrays.
class CResourceReportAssaysPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    CResourceReportAssaysPage();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;

    void OnSelchangeAssay();
    // A row chosen in one of the three lists (0 names, 1 minima, 2 maxima).
    void OnSelchangeList(int list);
    void OnAddUpdate();
    void OnRemove();

    double editMaxCutoff = 0.0;
    double editMinCutoff = 0.0;
    std::vector<std::string> loadedNames;
    std::vector<std::string> calculatedNames;
    std::vector<double> assayMaxCutoffs; // loaded, then calculated
    std::vector<double> assayMinCutoffs;
    std::vector<std::int32_t> loadedSelected;
    std::vector<std::int32_t> calculatedSelected;

    QListWidget* m_minList = nullptr;   // 1258
    QListWidget* m_maxList = nullptr;   // 1259
    QListWidget* m_assayList = nullptr; // 1257
    QComboBox* m_assay = nullptr;       // 1104
    QLineEdit* m_maxEdit = nullptr;     // 1247
    QLineEdit* m_minEdit = nullptr;     // 1256

private:
    void AppendRow(const std::string& name, double minimum, double maximum);
    void SelectVariable(int row);
};
