// SPDX-License-Identifier: GPL-3.0-or-later
// The view's scene for the targets that draw: an 800 x 600 window with the
// scene built as the view builds it. What the scene says of a call it
// refuses stays out of the fuzzer's log.
#pragma once

#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

namespace fuzz {

inline void viewScene()
{
    static const bool built = [] {
        theScene().setErrorHandler([](const std::string&) {});
        theScene().setWindowPixels(800, 600);
        theViewSettings().InitializeScene(1);
        return true;
    }();
    (void)built;
}

} // namespace fuzz
