// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/PlotterCalls.h"

// Offers pen plotter calls and sends each one either to the DXF writer or to binary records, as
// m_dxfMode says at that moment. Plots opens the file and writes its beginning, the drawing calls
// follow, and Plot with pen 999 ends the plot. The file is the object's own or one lent by the
// caller, which must outlive this object.
PlotterCalls::PlotterCalls() : m_ownFile(std::make_unique<PlotFile>()), m_file(*m_ownFile) {}

PlotterCalls::PlotterCalls(PlotFile& file) : m_file(file) {}

PlotterCalls::~PlotterCalls() = default;

bool PlotterCalls::Plots(const std::string& path)
{
    m_path = path;
    m_x = m_y = 0;
    if (!m_file.open(path))
        return false;
    // The beginning of the file depends on the mode, so PlotAsDxf and TraceInWorldCoordinates
    // belong before Plots; a later switch would mix two formats in one file.
    if (m_dxfMode)
        m_dxf.Start(m_file.stream());
    else
        Records().header();
    return true;
}

void PlotterCalls::PlotAsDxf(bool dxf)
{
    m_dxfMode = dxf;
}

void PlotterCalls::TraceInWorldCoordinates(bool world)
{
    m_dxf.SetWorldCoordinates(world);
    // Turning world coordinates off again leaves DXF mode as it is.
    if (world)
        m_dxfMode = true;
}

void PlotterCalls::GetPosition(double* x, double* y) const
{
    *x = m_x;
    *y = m_y;
}

void PlotterCalls::SetPosition(double x, double y)
{
    m_x = x;
    m_y = y;
}

void PlotterCalls::Plot(double x, double y, short pen)
{
    m_x = x;
    m_y = y;
    if (m_dxfMode)
        m_dxf.Plot(x, y, pen);
    else
        Records().plot(x, y, pen);
    // The closing call is passed on before the file is committed, so it is still part of the plot.
    if (pen == 999)
        m_file.close();
}

void PlotterCalls::NewColor(long colour)
{
    // Red is in the lowest byte: 0x4080FF gives red 255, green 128, blue 64. Bits above the third
    // byte are ignored.
    NewColor(static_cast<short>(colour & 0xFF), static_cast<short>((colour >> 8) & 0xFF),
             static_cast<short>((colour >> 16) & 0xFF));
}

void PlotterCalls::NewColor(short red, short green, short blue)
{
    if (m_dxfMode)
        m_dxf.NewColor(red, green, blue);
    else
        Records().color(red, green, blue);
}

void PlotterCalls::Symbol(double x, double y, double height, const std::string& text, short symbol, double angle,
                          short n)
{
    m_x = x;
    m_y = y;
    // A negative n selects the marker numbered by symbol, ignores the text and serves as the pen.
    // Otherwise DXF receives the whole text, whereas the record cuts or fills it to n characters.
    if (n < 0)
        SZmbol(x, y, height, symbol, angle, n);
    else if (m_dxfMode)
        m_dxf.Text(x, y, height, n == 0 ? std::string(" ") : text, angle);
    else
        Records().symbol(x, y, height, angle, text, n);
}

// Unlike Symbol, a direct call leaves the position reported by GetPosition unchanged.
void PlotterCalls::SZmbol(double x, double y, double height, short symbol, double angle, short pen)
{
    if (m_dxfMode)
        m_dxf.Symbol(x, y, height, symbol, angle, pen);
    else
        Records().zmbol(x, y, height, angle, pen, symbol);
}

void PlotterCalls::Number(double x, double y, double height, double value, double angle, short decimals)
{
    m_x = x;
    m_y = y;
    if (m_dxfMode)
        m_dxf.Number(x, y, height, value, angle, decimals);
    else
        Records().number(x, y, height, angle, decimals, value);
}

void PlotterCalls::Circle(double x, double y, double radius)
{
    if (m_dxfMode)
        m_dxf.Circle(x, y, radius);
    else
        Records().circle(x, y, radius);
}

void PlotterCalls::Ellips(double a, double b, double c, double d, double e, double f)
{
    // In DXF mode the call writes nothing.
    if (!m_dxfMode)
        Records().ellips(a, b, c, d, e, f);
}
