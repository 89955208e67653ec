// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/FlatFileReader.h"

#include "NumberText.h"

namespace {

// Turns field text into numbers and records the reader's error state. The number readers hand the
// text to the shared parser, and its reading is mapped here to the public result, where a reading
// that is neither a number nor beyond range becomes NotNumber. The character check further down is
// separate and converts nothing.
FlatFileReader::TextNumber textNumber(flatfile_detail::Reading reading)
{
    switch (reading) {
    case flatfile_detail::Reading::Number: return FlatFileReader::TextNumber::Number;
    case flatfile_detail::Reading::BeyondRange: return FlatFileReader::TextNumber::BeyondRange;
    default: return FlatFileReader::TextNumber::NotNumber;
    }
}

} // namespace

FlatFileReader::TextNumber FlatFileReader::numberOfText(std::string_view text, double& value)
{
    return textNumber(flatfile_detail::readNumber(text, value, flatfile_detail::Rest::Blanks));
}

FlatFileReader::TextNumber FlatFileReader::numberOfText(std::string_view text, long& value)
{
    return textNumber(flatfile_detail::readNumber(text, value, flatfile_detail::Rest::Blanks));
}

// Passing the 64-bit limits as bounds keeps the range independent of the width of long.
FlatFileReader::TextNumber FlatFileReader::wholeNumberOfText(std::string_view text, std::int64_t& value)
{
    return textNumber(flatfile_detail::readWhole(text, value, flatfile_detail::Rest::Blanks,
                                                 std::numeric_limits<std::int64_t>::min(),
                                                 std::numeric_limits<std::int64_t>::max()));
}

// Counts characters instead of parsing: "1.2.3" fails on its second dot, "+5" because no exponent
// marker precedes the plus, and a blank anywhere fails too.
bool FlatFileReader::strIsDouble(const std::string& text)
{
    int dots = 0;
    int smallE = 0;
    int bigE = 0;
    char previous = '\0';
    for (char c : text) {
        switch (c) {
        case '.': ++dots; break;
        case 'e': ++smallE; break;
        case 'E': ++bigE; break;
        case '-': break;
        // C's %e, numpy and spreadsheets write "2.29E+06": a plus sign that
        // follows the exponent marker belongs to the number.
        case '+':
            if (previous != 'e' && previous != 'E')
                return false;
            break;
        default:
            if (c < '0' || c > '9')
                return false;
        }
        previous = c;
    }
    return dots <= 1 && smallE <= 1 && bigE <= 1;
}

bool FlatFileReader::strIsLong(const std::string& text)
{
    if (text.find('.') != std::string::npos)
        return false;
    return isDouble();
}

// A later call replaces the text, while the flag stays set.
void FlatFileReader::setError(const std::string& text)
{
    m_error = true;
    m_errorText = text;
}
