// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/profilesheet/CMapVariablePage.h"

// "Composites": the composite name and, per variable, the angle of its text.
// Composite labels have no row, column or type: storing an entry writes -1
// into them.
class CMapComposites : public CMapVariablePage {
    Q_OBJECT
public:
    enum : int {
        IDC_NAME_TABLE = 1345,
        IDC_PLOT_NAME = 1356,
        IDC_TEXT_SIZE = 1550,
        IDC_NAME_ANGLE = 1551,
        IDC_ANGLE = 1552,
    };

    CMapComposites();

    std::int32_t m_bPlotName = 0;
    std::int32_t m_nNameTable = 0; // item: 0 "None", k + 1 table k
    double m_dNameAngle = 0.0;
    double m_dTextSize = 0.05;
    // The selected entry's text angle.
    double m_dAngle = 0.0;

protected:
    void buildGeneral(QVBoxLayout* layout) override;
    void buildEntryControls(QFormLayout* form) override;
    void loadEntry(const MapVariablesDef& entry) override;
    void storeEntry(MapVariablesDef& entry) const override;
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;
};
