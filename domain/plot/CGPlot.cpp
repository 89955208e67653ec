// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/CGPlot.h"

#include "platform/CodePage1252.h"

CGPlot::CGPlot() : m_calls(m_output) {}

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
    return m_calls.Plots(path);
}

void CGPlot::PlotAsDxf(bool dxf)
{
    m_calls.PlotAsDxf(dxf);
}

std::string CGPlot::GetFilePath() const
{
    return m_calls.GetFilePath();
}

void CGPlot::Plot(double x, double y, short pen)
{
    m_calls.Plot(x, y, pen);
    if (pen < 0) {
        m_plotOriginX += x;
        m_plotOriginY += y;
        m_calls.SetPosition(0, 0);
    }
}

void CGPlot::NewColor(long colour)
{
    m_calls.NewColor(colour);
}

void CGPlot::NewColor(short red, short green, short blue)
{
    m_calls.NewColor(red, green, blue);
}

void CGPlot::Symbol(double x, double y, double height, const std::string& text, short symbol, double angle, short n)
{
    m_calls.Symbol(x, y, height, text, symbol, angle, n);
}

void CGPlot::SZmbol(double x, double y, double height, short symbol, double angle, short pen)
{
    m_calls.SZmbol(x, y, height, symbol, angle, pen);
}

void CGPlot::Number(double x, double y, double height, double value, double angle, short decimals)
{
    m_calls.Number(x, y, height, value, angle, decimals);
}

void CGPlot::Circle(double x, double y, double radius)
{
    m_calls.Circle(x, y, radius);
}

void CGPlot::Ellips(double a, double b, double c, double d, double e, double f)
{
    m_calls.Ellips(a, b, c, d, e, f);
}

void CGPlot::SetPlotScale(double scale)
{
    m_calls.SetPlotScale(scale);
}

void CGPlot::SetRealArea(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                         double z3)
{
    m_calls.SetRealArea(x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

void CGPlot::GetRealArea(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3,
                         double* y3, double* z3) const
{
    m_calls.GetRealArea(x1, y1, z1, x2, y2, z2, x3, y3, z3);
}

void CGPlot::SetPaperArea(double x1, double y1, double x2, double y2, double x3, double y3)
{
    m_calls.SetPaperArea(x1, y1, x2, y2, x3, y3);
}

void CGPlot::Reset()
{
    m_calls.Reset();
}

void CGPlot::Restart()
{
    m_calls.Restart();
}

void CGPlot::TraceInWorldCoordinates(bool world)
{
    m_calls.TraceInWorldCoordinates(world);
}

void CGPlot::TraceInMetric(bool metric)
{
    m_calls.TraceInMetric(metric);
}

bool CGPlot::SetLayer(short index, std::string name, long colour)
{
    return m_calls.SetLayer(index, name, colour);
}

void CGPlot::SetCurrentLayer(std::string name)
{
    m_calls.SetCurrentLayer(name);
}

void CGPlot::getPlotOrigin(double* x, double* y) const
{
    *x = m_plotOriginX;
    *y = m_plotOriginY;
}

void CGPlot::reset()
{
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
    m_calls.GetPosition(&px, &py);
    Plot(x - m_plotOriginX, y - m_plotOriginY, -3);
    Plot(px, py, 3);
}

void CGPlot::setBrushStyle(short style)
{
    if (!m_calls.IsDxf())
        m_calls.Records().brushStyle(style);
}

void CGPlot::setBrushColor(long colour)
{
    if (!m_calls.IsDxf())
        m_calls.Records().brushColor(static_cast<std::int32_t>(colour));
}

void CGPlot::setBrushColor(short red, short green, short blue)
{
    if (!m_calls.IsDxf())
        m_calls.Records().brushColor(red, green, blue);
}

void CGPlot::setPenThickness(short thickness)
{
    if (!m_calls.IsDxf())
        m_calls.Records().penThickness(thickness);
}

void CGPlot::setPenStyle(short style)
{
    if (!m_calls.IsDxf())
        m_calls.Records().penStyle(style);
}

void CGPlot::setPenColor(long colour)
{
    m_calls.NewColor(colour);
}

void CGPlot::setPenColor(short red, short green, short blue)
{
    m_calls.NewColor(red, green, blue);
}

void CGPlot::startPolygon()
{
    if (!m_calls.IsDxf())
        m_calls.Records().polygonStart();
}

void CGPlot::closePolygon()
{
    if (!m_calls.IsDxf())
        m_calls.Records().polygonEnd();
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
    m_calls.GetPosition(&px, &py);
    Number(x, y, height, value, angle, decimals);
    Plot(px, py, 3);
    return 0;
}

double CGPlot::write(double x, double y, short symbol, double height, double angle)
{
    double px = 0, py = 0;
    m_calls.GetPosition(&px, &py);
    SZmbol(x, y, height, symbol, angle, -1);
    Plot(px, py, 3);
    return height;
}

double CGPlot::write(double x, double y, double height, std::string text, double angle)
{
    double px = 0, py = 0;
    m_calls.GetPosition(&px, &py);
    const short length = static_cast<short>(platform::utf8ToCp1252(text).size());
    Symbol(x, y, height, text, 0, angle, length);
    Plot(px, py, 3);
    return static_cast<double>(length) * height;
}
