// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <string>
#include <vector>

class Ellipsoid;

// The names of the ellipsoids, in list order, as a list change sees them.
std::vector<std::string> EllipsoidNames(const std::vector<Ellipsoid>& ellipsoids);

// The search ellipsoids changed (one removed, added, or removed and added
// again under its name, which makes it a new ellipsoid): everything that
// holds an ellipsoid follows it, and a choice of one that went becomes none.
// Returns the settings whose choice became none, for the words that tell
// the user.
//
// The holders: every class rule, defined and selected, by the ellipsoid's
// name (each rule that lost its ellipsoid is named), and the estimation's
// search ellipsoid by its place.
ClearedChoices FollowEllipsoidList(const ListChange& change);
