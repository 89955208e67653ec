// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoLightWeightObject.h"

// Out of line so that the class's type information lives in this library only.
GeoLightWeightObject::~GeoLightWeightObject() = default;
