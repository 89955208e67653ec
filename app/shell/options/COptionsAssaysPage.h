// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <string>
#include <vector>

class CompositeModel;
class FigureSet;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Assays": the figures' cutoffs and default value per variable (loaded
// first, then calculated). The opening command fills the rows and reads
// them back after OK; without variables the page shows empty lists and
// its handlers do nothing.
class COptionsAssaysPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    COptionsAssaysPage();

    // One row per loaded variable with the figures' cutoffs and default
    // grade, then one per calculated variable with its cutoffs (default 0);
    // back in the same row order after OK.
    void LoadFrom(const FigureSet& figures, const CompositeModel& composites);
    void StoreTo(FigureSet& figures) const;

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnApply() override;

    // A row chosen in one of the four lists; the variable chosen in 1104.
    void OnSelectRow(int row);
    void OnSelectVariable();
    // "Update": the edits go into the row of the variable shown in 1104.
    void OnUpdate();

    std::vector<std::string> m_aNames;
    std::vector<double> m_aMinCutoffs;
    std::vector<double> m_aMaxCutoffs;
    std::vector<double> m_aDefaults;
    double m_dMaxCutoff = 0.0;
    double m_dMinCutoff = 0.0;
    double m_dDefault = 0.0;
    // How many of the rows are loaded variables (LoadFrom).
    std::size_t m_nLoaded = 0;

    QListWidget* m_names = nullptr;      // 1257
    QListWidget* m_defaults = nullptr;   // 1152
    QListWidget* m_minCutoffs = nullptr; // 1254
    QListWidget* m_maxCutoffs = nullptr; // 1255
    QComboBox* m_assay = nullptr;        // 1104
    QLineEdit* m_defaultEdit = nullptr;  // 1273
    QLineEdit* m_minEdit = nullptr;      // 1270
    QLineEdit* m_maxEdit = nullptr;      // 1271
    QPushButton* m_update = nullptr;     // 1003

private:
    // The edits from the row, when it is one.
    void LoadRow(int row);
    bool HasRow(int row) const;
};
