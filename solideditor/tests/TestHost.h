// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/SolidEditorHost.h"

#include <string>
#include <vector>

namespace solid_test {

// A window stand-in of a fixed size that records what the editor asks of it.
class TestHost : public SolidEditorHost {
public:
    QSize size{400, 400};
    double dpi = 96.0;
    int frames = 0;
    Qt::CursorShape cursor = Qt::ArrowCursor;
    std::vector<std::string> messages;

    QSize clientSize() const override { return size; }
    double dotsPerInch() const override { return dpi; }
    void frameReady() override { ++frames; }
    void setCursorShape(Qt::CursorShape shape) override { cursor = shape; }
    void showMessage(const std::string& text) override { messages.push_back(text); }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    std::vector<std::string> statuses;
};

} // namespace solid_test
