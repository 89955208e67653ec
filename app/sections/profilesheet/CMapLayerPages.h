// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/profilesheet/CMapVariablePage.h"

#include <QStringList>

// The blocks, figures and cones pages: each variable has a place in the
// label (row, column) and a type; "#Decimals" shows for numbers only.
class CMapLayerPage : public CMapVariablePage {
    Q_OBJECT
public:
    enum : int {
        IDC_ROW = 1115,
        IDC_VARIABLE_TYPE = 1116,
        IDC_COLUMN = 1119,
        IDC_FILL = 1342,
        IDC_HATCH_LABEL = 1344,
        IDC_OUTLINE_TABLE = 1345,
        IDC_TEXT_ALIGNMENT = 1347,
    };

    using CMapVariablePage::CMapVariablePage;

    std::int32_t m_nRow = 1;
    std::int32_t m_nColumn = 1;
    std::int32_t m_nType = 0; // 0 numeric, 1 symbolic, 2 character
    // General: filling, outline colour table (item: 0 "None", k + 1 table
    // k), text alignment (0 horizontal, 1 vertical).
    std::int32_t m_bFill = 0;
    std::int32_t m_nOutlineTable = 0;
    std::int32_t m_nTextAlignment = 0;

protected:
    void buildEntryControls(QFormLayout* form) override;
    void applyTypeRule() override;
    void loadEntry(const MapVariablesDef& entry) override;
    void storeEntry(MapVariablesDef& entry) const override;
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;

    // The general controls every layer has, after the page's fill control.
    void addGeneral(QFormLayout* form, const char* outline, const char* alignment);
    // The fill rule: the widgets enabled while the filling option is on.
    void enableWithFill(std::initializer_list<int> numbers);
};

// "Blocks".
class CMapBlocks : public CMapLayerPage {
    Q_OBJECT
public:
    enum : int { IDC_HATCH_SPACING = 1343, IDC_PLOT_SCALE = 1346, IDC_PLOT_SCALE_SPIN = 1382 };

    CMapBlocks();

    // The spin button's steps (1 a click) within its range.
    void StepPlotScale(int step);

    double m_dHatchSpacing = 0.1;
    // Percent; the sheet seeds it (0 until then).
    std::int32_t m_nPlotScale = 0;
    int m_nSpinMin = 0;
    int m_nSpinMax = 100;

protected:
    void buildGeneral(QVBoxLayout* layout) override;
    void afterLoad() override;
    void applyFillRule() override;
    void bindNumbers(platform::DataExchange& exchange) override;
};

// "Figures" and "Cones": a hatch pattern from a list and a text size.
class CMapHatchLayerPage : public CMapLayerPage {
    Q_OBJECT
public:
    enum : int { IDC_PATTERN = 1346, IDC_TEXT_SIZE = 1355 };

    // The texts that tell the two pages apart.
    struct Texts {
        const char* caption;
        int templateNumber;
        const char* group;
        const char* fill;
        const char* outline;
        const char* alignment;
        const char* textSize;
        QStringList patterns;
    };

    explicit CMapHatchLayerPage(Texts texts);

    // Item of the pattern list, -1 for none.
    std::int32_t m_nPattern = -1;
    double m_dTextSize = 0.05;

protected:
    void buildGeneral(QVBoxLayout* layout) override;
    void afterLoad() override;
    void applyFillRule() override;
    void bindNumbers(platform::DataExchange& exchange) override;
    void exchangeOthers(bool save) override;

private:
    Texts m_texts;
};

class CMapFiguresPage : public CMapHatchLayerPage {
    Q_OBJECT
public:
    CMapFiguresPage();
};

class CMapConesPage : public CMapHatchLayerPage {
    Q_OBJECT
public:
    CMapConesPage();
};
