// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <array>
#include <cstdint>
#include <string>

// "Map Frame": the titles, drawing number, scale ruler, north arrow and the
// kind of frame of a section map.
class CMapFrame : public ExchangePage {
    Q_OBJECT
public:
    enum : int {
        IDC_MAIN_TITLE = 1100,
        IDC_SUB_TITLE1 = 1101, // to 1104
        IDC_SCALE_RULER = 1105,
        IDC_NORTH_ARROW = 1106,
        IDC_BEARING = 1107,
        IDC_DRAWING_NO = 1108,
        IDC_FRAME_TYPE = 1109,
        IDC_PLOT_FRAME = 1110,
    };

    CMapFrame();
    void OnInitDialog() override;
    bool UpdateData(bool save = true) override;

    std::string m_strMainTitle;
    std::array<std::string, 4> m_strSubTitles;
    std::string m_strDrawingNo;
    std::int32_t m_bPlotScaleRuler = 1;
    std::int32_t m_bPlotNorthArrow = 1;
    float m_fBearing = 0.0f;
    std::int32_t m_nFrameType = 0;
    std::int32_t m_bPlotFrame = 1;

protected:
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;
};
