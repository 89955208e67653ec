// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace platform::tables {

// The kinds of a table cell. They carry the numbers of the OLE variant types
// that the database and workbook providers deliver, so that one conversion
// table turns any of them into text.
enum class ValueKind : std::uint16_t {
    Empty = 0,
    Null = 1,
    Int16 = 2,
    Int32 = 3,
    Float = 4,
    Double = 5,
    Currency = 6, // integer holds ten-thousandths
    Date = 7,     // number holds the days since 30 December 1899
    Text = 8,
    Error = 10,
    Boolean = 11, // integer holds 0 or 1
    Decimal = 14, // text holds the exact decimal digits, number the value
    Byte = 17,
    UInt32 = 19,
    Int64 = 20,
    MachineInt = 22,
    Binary = 0x2011,
};

// One cell of a table.
struct TableValue {
    ValueKind kind = ValueKind::Null;
    union {
        std::int64_t integer = 0;
        double number;
    };
    std::string text;

    bool isNull() const { return kind == ValueKind::Empty || kind == ValueKind::Null; }

    static TableValue null() { return TableValue(); }
    static TableValue ofText(std::string text)
    {
        TableValue v;
        v.kind = ValueKind::Text;
        v.text = std::move(text);
        return v;
    }
    static TableValue ofDouble(double value) { return ofNumber(ValueKind::Double, value); }
    static TableValue ofDate(double days) { return ofNumber(ValueKind::Date, days); }
    static TableValue ofInteger(ValueKind kind, std::int64_t value)
    {
        TableValue v;
        v.kind = kind;
        v.integer = value;
        return v;
    }
    static TableValue ofBoolean(bool value) { return ofInteger(ValueKind::Boolean, value ? 1 : 0); }

private:
    static TableValue ofNumber(ValueKind kind, double value)
    {
        TableValue v;
        v.kind = kind;
        v.number = value;
        return v;
    }
};

// Dates as the providers count them: days since 30 December 1899, the time
// of day as the fraction.
double dateFromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
struct CivilTime {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};
CivilTime civilFromDate(double days);

// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DDTHH:MM:SS" and
// "HH:MM:SS"; false for anything else.
bool parseDateText(const std::string& text, double& days);

} // namespace platform::tables
