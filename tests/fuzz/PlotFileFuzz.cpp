// SPDX-License-Identifier: GPL-3.0-or-later
// The section maps' plot files and the hatch pattern files they are filled
// from: the input is a pattern file (the first byte chooses the pattern),
// with which a plan map of a hatched figure is written to a plot file; the
// plot file is then painted as a page picture is.
#include "FuzzApplication.h"
#include "FuzzSupport.h"

#include "model/BlockModel.h"
#include "objects/Figure.h"
#include "objects/FigureSet.h"
#include "sections/CSection.h"
#include "sections/MapProfileDef.h"
#include "sections/PlotFilePainter.h"
#include "sections/SectionMapWriter.h"
#include "project/CProjectSettings.h"
#include "view/ViewSettings.h"

#include <QImage>
#include <QPainter>

#include <fstream>
#include <sstream>

namespace {

void setUp()
{
    BlockModel& model = theBlockModel();
    model.SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 3, 2, 4);
    CProjectSettings& ps = theProjectSettings();
    ps.m_ptMin = {0, 0, 0};
    ps.m_ptMax = {40, 30, 50};
    ps.m_ptOrigin = {0, 0, 0};
    theViewSettings().figuresVisible = 1;
    CurrentMapProfile() = MapProfileDef{};
    MapProfileDef& p = CurrentMapProfile();
    p.frame.frameType = 1;
    p.frame.plotFrame = 0;
    p.style.mapScale = 100;
    p.style.plotComposites = p.style.plotEnvelopes = p.style.plotTopography = p.style.plotBlocks = 0;
    p.style.plotFigures = 1;
    p.style.figureFill = 1;
    p.style.patternFile = (fuzz::scratch() / "patterns.sty").string();
    p.SyncWithProject();
    // A triangle over most of the plan, so that strokes are cut by a
    // slanted edge as well.
    Figure f;
    f.name = "F1";
    f.orientation = 0;
    f.visible = 1;
    f.outline = {{2, 2, 25}, {38, 2, 25}, {2, 28, 25}};
    f.pointCount = 3;
    theFigureSet().figures = {f};
}

CSection plan()
{
    CSection s;
    s.name = "S";
    s.anchorX = s.viewCentreX = 20;
    s.anchorY = s.viewCentreY = 15;
    s.anchorZ = s.viewCentreZ = 25;
    s.azimuth = 0;
    s.dip = -90;
    s.corridorMinus = s.corridorPlus = 5;
    s.planeKind = 0;
    return s;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    static const bool ready = (setUp(), true);
    (void)ready;
    if (size == 0)
        return 0;
    fuzz::file("patterns.sty", fuzz::text(data + 1, size - 1));
    CurrentMapProfile().style.figureHatchPattern = data[0] % 8;
    const std::string path = (fuzz::scratch() / "map.plt").string();
    if (!quarrix::PlotSectionMap("", plan(), path, 0, 0))
        return 0;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    QImage page(400, 300, QImage::Format_RGB32);
    QPainter painter(&page);
    PaintPlotFile(bytes.str(), painter, 20, 15);
    return 0;
}
