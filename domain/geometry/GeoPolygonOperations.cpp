// SPDX-License-Identifier: GPL-3.0-or-later
// Booleans of closed polygons through the boolean engine, and the ramp and
// expansion operations with their grids of retries.
#include "domain/geometry/GeoPolygon.h"

#include "domain/geometry/GeoPoint3D.h"

namespace {

void deleteAll(std::vector<GeoPolygon*>& polygons)
{
    for (GeoPolygon* polygon : polygons)
        delete polygon;
    polygons.clear();
}

// The grid of retries of the ramp and the expansion: cleaning factors 2 to
// 10, and within each the step counts from most down to 16; the first run
// that does not fail gives the result, the polygons of failed runs are
// deleted.
template <class Run>
std::vector<GeoPolygon*> firstSuccess(PolygonRampHelper& helper, long most, Run run)
{
    for (int factor = 2; factor <= 10; ++factor) {
        helper.cleaningFactor = factor;
        for (long n = most; n >= 16; --n) {
            bool failed = false;
            std::vector<GeoPolygon*> result = run(n, &failed);
            if (!failed)
                return result;
            deleteAll(result);
        }
    }
    return {};
}

} // namespace

void GeoPolygon::armBoolEng(Bool_Engine& engine)
{
    engine.SetMarge(0.001);
    engine.SetGrid(10000);
    engine.SetDGrid(1000);
    engine.SetCorrectionFactor(500);
    engine.SetCorrectionAber(1);
    engine.SetSmoothAber(10);
    engine.SetMaxlinemerge(1000);
    engine.SetRoundfactor(1.5);
}

void GeoPolygon::addPolygonsToBoolEng(Bool_Engine& engine, const GeoPolygon& polygon, GroupType group)
{
    if (engine.StartPolygonAdd(group)) {
        for (long i = 0; i < polygon.getControlPointsCount(); ++i)
            engine.AddPoint(polygon.point(i).getX(), polygon.point(i).getY());
    }
    engine.EndPolygonAdd();
}

std::vector<GeoPolygon*> GeoPolygon::getPolygonsFromBoolEng(Bool_Engine& engine)
{
    std::vector<GeoPolygon*> result;
    while (engine.StartPolygonGet()) {
        auto* polygon = new GeoPolygon;
        while (engine.PolygonHasMorePoints()) {
            const double y = engine.GetPolygonYPoint();
            const double x = engine.GetPolygonXPoint();
            polygon->addControlPoint(x, y, 0.0);
        }
        engine.EndPolygonGet();
        polygon->close();
        result.push_back(polygon);
    }
    return result;
}

std::vector<GeoPolygon*> GeoPolygon::operationBOOL(const GeoPolygon& a, const GeoPolygon& b, BOOL_OP op)
{
    if (!a.isClosed() || !b.isClosed())
        return {};
    // An engine per operation: booleans may run on several threads at once.
    Bool_Engine engine;
    armBoolEng(engine);
    addPolygonsToBoolEng(engine, a, GROUP_A);
    addPolygonsToBoolEng(engine, b, GROUP_B);
    engine.Do_Operation(op);
    return getPolygonsFromBoolEng(engine);
}

std::vector<GeoPolygon*> GeoPolygon::operationAND(const GeoPolygon& other) const
{
    return operationBOOL(*this, other, BOOL_AND);
}

std::vector<GeoPolygon*> GeoPolygon::operationOR(const GeoPolygon& other) const
{
    std::vector<GeoPolygon*> common = operationBOOL(*this, other, BOOL_AND);
    const std::size_t regions = common.size();
    deleteAll(common);
    if (regions != 1)
        return {};
    return operationBOOL(*this, other, BOOL_OR);
}

std::vector<GeoPolygon*> GeoPolygon::operationSUB(const GeoPolygon& other) const
{
    // A hole cannot be given back as a single outline.
    if (other.isInsideOf(*this))
        return {};
    return operationBOOL(*this, other, BOOL_A_SUB_B);
}

std::vector<GeoPolygon*> GeoPolygon::operationRAMP(std::vector<double> sectorFrom, std::vector<double> sectorTo,
                                                   std::vector<double> sectorFaceAngle, double benchHeight,
                                                   double rampWidth, double rampRun, bool rampDirection)
{
    rampHelper.sectorFrom = std::move(sectorFrom);
    rampHelper.sectorTo = std::move(sectorTo);
    rampHelper.sectorFaceAngle = std::move(sectorFaceAngle);
    rampHelper.benchHeight = benchHeight;
    rampHelper.rampDirection = rampDirection;
    rampHelper.rampGrade = benchHeight / rampRun;
    rampHelper.rampRun = rampRun;
    rampHelper.rampWidth = rampWidth;

    if (findZindex(PolygonRampHelper::kStartMarker) < 0)
        return {};
    // Without a run the grade has no value and no ramp can be drawn.
    if (!(rampRun > 0.0))
        return {};
    return firstSuccess(rampHelper, 50, [this](long n, bool* failed) { return rampHelper.buildRamp(*this, n, failed); });
}

std::vector<GeoPolygon*> GeoPolygon::operationEXPAND(std::vector<double> sectorFrom, std::vector<double> sectorTo,
                                                     std::vector<double> sectorFaceAngle, double benchHeight)
{
    rampHelper.sectorFrom = std::move(sectorFrom);
    rampHelper.sectorTo = std::move(sectorTo);
    rampHelper.sectorFaceAngle = std::move(sectorFaceAngle);
    rampHelper.benchHeight = benchHeight;
    return firstSuccess(rampHelper, 60,
                        [this](long n, bool* failed) { return rampHelper.expandInSteps(*this, n, failed); });
}
