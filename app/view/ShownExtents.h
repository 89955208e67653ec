// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

// What the view shows beyond the project's own extents: the envelopes of
// the project's envelope set that are displayed. "Zoom All" and "Zoom Full
// Extents" fit over their boxes as well, so that a project holding only an
// imported solid can be brought into view.
struct ShownBox {
    std::array<double, 3> low{};
    std::array<double, 3> high{};
    bool empty = true;

    void Widen(const std::array<double, 3>& lo, const std::array<double, 3>& hi);
};

// True when the project's envelope set displays at least one envelope.
bool AnyExternalEnvelopeShown();

// The box of every displayed envelope of the project's envelope set.
ShownBox ExternalEnvelopesBox();

// The box a fit takes: the given project box (ignored while it is the empty
// box of the settings) widened by the displayed envelopes. False when
// nothing is shown at all.
bool ShownExtents(const std::array<double, 3>& projectLow, const std::array<double, 3>& projectHigh,
                  std::array<double, 3>& low, std::array<double, 3>& high);
