// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/sql/GeoShema.h"

#include <cstdint>
#include <string>
#include <vector>

// The information record of one element of a set. The fields are public:
// the sets read and write them directly. A record class kept in a table
// builds its schema in its constructor and turns itself into the values of
// one row (getValues) and back (setValues); this base has no schema.
class GeoSetInfo : public GeoShema {
public:
    GeoSetInfo() = default;
    GeoSetInfo(const GeoSetInfo&) = default;
    GeoSetInfo& operator=(const GeoSetInfo&) = default;
    ~GeoSetInfo() override = default;

    // Leaves the list as it is.
    void getValues(std::vector<GeoValue>* values) override;
    // Ignores the list.
    virtual void setValues(std::vector<GeoValue> values);

    // Time stamps are stored as their low 32 bits and read back as an
    // unsigned number: right until 2106, and as before for every stamp
    // written before 2038.
    static std::int32_t storedTimeStamp(std::int64_t timeStamp);
    static std::int64_t timeStampFromStored(std::int32_t stored);

    std::string name;
    std::string comment;
    // Primary key of the element's row in the set's table.
    std::string key;
    std::int32_t type = 0;
    std::int32_t size = 0;
    // Seconds since 1970-01-01 UTC when the element was added.
    std::int64_t timeStamp = 0;
    // The element is in memory; false after a table read until first fetched.
    bool loaded = false;
};
