// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/plot/PlotFile.h"
#include "flatfile/GeoLightWeightObject.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class GeoPolyLine;

// The device-independent 2-D plotting surface. Callers draw in paper units
// (inches); every call becomes an operation appended to a queue, and a plot
// driver (a class derived from this one) turns the queue into its own output
// when it is closed:
//   1. open() remembers the path and opens the output;
//   2. callers draw; every call lands in the main queue;
//   3. close() calls processWriting(), processClipping() and processMoving()
//      with the lower corner of the extent, then takes the operations from
//      the front one by one and writes them by code (unknown codes are
//      skipped), and closes the output.
// Every member queues through the virtual setters, moveTo and lineTo, never
// the queue directly, so a driver that overrides one of them sees the
// canvas's own helpers (text, section view, rectangle, draw2D, reset) too.
//
// Text can be queued for the driver or, with the legacy font, drawn as pen
// strokes of a built-in stroke font. A section view projects 3-D geometry
// onto the sheet.
class GeoCanvas2D : public GeoLightWeightObject {
public:
    // One queued call. Fields not used by a code are undefined.
    struct Operation {
        short code = 0;
        short param = 0;
        short r = 0;
        short g = 0;
        short b = 0;
        std::string text;
        double value[7] = {0, 0, 0, 0, 0, 0, 0};
    };

    // Operation codes.
    static constexpr short kClippingArea = 1;
    static constexpr short kClearClipping = 2;
    static constexpr short kBrushStyle = 10;
    static constexpr short kBrushColor = 20;
    static constexpr short kPenThickness = 30;
    static constexpr short kPenStyle = 40;
    static constexpr short kPenColor = 50;
    static constexpr short kTextFormat = 60;
    static constexpr short kStartPolygon = 100;
    static constexpr short kClosePolygon = 110;
    static constexpr short kMoveTo = 200;
    static constexpr short kLineTo = 210;
    static constexpr short kText = 300;
    static constexpr short kSpannedGroupBegin = 310;
    static constexpr short kSpannedGroupEnd = 320;
    static constexpr short kSpannedText = 330;

    // One point of a marker of the symbol table: u and v in hundredths of
    // the symbol size around its centre; pen 'U' moves there, 'D' draws.
    struct SymbolStroke {
        short u;
        short v;
        char pen;
    };
    static constexpr short kSymbolCount = 14;

    GeoCanvas2D();
    GeoCanvas2D(const GeoCanvas2D&) = delete;
    GeoCanvas2D& operator=(const GeoCanvas2D&) = delete;
    ~GeoCanvas2D() override;

    // Stores the file name; true. Drivers open their output here.
    virtual bool open(std::string path);
    // Closes the output. Drivers post-process and write here.
    virtual void close();
    // Clears position, origin and clipping area, sends the default pen and
    // brush through the setters, then empties the main queue.
    virtual void reset();
    // Adds to the origin: origins accumulate until resetOrigin().
    virtual void setOrigin(double x, double y);
    // The origin is added to the area, which is kept and queued.
    virtual void setClippingArea(double x1, double x2, double y1, double y2);
    virtual void clearClippingArea();
    virtual void getClippingArea(double* x1, double* x2, double* y1, double* y2) const;
    virtual void setBrushStyle(short style);
    // A colour 0x00BBGGRR.
    virtual void setBrushColor(long colour);
    virtual void setBrushColor(short red, short green, short blue);
    virtual void setPenThickness(short thickness);
    virtual void setPenStyle(short style);
    virtual void setPenColor(long colour);
    virtual void setPenColor(short red, short green, short blue);
    // Size, alignment and font of the following texts; queued and kept.
    virtual void setTextFormat(double size, short alignment, std::string font);
    virtual void startPolygon();
    virtual void closePolygon();
    virtual void lineTo(double x, double y);
    virtual void moveTo(double x, double y);
    // A polyline in paper units: a negative tag moves, any other draws;
    // with useColours a tag of 0 or more is the pen colour.
    virtual void draw2D(const GeoPolyLine& line, bool useColours);
    // A text placed a distance before or after the point along (dx, dy).
    virtual void write(double x, double y, double dx, double dy, double distance, bool before, std::string text,
                       short alignment);
    // A number with the given decimals (see toString).
    virtual void write(double x, double y, double number, short decimals, double angle, short alignment);
    // A text at a point and angle (degrees). The horizontal placement comes
    // from the canvas alignment; alignment 5 or 6 moves the anchor down by
    // half or all of the text size.
    virtual void write(double x, double y, std::string text, double angle, short alignment);
    virtual void spannedTextGroupBegin();
    virtual void spannedTextGroupEnd();
    // A 3-D polyline through the section view; out, when given, receives the
    // canvas position after every point. False when nothing of it is visible.
    virtual bool draw3D(const GeoPolyLine& line, bool useColours, GeoPolyLine* out = nullptr);

    void resetOrigin();
    void getOrigin(double* x, double* y) const;
    // The last 2-D point drawn or moved to, without the origin.
    void getPosition(double* x, double* y) const;
    void rectangle(double x, double y, double width, double height);
    void useLegacyFont(bool legacy);
    void setTextSize(double size);
    double getTextSize() const;

    // Queues a text like write() along a direction, to be laid out with the
    // other spanned texts of its group when the driver is closed.
    void writeSpannedText(double x, double y, double dx, double dy, double distance, bool before, std::string text,
                          short alignment);
    // Fixed notation with the decimals, or 15 decimals when the bit 0x8000
    // of decimals is set. Always the C locale.
    static std::string toString(double value, short decimals);

    // Post-processing that drivers call from close(), in this order.
    // Spanned texts become texts (or strokes with the legacy font).
    void processWriting();
    // Clips the drawing to the queued clipping areas and reports its extent,
    // which always holds the point 0, 0.
    void processClipping(double* xmin, double* xmax, double* ymin, double* ymax);
    // Subtracts (dx, dy) from every queued point and clipping area.
    void processMoving(double dx, double dy);

    // Section view: a plane of azimuth and dip (degrees) through a point, a
    // window of the given width and height on it, and a corridor of depth
    // in front of and behind it. Set it before any 3-D call; 3-D calls made
    // before it queue nothing.
    void setSectionView(double azimuth, double dip, double width, double height, double x, double y, double z,
                        double front, double back);
    // The same with the window that holds a world box.
    void setSectionView(double azimuth, double dip, double xmin, double xmax, double ymin, double ymax, double zmin,
                        double zmax, double x, double y, double z, double front, double back);
    // Paper inches per view unit along the section and up it.
    void setPlotScale(double scaleX, double scaleY);
    // A map scale 1:scale with a vertical exaggeration, in metres or feet.
    void setPlotScale(double scale, double exaggeration, bool metric);
    void getPlotScale(double* scaleX, double* scaleY) const;
    // The sheet's width and height in inches.
    void getPaperView(double* width, double* height) const;
    void worldToPaper(double x, double y, double z, double* px, double* py, double* depth) const;
    void paperToWorld(double px, double py, double depth, double* x, double* y, double* z) const;
    void moveTo(double x, double y, double z);
    void lineTo(double x, double y, double z);
    // The trace of the triangle on the section plane, when it is a segment.
    void triangleTo(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                    double z3);
    // Whether any part of the segment is visible; nothing is queued.
    bool lineIsInside(double x1, double y1, double z1, double x2, double y2, double z2) const;
    bool lineIsInside(double x, double y, double z) const;
    // Paper x, paper y and depth strictly inside the sheet and the corridor.
    bool pointIsInside(double x, double y, double depth) const;

    // The queue as it stands (tests and drivers).
    const std::deque<Operation>& getOperations() const { return m_operations; }
    // The output's last failure: it could not be created, written or closed.
    bool inError() const { return m_output.inError(); }
    std::string getError() const { return m_output.getError(); }

    // The strokes of marker index (0 to 13); empty for any other index.
    static std::vector<SymbolStroke> getSymbolStrokes(short index);

protected:
    // Appends to the main queue, or to the temporary one while a text group
    // is being converted; state changes and moves replace one of the same
    // kind queued since the last drawing (see the .cpp).
    void pack(const Operation& op);
    // A move or line to (x, y), which becomes the position.
    void packPoint(short code, double x, double y);
    // Liang-Barsky: the segment clipped to the rectangle; code -1 nothing
    // visible, else 2 when the start was kept plus 1 when the end was kept.
    void clipLine(double* x0, double* y0, double* x1, double* y1, double xmin, double xmax, double ymin, double ymax,
                  int* code) const;
    // Whether (x, y) lies outside the rectangle, and the nearest bounds.
    bool clipPoint(double x, double y, double& xmin, double& xmax, double& ymin, double& ymax, double* nx,
                   double* ny) const;

    void computeAlign(double* x, double* y, double angle, short code) const;
    // Moves (x, y) to the anchor of a text along (dx, dy), setting the
    // alignment that goes with its side; returns the text angle.
    double anchorAlong(double* x, double* y, double dx, double dy, double distance, bool before);
    void writetext(double x, double y, std::string text, double size, double angle, short alignment);
    void writetext(double* x, double* y, std::string text, double size, double angle, bool draw);
    bool writecar(double* x, double* y, short code, double size, double angle, bool draw);

    // Lays out the spanned texts of one group (queue indices).
    void processSpannedWriting(const std::vector<std::size_t>& group);
    // Lays out one run of a group from the offset; returns its length.
    double processSpannedWriting(const std::vector<std::size_t>& run, double offset, double angle, bool rewrite);
    // Appends a spanned text to out as a text (or its record and strokes)
    // followed by a move to its anchor.
    void processSpannedWriting(Operation record, std::deque<Operation>& out);
    // Moves the temporary queue to the end of out.
    void insertTemporary(std::deque<Operation>& out);

    void initndx();
    void initmaj();
    void initmin();
    void initsymb();

    std::deque<Operation> m_operations;
    std::deque<Operation> m_temporary;
    unsigned char m_groupActive = 0;
    unsigned char m_applyOrigin = 1;
    PlotFile m_output;
    std::string m_fileName;
    double m_clip[4] = {0, 0, 0, 0}; // x1, x2, y1, y2
    double m_positionX = 0;
    double m_positionY = 0;
    double m_originX = 0;
    double m_originY = 0;
    double m_textSize = 0.16;
    short m_alignment = 1;
    std::string m_font = "Arial";
    unsigned char m_legacyFont = 0;

private:
    static bool clipTest(double p, double q, double* t0, double* t1);
    void rota(double x, double y, double z, double* u, double* v, double* w, int toView) const;
    void transformToPaper(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2) const;
    void clipWithCorridorAndFrame(double* xs, double* ys, double* ws, double* xe, double* ye, double* we,
                                  int* code) const;
    void updateSheet();
    void fillGlyphs(int fromCode, int toCode);

    // Stroke font: 680 entries of x, y and pen ('U' or 'D'); per character
    // code the first and last entry (last 0: no glyph).
    static constexpr int kFontEntries = 680;
    short m_fontX[kFontEntries] = {};
    short m_fontY[kFontEntries] = {};
    char m_fontPen[kFontEntries] = {};
    short m_fontIndex[128][2] = {};

    // Section view. The rotation is built on first use (mutable for that).
    bool m_sectionViewSet = false;
    mutable double m_rotationAngles[3] = {0, 0, 0};
    mutable unsigned char m_rotationReady = 0;
    mutable double m_rotation[3][3] = {};
    double m_normal[3] = {0, 0, 0};
    double m_planeConstant = 0;
    double m_corridorFront = 0;
    double m_corridorBack = 0;
    double m_planeDepth = 0;
    double m_scaleX = 0;
    double m_scaleY = 0;
    double m_window[4] = {0, 0, 0, 0}; // umin, umax, vmin, vmax
    double m_sheet[4] = {0, 0, 0, 0};  // x0, width, y0, height
    double m_last3D[3] = {0, 0, 0};
};
