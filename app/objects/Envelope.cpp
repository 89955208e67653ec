// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/Envelope.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "model/BlockModel.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Reads and writes an envelope's project file record and works out block counts, the contour plane
// and duplicate points from its data. Serialize covers both directions in one field order, leaving
// the block runs to storeRuns and loadRuns and passing each contour read through
// dropClosingPoints, so that the closing edge stays implied in memory. Stored counts are checked
// against the least bytes an entry takes before a list is sized by them. contourCount decides
// which runs CountBlocks adds up, so it has to agree with the contours.
constexpr std::int32_t kVersionContourPlane = 530;
// These versions gate the last fields on loading: a file of version 530 gives contourPlane but
// neither exportSelected nor whittleSelected.
constexpr std::int32_t kVersionExportSelected = 538;
constexpr std::int32_t kVersionWhittle = 1052;

constexpr std::size_t kPointBytes = 3 * sizeof(double);
constexpr double kClosingTolerance = 0.001;

// Copies of the first point stored at the end of a contour (within the
// tolerance, as the sum of the coordinate differences) are dropped; the
// first point itself always stays.
void dropClosingPoints(Envelope::Contour& contour)
{
    // Loops because several copies may be stacked at the end: A B C A A becomes A B C. The size
    // test keeps one point when all coincide.
    while (contour.size() > 1) {
        const DPoint3D& first = contour.front();
        const DPoint3D& last = contour.back();
        const double d = std::fabs(last.x - first.x) + std::fabs(last.y - first.y) + std::fabs(last.z - first.z);
        // Differences of 0.0004, 0.0004 and 0 sum to 0.0008 and the point goes; three of 0.0005
        // sum to 0.0015 and it stays. Written as a negation, the test also ends the loop on a NaN.
        if (!(d < kClosingTolerance))
            break;
        contour.pop_back();
    }
}

void storeRuns(platform::CArchive& ar, const BlockRuns& runs)
{
    // An empty list is stored as the single count 0 with no row count after it, which is where
    // loadRuns stops too.
    ar << static_cast<std::int32_t>(runs.size());
    if (runs.empty())
        return;
    // The file holds one row count for every bench: each bench is written
    // with exactly that many rows, so that the record always reads back.
    const std::size_t rows = runs.front().size();
    ar << static_cast<std::int32_t>(rows);
    static const std::vector<std::int32_t> none;
    for (const auto& bench : runs)
        for (std::size_t r = 0; r < rows; ++r) {
            // A bench with fewer rows than the first is filled up with empty ones: 2 rows against
            // 3 give a third row stored as the count 0.
            const std::vector<std::int32_t>& row = r < bench.size() ? bench[r] : none;
            ar << static_cast<std::int32_t>(row.size());
            for (const std::int32_t v : row)
                ar << v;
        }
}

void loadRuns(platform::CArchive& ar, BlockRuns& runs)
{
    constexpr std::size_t kInt = sizeof(std::int32_t);
    const auto benches = static_cast<std::size_t>(ReadStoredCount(ar, kInt));
    // Cleared before the early return, so a record without benches does not leave earlier runs in
    // place.
    runs.clear();
    if (benches == 0)
        return;
    // Every row of every bench holds at least its count.
    const auto rows = static_cast<std::size_t>(ReadStoredCount(ar, benches * kInt));
    runs.assign(benches, std::vector<std::vector<std::int32_t>>(rows));
    for (auto& bench : runs)
        for (auto& row : bench) {
            row.assign(static_cast<std::size_t>(ReadStoredCount(ar, kInt)), 0);
            for (std::int32_t& v : row)
                ar >> v;
        }
}

} // namespace

int Envelope::Serialize(platform::CArchive& ar)
{
    // The version comes from the shared project settings, so it must be set before an envelope is
    // loaded. Only the loading branch tests it.
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    if (ar.IsStoring()) {
        ar << contourCount << name << density << red << green << blue;
        ar << minX << minY << minZ << maxX << maxY << maxZ;
        ar << visible << transparency << renderMode;
        ar << estimationSelected << classificationSelected << estimationTagSelected << classificationTagSelected;
        // Follows the contourCount just written, as the reader will expect that many contours.
        // at() throws std::out_of_range when the list is shorter.
        for (std::size_t c = 0; c < static_cast<std::size_t>(contourCount); ++c) {
            Contour& contour = contours.at(c);
            ar << static_cast<std::int32_t>(contour.size());
            for (DPoint3D& p : contour)
                p.Serialize(ar);
        }
        storeRuns(ar, blockRuns);
        ar << reportSelected << contourPlane << exportSelected << whittleSelected;
        return 1;
    }

    ar >> contourCount >> name >> density >> red >> green >> blue;
    ar >> minX >> minY >> minZ >> maxX >> maxY >> maxZ;
    ar >> visible >> transparency >> renderMode;
    ar >> estimationSelected >> classificationSelected >> estimationTagSelected >> classificationTagSelected;
    // Every contour holds at least its point count.
    CheckStoredCount(ar, std::max(contourCount, 0), sizeof(std::int32_t));
    // A negative stored count is taken as no contours; CountBlocks then uses blockRuns as well,
    // since it asks for a count above 0.
    contours.assign(static_cast<std::size_t>(std::max(contourCount, 0)), Contour{});
    for (Contour& contour : contours) {
        contour.assign(static_cast<std::size_t>(ReadStoredCount(ar, kPointBytes)), DPoint3D{});
        for (DPoint3D& p : contour)
            p.Serialize(ar);
        // Trimmed only after all the stored points are read, so the archive stands at the next
        // contour.
        dropClosingPoints(contour);
    }
    loadRuns(ar, blockRuns);
    ar >> reportSelected;
    // An older record does not hold the field, and reading it anyway would consume the bytes that
    // follow.
    if (version >= kVersionContourPlane)
        ar >> contourPlane;
    if (version >= kVersionExportSelected)
        ar >> exportSelected;
    if (version >= kVersionWhittle)
        ar >> whittleSelected;
    return 1;
}

std::int32_t Envelope::CountBlocks() const
{
    const BlockRuns& runs = contourCount > 0 ? benchRuns : blockRuns;
    std::int64_t total = 0;
    for (const auto& bench : runs)
        for (const std::vector<std::int32_t>& row : bench) {
            // Checked before the loop, which reads row[k + 1] for every even k.
            if (row.size() % 2 != 0)
                throw std::out_of_range("A run list of envelope " + name + " has an odd length");
            // Both ends of a run are included: {2, 5, 8, 8} gives 4 + 1 = 5 blocks. Widening the
            // first operand keeps the subtraction in 64 bits.
            for (std::size_t k = 0; k < row.size(); k += 2)
                total += std::int64_t{row[k + 1]} - row[k] + 1;
        }
    return static_cast<std::int32_t>(total);
}

std::int32_t Envelope::ComputeContourPlane()
{
    if (contours.empty())
        throw std::out_of_range("Envelope " + name + " has no contour");
    const Contour& c = contours.front();
    // Starting far below 0 lets a contour of one point, which has no steps, pass the X test and
    // give 1.
    double dx = -1e38, dy = -1e38;
    for (std::size_t i = 1; i < c.size(); ++i) {
        dx = std::max(dx, std::fabs(c[i].x - c[i - 1].x));
        dy = std::max(dy, std::fabs(c[i].y - c[i - 1].y));
    }
    // X first: a contour of one point, or of coinciding points, lies at
    // constant X.
    contourPlane = dx < 0.0001 ? 1 : dy < 0.0001 ? 2 : 0;
    return contourPlane;
}

std::int32_t Envelope::RemoveDuplicatePoints()
{
    const BlockModel& m = theBlockModel();
    // Blocks of 10 by 10 by 5 give 0.05. The block sizes are read at each call, so the block model
    // must be set up first; the Z size is taken without its sign.
    const double tolerance =
        0.01 * std::min({m.blockSizeX, m.blockSizeY, std::fabs(m.blockSizeZ)});
    std::int32_t removed = 0;
    for (Contour& contour : contours) {
        // Going from the end, an erase does not shift the points still to be tested, and each is
        // compared with its stored predecessor, even one that goes next. With a tolerance of 0.05,
        // points at X 0, 0.04 and 0.08 shrink to the first alone. Contours of no or one point are
        // skipped.
        for (std::size_t k = contour.size(); k-- > 1;) {
            // Point k against its predecessor k - 1: the later one goes.
            if (contour[k].IsNear(contour[k - 1], tolerance)) {
                contour.erase(contour.begin() + static_cast<std::ptrdiff_t>(k));
                ++removed;
            }
        }
    }
    return removed;
}
