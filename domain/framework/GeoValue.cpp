// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/framework/GeoValue.h"

#include <iostream>

// Holds one value of type bool, 32-bit integer, double or string, with m_valueType telling which
// of them counts. The constructors go through the setValue overloads, which set type and value
// together; getValue hands the value out only when the type matches. serialize sends the type
// ahead of the value, because the reader needs it to choose the member to fill.
GeoValue::GeoValue() = default;
GeoValue::GeoValue(bool value) { setValue(value); }
GeoValue::GeoValue(std::int32_t value) { setValue(value); }
GeoValue::GeoValue(long value) { setValue(value); }
GeoValue::GeoValue(double value) { setValue(value); }
GeoValue::GeoValue(float value) { setValue(value); }
GeoValue::GeoValue(const std::string& value) { setValue(value); }
GeoValue::GeoValue(const char* value) { setValue(value); }
GeoValue::~GeoValue() = default;

GeoStream* GeoValue::createInstance() const
{
    return new GeoValue();
}

void GeoValue::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoValue", reading);
    // The type travels as a letter: 2 is written as 'C' and read back as 'C' - 'A' = 2.
    char letter = static_cast<char>('A' + m_valueType);
    inout(stream, letter, "type", reading);
    // After a failed read the earlier type stays, and the switch below follows that one.
    if (reading && !stream->fail())
        m_valueType = static_cast<unsigned char>(letter - 'A');
    switch (m_valueType) {
    case GEO_VALUE_BOOL:
        inout(stream, m_bool, "bValue", reading);
        break;
    case GEO_VALUE_LONG:
        inout(stream, m_long, "lValue", reading);
        break;
    case GEO_VALUE_DOUBLE:
        inout(stream, m_double, "dValue", reading);
        break;
    case GEO_VALUE_STRING:
        inout(stream, m_string, "sValue", reading);
        break;
    default:
        break;
    }
    XmlFooter(stream, "GeoValue", reading);
    serializeEnd(stream, reading, framed, start, length);
}

void GeoValue::setValue(bool value)
{
    m_valueType = GEO_VALUE_BOOL;
    m_bool = value;
}

void GeoValue::setValue(std::int32_t value)
{
    m_valueType = GEO_VALUE_LONG;
    m_long = value;
}

void GeoValue::setValue(long value)
{
    // Stored as GEO_VALUE_LONG like the 32-bit overload, so either integer getter can read it.
    setValue(static_cast<std::int32_t>(value));
}

void GeoValue::setValue(double value)
{
    m_valueType = GEO_VALUE_DOUBLE;
    m_double = value;
}

void GeoValue::setValue(float value)
{
    // Widening is exact, so getValue(float*) returns the same number.
    setValue(static_cast<double>(value));
}

void GeoValue::setValue(const std::string& value)
{
    m_valueType = GEO_VALUE_STRING;
    m_string = value;
}

void GeoValue::setValue(const char* value)
{
    // A null pointer must be replaced here, since building a std::string from one is undefined.
    setValue(std::string(value ? value : ""));
}

void GeoValue::getValue(bool* value) const
{
    // On another type *value stays untouched and nothing is reported, so callers preset it.
    if (value && m_valueType == GEO_VALUE_BOOL)
        *value = m_bool;
}

void GeoValue::getValue(std::int32_t* value) const
{
    if (value && m_valueType == GEO_VALUE_LONG)
        *value = m_long;
}

void GeoValue::getValue(long* value) const
{
    if (value && m_valueType == GEO_VALUE_LONG)
        *value = m_long;
}

void GeoValue::getValue(double* value) const
{
    if (value && m_valueType == GEO_VALUE_DOUBLE)
        *value = m_double;
}

void GeoValue::getValue(float* value) const
{
    if (value && m_valueType == GEO_VALUE_DOUBLE)
        *value = static_cast<float>(m_double);
}

void GeoValue::getValue(std::string* value) const
{
    if (value && m_valueType == GEO_VALUE_STRING)
        *value = m_string;
}
