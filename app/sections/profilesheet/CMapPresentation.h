// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <cstdint>
#include <functional>
#include <string>

// "Map Presentation": which layers a section map shows, its scale, units,
// character height and the hatch pattern file.
class CMapPresentation : public ExchangePage {
    Q_OBJECT
public:
    enum : int {
        IDC_MAP_SCALE = 1139,
        IDC_CHAR_HEIGHT = 1141,
        IDC_PLOT_TOPOGRAPHY = 1142,
        IDC_PLOT_COMPOSITES = 1143,
        IDC_PLOT_FIGURES = 1144,
        IDC_PLOT_ENVELOPES = 1145,
        IDC_PLOT_BLOCKS = 1146,
        IDC_PLOT_LEGEND = 1147,
        IDC_PLOT_CONES = 1148,
        IDC_METRIC = 1340,
        IDC_IMPERIAL = 1341,
        IDC_PATTERN_FILE = 1358,
        IDC_BROWSE = 1359,
    };

    // Asks for a style file: the chosen path, empty on Cancel.
    using FileChooser = std::function<std::string(QWidget* parent)>;

    CMapPresentation();
    void OnInitDialog() override;
    bool UpdateData(bool save = true) override;

    // "Browse...": the chosen file becomes the pattern file when it can be
    // opened; otherwise a warning, and the field is emptied.
    void OnBrowse();

    std::int32_t m_bPlotBlocks = 1;
    std::int32_t m_bPlotComposites = 0;
    std::int32_t m_bPlotFigures = 0;
    std::int32_t m_bPlotEnvelopes = 0;
    std::int32_t m_bPlotTopography = 0;
    std::int32_t m_bPlotLegend = 0;
    std::int32_t m_bPlotCones = 0;
    double m_dMapScale = 1000.0;
    std::int32_t m_nUnitSystem = 1; // 0 imperial, 1 metric
    double m_dCharHeight = 0.15;
    std::string m_strPatternFile;

    FileChooser m_chooseFile;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;
};
