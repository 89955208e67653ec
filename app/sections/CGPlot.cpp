// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CGPlot.h"

namespace quarrix {

CGPlot::CGPlot() = default;

// Out of line so that the class's type information lives in the program.
CGPlot::~CGPlot() = default;

} // namespace quarrix
