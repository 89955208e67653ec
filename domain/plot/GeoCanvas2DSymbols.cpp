// SPDX-License-Identifier: GPL-3.0-or-later
// The plotter's fourteen centred markers, in hundredths of the marker size
// around its centre: 0 square, 1 octagon, 2 triangle, 3 plus, 4 cross,
// 5 diamond, 6 arrow, 7 cross with a bar, 8 Z, 9 Y, 10 square with a cross,
// 11 star, 12 hourglass, 13 bar.
#include "domain/plot/GeoCanvas2D.h"

namespace {

using S = GeoCanvas2D::SymbolStroke;

const std::vector<S> kSymbols[GeoCanvas2D::kSymbolCount] = {
    {{-50, -50, 'U'}, {50, -50, 'D'}, {50, 50, 'D'}, {-50, 50, 'D'}, {-50, -50, 'D'}},
    {{-20, -50, 'U'},
     {20, -50, 'D'},
     {50, -20, 'D'},
     {50, 20, 'D'},
     {20, 50, 'D'},
     {-20, 50, 'D'},
     {-50, 20, 'D'},
     {-50, -20, 'D'},
     {-20, -50, 'D'}},
    {{-50, -40, 'U'}, {50, -40, 'D'}, {0, 50, 'D'}, {-50, -40, 'D'}},
    {{-50, 0, 'U'}, {50, 0, 'D'}, {0, -50, 'U'}, {0, 50, 'D'}},
    {{-50, -50, 'U'}, {50, 50, 'D'}, {-50, 50, 'U'}, {50, -50, 'D'}},
    {{0, -50, 'U'}, {50, 0, 'D'}, {0, 50, 'D'}, {-50, 0, 'D'}, {0, -50, 'D'}},
    {{0, -50, 'U'}, {0, 50, 'D'}, {-30, 20, 'U'}, {0, 50, 'D'}, {30, 20, 'D'}},
    {{-50, 50, 'U'}, {50, 50, 'D'}, {-50, -50, 'U'}, {50, 50, 'D'}, {-50, 50, 'U'}, {50, -50, 'D'}},
    {{-50, 50, 'U'}, {50, 50, 'D'}, {-50, -50, 'D'}, {50, -50, 'D'}},
    {{-50, 50, 'U'}, {0, 0, 'D'}, {50, 50, 'D'}, {0, 0, 'U'}, {0, -50, 'D'}},
    {{-50, -50, 'U'},
     {50, -50, 'D'},
     {50, 50, 'D'},
     {-50, 50, 'D'},
     {-50, -50, 'D'},
     {50, 50, 'D'},
     {-50, 50, 'U'},
     {50, -50, 'D'}},
    {{-50, 0, 'U'}, {50, 0, 'D'}, {0, -50, 'U'}, {0, 50, 'D'}, {-35, -35, 'U'}, {35, 35, 'D'}, {-35, 35, 'U'},
     {35, -35, 'D'}},
    {{-50, 50, 'U'}, {50, 50, 'D'}, {-50, -50, 'D'}, {50, -50, 'D'}, {-50, 50, 'D'}},
    {{0, -50, 'U'}, {0, 50, 'D'}},
};

} // namespace

std::vector<GeoCanvas2D::SymbolStroke> GeoCanvas2D::getSymbolStrokes(short index)
{
    if (index < 0 || index >= kSymbolCount)
        return {};
    return kSymbols[index];
}
