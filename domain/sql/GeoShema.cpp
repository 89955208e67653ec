// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/GeoShema.h"

// Builds a schema as two parallel lists, a name and its default sharing one index, so every
// overload appends to both. The C++ type of the default decides the type of the GeoValue.
void GeoShema::addField(const std::string& name, bool value)
{
    m_names.push_back(name);
    m_defaults.emplace_back(value);
}

void GeoShema::addField(const std::string& name, std::int32_t value)
{
    m_names.push_back(name);
    m_defaults.emplace_back(value);
}

void GeoShema::addField(const std::string& name, long value)
{
    m_names.push_back(name);
    m_defaults.emplace_back(value);
}

void GeoShema::addField(const std::string& name, double value)
{
    m_names.push_back(name);
    m_defaults.emplace_back(value);
}

void GeoShema::addField(const std::string& name, const std::string& value)
{
    m_names.push_back(name);
    m_defaults.emplace_back(value);
}

// Without this overload a string literal would convert to bool and pick that one. A null pointer
// counts as an empty string.
void GeoShema::addField(const std::string& name, const char* value)
{
    addField(name, std::string(value ? value : ""));
}

// Replaces what the caller's list held; a null pointer is ignored.
void GeoShema::getNames(std::vector<std::string>* names) const
{
    if (names)
        *names = m_names;
}
