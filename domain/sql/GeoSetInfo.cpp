// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/GeoSetInfo.h"

// A record base with no fields of its own, and time stamps cut to their low 32 bits for storage.
void GeoSetInfo::getValues(std::vector<GeoValue>*) {}

void GeoSetInfo::setValues(std::vector<GeoValue>) {}

std::int32_t GeoSetInfo::storedTimeStamp(std::int64_t timeStamp)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(timeStamp));
}

// Passing through unsigned stops sign extension: a stored -1 comes back as 4294967295, not -1.
std::int64_t GeoSetInfo::timeStampFromStored(std::int32_t stored)
{
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(stored));
}
