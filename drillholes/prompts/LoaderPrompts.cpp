// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/LoaderPrompts.h"

#include "drillholes/LoaderDialogs.h"

#include <QApplication>

namespace bindora {

namespace {
// Routes the loader's message boxes to a replaceable object: importMessageBox() asks current(),
// which prefers an installed one, then LoaderDialogs under a QApplication, then this silent one.
LoaderPrompts silentPrompts;
LoaderPrompts* installedPrompts = nullptr;
} // namespace

LoaderPrompts::Answer LoaderPrompts::message(const std::string&, Icon, Buttons buttons)
{
    // With nobody to ask, a box that offers Ok is answered Ok and any other set of buttons No.
    return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::No;
}

LoaderPrompts& LoaderPrompts::current()
{
    if (installedPrompts)
        return *installedPrompts;
    // The cast is null under a plain QCoreApplication too, where widgets cannot be shown.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return LoaderDialogs::instance();
    return silentPrompts;
}

LoaderPrompts* LoaderPrompts::installed() { return installedPrompts; }

// Only the pointer is kept, so the object must stay valid while installed; null brings back the
// default choice.
void LoaderPrompts::install(LoaderPrompts* prompts) { installedPrompts = prompts; }

LoaderPrompts::Answer importMessageBox(const std::string& text, LoaderPrompts::Icon icon,
                                       LoaderPrompts::Buttons buttons)
{
    return LoaderPrompts::current().message(text, icon, buttons);
}

} // namespace bindora
