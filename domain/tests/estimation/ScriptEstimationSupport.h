// SPDX-License-Identifier: GPL-3.0-or-later
// A script engine configured by the script host, as the program has it, and
// the blocks an estimator wrote.
#pragma once

#include "EstimationFixtures.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/framework/GeoGridValues.h"
#include "domain/framework/GeoValue.h"

#include "scripthost/ScriptHost.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>

class ScriptEstimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION);
        ASSERT_NE(engine, nullptr);
        context = ConfigureScriptEngine(engine);
        ASSERT_NE(context, nullptr) << ScriptConfigurationError();
    }
    void TearDown() override
    {
        if (context)
            context->Release();
        if (engine)
            engine->ShutDownAndRelease();
    }

    // Makes the estimator current and hands it the engine and the host's
    // compile and run functions, as the program does before a run.
    void bind(GeoEstimationByScript& estimator)
    {
        GeoEstimationByScript::getMaster(&estimator);
        estimator.setMachine(engine, context, "main");
        estimator.setCompileFunction(CompileScript);
        estimator.setRunFunction(RunScript);
    }

    AngelScript::asIScriptEngine* engine = nullptr;
    AngelScript::asIScriptContext* context = nullptr;
};

// One written block: the search count and the value (a double estimate or
// a class number), by 0-based indices.
struct WrittenBlock {
    std::int32_t count = -1;
    double value = 0;
    bool operator==(const WrittenBlock&) const = default;
};
using Written = std::map<std::array<std::int32_t, 3>, WrittenBlock>;

inline Written writtenBlocks(GeoGridValues& values)
{
    Written out;
    const GeoBlocksGrid& grid = values.grid();
    for (std::int32_t k = grid.getZMinGridIndex() - 1; k < grid.getZMaxGridIndex(); ++k)
        for (std::int32_t j = grid.getYMinGridIndex() - 1; j < grid.getYMaxGridIndex(); ++j)
            for (std::int32_t i = grid.getXMinGridIndex() - 1; i < grid.getXMaxGridIndex(); ++i) {
                if (!values.getBlock(i, j, k))
                    continue;
                WrittenBlock block;
                EXPECT_EQ(values.getValueCount(), 2);
                const GeoValue* count = values.getValueAt(0);
                const GeoValue* value = values.getValueAt(1);
                EXPECT_TRUE(count && count->isLong());
                if (count)
                    block.count = count->longSlot();
                if (value)
                    block.value = value->isLong() ? value->longSlot() : value->doubleSlot();
                out[{i, j, k}] = block;
            }
    return out;
}

// A grid of 10 m blocks, 8 x 8 x 4, and composites spread over it with
// values, gravities and recoveries, in four holes.
inline void fillModel(GeoEstimationAlgorithm& estimator, int composites = 150)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 0, 0, 0, 1, 1, 1, 8, 8, 4);
    estimator.setGrid(grid);
    GeoEllipsoid ellipsoid;
    ellipsoid.setEllipsoid(25, 20, 15);
    ellipsoid.setOrientation(30, 10, 0);
    estimator.setEllipsoid(ellipsoid);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> across(-5, 75), down(-5, 35), grade(0, 10), factor(1, 3);
    for (int n = 0; n < composites; ++n) {
        const double x = across(random), y = across(random), z = down(random);
        const double value = grade(random), gravity = factor(random), recovery = factor(random);
        estimator.addComposite(x, y, z, value, "DH" + std::to_string(n % 4), gravity, recovery);
    }
}
