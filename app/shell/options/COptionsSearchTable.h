// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/CColorTable.h"

#include "propsheet/CPropertyPage.h"

#include <QColor>

#include <functional>
#include <string>

class CStaticColorControl;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Search Table" of the sheet "Display Settings": the names of the ten
// colour tables and, per bin, the variable or block class it tests, its
// half-open range, its colour and its map symbol. The page edits a copy of
// the colour tables; OK stores the names always, and the bins, the current
// table and the scene's bin colours once anything was touched.
class COptionsSearchTable : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    COptionsSearchTable();

    void OnInitDialog() override;
    bool UpdateData(bool save = true) override;
    // Refuses, telling the row, while a row in use tests no variable.
    bool OnApply() override;
    void OnOK() override;

    // The handlers of the controls.
    void OnSelectBin();                  // 1052 selection change
    void StoreBin();                     // 1061 selection, focus leaving 1053, 1054, 1354
    void OnTableNameEdited();            // focus leaving 1569
    void OnSelectColour();               // 1059
    void OnClearSelected();              // 1004
    void OnClearAll();                   // 1062
    void OnExpand();                     // 1060
    void OnPreviousTable();              // 30
    void OnNextTable();                  // 80
    void OnAdvanced();                   // 1305

    // The row text of a bin in the bin list.
    static std::string RowText(const ColorBin& bin);
    // A bin given limits or a symbol.
    static bool InUse(const ColorBin& bin);
    // The colour of bin k (0..24) of an expanded table.
    static void RampColour(int k, std::uint8_t& red, std::uint8_t& green, std::uint8_t& blue);

    CColorTable m_table;
    int m_nTable = 0;
    bool m_bChanged = false;
    // The colour dialog; tests replace it. False when cancelled.
    std::function<bool(QColor&)> m_chooseColour;

    QLineEdit* m_name = nullptr;       // 1569
    QComboBox* m_applyOn = nullptr;    // 1061
    QLineEdit* m_minimum = nullptr;    // 1053
    QLineEdit* m_maximum = nullptr;    // 1054
    CStaticColorControl* m_swatch = nullptr; // 1066
    QLineEdit* m_symbol = nullptr;     // 1354
    QListWidget* m_bins = nullptr;     // 1052
    QPushButton* m_expand = nullptr;   // 1060

private:
    ColorBin& SelectedBin();
    int SelectedRow() const;
    void FillApplyOn();
    void FillRows();
    // Shows the selected bin's limits, symbol and colour.
    void ShowBin();
    void ShowTable();
    void SelectRow(int row);
    void SelectApplyOn(const std::string& name, bool prefix);
    void ClearBin(int n);
    bool m_bShowing = false;
};
