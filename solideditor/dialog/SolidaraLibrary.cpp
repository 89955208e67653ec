// SPDX-License-Identifier: GPL-3.0-or-later
// The library's name, as its callers and the about box show it.
namespace solidara {
const char* libraryName() { return "Solidara"; }
} // namespace solidara
