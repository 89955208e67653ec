// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>

// The DXF writer of the plot writers: turns plotter calls into the ENTITIES
// section of a DXF file (POLYLINE with VERTEX and SEQEND, LINE, TEXT,
// CIRCLE). Every line ends with CR LF; group codes are right-aligned in three
// characters. Points are paper inches, optionally mapped into world
// coordinates through a real area (three world points) and the paper area
// that matches it, at a plot scale in metres or feet.
class CPltDxf {
public:
    CPltDxf();

    // Every setting and flag back to its default; the output stays.
    void Reset();
    // The next Start writes a new section header.
    void Restart();
    // Starts writing to out: position, origin offset and flags cleared, the
    // section header unless a section was started, the world transform
    // prepared.
    void Start(std::ostream& out);

    // Pen 2 or -2 draws (a POLYLINE and its VERTEX entities), pen 14 or more
    // ends the file, any other pen moves; a pen of 0 or less also moves the
    // origin of the following points by (x, y).
    void Plot(double x, double y, short pen);
    void Text(double x, double y, double height, const std::string& text, double angle);
    // A whole number ("%d") for negative decimals.
    void Number(double x, double y, double height, double value, double angle, short decimals);
    // Marker symbol (0 to 13) at (x, y), with a line to it for pen 2 or -2.
    void Symbol(double x, double y, double height, short symbol, double angle, short pen);
    void Circle(double x, double y, double radius);
    // The nearest colour of the palette for the following entities.
    void NewColor(short red, short green, short blue);

    bool SetLayer(short index, const std::string& name, long colour);
    void GetLayer(short index, std::string* name, long* colour) const;
    void SetCurrentLayer(const std::string& name);
    void SetPlotScale(double scale);
    void SetRealArea(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3, double z3);
    void GetRealArea(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3, double* y3,
                     double* z3) const;
    void SetPaperArea(double x1, double y1, double x2, double y2, double x3, double y3);
    void SetWorldCoordinates(bool world);
    void SetMetric(bool metric);

    bool IsEnded() const { return m_fileEnded; }
    long GetCurrentColor() const { return m_colour; }

    // The palette index nearest to the colour: black is 7; a grey is looked
    // for from index 250, any other colour from 1; white (255) becomes 7.
    static long NearestColor(short red, short green, short blue);
    // The 256-entry palette (see the .cpp for the rule behind open rows).
    static void PaletteColor(int index, short* red, short* green, short* blue);

private:
    struct Layer {
        std::string name;
        long colour = 7;
    };

    // Paper point to the point written (world or paper, times the scale).
    void transform(double x, double y, double* out) const;
    // A world point in the text plane (the DXF arbitrary-axis rule).
    void toTextPlane(const double* point, double* out) const;
    void prepareWorld();
    void closePolyline();
    void group(int code);
    void line(const std::string& text);
    void point(int code, const double* p);
    void extrusion();
    void entity(const char* name);
    void vertex(const double* p, bool withColour, const char* flags);
    void lineEntity(const double* from, const double* to);

    std::ostream* m_out = nullptr;
    double m_unit = 1;
    double m_current[3] = {0, 0, 0};
    double m_previous[3] = {0, 0, 0};
    double m_offset[2] = {0, 0};
    double m_textPoint[3] = {0, 0, 0};
    double m_scale = 1;
    double m_plotScale = 1.0;
    double m_extrusion[3] = {0, 0, 1};
    double m_elevation = 0;
    // World = a * X + b * Y + c per coordinate (rows x, y, z).
    double m_map[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    bool m_polylineOpen = false;
    bool m_sectionStarted = false;
    bool m_fileEnded = false;
    Layer m_layers[8];
    bool m_world = false;
    bool m_metric = true;
    double m_real[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    double m_paper[6] = {1.5, 2.5, 0, 0, 0, 0};
    std::string m_layer = "0";
    long m_colour = 7;
};
