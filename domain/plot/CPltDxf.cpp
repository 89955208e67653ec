// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/CPltDxf.h"

#include "domain/plot/GeoCanvas2D.h"
#include "platform/ClassicFormat.h"
#include "platform/CodePage1252.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns pen movements, text, symbols and circles into the ENTITIES section of a DXF file, written
// as pairs of a group code line and a value line. The settings for scale, paper area and real area
// are only stored; Start turns them into the map through which transform sends the points.
// Successive drawing moves share one open polyline, which has to be closed before another kind of
// entity is written. Plot with a pen of 14 or more ends the file. Colours are reduced to palette
// numbers.
constexpr double kDegrees = 3.14159265358979323846 / 180.0;
// Below this size of both X and Y of the extrusion the world axes are kept.
constexpr double kArbitraryAxis = 1.0 / 64.0;

void cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// A zero vector has no direction: it is left unchanged and the result is false, which prepareWorld
// uses to keep the default extrusion.
bool normalise(double* v)
{
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (n == 0)
        return false;
    for (int i = 0; i < 3; ++i)
        v[i] /= n;
    return true;
}

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Solves m x = r by Gaussian elimination with partial pivoting; false when
// the system is singular.
bool solve3(double m[3][3], double r[3], double x[3])
{
    // Overwrites m and r, so a caller needs fresh copies for each right-hand side. The row
    // exchange matters even for plain input: with paper points (0, 0), (1, 0) and (0, 1) the first
    // column is 0, 1, 0, and dividing by its first entry would fail.
    for (int col = 0; col < 3; ++col) {
        int pivot = col;
        for (int row = col + 1; row < 3; ++row)
            if (std::fabs(m[row][col]) > std::fabs(m[pivot][col]))
                pivot = row;
        if (std::fabs(m[pivot][col]) < 1e-12)
            return false;
        std::swap(m[col], m[pivot]);
        std::swap(r[col], r[pivot]);
        for (int row = col + 1; row < 3; ++row) {
            const double f = m[row][col] / m[col][col];
            for (int k = col; k < 3; ++k)
                m[row][k] -= f * m[col][k];
            r[row] -= f * r[col];
        }
    }
    // Back substitution from the last row up; the pivot test above has already ruled out a zero on
    // the diagonal. x is written only here, so a singular system leaves it untouched.
    for (int row = 2; row >= 0; --row) {
        double s = r[row];
        for (int k = row + 1; k < 3; ++k)
            s -= m[row][k] * x[k];
        x[row] = s / m[row][row];
    }
    return true;
}

} // namespace

CPltDxf::CPltDxf()
{
    Reset();
}

// Restores the defaults of the settings, layers and drawing state but leaves the output stream as
// it is. The layers are named "0" to "7" and have their own number as colour, except that layer 0
// gets 7.
void CPltDxf::Reset()
{
    m_unit = 1;
    std::fill(std::begin(m_current), std::end(m_current), 0.0);
    std::fill(std::begin(m_previous), std::end(m_previous), 0.0);
    m_offset[0] = m_offset[1] = 0;
    std::fill(std::begin(m_textPoint), std::end(m_textPoint), 0.0);
    m_scale = 1;
    m_plotScale = 1.0;
    m_extrusion[0] = m_extrusion[1] = 0;
    m_extrusion[2] = 1;
    m_elevation = 0;
    m_polylineOpen = m_sectionStarted = m_fileEnded = false;
    for (int i = 0; i < 8; ++i) {
        m_layers[i].name = std::to_string(i);
        m_layers[i].colour = i == 0 ? 7 : i;
    }
    m_world = false;
    m_metric = true;
    std::fill(std::begin(m_real), std::end(m_real), 0.0);
    const double paper[6] = {1.5, 2.5, 0, 0, 0, 0};
    std::copy(std::begin(paper), std::end(paper), m_paper);
    m_layer = m_layers[0].name;
    m_colour = 7;
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    std::copy(&identity[0][0], &identity[0][0] + 9, &m_map[0][0]);
}

// Makes the next Start write the section header again; scale, areas, layers and colour are kept.
void CPltDxf::Restart()
{
    m_polylineOpen = false;
    m_sectionStarted = false;
}

// Keeps a pointer to the stream, which must therefore outlive the drawing calls. The header is
// written once until Restart or Reset, so a further Start goes on in the same section with the pen
// and origin back at zero. The map is rebuilt here from the stored settings.
void CPltDxf::Start(std::ostream& out)
{
    m_out = &out;
    std::fill(std::begin(m_current), std::end(m_current), 0.0);
    std::fill(std::begin(m_previous), std::end(m_previous), 0.0);
    m_offset[0] = m_offset[1] = 0;
    m_polylineOpen = false;
    m_fileEnded = false;
    if (!m_sectionStarted) {
        group(0);
        line("SECTION");
        group(2);
        line("ENTITIES");
        m_sectionStarted = true;
    }
    prepareWorld();
}

// Without world coordinates points stay paper inches. With them, one paper
// inch is scale * 2.54 / 100 metres or scale / 12 feet, and the paper area
// is mapped affinely onto the real area; a real area given by its first
// point only gets unit axes there.
void CPltDxf::prepareWorld()
{
    const double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    std::copy(&identity[0][0], &identity[0][0] + 9, &m_map[0][0]);
    m_extrusion[0] = m_extrusion[1] = 0;
    m_extrusion[2] = 1;
    m_elevation = 0;
    if (!m_world) {
        m_scale = 1;
        return;
    }
    // At a plot scale of 1000 one paper inch is 1000 * 2.54 / 100 = 25.4 metres; at 1200 without
    // metric units it is 1200 / 12 = 100 feet.
    const double s = m_metric ? m_plotScale * 2.54 / 100 : m_plotScale / 12;
    m_scale = s;
    const double* p1 = m_real;
    double rest = 0;
    for (int i = 3; i < 9; ++i)
        rest += m_real[i];
    double paper[3][2];
    double real[3][3];
    const bool unitAxes = rest == 0;
    // Two further points, one paper inch along each axis, are made up so that the same solver
    // serves both cases. The map becomes a plain shift: with s = 25.4, paper point (1.5, 2.5) and
    // real point (1000, 2000, 50), X moves by 1000 - 38.1 = 961.9 and Y by 2000 - 63.5 = 1936.5,
    // and Z is 50.
    if (unitAxes) {
        const double px = m_paper[0], py = m_paper[1];
        const double pts[3][2] = {{s * px, s * py}, {s * (px + 1), s * py}, {s * px, s * (py + 1)}};
        const double offsets[3][3] = {{0, 0, 0}, {s, 0, 0}, {0, s, 0}};
        for (int i = 0; i < 3; ++i) {
            paper[i][0] = pts[i][0];
            paper[i][1] = pts[i][1];
            for (int k = 0; k < 3; ++k)
                real[i][k] = p1[k] + offsets[i][k];
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            paper[i][0] = s * m_paper[2 * i];
            paper[i][1] = s * m_paper[2 * i + 1];
            for (int k = 0; k < 3; ++k)
                real[i][k] = m_real[3 * i + k];
        }
    }
    bool solved = true;
    // Row k of the map holds the factors of X, Y and 1 that give real coordinate k at the three
    // paper points. The matrix is built anew in each round because solve3 destroys it.
    for (int k = 0; k < 3 && solved; ++k) {
        double m[3][3] = {{paper[0][0], paper[0][1], 1}, {paper[1][0], paper[1][1], 1}, {paper[2][0], paper[2][1], 1}};
        double r[3] = {real[0][k], real[1][k], real[2][k]};
        solved = solve3(m, r, m_map[k]);
    }
    if (!solved) {
        // Paper points on one line give no map: unit axes at the first real
        // point, as for a real area given by that point alone.
        const double px = s * m_paper[0], py = s * m_paper[1];
        const double map[3][3] = {{1, 0, p1[0] - px}, {0, 1, p1[1] - py}, {0, 0, p1[2]}};
        std::copy(&map[0][0], &map[0][0] + 9, &m_map[0][0]);
        m_elevation = p1[2];
        return;
    }
    if (unitAxes) {
        m_elevation = p1[2];
        return;
    }
    // The normal of the plane through the three real points becomes the extrusion. Real points on
    // one line give a zero product, and the extrusion then stays (0, 0, 1). The elevation is the
    // plane's signed distance from the origin along that direction.
    const double a[3] = {m_real[3] - p1[0], m_real[4] - p1[1], m_real[5] - p1[2]};
    const double b[3] = {m_real[6] - p1[0], m_real[7] - p1[1], m_real[8] - p1[2]};
    double n[3];
    cross(a, b, n);
    if (normalise(n))
        std::copy(n, n + 3, m_extrusion);
    m_elevation = dot(m_extrusion, p1);
}

// The order matters: the offset is already in units, so it is added after x is multiplied by
// m_unit and before the scale is applied. The map expects scaled paper coordinates, the same ones
// prepareWorld solved it for.
void CPltDxf::transform(double x, double y, double* out) const
{
    const double X = (x * m_unit + m_offset[0]) * m_scale;
    const double Y = (y * m_unit + m_offset[1]) * m_scale;
    if (!m_world) {
        out[0] = X;
        out[1] = Y;
        out[2] = 0;
        return;
    }
    for (int k = 0; k < 3; ++k)
        out[k] = m_map[k][0] * X + m_map[k][1] * Y + m_map[k][2];
}

// Text and circles are given in the axes of their own plane, which DXF derives from the extrusion.
// With extrusion (1, 0, 0) the plane's axes are (0, 1, 0) and (0, 0, 1), so the point (5, 6, 7)
// becomes (6, 7, 5).
void CPltDxf::toTextPlane(const double* point, double* out) const
{
    const double* n = m_extrusion;
    // Near the world Z axis the cross product below would shrink towards zero and give no usable X
    // axis.
    if (std::fabs(n[0]) < kArbitraryAxis && std::fabs(n[1]) < kArbitraryAxis) {
        std::copy(point, point + 3, out);
        return;
    }
    const double wz[3] = {0, 0, 1};
    double ax[3], ay[3];
    cross(wz, n, ax);
    normalise(ax);
    cross(n, ax, ay);
    normalise(ay);
    out[0] = dot(point, ax);
    out[1] = dot(point, ay);
    out[2] = dot(point, n);
}

void CPltDxf::group(int code)
{
    line(platform::formatClassic("%3d", code));
}

// Does nothing while no stream is set. The text must not contain a line break, since the reader
// takes lines strictly in pairs.
void CPltDxf::line(const std::string& text)
{
    if (m_out)
        *m_out << text << "\r\n";
}

// A coordinate triple: groups code, code + 10 and code + 20.
void CPltDxf::point(int code, const double* p)
{
    for (int k = 0; k < 3; ++k) {
        group(code + 10 * k);
        line(platform::formatClassic("%12.3lf", p[k]));
    }
}

// Groups 210, 220 and 230 hold the normal of the plane in which the preceding entity's coordinates
// are given.
void CPltDxf::extrusion()
{
    for (int k = 0; k < 3; ++k) {
        group(210 + 10 * k);
        line(platform::formatClassic("%9.6lf", m_extrusion[k]));
    }
}

// An entity's name, layer and colour.
void CPltDxf::entity(const char* name)
{
    group(0);
    line(name);
    group(8);
    line(m_layer);
    group(62);
    line(platform::formatClassic("%6ld", m_colour));
}

// A vertex that extends an open polyline carries its own colour, because the colour may have
// changed since the polyline's header was written.
void CPltDxf::vertex(const double* p, bool withColour, const char* flags)
{
    group(0);
    line("VERTEX");
    group(8);
    line(m_layer);
    if (withColour) {
        group(62);
        line(platform::formatClassic("%6ld", m_colour));
    }
    group(70);
    line(flags);
    point(10, p);
}

// Ends the vertex list with SEQEND. Every other entity has to come after this, as a reader expects
// only vertices between POLYLINE and SEQEND. Calling it with no polyline open is harmless.
void CPltDxf::closePolyline()
{
    if (!m_polylineOpen)
        return;
    entity("SEQEND");
    m_polylineOpen = false;
}

void CPltDxf::lineEntity(const double* from, const double* to)
{
    entity("LINE");
    point(10, from);
    point(11, to);
}

void CPltDxf::Plot(double x, double y, short pen)
{
    if (pen >= 14) {
        closePolyline();
        group(0);
        line("ENDSEC");
        group(0);
        line("EOF");
        m_fileEnded = true;
    }
    // The target is computed with the old offset; a pen of 0 or less moves the origin only
    // afterwards.
    transform(x, y, m_current);
    if (pen == 2 || pen == -2) {
        if (m_polylineOpen) {
            vertex(m_current, true, "   32");
        } else {
            // The first drawing move writes the header, with 66 announcing vertices and 70 marking
            // a 3D polyline, then both ends of the line. Later moves add one vertex each, so three
            // moves in a row give one polyline of four vertices.
            entity("POLYLINE");
            group(66);
            line("     1");
            group(70);
            line("     8");
            vertex(m_previous, false, "    32");
            vertex(m_current, false, "    32");
            m_polylineOpen = true;
        }
    } else {
        closePolyline();
    }
    // Kept in output coordinates, so the start of the next line stays right even when the origin
    // moves below.
    std::copy(m_current, m_current + 3, m_previous);
    // Offsets add up: after Plot(2, 3, -3) from a zero offset with m_unit 1, Plot(1, 0, 2) draws
    // to (3, 3) before scaling.
    if (pen <= 0) {
        m_offset[0] += x * m_unit;
        m_offset[1] += y * m_unit;
    }
}

// The previous point is not changed, so a line drawn after the text starts where the pen last was.
void CPltDxf::Text(double x, double y, double height, const std::string& text, double angle)
{
    closePolyline();
    double p[3];
    transform(x, y, p);
    toTextPlane(p, m_textPoint);
    entity("TEXT");
    point(10, m_textPoint);
    group(40);
    line(platform::formatClassic("%7.3f", std::fabs(height) * m_scale * m_unit));
    extrusion();
    group(1);
    // DXF text holds no line break: one would start a new group.
    std::string single = platform::utf8ToCp1252(text);
    std::replace(single.begin(), single.end(), '\r', ' ');
    std::replace(single.begin(), single.end(), '\n', ' ');
    line(single);
    group(50);
    // The remainder keeps the sign of the angle: 725 becomes 5 and -370 becomes -10.
    line(platform::formatClassic("%10.3lf", std::fmod(angle, 360.0)));
    group(41);
    line(platform::formatClassic("%10.6lf", 1.0));
}

void CPltDxf::Number(double x, double y, double height, double value, double angle, short decimals)
{
    // Negative decimals cut the fraction off, while 0 decimals round: 2.9 is written as "2" with
    // -1 and as "3" with 0.
    const std::string text = decimals < 0 ? platform::formatClassic("%d", static_cast<int>(value))
                                          : platform::formatClassic("%.*f", static_cast<int>(decimals), value);
    Text(x, y, height, text, angle);
}

// An unknown symbol number is ignored before anything is written, so an open polyline simply goes
// on. With pen 2 or -2 a line first joins the previous point to the centre, which then becomes the
// previous point.
void CPltDxf::Symbol(double x, double y, double height, short symbol, double angle, short pen)
{
    if (symbol < 0 || symbol >= GeoCanvas2D::kSymbolCount)
        return;
    closePolyline();
    double centre[3];
    transform(x, y, centre);
    if (pen == 2 || pen == -2)
        lineEntity(m_previous, centre);
    const double c = std::cos(angle * kDegrees), s = std::sin(angle * kDegrees);
    double last[3];
    std::copy(centre, centre + 3, last);
    for (const GeoCanvas2D::SymbolStroke& stroke : GeoCanvas2D::getSymbolStrokes(symbol)) {
        // Stroke ends are percentages of the height, turned by the angle about (x, y). With height
        // 2, u = 50 and v = 0 the end lies 1 from the centre: at (x + 1, y) for 0 degrees and at
        // (x, y - 1) for 90.
        const double u = height * stroke.u / 100, v = height * stroke.v / 100;
        double p[3];
        transform(x + c * u + s * v, y - s * u + c * v, p);
        // Strokes other than 'D' only move the start of the next line.
        if (stroke.pen == 'D')
            lineEntity(last, p);
        std::copy(p, p + 3, last);
    }
    std::copy(centre, centre + 3, m_previous);
}

// The centre goes through the plane's axes like a text point, and the previous point is left
// alone.
void CPltDxf::Circle(double x, double y, double radius)
{
    closePolyline();
    double p[3];
    transform(x, y, p);
    toTextPlane(p, m_textPoint);
    entity("CIRCLE");
    point(10, m_textPoint);
    group(40);
    line(platform::formatClassic("%7.3lf", radius * m_unit * m_scale));
    extrusion();
}

// Affects only what is written from now on; an open polyline is not closed.
void CPltDxf::NewColor(short red, short green, short blue)
{
    m_colour = NearestColor(red, green, blue);
}

// Changes the table entry only. The current layer is held as a copied name and the current colour
// separately, so neither follows a change made here.
bool CPltDxf::SetLayer(short index, const std::string& name, long colour)
{
    if (index < 0 || index > 7)
        return false;
    m_layers[index].name = name;
    m_layers[index].colour = colour;
    return true;
}

// An index outside 0 to 7 leaves both outputs as they were, and a null output is skipped.
void CPltDxf::GetLayer(short index, std::string* name, long* colour) const
{
    if (index < 0 || index > 7)
        return;
    if (name)
        *name = m_layers[index].name;
    if (colour)
        *colour = m_layers[index].colour;
}

// Takes a name as it stands, without looking it up in the table or taking over that layer's
// colour.
void CPltDxf::SetCurrentLayer(const std::string& name)
{
    m_layer = name;
}

void CPltDxf::SetPlotScale(double scale)
{
    m_plotScale = scale;
}

// Holds three points one after the other. Leaving the second and third at zero selects unit axes
// at the first.
void CPltDxf::SetRealArea(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                          double z3)
{
    const double v[9] = {x1, y1, z1, x2, y2, z2, x3, y3, z3};
    std::copy(v, v + 9, m_real);
}

void CPltDxf::GetRealArea(double* x1, double* y1, double* z1, double* x2, double* y2, double* z2, double* x3,
                          double* y3, double* z3) const
{
    double* out[9] = {x1, y1, z1, x2, y2, z2, x3, y3, z3};
    for (int i = 0; i < 9; ++i)
        if (out[i])
            *out[i] = m_real[i];
}

void CPltDxf::SetPaperArea(double x1, double y1, double x2, double y2, double x3, double y3)
{
    const double v[6] = {x1, y1, x2, y2, x3, y3};
    std::copy(v, v + 6, m_paper);
}

// Set this before Start: transform reads the flag at once, but the map and the scale are worked
// out only there.
void CPltDxf::SetWorldCoordinates(bool world)
{
    m_world = world;
}

void CPltDxf::SetMetric(bool metric)
{
    m_metric = metric;
}

// The palette: the rows 0 to 10, 250, 251 and 255 are fixed; the others
// follow our rule. Rows 10 to 249 go round the colour wheel in 24 hues of
// 15 degrees (row / 10 - 1), each in five shades of value 1, 0.65, 0.5, 0.3
// and 0.15 (row % 10 / 2), even rows at full saturation and odd rows at
// half. Rows 250 to 254 are greys from 84 in steps of 34; 255 is white.
void CPltDxf::PaletteColor(int index, short* red, short* green, short* blue)
{
    static const short fixed[11][3] = {{0, 0, 0},     {255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                       {0, 255, 255}, {0, 0, 255},   {255, 0, 255}, {0, 0, 0},
                                       {0, 0, 0},     {0, 0, 0},     {255, 0, 0}};
    // An index outside 0 to 255 matches no branch and stays black.
    short rgb[3] = {0, 0, 0};
    if (index >= 0 && index <= 10) {
        std::copy(fixed[index], fixed[index] + 3, rgb);
    } else if (index >= 250 && index <= 254) {
        rgb[0] = rgb[1] = rgb[2] = static_cast<short>(84 + 34 * (index - 250));
    } else if (index == 255) {
        rgb[0] = rgb[1] = rgb[2] = 255;
    } else if (index > 10 && index < 250) {
        static const double values[5] = {1.0, 0.65, 0.5, 0.3, 0.15};
        // Index 35 has hue (3 - 1) * 15 = 30, value 0.5 and saturation 0.5. That is sector 0 with
        // f = 0.5, p = 0.25 and t = 0.375, giving (128, 96, 64).
        const double hue = (index / 10 - 1) * 15.0;
        const double value = values[(index % 10) / 2];
        const double saturation = index % 2 ? 0.5 : 1.0;
        // HSV to RGB.
        const double h = hue / 60.0;
        const int sector = static_cast<int>(h) % 6;
        const double f = h - static_cast<int>(h);
        const double p = value * (1 - saturation);
        const double q = value * (1 - saturation * f);
        const double t = value * (1 - saturation * (1 - f));
        double r = 0, g = 0, b = 0;
        switch (sector) {
        case 0: r = value; g = t; b = p; break;
        case 1: r = q; g = value; b = p; break;
        case 2: r = p; g = value; b = t; break;
        case 3: r = p; g = q; b = value; break;
        case 4: r = t; g = p; b = value; break;
        default: r = value; g = p; b = q; break;
        }
        rgb[0] = static_cast<short>(std::lround(r * 255));
        rgb[1] = static_cast<short>(std::lround(g * 255));
        rgb[2] = static_cast<short>(std::lround(b * 255));
    }
    *red = rgb[0];
    *green = rgb[1];
    *blue = rgb[2];
}

// Black and white both come out as 7, the DXF colour that viewers show as black or white to
// contrast with the background.
long CPltDxf::NearestColor(short red, short green, short blue)
{
    if (red == 0 && green == 0 && blue == 0)
        return 7;
    // Greys are compared with the grey rows only, so they never take a coloured row: (128, 128,
    // 128) is 10 per channel from row 251 (118) and 24 from row 252 (152), and gives 251.
    const int from = red == green && green == blue ? 250 : 1;
    long best = from;
    long bestDistance = -1;
    for (int i = from; i <= 255; ++i) {
        short r = 0, g = 0, b = 0;
        PaletteColor(i, &r, &g, &b);
        const long d = (r - red) * (r - red) + (g - green) * (g - green) + (b - blue) * (b - blue);
        if (d == 0) {
            best = i;
            break;
        }
        // On a tie the lower index stays. Rows 7, 8 and 9 are all black here, so a near black such
        // as (1, 0, 0) gives 7.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best == 255 ? 7 : best;
}
