// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tables/TableValue.h"

#include <cmath>
#include <cstdio>

namespace platform::tables {
namespace {

// Days between 1970-01-01 and a civil date (proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2));
}

const std::int64_t kEpochOffset = daysFromCivil(1899, 12, 30);

} // namespace

double dateFromCivil(int year, int month, int day, int hour, int minute, int second)
{
    const double days = static_cast<double>(daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day))
                                            - kEpochOffset);
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    // Before the epoch the day counts down and the time still counts up.
    return days < 0 ? days - time : days + time;
}

CivilTime civilFromDate(double value)
{
    CivilTime t;
    if (!std::isfinite(value))
        return t;
    double whole = std::trunc(value);
    long long seconds = std::llround(std::fabs(value - whole) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += value < 0 ? -1 : 1;
    }
    civilFromDays(static_cast<std::int64_t>(whole) + kEpochOffset, t.year, t.month, t.day);
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

bool parseDateText(const std::string& text, double& days)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char sep = 0;
    int used = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) == 3) {
        if (mo < 1 || mo > 12 || d < 1 || d > 31)
            return false;
        const std::string rest = text.substr(static_cast<std::size_t>(used));
        if (!rest.empty()) {
            int tail = 0;
            if (std::sscanf(rest.c_str(), "%c%2d:%2d:%2d%n", &sep, &h, &mi, &s, &tail) != 4
                || (sep != ' ' && sep != 'T'))
                return false;
            // Fractions of a second and a zone mark are dropped.
            const std::string end = rest.substr(static_cast<std::size_t>(tail));
            if (!end.empty() && end[0] != '.' && end[0] != 'Z' && end[0] != '+' && end[0] != '-')
                return false;
        }
        days = dateFromCivil(y, mo, d, h, mi, s);
        return true;
    }
    if (std::sscanf(text.c_str(), "%2d:%2d:%2d%n", &h, &mi, &s, &used) == 3
        && static_cast<std::size_t>(used) == text.size()) {
        days = (h * 3600.0 + mi * 60.0 + s) / 86400.0;
        return true;
    }
    return false;
}

} // namespace platform::tables
