// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <array>
#include <cstdint>
#include <vector>

class QTreeWidget;

// "Plot Limits": the project extent or a coordinate box, and per envelope
// whether blocks and composites inside it are plotted.
class CMapExtent : public ExchangePage {
    Q_OBJECT
public:
    enum : int {
        IDC_MIN_EAST = 1145, // North, Elevation follow
        IDC_MAX_EAST = 1148, // North, Elevation follow
        IDC_PROJECT_EXTENT = 1151,
        IDC_COORDINATE_BOX = 1152,
        IDC_ELEVATION_HEADING = 1401,
        IDC_ENVELOPE = 1552,
        IDC_ENVELOPE_LIST = 1563,
        IDC_PLOT_BLOCKS = 1565,
        IDC_PLOT_COMPOSITES = 1566,
        IDC_NO_BLOCK_LIMIT = 1567,
        IDC_NO_COMPOSITE_LIMIT = 1568,
    };

    CMapExtent();
    void OnInitDialog() override;

    // The envelope checks take the selected envelope's entries.
    void LoadEnvelopeChecks();
    // Both arrays in the list, a row an envelope.
    void FillList();
    void OnListClicked();
    // A check's value into the selected envelope's entry of its array.
    void OnPlotCheck(bool blocks);
    void ApplyEnablingRules();

    QTreeWidget* list() const;

    std::int32_t m_nExtentMode = 0;
    std::array<double, 3> m_dBoxMin{};
    std::array<double, 3> m_dBoxMax{};
    std::int32_t m_bNoBlockLimit = 0;
    std::int32_t m_bNoCompositeLimit = 0;
    std::int32_t m_nEnvelope = 0;
    std::int32_t m_bPlotBlocks = 0;
    std::int32_t m_bPlotComposites = 0;
    std::vector<std::int32_t> m_aPlotBlocks;
    std::vector<std::int32_t> m_aPlotComposites;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;
};
