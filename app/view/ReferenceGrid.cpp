// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ReferenceGrid.h"

#include "view/ProcessScene.h"
#include "view/SceneText.h"
#include "view/ViewSettings.h"

#include "project/CProjectSettings.h"

#include "scene/Scene.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPaintDevice>
#include <QPen>
#include <QRect>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

using scene::Point3;

namespace {

double worldOf(const GridBorderPoint& p, int axis)
{
    return axis == 0 ? p.wx : axis == 1 ? p.wy : p.wz;
}

// Two border points closer than this (squared pixels) end no line together.
constexpr std::int64_t kMinimumSpread = 101;

std::int64_t squaredDistance(const GridBorderPoint& a, const GridBorderPoint& b)
{
    const std::int64_t dx = a.px - b.px;
    const std::int64_t dy = a.py - b.py;
    return dx * dx + dy * dy;
}

Point3 pixelToWorld(double x, double y, double z)
{
    Point3 w;
    theScene().computeCoordinates("?Picture", "local pixels", {x, y, z}, "world", w);
    return w;
}

// The world positions of the rectangle's corners stand for the camera: a pan, zoom or turn moves
// them, which tells GridCrossingCache to compute again.
std::array<double, 12> cornersOf(int left, int top, int right, int bottom)
{
    std::array<double, 12> out{};
    const int xs[4] = {left, right, right, left};
    const int ys[4] = {top, top, bottom, bottom};
    for (int i = 0; i < 4; ++i) {
        const Point3 w = pixelToWorld(xs[i], ys[i], -5.0);
        out[static_cast<std::size_t>(3 * i)] = w.x;
        out[static_cast<std::size_t>(3 * i + 1)] = w.y;
        out[static_cast<std::size_t>(3 * i + 2)] = w.z;
    }
    return out;
}

GridSettings projectGridSettings()
{
    const CProjectSettings& ps = theProjectSettings();
    GridSettings g;
    for (std::size_t a = 0; a < 3; ++a) {
        g.spacing[a] = ps.m_fGridSize[a];
        g.origin[a] = ps.m_fGridOrigin[a];
        g.axis[a] = ps.m_bGridAxis[a];
    }
    return g;
}

} // namespace

// Sorts the border points by one world coordinate and walks upwards, keeping the nearest point to
// the next graduation in c and the one before it in d. With spacing 10, origin 0 and well
// separated points at 7, 9, 9.5 and 12, the target is 10; 12 is farther off than 9.5, so 9.5 and 9
// are stored as a pair with value 10. The result holds two entries per line. A graduation still
// being approached when the points run out gives no pair.
std::vector<GridBorderPoint> PairGridCrossings(std::vector<GridBorderPoint> points, int axis, double spacing,
                                               double origin)
{
    std::vector<GridBorderPoint> pairs;
    // Written as a negation so that a NaN spacing is turned away along with zero and negative
    // ones.
    if (!(spacing > 0.0) || points.empty())
        return pairs;
    // The stable sort keeps points of equal coordinate in border order, so the same view gives the
    // same pairs.
    std::stable_sort(points.begin(), points.end(), [axis](const GridBorderPoint& a, const GridBorderPoint& b) {
        return worldOf(a, axis) < worldOf(b, axis);
    });
    // The graduation at or above the point: with origin 10 and spacing 50, coordinate 73 gives
    // 110, and 110 itself stays 110.
    auto target = [&](const GridBorderPoint& p) {
        return origin + std::ceil((worldOf(p, axis) - origin) / spacing) * spacing;
    };
    double v = target(points.front());
    double best = std::abs(v - worldOf(points.front(), axis));
    GridBorderPoint c = points.front();
    GridBorderPoint d = c;
    for (const GridBorderPoint& p : points) {
        const double m = std::abs(v - worldOf(p, axis));
        if (m <= best && m <= spacing) {
            best = m;
            // Points along the same stretch of border would give a stub instead of a line across
            // the view. Ten pixels apart along one edge gives 100 and is refused, eleven gives 121
            // and is taken. The distance in best shrinks either way, and until some point is taken
            // c and d are the same.
            if (squaredDistance(p, c) >= kMinimumSpread) {
                d = c;
                c = p;
            }
            continue;
        }
        // Past the graduation: its two ends are found.
        c.value = d.value = v;
        pairs.push_back(c);
        pairs.push_back(d);
        // The point that ended the last group starts the next one, so it is not lost as a
        // candidate.
        v = target(p);
        best = std::abs(v - worldOf(p, axis));
        c = d = p;
    }
    return pairs;
}

void ComputeGridCrossings(int left, int top, int right, int bottom, const GridSettings& settings, GridCrossings& out)
{
    // Emptied before the early return, so that turning all axes off leaves no old lines behind.
    for (auto& list : out.axes)
        list.clear();
    if (!settings.axis[0] && !settings.axis[1] && !settings.axis[2])
        return;
    const CProjectSettings::Point& origin = theProjectSettings().m_ptOrigin;
    // One view for the whole walk: thousands of pixels, one camera.
    const scene::ViewFrame frame = theScene().viewFrame();
    std::vector<GridBorderPoint> border;
    // Both ends of each edge are walked, so corners come twice: 0 to 100 by 0 to 50 makes 2 * (100
    // + 50 + 2) = 304 points.
    border.reserve(2 * static_cast<std::size_t>(right - left + bottom - top + 2));
    auto add = [&](int x, int y) {
        // Goes from pixel to world by the one camera frame, then adds the project origin, because
        // graduations count in project coordinates while the scene holds them less that origin.
        const Point3 w = frame.viewpointToWorld(frame.windowToViewpoint(frame.pixelsToWindow({x + 0.0, y + 0.0, 0.0})));
        border.push_back({x, y, w.x + origin[0], w.y + origin[1], w.z + origin[2], 0.0});
    };
    for (int x = left; x <= right; ++x)
        add(x, top);
    for (int x = left; x <= right; ++x)
        add(x, bottom);
    for (int y = top; y <= bottom; ++y)
        add(left, y);
    for (int y = top; y <= bottom; ++y)
        add(right, y);
    // PairGridCrossings takes its points by value and sorts its own copy, so each axis starts from
    // the same border order.
    for (int a = 0; a < 3; ++a)
        if (settings.axis[static_cast<std::size_t>(a)])
            out.axes[static_cast<std::size_t>(a)] =
                PairGridCrossings(border, a, settings.spacing[static_cast<std::size_t>(a)],
                                  settings.origin[static_cast<std::size_t>(a)]);
}

const GridCrossings& GridCrossingCache::Get(int left, int top, int right, int bottom, const GridSettings& settings)
{
    const std::array<double, 12> corners = cornersOf(left, top, right, bottom);
    const std::array<int, 4> rect{left, top, right, bottom};
    // The corners are compared exactly, so any movement of the camera computes anew, while a
    // repaint of the same view reuses the lists. The reference returned is to the cache's own
    // member, and a later call may overwrite what it shows.
    if (!m_valid || corners != m_corners || settings != m_settings || rect != m_rect) {
        ComputeGridCrossings(left, top, right, bottom, settings, m_crossings);
        m_corners = corners;
        m_settings = settings;
        m_rect = rect;
        m_valid = true;
        ++m_computations;
    }
    return m_crossings;
}

GridCrossingCache& ReferenceGridCache()
{
    static GridCrossingCache cache;
    return cache;
}

void DrawReferenceGrid(const GridSettings& settings)
{
    // The desktop, reaching above the screen by a fifth of its height, so
    // that the lines cover any view window.
    int left = 0, right = 0, bottom = 0;
    // Only a GUI application has screens to ask; otherwise the scene's window size is used.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen()) {
        const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
        left = desktop.left();
        // Left plus width is one past QRect's own right(), so the last pixel column is covered.
        right = desktop.left() + desktop.width();
        bottom = desktop.top() + desktop.height();
    } else {
        right = theScene().windowWidth();
        bottom = theScene().windowHeight();
    }
    // A bottom of 1080 gives a top of -216.
    const int top = -(bottom / 5);

    scene::Scene& s = theScene();
    s.openSegment("?Univers/grid");
    s.setSelectability("everything=off");
    // Removes the lines of the previous drawing, which would otherwise pile up with each update.
    s.flushContents(".", "geometry");
    s.setVisibility("cutting plane=off");
    s.setColour("lines=grey, text=black");
    s.setLinePattern("....");
    const GridCrossings& crossings = ReferenceGridCache().Get(left, top, right, bottom, settings);
    for (const auto& list : crossings.axes) {
        // Entries come in twos, the ends of one line, hence the step of 2.
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            GridBorderPoint a = list[i];
            const GridBorderPoint& b = list[i + 1];
            // Straightens lines that lean by a single pixel through rounding: ends at x 400 and
            // 401 are both drawn at 401. The end changed is a copy, so the cached crossings stay
            // as computed.
            if (std::abs(a.px - b.px) == 1)
                a.px = b.px;
            if (std::abs(a.py - b.py) == 1)
                a.py = b.py;
            s.insertLine(pixelToWorld(a.px, a.py, -5.0), pixelToWorld(b.px, b.py, -5.0));
        }
    }
    s.closeSegment();
}

void ViewSettings::UpdateReferenceGrid()
{
    if (sceneInitialised == 0)
        return;
    const CProjectSettings& ps = theProjectSettings();
    if (ps.m_bProjectInitialised && ps.m_bGridShown) {
        DrawReferenceGrid(projectGridSettings());
        return;
    }
    // A hidden grid keeps its segment and loses only the lines in it.
    scene::Scene& s = theScene();
    s.openSegment("?Univers/grid");
    s.flushContents(".", "geometry");
    s.closeSegment();
}

// Finds which two window sides a line joins and from that where its label starts and how it leans.
// The sides are matched exactly against 0, width and height, so the window must start at (0, 0).
// Ends that fit no case leave caseNumber negative, and the caller then draws no label.
GridLabelPlacement PlaceGridLabel(int x1, int y1, int x2, int y2, int width, int height)
{
    struct End {
        int x, y;
    };
    enum Side { Top, Bottom, Left, Right };
    const auto on = [width, height](const End& e, Side side) {
        switch (side) {
        case Top: return e.y == 0;
        case Bottom: return e.y == height;
        case Left: return e.x == 0;
        default: return e.x == width;
        }
    };
    // Each case names its two sides; the end on the first is P1.
    const Side cases[6][2] = {{Top, Bottom}, {Left, Right}, {Left, Bottom}, {Top, Right}, {Bottom, Right}, {Top, Left}};
    End p{x1, y1}, q{x2, y2};
    GridLabelPlacement out;
    // The first fitting case wins, which settles ends lying in a corner, since those are on two
    // sides at once. The ends are swapped when they fit the other way round.
    for (int n = 0; n < 6 && out.caseNumber < 0; ++n) {
        if (on(p, cases[n][0]) && on(q, cases[n][1])) {
            out.caseNumber = n;
        } else if (on(q, cases[n][0]) && on(p, cases[n][1])) {
            std::swap(p, q);
            out.caseNumber = n;
        }
    }
    if (out.caseNumber < 0)
        return out;
    // Pixel Y grows downwards, so a positive angle falls to the right: (100,0) to (300,200) gives
    // 45.
    out.angle = std::atan(static_cast<double>(q.y - p.y) / static_cast<double>(q.x - p.x)) * 180.0 / std::numbers::pi;
    // A line from top to right is labelled at its right end, with the text ending there, so that
    // it stays inside the window.
    const End& anchor = out.caseNumber == 3 ? q : p;
    out.x = anchor.x;
    out.y = anchor.y;
    if (out.caseNumber == 0) {
        // From top to bottom the label hangs on the top end. A line falling to the left, such as
        // (300,0) to (100,200) at -45, needs its text to end there to run along the line. A nearly
        // upright one is set to -90 and reads upwards, whatever sign the division gave.
        out.alignRight = out.angle < 0.0;
        if (std::abs(q.x - p.x) <= 2) {
            out.angle = -90.0;
            out.alignRight = true;
        }
    } else {
        out.alignRight = out.caseNumber == 3 || out.caseNumber == 5;
    }
    return out;
}

void DrawRotatedText(QPainter& painter, const std::string& text, int x, int y, double angle, bool alignRight,
                     double textSize, const QColor& colour)
{
    // Arial where it is installed, else the system's sans serif.
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setWeight(QFont::Normal);
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // The text size is in inches: 0.12 at 96 dots per inch gives 11.52, rounded up to 12 pixels.
    // At least 1 is kept, since Qt does not accept a pixel size of 0.
    font.setPixelSize(std::max(1, static_cast<int>(std::ceil(dpi * std::abs(textSize)))));
    // Whole tenths of a degree, as the angle always was handed on.
    const double tenths = std::trunc(angle * -10.0);
    painter.save();
    painter.setFont(font);
    painter.setPen(colour);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.translate(x, y);
    // The sign turned for the tenths is turned back here: 33.37 becomes -333 and then a clockwise
    // turn of 33.3 degrees about the anchor.
    painter.rotate(-tenths / 10.0);
    const QFontMetrics metrics(font);
    const QString label = QString::fromStdString(text);
    const int dx = alignRight ? -metrics.horizontalAdvance(label) : 0;
    // drawText places the baseline, so the ascent moves the text down until its top edge lies on
    // the line.
    painter.drawText(dx, metrics.ascent(), label);
    painter.restore();
}

void DrawGridLabels(QPainter& painter, const QRect& client, double textSize, const QColor& colour)
{
    // Its own cache, apart from the one of DrawReferenceGrid: the two work on different rectangles
    // and would push each other's result out of a shared one.
    static GridCrossingCache cache;
    // These are the right and bottom coordinates, one past the last pixel. The same values bound
    // the border walk and the side tests in PlaceGridLabel, so the ends found there match exactly.
    const int width = client.left() + client.width();
    const int height = client.top() + client.height();
    const GridCrossings& crossings = cache.Get(client.left(), client.top(), width, height, projectGridSettings());
    painter.save();
    QPen pen(colour, 1, Qt::DotLine);
    painter.setPen(pen);
    const char* formats[3] = {" X=%.0f ", " Y=%.0f ", " Z=%.0f "};
    for (std::size_t a = 0; a < 3; ++a) {
        const auto& list = crossings.axes[a];
        for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
            char text[64];
            // Both ends of a pair carry the graduation, so the first is enough. It is shown in
            // whole units: 1250 on the first axis reads " X=1250 ".
            std::snprintf(text, sizeof text, formats[a], list[i].value);
            const GridLabelPlacement place =
                PlaceGridLabel(list[i].px, list[i].py, list[i + 1].px, list[i + 1].py, width, height);
            if (place.caseNumber >= 0)
                DrawRotatedText(painter, text, place.x, place.y, place.angle, place.alignRight, textSize, colour);
        }
    }
    painter.restore();
}
