// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/CGPlot.h"

#include "platform/CodePage1252.h"

// Adapts plotter-style calls to a drawing class. Positions, numbers, symbols and text go through
// PlotterCalls, while brush, pen style, thickness and polygon records are written directly and
// left out for DXF. Plot sums the origin moves made with a negative pen, and reset and setOrigin
// compute their own moves from that sum. The write calls put the pen back where it was.
CGPlot::CGPlot() : PlotterCalls(m_output) {}

CGPlot::~CGPlot() = default;

GeoStream* CGPlot::createInstance() const
{
    return new CGPlot();
}

void CGPlot::serialize(std::iostream*, bool, bool) {}

bool CGPlot::Plots(const std::string& path)
{
    m_fileName = path;
    m_plotOriginX = m_plotOriginY = 0;
    return PlotterCalls::Plots(path);
}

void CGPlot::Plot(double x, double y, short pen)
{
    PlotterCalls::Plot(x, y, pen);
    // A negative pen makes (x, y) the new origin, so the moves add up: Plot(2, 3, -3) twice leaves
    // the plot origin at (4, 6).
    if (pen < 0) {
        m_plotOriginX += x;
        m_plotOriginY += y;
        SetPosition(0, 0);
    }
}

void CGPlot::getPlotOrigin(double* x, double* y) const
{
    *x = m_plotOriginX;
    *y = m_plotOriginY;
}

void CGPlot::reset()
{
    // Moves back by the whole sum, so it has to run before the sum is zeroed.
    Plot(-m_plotOriginX, -m_plotOriginY, -3);
    m_plotOriginX = m_plotOriginY = 0;
    setBrushStyle(0);
    setPenStyle(1);
    setBrushColor(0, 0, 0);
    setPenColor(0, 0, 0);
    setPenThickness(1);
}

void CGPlot::setOrigin(double x, double y)
{
    double px = 0, py = 0;
    GetPosition(&px, &py);
    // The move is relative to the present origin: from (1, 1) to (5, 5) it is (4, 4). The pen then
    // gets its old coordinates again, now counted from the new origin.
    Plot(x - m_plotOriginX, y - m_plotOriginY, -3);
    Plot(px, py, 3);
}

// The brush, pen style, thickness and polygon records exist in plot files only.
void CGPlot::setBrushStyle(short style)
{
    if (!IsDxf())
        Records().brushStyle(style);
}

void CGPlot::setBrushColor(long colour)
{
    if (!IsDxf())
        Records().brushColor(static_cast<std::int32_t>(colour));
}

void CGPlot::setBrushColor(short red, short green, short blue)
{
    if (!IsDxf())
        Records().brushColor(red, green, blue);
}

void CGPlot::setPenThickness(short thickness)
{
    if (!IsDxf())
        Records().penThickness(thickness);
}

void CGPlot::setPenStyle(short style)
{
    if (!IsDxf())
        Records().penStyle(style);
}

void CGPlot::setPenColor(long colour)
{
    NewColor(colour);
}

void CGPlot::setPenColor(short red, short green, short blue)
{
    NewColor(red, green, blue);
}

void CGPlot::startPolygon()
{
    if (!IsDxf())
        Records().polygonStart();
}

void CGPlot::closePolygon()
{
    if (!IsDxf())
        Records().polygonEnd();
}

void CGPlot::lineTo(double x, double y)
{
    Plot(x, y, 2);
}

void CGPlot::moveTo(double x, double y)
{
    Plot(x, y, 3);
}

int CGPlot::write(double x, double y, double height, double value, double angle, short decimals)
{
    double px = 0, py = 0;
    GetPosition(&px, &py);
    Number(x, y, height, value, angle, decimals);
    Plot(px, py, 3);
    return 0;
}

double CGPlot::write(double x, double y, short symbol, double height, double angle)
{
    double px = 0, py = 0;
    GetPosition(&px, &py);
    SZmbol(x, y, height, symbol, angle, -1);
    Plot(px, py, 3);
    return height;
}

double CGPlot::write(double x, double y, double height, std::string text, double angle)
{
    double px = 0, py = 0;
    GetPosition(&px, &py);
    // Counted in code page 1252, where a character is one byte; an accented letter would count
    // twice in UTF-8 and widen the returned length.
    const short length = static_cast<short>(platform::utf8ToCp1252(text).size());
    Symbol(x, y, height, text, 0, angle, length);
    Plot(px, py, 3);
    return static_cast<double>(length) * height;
}
