// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Runs the mesh-reading helper program on a file under a time limit and an
// address-space limit, both scaled to the file: a crash, a hang, a file that
// asks for more memory than its size warrants or output that is not whole
// becomes a refusal with its reason.
// The sanitizer reserves far more address space than any limit allows: under
// it the helper runs without one.
#if defined(__SANITIZE_ADDRESS__)
#define QUARRIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARRIX_ADDRESS_SANITIZER 1
#endif
#endif

namespace meshreader {

struct Settings {
    // Empty: the helper installed beside the library (or the program).
    std::filesystem::path program;
    // 0: at least 5 s, about 1 s a megabyte of the file.
    int seconds = 0;
    // 0: the larger of 1 GB and 64 times the file.
    std::uint64_t addressSpace = 0;
};

// The helper's exit code when the file asked for more memory than it may take.
inline constexpr int kOutOfMemoryExit = 3;

// The limits a file of that many bytes is read under.
int secondsFor(std::uint64_t fileBytes);
std::uint64_t addressSpaceFor(std::uint64_t fileBytes);

// The settings every later read uses (tests point them at stand-ins).
void configure(const Settings& settings);

// The triangles of the file, read by the helper with the reader the format
// names; false, with the reason, when it failed, crashed, ran out of time or
// wrote a broken answer.
bool read(const std::string& path, const std::string& format, std::vector<std::array<double, 9>>& faces,
          std::string& reason);

} // namespace meshreader
