// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

namespace platform {

// How a kind of scratch file or folder is named, so that a later start can
// tell which ones a killed process left behind: a prefix, the id of the
// process that made it, a separator, then a tail (mkstemp's six characters,
// a number and the like).
struct ScratchNames {
    std::string prefix;
    char separator = '-';
    // The tail's length when it is fixed; 0 takes any tail.
    std::size_t tailSize = 0;
    // Folders, removed with what they hold; otherwise plain files.
    bool folders = false;
    // How long an entry must have been left untouched besides its process
    // being gone; 0 for none. Entries in a folder other machines may share
    // name processes this one cannot see, while their writes keep them new.
    std::chrono::seconds untouchedFor{0};
};

// The start of the name of a scratch entry of this process: the prefix, the
// process id and the separator; the caller adds the tail.
std::string scratchNameStart(const ScratchNames& names);

// Removes from the folder the scratch entries of these names that a process
// no longer running left: never one of this process or of a process that may
// still run, never a link, only this user's own, never one touched within the
// names' untouchedFor. The number removed.
int removeDeadProcessScratch(const std::filesystem::path& folder, const ScratchNames& names);

} // namespace platform
