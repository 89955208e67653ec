// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/LoaderPrompts.h"

namespace bindora {

namespace {
LoaderPrompts silentPrompts;
LoaderPrompts* installedPrompts = nullptr;
} // namespace

LoaderPrompts::Answer LoaderPrompts::message(const std::string&, Icon, Buttons buttons)
{
    return buttons == Buttons::Ok ? Answer::Ok : Answer::No;
}

LoaderPrompts& LoaderPrompts::current() { return installedPrompts ? *installedPrompts : silentPrompts; }

void LoaderPrompts::install(LoaderPrompts* prompts) { installedPrompts = prompts; }

LoaderPrompts::Answer importMessageBox(const std::string& text, LoaderPrompts::Icon icon,
                                       LoaderPrompts::Buttons buttons)
{
    return LoaderPrompts::current().message(text, icon, buttons);
}

} // namespace bindora
