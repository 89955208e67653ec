// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "../model/BlockFixture.h"

#include "model/FrameworkProgress.h"

#include "domain/framework/GeoProgressBlock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Notes every progress text written while a framework progress window is
// open ("title|text"), instead of showing the window.
class FrameworkProgressTexts {
public:
    FrameworkProgressTexts()
    {
        s_current = this;
        FrameworkProgress::SetFactory([this] { return std::make_unique<Window>(*this); });
        GeoProgressBlock::setPumpHook(&note);
    }
    ~FrameworkProgressTexts()
    {
        GeoProgressBlock::setPumpHook(nullptr);
        FrameworkProgress::SetFactory({});
        s_current = nullptr;
    }
    FrameworkProgressTexts(const FrameworkProgressTexts&) = delete;
    FrameworkProgressTexts& operator=(const FrameworkProgressTexts&) = delete;

    std::vector<std::string> texts;
    // The bar's values as they changed, per mille.
    std::vector<std::int32_t> values;
    // Set the break flag once a text holding this appears.
    std::string breakAt;

private:
    class Window : public FrameworkProgress {
    public:
        explicit Window(FrameworkProgressTexts& owner) : m_owner(owner) {}
        void Open(GeoProgressBlock& block) override { m_owner.m_block = &block; }
        void Close() override { m_owner.m_block = nullptr; }

    private:
        FrameworkProgressTexts& m_owner;
    };
    static void note()
    {
        FrameworkProgressTexts* p = s_current;
        if (!p || !p->m_block)
            return;
        const std::string entry = p->m_block->getProgressTitle() + "|" + p->m_block->getProgressText();
        if (p->texts.empty() || p->texts.back() != entry)
            p->texts.push_back(entry);
        const std::int32_t value = p->m_block->getProgressValue();
        if (p->values.empty() || p->values.back() != value)
            p->values.push_back(value);
        if (!p->breakAt.empty() && entry.find(p->breakAt) != std::string::npos)
            p->m_block->setBreakFlag(true);
    }

    GeoProgressBlock* m_block = nullptr;
    static inline FrameworkProgressTexts* s_current = nullptr;
};

// Unit blocks centred on whole coordinates: columns 0 .. columns - 1 at
// x = 0, 1, ..., rows and benches likewise; no envelopes, a 3-D project.
class LimitsTest : public ::testing::Test {
protected:
    void SetUp() override { resetCollections(); grid(16, 1, 1); }

    static void grid(std::int32_t columns, std::int32_t rows, std::int32_t benches, double sz = 1.0,
                     std::int32_t minColumn = 0)
    {
        BlockModel& m = theBlockModel();
        m.blockSizeX = m.blockSizeY = 1.0;
        m.blockSizeZ = sz;
        m.originX = m.originY = m.originZ = 0.0;
        m.minIndexX = minColumn;
        m.minIndexY = m.minIndexZ = 0;
        m.maxIndexX = minColumn + columns - 1;
        m.maxIndexY = rows - 1;
        m.maxIndexZ = benches - 1;
        theEnvelopeSet().limitsValid = 0;
    }
    // A rectangle in plan from x0 to x1 over the rows y0 .. y1, at z.
    static Envelope::Contour rectangle(double x0, double x1, double y0, double y1, double z = 0.0)
    {
        return {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}};
    }
    // Adds an envelope of the contours; returns its index.
    static std::int32_t add(const std::string& name, std::vector<Envelope::Contour> contours)
    {
        EnvelopeSet& set = theEnvelopeSet();
        Envelope e;
        e.name = name;
        e.contours = std::move(contours);
        e.contourCount = static_cast<std::int32_t>(e.contours.size());
        set.envelopes.push_back(std::move(e));
        set.count = static_cast<std::int32_t>(set.envelopes.size());
        set.limitsValid = 0;
        return set.count - 1;
    }
    static const std::vector<std::int32_t>& runs(std::int32_t envelope, std::size_t bench = 0, std::size_t row = 0)
    {
        const EnvelopeSet& set = theEnvelopeSet();
        const BlockRuns& r = envelope < 0 ? set.outsideRuns : set.envelopes.at(static_cast<std::size_t>(envelope)).benchRuns;
        return r.at(bench).at(row);
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard model;
};
