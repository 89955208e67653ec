// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>

namespace platform {

// Appends up to that many zero bytes to a scratch file, to learn why a write
// to it failed (a library that wrote it said only that it failed): the
// system's error of the first write refused, 0 when every write went through.
int probeWrite(const std::filesystem::path& scratch, std::uint64_t bytes);

} // namespace platform
