// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/GeoStream.h"

// Base of the light framework objects: serialisable, without id and without
// listeners (values, snapshots, points, the plot canvas, user flat files).
class GeoLightWeightObject : public GeoStream {
public:
    GeoLightWeightObject() = default;
    GeoLightWeightObject(const GeoLightWeightObject&) = default;
    GeoLightWeightObject& operator=(const GeoLightWeightObject&) = default;
    ~GeoLightWeightObject() override;
};
