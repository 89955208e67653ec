// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/HtmlStyleSheet.h"

#include "scripthost/controls/HtmlMarkup.h"

#include <cctype>

namespace scriptel {

namespace {

// Parses a small CSS-like sheet into rules and applies their declarations to an HtmlStyle. SetText
// stores the raw declarations under a lower-case selector, and they are interpreted anew whenever
// Apply is called, against the style and context given then. ApplyDeclarations splits the text
// into properties and hands them one by one to applyProperty, which relies on htmlvalues for
// lengths, colours and keywords. Input is lower-cased on both paths, so the exact comparisons
// further down work for any spelling.
std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

using htmlmarkup::IsBlank;
using htmlmarkup::NextName;

std::string trim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Changes one aspect of the style in place. Relative values work from what the style already
// holds, so it must carry the inherited values beforehand. An unknown property is ignored. Both
// names and values have to arrive in lower case.
void applyProperty(const std::string& property, const std::string& value, HtmlStyle& style,
                   const HtmlValueContext& context)
{
    using namespace htmlvalues;
    // A disabled context gives the disabled colour whatever the value says, even an unreadable
    // one.
    const auto colour = [&](uint32_t current) {
        return context.enabled ? Colour(value, current, context) : context.disabledColour;
    };
    if (property == "font-size") {
        // The last argument turns on the HTML font scale, so a bare "3" becomes 12. A percentage
        // is taken of the current height.
        style.fontHeight = Size(value, style.fontHeight, context, true);
    } else if (property == "font-family") {
        if (!value.empty())
            style.faceName = value;
    } else if (property == "font-style") {
        if (value.empty() || value == "normal")
            style.italic = false;
        else if (value == "italic" || value == "oblique")
            style.italic = true;
    } else if (property == "font-weight") {
        style.fontWeight = Weight(value);
    } else if (property == "text-align") {
        AlignKeyword(value, style.align);
    } else if (property == "text-transform") {
        if (value.empty() || value == "none")
            style.transform = HtmlStyle::TransformNone;
        else if (value == "uppercase")
            style.transform = HtmlStyle::TransformUpper;
        else if (value == "lowercase")
            style.transform = HtmlStyle::TransformLower;
        else if (value == "capitalize")
            style.transform = HtmlStyle::TransformCapitalise;
    } else if (property == "color") {
        style.textColour = colour(style.textColour);
    } else if (property == "background-color") {
        // In a disabled context the background is dropped, not recoloured.
        if (value.empty() || value == "transparent" || !context.enabled) {
            style.opaque = false;
        } else {
            style.opaque = true;
            style.backColour = Colour(value, style.backColour, context);
        }
    } else if (property == "text-decoration") {
        // Words split at blanks or commas act in order on the flags already set: "none underline"
        // leaves the underline alone set, while "underline none" clears all three.
        const std::string words = value.empty() ? std::string("none") : value;
        std::size_t pos = 0;
        while (pos < words.size()) {
            while (pos < words.size() && (IsBlank(words[pos]) || words[pos] == ','))
                ++pos;
            std::size_t end = pos;
            while (end < words.size() && !IsBlank(words[end]) && words[end] != ',')
                ++end;
            const std::string word = words.substr(pos, end - pos);
            if (word == "none") {
                style.underline = style.strikeout = style.overline = false;
            } else if (word == "underline") {
                style.underline = true;
            } else if (word == "line-through") {
                style.strikeout = true;
            } else if (word == "overline") {
                style.overline = true;
            }
            pos = end;
        }
    } else if (property == "vertical-align") {
        VAlignKeyword(value, style.valign);
    } else if (property == "border-color") {
        style.borderLight = style.borderDark = colour(style.borderLight);
    } else if (property == "border-width" || property == "size") {
        int width = style.borderWidth;
        // Thin and thick scale the current width with rounding: 4 becomes 3 or 5, but 1 stays 1
        // either way.
        if (value == "thin")
            width = MulDiv(width, 75, 100);
        else if (value == "thick")
            width = MulDiv(width, 125, 100);
        else if (value != "medium")
            width = Size(value, width, context);
        // Goes through SetBorderWidth so that the border style changes along with the width.
        SetBorderWidth(style, width);
    } else if (property == "border-style") {
        BorderStyleKeyword(value, style);
    } else if (property == "margin") {
        // The markup has always read these two the other way round.
        style.cellPadding = Size(value, style.cellPadding, context);
    } else if (property == "padding") {
        style.cellSpacing = Size(value, style.cellSpacing, context);
    }
}

} // namespace

// A sheet in the syntax SetText reads, built once and returned by reference. The selectors with a
// state, such as "a:hover", are plain keys here, and the colon has no meaning of its own.
const std::string& HtmlStyleSheet::DefaultText()
{
    static const std::string text =
        "body {font-size: 10pt; color:black; font-family:Verdana}\r\n"
        "p {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
        "h1 {font-size: 14pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
        "h2 {font-size: 13pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
        "h3 {font-size: 12pt; color:#ff9900; font-family:Arial; font-weight:bold}\r\n"
        "h4 {font-size: 10pt; color:black; font-family:Verdana; font-weight:bold}\r\n"
        "h5 {font-size: 9pt; color:#ff9900; font-family:Verdana; font-weight:bold}\r\n"
        "h6 {font-size: 65%; color:#626262; font-family:Verdana; font-weight:normal}\r\n"
        "pre {font-size: 9pt; font-family:\"Courier\"; background-color:#fbedbb}\r\n"
        "code {color:#990000; font-family:Arial}\r\n"
        "a:link {text-decoration:none; color:blue}\r\n"
        "a:hover {text-decoration:underline; color:blue}\r\n"
        "sub {font-size:65%; vertical-align:bottom}\r\n"
        "sup {font-size:65%; vertical-align:top}\r\n"
        "big {font-size:125%}\r\n"
        "small {font-size:75%}\r\n"
        ".cpp-comment {color:green; font-style:italic}\r\n";
    return text;
}

// Replaces the whole sheet. Parsing stops at the first block without its braces and keeps the
// rules read before it.
void HtmlStyleSheet::SetText(const std::string& text)
{
    m_text = text;
    m_rules.clear();
    std::size_t pos = 0;
    std::string selector;
    while (NextName(text, pos, '{', selector)) {
        const std::size_t open = text.find('{', pos);
        if (open == std::string::npos)
            break;
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string::npos)
            break;
        // A repeated selector replaces the earlier block entirely; the two are not merged. The
        // declarations keep their case until they are applied.
        if (!selector.empty())
            m_rules[lower(selector)] = text.substr(open + 1, close - open - 1);
        pos = close + 1;
    }
}

// Returns null for an unknown selector. The pointer refers into m_rules, so it must not be kept
// across SetText, which clears them.
const std::string* HtmlStyleSheet::Rule(const std::string& selector) const
{
    const auto it = m_rules.find(lower(selector));
    return it == m_rules.end() ? nullptr : &it->second;
}

void HtmlStyleSheet::Apply(const std::string& selector, HtmlStyle& style, const HtmlValueContext& context) const
{
    if (const std::string* declarations = Rule(selector))
        ApplyDeclarations(*declarations, style, context);
}

// Works from left to right, and later declarations see the result of earlier ones. At 96 dpi,
// "font-size:10pt; font-size:50%" first sets 13 and then halves it to 7.
void HtmlStyleSheet::ApplyDeclarations(const std::string& declarations, HtmlStyle& style,
                                       const HtmlValueContext& context)
{
    // This lowers everything, quoted values included, so the face name "Verdana" is stored as
    // "verdana".
    const std::string text = lower(declarations);
    std::size_t pos = 0;
    std::string property;
    while (NextName(text, pos, ':', property)) {
        const std::size_t colon = text.find(':', pos);
        if (colon == std::string::npos)
            break;
        std::size_t valueStart = colon + 1;
        while (valueStart < text.size() && IsBlank(text[valueStart]))
            ++valueStart;
        std::string value;
        // A quoted value may contain semicolons. The search for the one that ends the declaration
        // starts at the closing quote, and what lies between them is ignored.
        if (valueStart < text.size() && text[valueStart] == '"') {
            const std::size_t quote = text.find('"', valueStart + 1);
            const std::size_t valueEnd = quote == std::string::npos ? text.size() : quote;
            value = text.substr(valueStart + 1, valueEnd - valueStart - 1);
            const std::size_t semicolon = text.find(';', valueEnd);
            pos = semicolon == std::string::npos ? text.size() : semicolon + 1;
        } else {
            const std::size_t semicolon = text.find(';', valueStart);
            const std::size_t valueEnd = semicolon == std::string::npos ? text.size() : semicolon;
            value = trim(text.substr(valueStart, valueEnd - valueStart));
            // Without a semicolon this was the last declaration, and moving pos to the end makes
            // NextName return false.
            pos = semicolon == std::string::npos ? text.size() : semicolon + 1;
        }
        applyProperty(property, value, style, context);
    }
}

} // namespace scriptel
