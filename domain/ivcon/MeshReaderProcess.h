// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

// Runs the mesh-reading helper program on a file with a time limit: a crash,
// a hang or output that is not whole becomes a refusal with its reason.
namespace meshreader {

struct Settings {
    // Empty: the helper installed beside the library (or the program).
    std::filesystem::path program;
    int seconds = 120;
};

// The settings every later read uses (tests point them at stand-ins).
void configure(const Settings& settings);

// The triangles of the file, read by the helper with the reader the format
// names; false, with the reason, when it failed, crashed, ran out of time or
// wrote a broken answer.
bool read(const std::string& path, const std::string& format, std::vector<std::array<double, 9>>& faces,
          std::string& reason);

} // namespace meshreader
