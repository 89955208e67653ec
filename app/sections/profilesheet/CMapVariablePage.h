// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include "sections/MapProfileDef.h"

#include <cstdint>
#include <vector>

class QFormLayout;
class QListWidget;
class QVBoxLayout;

// A layer page of the map profile sheet: the general settings of its layer
// and a list of variables, of which the selected one's settings are shown.
// The page works on its own copy of the list; changing the selection stores
// the shown settings into the entry that was selected before.
class CMapVariablePage : public ExchangePage {
    Q_OBJECT
public:
    enum : int {
        IDC_VARIABLE_LIST = 1112,
        IDC_FIELD_WIDTH = 1124,
        IDC_DECIMALS = 1125,
        IDC_SEARCH_TABLE = 1170,
        IDC_MIN = 1270,
        IDC_MAX = 1271,
        IDC_PLOT_VARIABLE = 1348,
    };

    // Labels end in a colon where the page's texts have one.
    CMapVariablePage(const std::string& caption, int templateNumber, int decimalsLabel, bool colons = false);

    // Lists the variables, loads the first, shows the values and applies the
    // page's rules.
    void OnInitDialog() override;
    // Stores the shown settings into the selected entry, then validates.
    bool OnKillActive() override;
    // The list's selection moved: the shown settings go into the entry
    // selected before and the new one is shown. A refused entry keeps the
    // old selection.
    void OnVariableChanged();

    QListWidget* variableList() const;

    std::vector<MapVariablesDef> m_variables;
    int m_nSelected = -1;
    // The selected entry as shown.
    std::int32_t m_bPlot = 0;
    double m_dMin = 0.0;
    double m_dMax = 100.0;
    std::int32_t m_nSearchTable = 0; // item: 0 "None", k + 1 table k
    std::int32_t m_nFieldWidth = 5;
    std::int32_t m_nDecimals = 2;

protected:
    // The general group of the layer.
    virtual void buildGeneral(QVBoxLayout* layout) = 0;
    // Entry controls beyond the common ones.
    virtual void buildEntryControls(QFormLayout* form);
    // The page's own adjustments once an entry is loaded (limits, spin
    // range).
    virtual void afterLoad();
    virtual void applyFillRule();
    virtual void applyTypeRule();
    virtual void loadEntry(const MapVariablesDef& entry);
    virtual void storeEntry(MapVariablesDef& entry) const;

    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;

    // The number of the "#Decimals" label.
    int decimalsLabel() const { return m_decimalsLabel; }

private:
    void changeEntry(bool quiet);
    void selectRow(int row);

    int m_decimalsLabel;
    bool m_colons;
};
