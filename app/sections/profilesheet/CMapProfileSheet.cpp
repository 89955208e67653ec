// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/CMapProfileSheet.h"

#include <cmath>

namespace {

// A page's value and the profile's field: into the page when seeding.
template <typename T>
void transfer(bool seed, T& page, T& field)
{
    // Runs the eight-page map profile sheet and copies values between its pages and a
    // MapProfileDef. One pair of methods serves both directions, steered by the seed flag:
    // Transfer handles the single values and TransferLists the variable lists, envelope arrays and
    // limit switches. An existing profile goes through both on the way in, a new one only through
    // TransferLists, and Store runs both on the way out. EditMapProfile fixes the order: seed,
    // show, and store only after OK.
    if (seed)
        page = field;
    else
        field = page;
}

// The list item of a stored pattern, -1 for none.
std::int32_t patternItem(double stored)
{
    // The bound lies below the largest 32-bit integer, 2147483647, so the cast stays in range. The
    // cast drops the fraction: 3.7 gives 3.
    return std::isfinite(stored) && std::fabs(stored) < 2e9 ? static_cast<std::int32_t>(stored) : -1;
}

} // namespace

CMapProfileSheet::CMapProfileSheet(QWidget* parent)
    : CPropertySheet("Section Map Profile", parent), m_frame(new CMapFrame), m_presentation(new CMapPresentation),
      m_blocks(new CMapBlocks), m_composites(new CMapComposites), m_figures(new CMapFiguresPage),
      m_cones(new CMapConesPage), m_graduations(new CMapGraduations), m_extent(new CMapExtent)
{
    // Values leave the pages only in Store, after the sheet has closed with OK, so no Apply button
    // is offered.
    setApplyButtonShown(false);
    setHelpButtonShown(false);
    // This order is the tab order. The list type is spelled out because the pages have different
    // classes and no common pointer type would be deduced.
    for (propsheet::CPropertyPage* page : std::initializer_list<propsheet::CPropertyPage*>{
             m_frame, m_presentation, m_blocks, m_composites, m_figures, m_cones, m_graduations, m_extent})
        AddPage(page);
}

void CMapProfileSheet::Seed(const MapProfileDef& profile)
{
    // Transfer takes a changeable profile because it also stores; the copy lets a const profile be
    // read through it.
    MapProfileDef p = profile;
    Transfer(p, true);
    TransferLists(p, true);
}

// Transfer is left out, so the template's single values never reach the pages: the map scale opens
// at the 1000 of CMapPresentation, whatever the template holds. After OK, Store writes those page
// values over the template's.
void CMapProfileSheet::SeedNew(const MapProfileDef& templ)
{
    MapProfileDef p = templ;
    TransferLists(p, true);
    // In whole percent, as the page shows it; Store turns it into 0.9.
    m_blocks->m_nPlotScale = 90;
}

void CMapProfileSheet::Store(MapProfileDef& profile)
{
    Transfer(profile, false);
    TransferLists(profile, false);
}

// The block plot scale is rounded when seeding, not cut: 0.29 * 100.0 comes out just under 29 in a
// double, and a plain cast would show 28.
void CMapProfileSheet::Transfer(MapProfileDef& p, bool seed)
{
    // Both arguments must have exactly the same type, since transfer deduces one T from the two; a
    // page member of another type fails to compile.
    const auto same = [seed](auto& page, auto& field) { transfer(seed, page, field); };
    // A colour-table list shows "None" before the ten tables.
    const auto table = [seed](std::int32_t& item, std::int32_t& stored) {
        // A stored -1 becomes item 0, "None", and table 0 becomes item 1; storing takes the one
        // off again.
        if (seed)
            item = stored + 1;
        else
            stored = item - 1;
    };
    // A pattern is stored as a double and listed by its whole part.
    const auto pattern = [seed](std::int32_t& item, double& stored) {
        // Seeding drops a fraction and storing writes the item back, so 3.7 returns as 3.0 even if
        // the user leaves the list alone.
        if (seed)
            item = patternItem(stored);
        else
            stored = item;
    };

    CMapFrame& f = *m_frame;
    same(f.m_strMainTitle, p.frame.mainTitle);
    same(f.m_strSubTitles, p.frame.subTitles);
    same(f.m_strDrawingNo, p.frame.drawingNumber);
    same(f.m_bPlotScaleRuler, p.frame.plotScaleRuler);
    same(f.m_bPlotNorthArrow, p.frame.plotNorthArrow);
    same(f.m_fBearing, p.frame.northArrowBearing);
    same(f.m_nFrameType, p.frame.frameType);
    same(f.m_bPlotFrame, p.frame.plotFrame);

    MapStyleDef& s = p.style;
    CMapPresentation& m = *m_presentation;
    same(m.m_bPlotBlocks, s.plotBlocks);
    same(m.m_bPlotComposites, s.plotComposites);
    same(m.m_bPlotFigures, s.plotFigures);
    same(m.m_bPlotEnvelopes, s.plotEnvelopes);
    same(m.m_bPlotTopography, s.plotTopography);
    same(m.m_bPlotLegend, s.plotLegend);
    same(m.m_bPlotCones, s.plotCones);
    same(m.m_dMapScale, s.mapScale);
    same(m.m_nUnitSystem, s.unitSystem);
    same(m.m_dCharHeight, s.charHeight);
    same(m.m_strPatternFile, s.patternFile);

    CMapBlocks& b = *m_blocks;
    same(b.m_bFill, s.blockFill);
    same(b.m_dHatchSpacing, s.blockHatchSpacing);
    table(b.m_nOutlineTable, s.blockOutlineTable);
    same(b.m_nTextAlignment, s.blockTextAlignment);
    // Shown in whole percent.
    if (seed)
        b.m_nPlotScale = static_cast<std::int32_t>(std::lround(s.blockPlotScale * 100.0));
    else
        s.blockPlotScale = b.m_nPlotScale * 0.01;

    // Figures and cones have the same five settings, so one loop serves both. The members are
    // references into the profile's style, which lets the loop store directly into it.
    const struct {
        CMapHatchLayerPage* page;
        std::int32_t& fill;
        double& pattern;
        std::int32_t& outline;
        std::int32_t& alignment;
        double& size;
    } hatched[] = {{m_figures, s.figureFill, s.figureHatchPattern, s.figureOutlineTable, s.figureTextAlignment,
                    s.figureTextSize},
                   {m_cones, s.coneFill, s.coneHatchPattern, s.coneOutlineTable, s.coneTextAlignment, s.coneTextSize}};
    // The const covers only the table row; the page and the fields behind its pointer and
    // references can still be written.
    for (const auto& h : hatched) {
        same(h.page->m_bFill, h.fill);
        pattern(h.page->m_nPattern, h.pattern);
        table(h.page->m_nOutlineTable, h.outline);
        same(h.page->m_nTextAlignment, h.alignment);
        same(h.page->m_dTextSize, h.size);
    }

    CMapComposites& c = *m_composites;
    same(c.m_bPlotName, s.plotCompositeName);
    table(c.m_nNameTable, s.compositeNameTable);
    same(c.m_dNameAngle, s.compositeNameAngle);
    same(c.m_dTextSize, s.compositeTextSize);

    CMapGraduations& g = *m_graduations;
    same(g.m_nMode, p.graduations.graduationMode);
    same(g.m_dInterval, p.graduations.interval);
    same(g.m_dValue, p.graduations.graduationValue);
    same(g.m_strPositive, p.graduations.positiveNotation);
    same(g.m_strNegative, p.graduations.negativeNotation);

    CMapExtent& e = *m_extent;
    same(e.m_nExtentMode, p.extent.extentMode);
    same(e.m_dBoxMin, p.extent.boxMin);
    same(e.m_dBoxMax, p.extent.boxMax);
}

// Kept apart from Transfer because SeedNew needs these values alone. Assignment replaces the old
// content, so an empty variable list clears the one on the other side.
void CMapProfileSheet::TransferLists(MapProfileDef& p, bool seed)
{
    const auto same = [seed](auto& page, auto& field) { transfer(seed, page, field); };
    same(m_blocks->m_variables, p.blockVariables);
    same(m_figures->m_variables, p.figureVariables);
    same(m_cones->m_variables, p.coneVariables);
    same(m_composites->m_variables, p.compositeVariables);
    same(m_extent->m_aPlotBlocks, p.extent.envelopePlotBlocks);
    same(m_extent->m_aPlotComposites, p.extent.envelopePlotComposites);
    same(m_extent->m_bNoBlockLimit, p.extent.noBlockEnvelopeLimit);
    same(m_extent->m_bNoCompositeLimit, p.extent.noCompositeEnvelopeLimit);
}

bool EditMapProfile(QWidget* parent, MapProfileDef& profile, bool isNew)
{
    // When isNew is set, the profile passed in serves first as the template and then, after OK, as
    // the target.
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
