// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the project's state asks a part of the program above it for something
// (the view to draw, the window to read a project): the part installs an
// object of the hook's class, and until it does, or after it removes it,
// the hook's own do-nothing object answers.
template <class Hook>
class InstalledHook {
public:
    // nullptr removes the installed object.
    static void Install(Hook* hook) { installed() = hook; }
    static Hook& Get()
    {
        static Hook none;
        return installed() ? *installed() : none;
    }

private:
    static Hook*& installed()
    {
        static Hook* hook = nullptr;
        return hook;
    }
};
