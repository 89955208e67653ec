// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ViewInteraction.h"

// Creates the one shared interaction state on first call and returns it.
ViewInteraction& theViewInteraction()
{
    static ViewInteraction interaction;
    return interaction;
}
