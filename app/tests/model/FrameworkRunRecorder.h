// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/FrameworkProgress.h"

#include "domain/framework/GeoProgressBlock.h"

#include <string>
#include <vector>

// Stands in for the framework runs' progress windows: notes the title and
// text each window opens with and every progress value written while one is
// open, and plays the user's Escape in the window whose title is given.
class FrameworkRunRecorder {
public:
    explicit FrameworkRunRecorder(std::string escapeIn = {}) : m_escapeIn(std::move(escapeIn))
    {
        s_current = this;
        FrameworkProgress::SetFactory([this] { return std::make_unique<Window>(*this); });
        GeoProgressBlock::setPumpHook(&noteProgress);
    }
    ~FrameworkRunRecorder()
    {
        GeoProgressBlock::setPumpHook(nullptr);
        FrameworkProgress::SetFactory({});
        s_current = nullptr;
    }
    FrameworkRunRecorder(const FrameworkRunRecorder&) = delete;
    FrameworkRunRecorder& operator=(const FrameworkRunRecorder&) = delete;

    // "title|text" of every window opened, in order.
    std::vector<std::string> windows;
    int closed = 0;
    // The values of the window titled "Writing Blocks".
    std::vector<std::int32_t> writingValues;

private:
    class Window : public FrameworkProgress {
    public:
        explicit Window(FrameworkRunRecorder& owner) : m_owner(owner) {}
        ~Window() override { Close(); }
        void Open(GeoProgressBlock& block) override
        {
            m_block = &block;
            const std::string title = block.getProgressTitle();
            m_owner.windows.push_back(title + "|" + block.getProgressText());
            block.setBreakFlag(!m_owner.m_escapeIn.empty() && title == m_owner.m_escapeIn);
            if (title == "Writing Blocks") {
                m_owner.m_writing = &block;
                m_owner.writingValues.push_back(block.getProgressValue());
            }
        }
        void Close() override
        {
            if (!m_block)
                return;
            if (m_owner.m_writing == m_block)
                m_owner.m_writing = nullptr;
            m_block = nullptr;
            ++m_owner.closed;
        }

    private:
        FrameworkRunRecorder& m_owner;
        GeoProgressBlock* m_block = nullptr;
    };

    static void noteProgress()
    {
        if (s_current && s_current->m_writing) {
            const std::int32_t value = s_current->m_writing->getProgressValue();
            if (s_current->writingValues.empty() || s_current->writingValues.back() != value)
                s_current->writingValues.push_back(value);
        }
    }

    std::string m_escapeIn;
    GeoProgressBlock* m_writing = nullptr;
    static inline FrameworkRunRecorder* s_current = nullptr;
};
