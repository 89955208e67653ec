// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/CMapProfileSheet.h"

#include <cmath>

namespace {

// A colour-table list shows "None" before the ten tables.
std::int32_t tableItem(std::int32_t stored)
{
    return stored + 1;
}

std::int32_t storedTable(std::int32_t item)
{
    return item - 1;
}

// A pattern is stored as a double and listed by its whole part.
std::int32_t patternItem(double stored)
{
    return std::isfinite(stored) && std::fabs(stored) < 2e9 ? static_cast<std::int32_t>(stored) : -1;
}

} // namespace

CMapProfileSheet::CMapProfileSheet(QWidget* parent)
    : CPropertySheet("Section Map Profile", parent), m_frame(new CMapFrame), m_presentation(new CMapPresentation),
      m_blocks(new CMapBlocks), m_composites(new CMapComposites), m_figures(new CMapFiguresPage),
      m_cones(new CMapConesPage), m_graduations(new CMapGraduations), m_extent(new CMapExtent)
{
    setApplyButtonShown(false);
    setHelpButtonShown(false);
    for (propsheet::CPropertyPage* page : std::initializer_list<propsheet::CPropertyPage*>{
             m_frame, m_presentation, m_blocks, m_composites, m_figures, m_cones, m_graduations, m_extent})
        AddPage(page);
}

void CMapProfileSheet::Seed(const MapProfileDef& p)
{
    CMapFrame& f = *m_frame;
    f.m_strMainTitle = p.frame.mainTitle;
    f.m_strSubTitles = p.frame.subTitles;
    f.m_strDrawingNo = p.frame.drawingNumber;
    f.m_bPlotScaleRuler = p.frame.plotScaleRuler;
    f.m_bPlotNorthArrow = p.frame.plotNorthArrow;
    f.m_fBearing = p.frame.northArrowBearing;
    f.m_nFrameType = p.frame.frameType;
    f.m_bPlotFrame = p.frame.plotFrame;

    const MapStyleDef& s = p.style;
    CMapPresentation& m = *m_presentation;
    m.m_bPlotBlocks = s.plotBlocks;
    m.m_bPlotComposites = s.plotComposites;
    m.m_bPlotFigures = s.plotFigures;
    m.m_bPlotEnvelopes = s.plotEnvelopes;
    m.m_bPlotTopography = s.plotTopography;
    m.m_bPlotLegend = s.plotLegend;
    m.m_bPlotCones = s.plotCones;
    m.m_dMapScale = s.mapScale;
    m.m_nUnitSystem = s.unitSystem;
    m.m_dCharHeight = s.charHeight;
    m.m_strPatternFile = s.patternFile;

    CMapBlocks& b = *m_blocks;
    b.m_bFill = s.blockFill;
    b.m_dHatchSpacing = s.blockHatchSpacing;
    b.m_nOutlineTable = tableItem(s.blockOutlineTable);
    b.m_nTextAlignment = s.blockTextAlignment;
    b.m_nPlotScale = static_cast<std::int32_t>(std::lround(s.blockPlotScale * 100.0));

    const struct {
        CMapHatchLayerPage* page;
        std::int32_t fill;
        double pattern;
        std::int32_t outline;
        std::int32_t alignment;
        double size;
    } hatched[] = {{m_figures, s.figureFill, s.figureHatchPattern, s.figureOutlineTable, s.figureTextAlignment,
                    s.figureTextSize},
                   {m_cones, s.coneFill, s.coneHatchPattern, s.coneOutlineTable, s.coneTextAlignment, s.coneTextSize}};
    for (const auto& h : hatched) {
        h.page->m_bFill = h.fill;
        h.page->m_nPattern = patternItem(h.pattern);
        h.page->m_nOutlineTable = tableItem(h.outline);
        h.page->m_nTextAlignment = h.alignment;
        h.page->m_dTextSize = h.size;
    }

    CMapComposites& c = *m_composites;
    c.m_bPlotName = s.plotCompositeName;
    c.m_nNameTable = tableItem(s.compositeNameTable);
    c.m_dNameAngle = s.compositeNameAngle;
    c.m_dTextSize = s.compositeTextSize;

    CMapGraduations& g = *m_graduations;
    g.m_nMode = p.graduations.graduationMode;
    g.m_dInterval = p.graduations.interval;
    g.m_dValue = p.graduations.graduationValue;
    g.m_strPositive = p.graduations.positiveNotation;
    g.m_strNegative = p.graduations.negativeNotation;

    CMapExtent& e = *m_extent;
    e.m_nExtentMode = p.extent.extentMode;
    e.m_dBoxMin = p.extent.boxMin;
    e.m_dBoxMax = p.extent.boxMax;
    SeedLists(p);
}

void CMapProfileSheet::SeedNew(const MapProfileDef& templ)
{
    SeedLists(templ);
    m_blocks->m_nPlotScale = 90;
}

void CMapProfileSheet::SeedLists(const MapProfileDef& templ)
{
    m_blocks->m_variables = templ.blockVariables;
    m_figures->m_variables = templ.figureVariables;
    m_cones->m_variables = templ.coneVariables;
    m_composites->m_variables = templ.compositeVariables;
    m_extent->m_aPlotBlocks = templ.extent.envelopePlotBlocks;
    m_extent->m_aPlotComposites = templ.extent.envelopePlotComposites;
    m_extent->m_bNoBlockLimit = templ.extent.noBlockEnvelopeLimit;
    m_extent->m_bNoCompositeLimit = templ.extent.noCompositeEnvelopeLimit;
}

void CMapProfileSheet::Store(MapProfileDef& p) const
{
    const CMapFrame& f = *m_frame;
    p.frame.mainTitle = f.m_strMainTitle;
    p.frame.subTitles = f.m_strSubTitles;
    p.frame.drawingNumber = f.m_strDrawingNo;
    p.frame.plotScaleRuler = f.m_bPlotScaleRuler;
    p.frame.plotNorthArrow = f.m_bPlotNorthArrow;
    p.frame.northArrowBearing = f.m_fBearing;
    p.frame.frameType = f.m_nFrameType;
    p.frame.plotFrame = f.m_bPlotFrame;

    MapStyleDef& s = p.style;
    const CMapPresentation& m = *m_presentation;
    s.plotBlocks = m.m_bPlotBlocks;
    s.plotComposites = m.m_bPlotComposites;
    s.plotFigures = m.m_bPlotFigures;
    s.plotEnvelopes = m.m_bPlotEnvelopes;
    s.plotTopography = m.m_bPlotTopography;
    s.plotLegend = m.m_bPlotLegend;
    s.plotCones = m.m_bPlotCones;
    s.mapScale = m.m_dMapScale;
    s.unitSystem = m.m_nUnitSystem;
    s.charHeight = m.m_dCharHeight;
    s.patternFile = m.m_strPatternFile;

    const CMapBlocks& b = *m_blocks;
    s.blockFill = b.m_bFill;
    s.blockHatchSpacing = b.m_dHatchSpacing;
    s.blockOutlineTable = storedTable(b.m_nOutlineTable);
    s.blockTextAlignment = b.m_nTextAlignment;
    s.blockPlotScale = b.m_nPlotScale * 0.01;

    const CMapFiguresPage& fig = *m_figures;
    s.figureFill = fig.m_bFill;
    s.figureHatchPattern = fig.m_nPattern;
    s.figureOutlineTable = storedTable(fig.m_nOutlineTable);
    s.figureTextAlignment = fig.m_nTextAlignment;
    s.figureTextSize = fig.m_dTextSize;
    const CMapConesPage& cone = *m_cones;
    s.coneFill = cone.m_bFill;
    s.coneHatchPattern = cone.m_nPattern;
    s.coneOutlineTable = storedTable(cone.m_nOutlineTable);
    s.coneTextAlignment = cone.m_nTextAlignment;
    s.coneTextSize = cone.m_dTextSize;

    const CMapComposites& c = *m_composites;
    s.plotCompositeName = c.m_bPlotName;
    s.compositeNameTable = storedTable(c.m_nNameTable);
    s.compositeNameAngle = c.m_dNameAngle;
    s.compositeTextSize = c.m_dTextSize;

    const CMapGraduations& g = *m_graduations;
    p.graduations.graduationMode = g.m_nMode;
    p.graduations.interval = g.m_dInterval;
    p.graduations.graduationValue = g.m_dValue;
    p.graduations.positiveNotation = g.m_strPositive;
    p.graduations.negativeNotation = g.m_strNegative;

    const CMapExtent& e = *m_extent;
    p.extent.extentMode = e.m_nExtentMode;
    p.extent.boxMin = e.m_dBoxMin;
    p.extent.boxMax = e.m_dBoxMax;
    p.extent.noBlockEnvelopeLimit = e.m_bNoBlockLimit;
    p.extent.noCompositeEnvelopeLimit = e.m_bNoCompositeLimit;
    p.extent.envelopePlotBlocks = e.m_aPlotBlocks;
    p.extent.envelopePlotComposites = e.m_aPlotComposites;

    p.blockVariables = m_blocks->m_variables;
    p.figureVariables = m_figures->m_variables;
    p.coneVariables = m_cones->m_variables;
    p.compositeVariables = m_composites->m_variables;
}

bool EditMapProfile(QWidget* parent, MapProfileDef& profile, bool isNew)
{
    CMapProfileSheet sheet(parent);
    if (isNew)
        sheet.SeedNew(profile);
    else
        sheet.Seed(profile);
    if (sheet.DoModal() != propsheet::CPropertySheet::IDOK)
        return false;
    sheet.Store(profile);
    return true;
}
