// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Builds the expected bytes of a framework record item by item, in one of
// the three serial modes, from the stream format's description (independent
// of the stream code): mode 0 raw little-endian numbers and strings as lines,
// mode 1 numbers as text each followed by a blank, mode 2 every item between
// its opening and closing tag lines.
class StoredForm {
public:
    explicit StoredForm(int mode) : m_mode(mode) {}

    // A class or nested object's header and footer lines (mode 2 only).
    StoredForm& header(const std::string& name)
    {
        if (m_mode == 2)
            m_text += "<" + name + ">\n";
        return *this;
    }
    StoredForm& footer(const std::string& name)
    {
        if (m_mode == 2)
            m_text += "</" + name + ">\n";
        return *this;
    }

    // The object part every framework object stores first: the mode letter,
    // then id, type code, version and name.
    StoredForm& object(std::int32_t id, std::int32_t type, double version, const std::string& name)
    {
        header("GeoObject");
        if (m_mode == 2)
            m_text += "<serializeMode>\nC\n</serializeMode>\n";
        else
            m_text += std::string(1, static_cast<char>('A' + m_mode)) + "\n*";
        i32("geoId", id).i32("geoType", type).f64("geoVersion", version).str("geoName", name);
        return footer("GeoObject");
    }

    StoredForm& i32(const std::string& tag, std::int32_t value)
    {
        if (m_mode == 0)
            return raw(&value, 4);
        return number(tag, std::to_string(value));
    }
    StoredForm& f64(const std::string& tag, double value)
    {
        if (m_mode == 0)
            return raw(&value, 8);
        char text[64];
        std::snprintf(text, sizeof text, "%.15g", value);
        return number(tag, text);
    }
    StoredForm& boolean(const std::string& tag, bool value)
    {
        if (m_mode == 0) {
            const char byte = value ? 1 : 0;
            return raw(&byte, 1);
        }
        return number(tag, value ? "1" : "0");
    }
    // One character: a raw byte, or the character as a field's text.
    StoredForm& character(const std::string& tag, char value)
    {
        if (m_mode == 0)
            return raw(&value, 1);
        return number(tag, std::string(1, value));
    }
    // A string is a line in every mode; a line feed inside it is stored as
    // a carriage return.
    StoredForm& str(const std::string& tag, const std::string& value)
    {
        header(tag);
        for (char c : value)
            m_text += c == '\n' ? '\r' : c;
        m_text += "\n";
        return footer(tag);
    }

    const std::string& text() const { return m_text; }

private:
    StoredForm& raw(const void* bytes, std::size_t size)
    {
        // The machine is little-endian, as the format is.
        m_text.append(static_cast<const char*>(bytes), size);
        return *this;
    }
    StoredForm& number(const std::string& tag, const std::string& text)
    {
        if (m_mode == 1) {
            m_text += text + " ";
            return *this;
        }
        header(tag);
        m_text += text + "\n";
        return footer(tag);
    }

    int m_mode;
    std::string m_text;
};
