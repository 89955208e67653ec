// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/MapLayerText.h"

#include "objects/PlaneGeometry.h"
#include "sections/CGPlot.h"
#include "project/CColorTable.h"
#include "project/CProjectSettings.h"

#include <cstdio>

namespace quarrix {

namespace {

// Supplies the formatting, colour and coordinate helpers that map layers draw with. Text is built
// in a fixed buffer, bin lookups check both indices before touching the colour table, and points
// go from world to section and then to paper. CurrentTableScope changes a project-wide setting, so
// nested scopes must end in reverse order.
constexpr std::size_t kTextBuffer = 128;

bool inTable(int table, int bin)
{
    return table >= 0 && table < CColorTable::kTables && bin >= 0 && bin < CColorTable::kBinsPerTable;
}

} // namespace

std::string NameField(const std::string& text, int width)
{
    char buffer[kTextBuffer];
    std::snprintf(buffer, sizeof buffer, "%-*.*s", width, width, text.c_str());
    return buffer;
}

std::string ValueField(double value, int width, int decimals, bool leftAligned)
{
    char buffer[kTextBuffer];
    // The width is only a minimum here, unlike in NameField: 12345.6 with width 5 and one decimal
    // still takes seven characters.
    std::snprintf(buffer, sizeof buffer, leftAligned ? "%-*.*f" : "%*.*f", width, decimals, value);
    return buffer;
}

std::string PlainText(const std::string& text)
{
    return text.substr(0, kTextBuffer - 1);
}

long RgbColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<long>(red) | (static_cast<long>(green) << 8) | (static_cast<long>(blue) << 16);
}

long BinColour(int table, int bin)
{
    if (!inTable(table, bin))
        return 0L;
    const ColorBin& b = theColorTable().Bin(table, bin);
    return RgbColour(b.m_red, b.m_green, b.m_blue);
}

bool BinLabel(int table, int bin, std::string& label)
{
    // On failure label keeps whatever the caller had in it.
    if (!inTable(table, bin))
        return false;
    label = PlainText(theColorTable().Bin(table, bin).m_strDescription);
    return true;
}

void MapText(double x, double y, double height, const std::string& text, double angle)
{
    theMapPlot().Symbol(x, y, height, text, 0, angle, static_cast<short>(text.size()));
}

PaperPoint WorldToPaper(double x, double y, double z, double xMin, double yMin)
{
    double u = 0.0, v = 0.0, w = 0.0;
    WorldToSection(x, y, z, u, v, w, 1);
    const MapPaperFactors& k = theMapPaperFactors();
    // Only the in-plane coordinates are shifted and scaled; the depth w stays in section units.
    return {(u - xMin) * k.horizontal, (v - yMin) * k.vertical, w};
}

CurrentTableScope::CurrentTableScope() : m_saved(theProjectSettings().m_nColourTable) {}

CurrentTableScope::~CurrentTableScope()
{
    theProjectSettings().m_nColourTable = m_saved;
}

void CurrentTableScope::Set(int table)
{
    theProjectSettings().m_nColourTable = table;
}

} // namespace quarrix
