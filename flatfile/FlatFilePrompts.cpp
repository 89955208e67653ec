// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFilePrompts.h"

namespace {
// Routes prompts to one installed handler, or to a silent default that shows nothing and answers
// no.
FlatFilePrompts g_silent;
FlatFilePrompts* g_installed = nullptr;
} // namespace

void FlatFilePrompts::showError(const std::string&) {}

bool FlatFilePrompts::askYesNo(const std::string&, const std::string&, Icon)
{
    return false;
}

void FlatFilePrompts::openDocument(const std::string&) {}
void FlatFilePrompts::beginWait() {}
void FlatFilePrompts::endWait() {}

FlatFilePrompts& FlatFilePrompts::current()
{
    return g_installed ? *g_installed : g_silent;
}

// Only the pointer is kept, so the object must outlive its installation; null restores the silent
// default.
void FlatFilePrompts::install(FlatFilePrompts* prompts)
{
    g_installed = prompts;
}
