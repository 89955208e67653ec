// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/sql/GeoSetInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// The information record of an envelope in an envelope set: where the
// envelope came from, how it is drawn, its identity in the set and its
// density. Its sixteen fields are the columns of the envelope set's table.
class GeoEnvelopesSetInfo : public GeoSetInfo {
public:
    static constexpr std::size_t kFieldCount = 16;
    static constexpr double kDefaultDensity = 2.7;

    GeoEnvelopesSetInfo();
    GeoEnvelopesSetInfo(const GeoEnvelopesSetInfo&) = default;
    GeoEnvelopesSetInfo& operator=(const GeoEnvelopesSetInfo&) = default;
    ~GeoEnvelopesSetInfo() override;

    // The sixteen values in schema order; "Timestamp" holds the low 32 bits.
    void getValues(std::vector<GeoValue>* values) override;
    // Each field takes its value only when the kind matches the schema; a
    // short list sets the fields it reaches.
    void setValues(std::vector<GeoValue> values) override;

    std::string extension;
    std::string path;
    std::string filename;
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    // 0 not drawn, 1 block runs, 2 block-limit faces, 3 own faces,
    // 4 digitised sections, 5 polygons.
    std::int32_t display = 0;
    std::int32_t rendering = 0;
    std::int32_t transparency = 0;
    double density = kDefaultDensity;
    // A number no other record of the process was given, never stored: the
    // program holds an envelope by it while the set changes under it (keys
    // are renewed whenever the set is written to a file). A copy of the
    // record keeps it.
    std::uint64_t serial;

private:
    void createShema();
};
