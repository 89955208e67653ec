// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/plot/GeoCanvas2D.h"
#include "domain/plot/PlotterCalls.h"

#include <string>

// The plot writer as a canvas driver: the canvas's pen, brush, polygon, move
// and line calls reach the plot file (or its DXF) directly, and the writer
// keeps the origin that negative-pen moves accumulate. Texts queued on the
// canvas are not written; with the legacy font they arrive as strokes.
class CGPlot : public GeoCanvas2D {
public:
    CGPlot();
    ~CGPlot() override;

    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    // Nothing of a plot writer is stored.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    bool Plots(const std::string& path);
    void PlotAsDxf(bool dxf);
    std::string GetFilePath() const;
    // Pen 3 moves, 2 draws, 999 ends the plot and closes the file; a
    // negative pen moves the origin by (x, y) and clears the position.
    void Plot(double x, double y, short pen);
    void NewColor(long colour);
    void NewColor(short red, short green, short blue);
    void Symbol(double x, double y, double height, const std::string& text, short symbol, double angle, short n);
    void Number(double x, double y, double height, double value, double angle, short decimals);
    void Circle(double x, double y, double radius);
    void Ellips(double a, double b, double c, double d, double e, double f);
    void SetPlotScale(double scale);
    void SetRealArea(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                     double z3);
    void GetRealArea(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
                     double* z3) const;
    void SetPaperArea(double x1, double y1, double x2, double y2, double x3, double y3);
    void Reset();
    void Restart();
    void TraceInWorldCoordinates(bool world);
    void TraceInMetric(bool metric);
    bool SetLayer(short index, std::string name, long colour);
    void SetCurrentLayer(std::string name);

    // Canvas operations.
    // A move back by the accumulated origin, then the default pen and brush.
    void reset() override;
    // The origin becomes (x, y); the pen returns to its position.
    void setOrigin(double x, double y) override;
    void setBrushStyle(short style) override;
    void setBrushColor(long colour) override;
    void setBrushColor(short red, short green, short blue) override;
    void setPenThickness(short thickness) override;
    void setPenStyle(short style) override;
    void setPenColor(long colour) override;
    void setPenColor(short red, short green, short blue) override;
    void startPolygon() override;
    void closePolygon() override;
    void lineTo(double x, double y) override;
    void moveTo(double x, double y) override;
    using GeoCanvas2D::lineTo;
    using GeoCanvas2D::moveTo;

    // Written at once, each followed by a move back to the position before
    // it: a number (answers 0), a marker symbol (answers its height) and a
    // text (answers its length times its height).
    using GeoCanvas2D::write;
    virtual int write(double x, double y, double height, double value, double angle, short decimals);
    virtual double write(double x, double y, short symbol, double height, double angle);
    virtual double write(double x, double y, double height, std::string text, double angle);

    void getPlotOrigin(double* x, double* y) const;

private:
    void SZmbol(double x, double y, double height, short symbol, double angle, short pen);

    PlotterCalls m_calls;
    double m_plotOriginX = 0;
    double m_plotOriginY = 0;
};
