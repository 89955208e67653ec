// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DataExchange.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <locale>
#include <optional>
#include <sstream>
#include <type_traits>
#include <utility>

namespace platform {

namespace {

// Moves numbers between bound variables and the text of their controls, through the callbacks each
// control supplies. A binding holds a reference to its variable, so the variable must live as long
// as the exchange is used. One direction formats each variable and writes it out; the other parses
// and range-checks each entry into a staged value and commits only after all have passed, so a
// refused entry leaves every variable as it was. Floating-point text is written and read in the
// classic locale, whatever the global locale is.
std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string formatGeneral(double value, int digits)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(digits);
    out << value;
    return out.str();
}

// The type's digits, or as many as it takes to read back the same value.
template <typename T>
std::string formatReadingBack(T value, int digits, int maxDigits)
{
    // With 15 digits 0.1 reads back equal and stays "0.1"; 0.1 + 0.2 gives "0.3", which reads back
    // as another double, so it is written again with 17 digits as "0.30000000000000004".
    const std::string text = formatGeneral(value, digits);
    T back{};
    if (parseExchangeNumber(text, back) && (back == value || std::isnan(value)))
        return text;
    return formatGeneral(value, maxDigits);
}

// The pattern must hold both "%1" and "%2", or replace() throws on the position find() returns.
// The first text goes in before "%2" is looked up, so it must not contain "%2" itself.
std::string replaceArgs(const char* pattern, const std::string& first, const std::string& second)
{
    std::string text = pattern;
    text.replace(text.find("%1"), 2, first);
    text.replace(text.find("%2"), 2, second);
    return text;
}

} // namespace

std::string numberMessage()
{
    return "Please enter a number.";
}

std::string integerMessage()
{
    return "Please enter an integer.";
}

std::string numberRangeMessage(double min, double max)
{
    return replaceArgs("Please enter a number between %1 and %2.", formatExchangeNumber(min),
                       formatExchangeNumber(max));
}

std::string integerRangeMessage(std::int32_t min, std::int32_t max)
{
    return replaceArgs("Please enter an integer between %1 and %2.", formatExchangeNumber(min),
                       formatExchangeNumber(max));
}

std::string formatExchangeNumber(double value)
{
    return formatReadingBack(value, DBL_DIG, DBL_DECIMAL_DIG);
}

std::string formatExchangeNumber(float value)
{
    // Read back as a float, not a double, so 0.1f passes with its first 6 digits and shows as
    // "0.1".
    return formatReadingBack(value, FLT_DIG, FLT_DECIMAL_DIG);
}

std::string formatExchangeNumber(std::int32_t value)
{
    return std::to_string(value);
}

bool parseExchangeNumber(const std::string& text, double& value)
{
    const std::string entry = trimmed(text);
    if (entry.empty())
        return false;
    std::istringstream in(entry);
    in.imbue(std::locale::classic());
    double parsed = 0.0;
    in >> parsed;
    // The number must use up the whole entry: "3x", "12 5" and "1,5" leave characters behind and
    // are refused.
    if (in.fail() || in.peek() != std::char_traits<char>::eof())
        return false;
    // Assigned only after all tests, so a refused text leaves the caller's value untouched.
    value = parsed;
    return true;
}

bool parseExchangeNumber(const std::string& text, float& value)
{
    double parsed = 0.0;
    if (!parseExchangeNumber(text, parsed))
        return false;
    // 1e39 is a valid double but lies beyond a float's range, and C++ does not define that
    // conversion, so it is refused before the cast.
    if (std::isfinite(parsed) && std::fabs(parsed) > FLT_MAX)
        return false;
    value = static_cast<float>(parsed);
    return true;
}

bool parseExchangeNumber(const std::string& text, std::int32_t& value)
{
    const std::string entry = trimmed(text);
    if (entry.empty())
        return false;
    std::istringstream in(entry);
    in.imbue(std::locale::classic());
    // The wider type lets 2147483648 be read whole and then refused by the range test. "1.5" stops
    // at the point and is refused as well.
    long long parsed = 0;
    in >> parsed;
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(parsed);
    return true;
}

// One member and its control. check() converts the control's text into a
// staged value; commit() moves it into the member.
struct DataExchange::Binding {
    virtual ~Binding() = default;
    virtual void show() const = 0;
    virtual bool check(std::string& message) = 0;
    virtual void commit() = 0;
    Control control;
};

namespace {

template <typename T>
struct NumberBinding : DataExchange::Binding {
    NumberBinding(DataExchange::Control c, T& m, std::optional<std::pair<T, T>> r) : member(m), range(r)
    {
        // The control belongs to the base struct, so the initializer list above cannot set it.
        control = std::move(c);
    }
    void show() const override { control.write(formatExchangeNumber(member)); }
    bool check(std::string& message) override
    {
        T value{};
        const std::string text = control.read();
        if (!parseExchangeNumber(text, value)) {
            message = std::is_integral_v<T> ? integerMessage() : numberMessage();
            // A whole number too large for the member is out of range, not
            // malformed: the range text says what the field takes.
            double whole = 0.0;
            // With a range of 0 to 100, "3000000000" gets the range text, while "1.5" and "abc"
            // keep the plain integer message.
            if constexpr (std::is_integral_v<T>)
                if (range && parseExchangeNumber(text, whole) && std::isfinite(whole) && std::trunc(whole) == whole)
                    message = integerRangeMessage(range->first, range->second);
            return false;
        }
        // Both limits are allowed: with 1 to 10, the entries 1 and 10 pass and 11 is refused.
        if (range && (value < range->first || value > range->second)) {
            if constexpr (std::is_integral_v<T>)
                message = integerRangeMessage(range->first, range->second);
            else
                message = numberRangeMessage(range->first, range->second);
            return false;
        }
        staged = value;
        return true;
    }
    // Needs a successful check() first; until then the staged value is zero or left from an
    // earlier check.
    void commit() override { member = staged; }

    T& member;
    std::optional<std::pair<T, T>> range;
    T staged{};
};

} // namespace

DataExchange::DataExchange() = default;
// Stands after the definition of Binding, because deleting the bindings needs the complete type.
DataExchange::~DataExchange() = default;

void DataExchange::bind(Control control, double& member)
{
    m_bindings.push_back(std::make_unique<NumberBinding<double>>(std::move(control), member, std::nullopt));
}

void DataExchange::bind(Control control, double& member, double min, double max)
{
    m_bindings.push_back(std::make_unique<NumberBinding<double>>(std::move(control), member, std::pair(min, max)));
}

void DataExchange::bind(Control control, float& member)
{
    m_bindings.push_back(std::make_unique<NumberBinding<float>>(std::move(control), member, std::nullopt));
}

void DataExchange::bind(Control control, float& member, float min, float max)
{
    m_bindings.push_back(std::make_unique<NumberBinding<float>>(std::move(control), member, std::pair(min, max)));
}

void DataExchange::bind(Control control, std::int32_t& member)
{
    m_bindings.push_back(std::make_unique<NumberBinding<std::int32_t>>(std::move(control), member, std::nullopt));
}

void DataExchange::bind(Control control, std::int32_t& member, std::int32_t min, std::int32_t max)
{
    m_bindings.push_back(
        std::make_unique<NumberBinding<std::int32_t>>(std::move(control), member, std::pair(min, max)));
}

void DataExchange::toControls() const
{
    for (const auto& binding : m_bindings)
        binding->show();
}

bool DataExchange::fromControls(std::string& message)
{
    // Entries are checked in the order they were bound, and the first refusal ends the loop, so
    // the message concerns one control only.
    for (const auto& binding : m_bindings) {
        if (!binding->check(message)) {
            const Control& c = binding->control;
            if (!c.name.empty())
                message += "\n\n" + c.name + ": \"" + (c.read ? c.read() : std::string()) + "\"";
            if (binding->control.refuse)
                binding->control.refuse();
            return false;
        }
    }
    // A separate loop: committing while checking would leave the first fields changed when a later
    // one is refused.
    for (const auto& binding : m_bindings)
        binding->commit();
    return true;
}

} // namespace platform
