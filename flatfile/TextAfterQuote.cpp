// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/TextAfterQuote.h"

#include <utility>

// Words the complaint about text found after a field's closing quote: what() names the field and
// the text, and text() adds the line and source.
TextAfterQuote::TextAfterQuote(long line, int field, std::string text)
    : m_line(line), m_field(field), m_text(std::move(text))
{
}

std::string TextAfterQuote::what() const
{
    return "field " + std::to_string(m_field) + " holds text after its closing quote (" + m_text + ")";
}

std::string TextAfterQuote::text(const std::string& source) const
{
    return "Line " + std::to_string(m_line) + (source.empty() ? "" : " of " + source) + ": " + what() + ".";
}
