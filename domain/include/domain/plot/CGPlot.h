// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/plot/GeoCanvas2D.h"
#include "domain/plot/PlotterCalls.h"

#include <string>

// The plot writer as a canvas driver: the canvas's pen, brush, polygon, move
// and line calls reach the plot file (or its DXF) directly, and the writer
// keeps the origin that negative-pen moves accumulate. Texts queued on the
// canvas are not written; with the legacy font they arrive as strokes.
class CGPlot : public GeoCanvas2D, public PlotterCalls {
public:
    CGPlot();
    ~CGPlot() override;

    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    // Nothing of a plot writer is stored.
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    // Also clears the origin.
    bool Plots(const std::string& path);
    // A negative pen also moves the origin by (x, y) and clears the position.
    void Plot(double x, double y, short pen);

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
    using PlotterCalls::SZmbol;

    double m_plotOriginX = 0;
    double m_plotOriginY = 0;
};
