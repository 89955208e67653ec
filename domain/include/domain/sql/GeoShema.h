// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoValue.h"

#include <cstdint>
#include <string>
#include <vector>

// A list of named fields, each with a typed default value: the columns of an
// element set's table. The default's type is the field's type.
class GeoShema {
public:
    GeoShema() = default;
    GeoShema(const GeoShema&) = default;
    GeoShema& operator=(const GeoShema&) = default;
    virtual ~GeoShema() = default;

    void addField(const std::string& name, bool value);
    void addField(const std::string& name, std::int32_t value);
    void addField(const std::string& name, long value);
    void addField(const std::string& name, double value);
    void addField(const std::string& name, const std::string& value);
    // Keeps a literal from turning into a bool field.
    void addField(const std::string& name, const char* value);

    // Replaces the list's content with the field names in order.
    void getNames(std::vector<std::string>* names) const;
    const std::vector<GeoValue>& getDefaults() const { return m_defaults; }

    // The record's current field values in schema order.
    virtual void getValues(std::vector<GeoValue>* values) = 0;

private:
    std::vector<std::string> m_names;
    std::vector<GeoValue> m_defaults;
};
