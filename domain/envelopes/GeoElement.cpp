// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoElement.h"

// Defined out of line, it adds no cleanup beyond the members' own.
GeoElement::~GeoElement() = default;
