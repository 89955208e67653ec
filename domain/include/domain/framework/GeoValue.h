// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "flatfile/GeoLightWeightObject.h"

#include <cstdint>
#include <string>

// Value types.
inline constexpr unsigned char GEO_VALUE_NONE = 0;
inline constexpr unsigned char GEO_VALUE_BOOL = 1;
inline constexpr unsigned char GEO_VALUE_LONG = 2;
inline constexpr unsigned char GEO_VALUE_DOUBLE = 3;
inline constexpr unsigned char GEO_VALUE_STRING = 4;

// A small typed value: nothing, a bool, a long, a double or a string. The
// four slots are separate: changing the type leaves the others as they were,
// and only the slot of the current type is read, written or stored. There is
// no conversion between types.
class GeoValue : public GeoLightWeightObject {
public:
    GeoValue();
    explicit GeoValue(bool value);
    explicit GeoValue(std::int32_t value);
    explicit GeoValue(long value);
    explicit GeoValue(double value);
    explicit GeoValue(float value);
    explicit GeoValue(const std::string& value);
    explicit GeoValue(const char* value);
    GeoValue(const GeoValue& other) = default;
    GeoValue& operator=(const GeoValue& other) = default;
    ~GeoValue() override;

    GeoStream* createInstance() const override;
    using GeoStream::createInstance;
    void serialize(std::iostream* stream, bool reading, bool framed) override;

    void setValue(bool value);
    void setValue(std::int32_t value);
    void setValue(long value);
    void setValue(double value);
    void setValue(float value);
    void setValue(const std::string& value);
    void setValue(const char* value);

    // Write the slot only when the type matches; otherwise the target stays.
    void getValue(bool* value) const;
    void getValue(std::int32_t* value) const;
    void getValue(long* value) const;
    void getValue(double* value) const;
    void getValue(float* value) const;
    void getValue(std::string* value) const;

    bool isBool() const { return m_valueType == GEO_VALUE_BOOL; }
    bool isLong() const { return m_valueType == GEO_VALUE_LONG; }
    bool isInt() const { return isLong(); }
    bool isFloat() const { return m_valueType == GEO_VALUE_DOUBLE; }
    bool isDouble() const { return isFloat(); }
    bool isString() const { return m_valueType == GEO_VALUE_STRING; }

    unsigned char getValueType() const { return m_valueType; }
    void setValueType(unsigned char type) { m_valueType = type; }

    // Direct access to the slots for the block value store.
    bool boolSlot() const { return m_bool; }
    std::int32_t longSlot() const { return m_long; }
    double doubleSlot() const { return m_double; }
    const std::string& stringSlot() const { return m_string; }

private:
    unsigned char m_valueType = GEO_VALUE_NONE;
    bool m_bool = false;
    std::int32_t m_long = 0;
    double m_double = 0.0;
    std::string m_string;
};
