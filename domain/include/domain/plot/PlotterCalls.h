// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/plot/CPltDxf.h"
#include "domain/plot/PlotFile.h"
#include "domain/plot/PlotRecordWriter.h"

#include <memory>
#include <string>

// The classic plotter calls shared by both plot writers (the framework's
// canvas driver and the program's own): each call goes to the binary plot
// file as a record or, in DXF mode, to the DXF writer.
class PlotterCalls {
public:
    // Writes to a file of its own.
    PlotterCalls();
    // Writes to file, which the caller owns.
    explicit PlotterCalls(PlotFile& file);
    PlotterCalls(const PlotterCalls&) = delete;
    PlotterCalls& operator=(const PlotterCalls&) = delete;
    virtual ~PlotterCalls();

    // Opens the file and writes its start (the header record, or the DXF
    // section); false when the file cannot be created, and the following
    // calls then write nothing.
    bool Plots(const std::string& path);
    void PlotAsDxf(bool dxf);
    bool IsDxf() const { return m_dxfMode; }
    const std::string& GetFilePath() const { return m_path; }

    // Pen 3 moves, 2 draws, a negative pen also moves the origin of later
    // points (in DXF), 999 ends the plot and closes the file.
    void Plot(double x, double y, short pen);
    // A colour 0x00BBGGRR.
    void NewColor(long colour);
    void NewColor(short red, short green, short blue);
    // n >= 0: a text of n characters; n < 0: the marker symbol with pen n.
    void Symbol(double x, double y, double height, const std::string& text, short symbol, double angle, short n);
    void SZmbol(double x, double y, double height, short symbol, double angle, short pen);
    void Number(double x, double y, double height, double value, double angle, short decimals);
    void Circle(double x, double y, double radius);
    // Plot files only.
    void Ellips(double a, double b, double c, double d, double e, double f);

    void SetPlotScale(double scale) { m_dxf.SetPlotScale(scale); }
    void SetRealArea(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                     double z3)
    {
        m_dxf.SetRealArea(x1, y1, z1, x2, y2, z2, x3, y3, z3);
    }
    void GetRealArea(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
                     double* z3) const
    {
        m_dxf.GetRealArea(x1, y1, z1, x2, y2, z2, x3, y3, z3);
    }
    void SetPaperArea(double x1, double y1, double x2, double y2, double x3, double y3)
    {
        m_dxf.SetPaperArea(x1, y1, x2, y2, x3, y3);
    }
    void Reset() { m_dxf.Reset(); }
    void Restart() { m_dxf.Restart(); }
    // World coordinates also switch DXF output on.
    void TraceInWorldCoordinates(bool world);
    void TraceInMetric(bool metric) { m_dxf.SetMetric(metric); }
    bool SetLayer(short index, const std::string& name, long colour) { return m_dxf.SetLayer(index, name, colour); }
    void SetCurrentLayer(const std::string& name) { m_dxf.SetCurrentLayer(name); }

    // The file could not be created, written or closed.
    bool InError() const { return m_file.inError(); }
    std::string GetError() const { return m_file.getError(); }

    void GetPosition(double* x, double* y) const;
    void SetPosition(double x, double y);
    const CPltDxf& Dxf() const { return m_dxf; }
    // The record writer on the file, for records of the canvas driver.
    PlotRecordWriter Records() { return PlotRecordWriter(m_file.stream()); }

private:
    std::unique_ptr<PlotFile> m_ownFile;
    PlotFile& m_file;
    CPltDxf m_dxf;
    bool m_dxfMode = false;
    std::string m_path;
    double m_x = 0;
    double m_y = 0;
};
