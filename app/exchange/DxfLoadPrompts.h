// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The questions of a DXF import, so that tests can answer them.
class DxfLoadPrompts {
public:
    struct Properties {
        std::string name;
        std::uint8_t red = 200, green = 200, blue = 200;
        // -1 a new object, else the object the faces are merged into.
        std::int32_t mergeIndex = -1;
    };

    virtual ~DxfLoadPrompts() = default;
    // The file to read; empty when the user cancelled.
    virtual std::string AskFile() = 0;
    // "DXF Properties" over the names of the existing objects; false when
    // the user closed it without OK.
    virtual bool AskProperties(const std::vector<std::string>& names, Properties& properties) = 0;
    // What the import could not read; nothing is shown unless a prompt
    // shows it.
    virtual void Warning(const std::string& /*text*/) {}
};

// The program's own: the open-file dialog and "DXF Properties".
class QtDxfLoadPrompts : public DxfLoadPrompts {
public:
    std::string AskFile() override;
    bool AskProperties(const std::vector<std::string>& names, Properties& properties) override;
    void Warning(const std::string& text) override;
};
