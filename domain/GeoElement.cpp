// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/GeoElement.h"

// Gives the defaulted destructor its one definition, outside the header.
GeoElement::~GeoElement() = default;
