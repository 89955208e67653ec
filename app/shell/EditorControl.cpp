// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/EditorControl.h"

#include <Qsci/qsciscintilla.h>

#include <memory>

namespace EditorControl {

bool Register()
{
    try {
        // One control made and dropped proves the library is usable.
        auto probe = std::make_unique<QsciScintilla>();
        return probe != nullptr;
    } catch (...) {
        return false;
    }
}

void Release()
{
}

} // namespace EditorControl
