// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/plot/CalCompPlotDriver.h"

#include "domain/plot/PlotRecordWriter.h"

// Writes the queued drawing as plot records, all at close. open stores the path, zeroes position
// and origin and writes the header; drawing calls then collect in m_operations. close clips that
// queue, shifts it and replays it in order, emptying it.
CalCompPlotDriver::CalCompPlotDriver() = default;

CalCompPlotDriver::~CalCompPlotDriver() = default;

GeoStream* CalCompPlotDriver::createInstance() const
{
    return new CalCompPlotDriver();
}

void CalCompPlotDriver::serialize(std::iostream*, bool, bool) {}

std::string CalCompPlotDriver::GetFilePath() const
{
    return m_fileName;
}

bool CalCompPlotDriver::open(std::string path)
{
    m_fileName = path;
    m_positionX = m_positionY = 0;
    resetOrigin();
    if (!m_output.open(path))
        return false;
    PlotRecordWriter(m_output.stream()).header();
    return true;
}

void CalCompPlotDriver::close()
{
    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    processWriting();
    processClipping(&xmin, &xmax, &ymin, &ymax);
    // Clipping comes first because it yields the extents. xmin and ymin never exceed 0, so a
    // drawing reaching down to -2 moves up by 2 and a wholly positive one stays put.
    processMoving(xmin, ymin);
    PlotRecordWriter out(m_output.stream());
    // Holds the last replayed point; text and group marks write just a pen-up move to it.
    double x = 0, y = 0;
    while (!m_operations.empty()) {
        const Operation op = m_operations.front();
        m_operations.pop_front();
        switch (op.code) {
        case kBrushStyle: out.brushStyle(op.param); break;
        case kBrushColor: out.brushColor(op.r, op.g, op.b); break;
        case kPenThickness: out.penThickness(op.param); break;
        case kPenStyle: out.penStyle(op.param); break;
        case kPenColor: out.color(op.r, op.g, op.b); break;
        case kStartPolygon: out.polygonStart(); break;
        case kClosePolygon: out.polygonEnd(); break;
        case kMoveTo:
        case kLineTo:
            x = op.value[0];
            y = op.value[1];
            out.plot(x, y, op.code == kMoveTo ? 3 : 2);
            break;
        case kText:
        case kSpannedGroupBegin:
        case kSpannedGroupEnd: out.plot(x, y, 3); break;
        default: break;
        }
    }
    m_output.close();
}
