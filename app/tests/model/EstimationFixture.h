// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "BlockFixture.h"

#include "model/BlockClassificationRun.h"
#include "model/BlockEstimation.h"
#include "model/ModelSources.h"
#include "model/RowPipeline.h"
#include "model/RunProgress.h"

#include "project/CompositeTagSet.h"
#include "project/UserBreak.h"

#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// What a run shows, and the user's Escape before a chosen row (counted from
// 0 over the whole run).
class RecordingProgress : public RunProgress {
public:
    explicit RecordingProgress(int stopBeforeRow = -1) : stopBeforeRow(stopBeforeRow) { SetOverride(this); }
    ~RecordingProgress() override { SetOverride(nullptr); }
    RecordingProgress(const RecordingProgress&) = delete;
    RecordingProgress& operator=(const RecordingProgress&) = delete;

    void Open(const std::string& caption) override
    {
        captions.push_back(caption);
        ++opened;
    }
    void SetRange(int r) override { range = r; }
    void SetText(const std::string& text) override { texts.push_back(text); }
    void StepIt() override { ++steps; }
    void PollRow() override
    {
        if (rows++ == stopBeforeRow)
            g_bUserBreak = 1;
    }
    void Close() override { ++closed; }

    int stopBeforeRow;
    int rows = 0;
    int range = 0;
    int steps = 0;
    int opened = 0;
    int closed = 0;
    std::vector<std::string> captions;
    std::vector<std::string> texts;
};

// What a stored block holds, seam entry by seam entry.
struct StoredBlock {
    std::int32_t status = 0;
    std::int32_t classIndex = -1;
    std::vector<std::vector<float>> values;
    std::vector<std::vector<std::int32_t>> counts;

    bool operator==(const StoredBlock&) const = default;
};

// A model of 5 x 5 x 3 blocks of 10 m whose block (0, 0, 0) is centred at
// the origin, one loaded variable Au (power 2, default 0, missing -99, no
// cutoffs), composites at the centres of blocks, and a search sphere of
// radius 10.5 that reaches a block's own centre and its six neighbours'.
// Every process-wide object it changes is put back afterwards.
class EstimationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The colour bins read the models' variable names.
        InstallModelSources();
        theSeamSet().Reset();
        theSeamSet().seams[0].estimate = 1;
        theEnvelopeSet().Reset();
        theSurfaceSet().Reset();
        theCompositeTags().Reset();
        theCompositeTags().m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 1;
        CProjectSettings& ps = theProjectSettings();
        ps.m_nModelType = 0;
        ps.m_nThicknessVariable = -1;
        ps.m_bVariableSG = 0;
        ps.m_nSGVariable = -1;
        ps.m_nDebugLogFlags = 0;
        ps.m_strLogFile = (std::filesystem::path(dir.path().toStdString()) / "Quarrix.txt").string();
        ps.m_strDebugLogFile = (std::filesystem::path(dir.path().toStdString()) / "debug.txt").string();
        BlockModel& m = theBlockModel();
        defineVariables(m, {{"Au"}, {0.0}, {-99.0}, {}, {}});
        CompositeModel& c = theCompositeModel();
        c.powers = {2.0};
        c.minCutoffs = {0.0};
        c.maxCutoffs = {0.0};
        // As the settings sheet leaves it for composites without a manual tag.
        c.estimationFilter = {};
        c.estimationFilter.userTags = {-1};
        c.estimationTagCounts = {0, 0, 0};
        ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 4, 2));
        CEstimationSettings& s = theEstimationSettings();
        s.Reset();
        s.m_assays = {0};
        s.m_maxSamples = 24;
        s.m_minSamples = 1;
        s.m_reEstimate = 1;
        s.m_useDefaults = 0;
        Ellipsoid& e = s.m_ellipsoids.at(0);
        e.majorAxis = e.medianAxis = e.minorAxis = 10.5;
        e.azimuth = 90.0;
        s.m_firstX = s.m_firstY = s.m_firstZ = 0;
        s.m_lastX = s.m_lastY = 4;
        s.m_lastZ = 2;
        g_bUserBreak = 0;
    }

    void TearDown() override
    {
        BlockModel& m = theBlockModel();
        const auto loaded = static_cast<int>((m.valueFields.size() - BlockModel::kFixedValueFields) / 3);
        m.RemoveVariableFields({}, loaded);
        m.AddVariableFields({});
        m.Reset();
        m.seamEntryCount = 1;
        m.discretisationX = m.discretisationY = m.discretisationZ = 1;
        m.blockSizeX = m.blockSizeY = m.blockSizeZ = 1.0;
        RowPipeline::SetThreads(0);
        g_bUserBreak = 0;
        theCompositeTags() = m_tags;
    }

    // A composite at the centre of block (i, j, k) unless placed otherwise.
    static Composite at(double x, double y, double z, float value, const std::string& hole = "DH")
    {
        Composite c(theCompositeModel().loadedCount, theCompositeModel().calculatedCount);
        c.name = hole;
        c.x = x;
        c.y = y;
        c.z = z;
        for (float& v : c.values)
            v = value;
        return c;
    }

    // Composites at the centres of the 5 x 5 blocks of the bench at z, hole
    // "H<column>", valued value(column, row), but where skip says not.
    static std::vector<Composite> benchLayer(double z, const std::function<float(int, int)>& value,
                                             const std::function<bool(int, int)>& skip = {})
    {
        std::vector<Composite> list;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i)
                if (!skip || !skip(i, j))
                    list.push_back(at(10 * i, 10 * j, z, value(i, j), "H" + std::to_string(i)));
        return list;
    }

    static void setComposites(std::vector<Composite> list)
    {
        CompositeModel& model = theCompositeModel();
        model.composites = std::move(list);
        model.compositeCount = static_cast<std::int32_t>(model.composites.size());
        model.sortedByElevation = 0;
    }

    // Every block of the store.
    static std::map<std::int64_t, StoredBlock> storedBlocks()
    {
        BlockModel& m = theBlockModel();
        const CompositeModel& c = theCompositeModel();
        std::map<std::int64_t, StoredBlock> out;
        Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
        for (std::int64_t n = 0; n < m.BlockCount(); ++n) {
            if (!m.GetBlock(n, b, false, false, false, false, 0))
                continue;
            out[n] = {b.status, b.classIndex, b.values, b.sampleCounts};
        }
        return out;
    }

    // Whether the blocks of the benches above and below the middle one are
    // stored as they were before, or absent as they were.
    static ::testing::AssertionResult outerBenchesAsBefore(const std::map<std::int64_t, StoredBlock>& before,
                                                          const std::map<std::int64_t, StoredBlock>& after)
    {
        for (const std::int32_t bench : {0, 2})
            for (std::int64_t n = 25 * bench; n < 25 * bench + 25; ++n) {
                if (after.count(n) != before.count(n))
                    return ::testing::AssertionFailure() << "block " << n << (after.count(n) ? " stored" : " gone");
                if (before.count(n) && !(after.at(n) == before.at(n)))
                    return ::testing::AssertionFailure() << "block " << n << " changed";
            }
        return ::testing::AssertionSuccess();
    }

    static float gradeAt(std::int32_t ix, std::int32_t iy, std::int32_t iz, std::size_t seam = 0)
    {
        const auto blocks = storedBlocks();
        const auto it = blocks.find(theBlockModel().GetBlockNumber(ix, iy, iz));
        return it == blocks.end() ? -12345.0f : it->second.values.at(seam).at(0);
    }

    std::string logText() const
    {
        std::ifstream in(theProjectSettings().m_strLogFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard blockGuard;
    CompositeTagSet m_tags = theCompositeTags();
    QTemporaryDir dir;
};
