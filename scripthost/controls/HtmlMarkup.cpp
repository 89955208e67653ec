// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/HtmlMarkup.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace scriptel::htmlmarkup {

namespace {

// Breaks HTML-like text into tags, attributes and table parts for a caller that walks the markup
// by position. Preprocess comes first, turning entities and line ends into the forms the other
// functions expect, above all "<<" for a literal "<". SplitTag and LookupTag then resolve a single
// tag, and ParseAttributes reads what follows its name. The table functions build on FindTag and
// return positions within the text, stepping over nested tables by way of TableEnd. No state is
// kept between calls.
struct TagEntry {
    const char* name;
    int code;
    const char* styleName;
};

// Several spellings can share a code, as "em" and "i" do. The third column is the style name
// handed back with the code, and it is null for tags without one. TagSheetRule entries share a
// single code, so there the style name alone tells "h1" from "pre".
constexpr TagEntry kTags[] = {
    {"b", TagBold, "bold"},
    {"i", TagItalic, "italic"},
    {"em", TagItalic, "italic"},
    {"u", TagUnderline, "underline"},
    {"s", TagStrikeout, "strikeout"},
    {"strike", TagStrikeout, "strikeout"},
    {"font", TagFont, "font"},
    {"hr", TagRule, nullptr},
    {"br", TagBreak, nullptr},
    {"\n", TagBreak, nullptr},
    {"t", TagTab, nullptr},
    {"\t", TagTab, nullptr},
    {"left", TagLeft, "left"},
    {"center", TagCentre, "center"},
    {"right", TagRight, "right"},
    {"justify", TagJustify, "justify"},
    {"baseline", TagBaseline, "baseline"},
    {"top", TagTop, "top"},
    {"vcenter", TagMiddle, "vcenter"},
    {"middle", TagMiddle, "vcenter"},
    {"bottom", TagBottom, "bottom"},
    {"bmp", TagBitmap, nullptr},
    {"icon", TagIcon, nullptr},
    {"ilst", TagImageList, nullptr},
    {"string", TagString, nullptr},
    {"body", TagSheetRule, "body"},
    {"h1", TagSheetRule, "h1"},
    {"h2", TagSheetRule, "h2"},
    {"h3", TagSheetRule, "h3"},
    {"h4", TagSheetRule, "h4"},
    {"h5", TagSheetRule, "h5"},
    {"h6", TagSheetRule, "h6"},
    {"code", TagSheetRule, "code"},
    {"pre", TagSheetRule, "pre"},
    {"big", TagSheetRule, "big"},
    {"small", TagSheetRule, "small"},
    {"sub", TagSheetRule, "sub"},
    {"sup", TagSheetRule, "sup"},
    {"span", TagSpan, "span"},
    {"a", TagLink, "link"},
};

struct EntityEntry {
    const char* name;
    const char* text;
};

// In the byte order of the names: "&amp;lt;" ends as "<<", a literal "<".
// The characters are those of the single-byte code page, in UTF-8.
constexpr EntityEntry kEntities[] = {
    {"&amp;", "&"},         {"&bull;", "\u2022"},  {"&copy;", "\u00A9"}, {"&euro;", "\u20AC"},
    {"&gt;", ">"},          {"&iquest;", "\u00BF"}, {"&lt;", "<<"},       {"&nbsp;", " "},
    {"&para;", "\u00B6"},   {"&pound;", "\u00A3"}, {"&quot;", "\""},     {"&reg;", "\u00AE"},
    {"&trade;", "\u2122"},
};

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    std::string out;
    std::size_t pos = 0;
    for (;;) {
        // The search runs over the original text and resumes after the hit, so inserted text is
        // not scanned again within this call: "&amp;amp;" becomes "&amp;", not "&".
        const std::size_t hit = text.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(text, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    // A hit always moves pos past zero because from is not empty, so zero here means nothing was
    // replaced and the text can stay as it is.
    if (pos == 0)
        return;
    out.append(text, pos, std::string::npos);
    text.swap(out);
}

} // namespace

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Skips to the next letter, digit or '.', then reads up to a blank or the stop character. On
// success pos rests on that delimiter, which the caller must still consume. With stop '{',
// "a:hover {" gives "a:hover". On false, name is left unchanged.
bool NextName(const std::string& text, std::size_t& pos, char stop, std::string& name)
{
    while (pos < text.size() && !(std::isalnum(static_cast<unsigned char>(text[pos])) || text[pos] == '.'))
        ++pos;
    if (pos >= text.size())
        return false;
    const std::size_t start = pos;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != stop)
        ++pos;
    name = text.substr(start, pos - start);
    return true;
}

// The comparison is exact, so the name must be in lower case and already without its leading
// slash, as SplitTag leaves it. An unknown name gives a default TagInfo.
TagInfo LookupTag(const std::string& name)
{
    for (const TagEntry& entry : kTags) {
        if (name == entry.name)
            return {entry.code, entry.styleName};
    }
    return {};
}

std::string Preprocess(const std::string& text, bool lineFeedsAsBreaks)
{
    std::string out = text;
    // Entities are replaced one after another over the whole text, so the output of an earlier
    // entry can form a later one. This must precede the loop below, which adds tags of its own.
    for (const EntityEntry& entity : kEntities)
        replaceAll(out, entity.name, entity.text);
    std::string result;
    result.reserve(out.size());
    for (char c : out) {
        // Dropping the carriage return lets "\r\n" yield a single "<br>". Without
        // lineFeedsAsBreaks, line feeds and tabs vanish and leave no blank behind.
        if (c == '\r')
            continue;
        if (c == '\n') {
            if (lineFeedsAsBreaks)
                result += "<br>";
        } else if (c == '\t') {
            if (lineFeedsAsBreaks)
                result += "<t>";
        } else {
            result += c;
        }
    }
    return result;
}

// Returns name and value pairs in text order, with duplicates kept. For example, "width=50%
// nowrap" gives width with "50%" and nowrap with an empty value.
Attributes ParseAttributes(const std::string& text)
{
    Attributes out;
    std::size_t pos = 0;
    const std::size_t n = text.size();
    std::string name;
    while (NextName(text, pos, '=', name)) {
        while (pos < n && IsBlank(text[pos]))
            ++pos;
        // Without an '=' this is a bare attribute. pos already stands at the next name or the end,
        // so nothing more is consumed.
        if (pos >= n || text[pos] != '=') {
            out.emplace_back(std::move(name), std::string());
            continue;
        }
        ++pos;
        while (pos < n && IsBlank(text[pos]))
            ++pos;
        std::string value;
        if (pos < n && (text[pos] == '"' || text[pos] == '\'')) {
            const char quote = text[pos];
            const std::size_t close = text.find(quote, pos + 1);
            // A missing closing quote makes the value run to the end of the text, which also ends
            // the outer loop.
            const std::size_t valueEnd = close == std::string::npos ? n : close;
            value = text.substr(pos + 1, valueEnd - pos - 1);
            pos = close == std::string::npos ? n : close + 1;
        } else {
            std::size_t valueEnd = pos;
            while (valueEnd < n && !IsBlank(text[valueEnd]))
                ++valueEnd;
            value = text.substr(pos, valueEnd - pos);
            pos = valueEnd;
        }
        out.emplace_back(std::move(name), std::move(value));
    }
    return out;
}

// Takes the text between the angle brackets. "/font" gives the name "font" with closing set, and
// "font color=red" gives "font" with the attributes "color=red". An '=' directly after the name
// stays at the front of the attributes.
Tag SplitTag(const std::string& inner)
{
    Tag tag;
    std::size_t end = 0;
    while (end < inner.size() && inner[end] != ' ' && inner[end] != '=')
        ++end;
    tag.name = inner.substr(0, end);
    std::size_t rest = end;
    while (rest < inner.size() && inner[rest] == ' ')
        ++rest;
    tag.attributes = inner.substr(rest);
    if (!tag.name.empty() && tag.name[0] == '/') {
        tag.closing = true;
        tag.name.erase(0, 1);
    }
    return tag;
}

// Finds "<" plus name wholly before end, or returns npos. The character after the name is not
// checked, which lets "td" match "<td width=5>".
std::size_t FindTag(const std::string& text, const std::string& name, std::size_t pos, std::size_t end)
{
    const std::size_t limit = std::min(end, text.size());
    const std::string pattern = "<" + name;
    while (pos < limit) {
        const std::size_t hit = text.find(pattern, pos);
        if (hit == std::string::npos || hit + pattern.size() > limit)
            return std::string::npos;
        // A "<" straight after another is the literal form made by Preprocess, so the search goes
        // on behind it.
        if (hit == 0 || text[hit - 1] != '<')
            return hit;
        pos = hit + 1;
    }
    return std::string::npos;
}

// start must be at "<table". Returns the position of the matching "</table", not the place after
// it, or the limit when the table is not closed. An inner table raises depth to 2, so its end tag
// is passed over.
std::size_t TableEnd(const std::string& text, std::size_t start, std::size_t end)
{
    const std::size_t limit = std::min(end, text.size());
    std::size_t pos = start + 6; // after "<table"
    int depth = 1;
    while (pos < limit) {
        const std::size_t open = FindTag(text, "table", pos, limit);
        const std::size_t close = FindTag(text, "/table", pos, limit);
        if (close == std::string::npos)
            return limit;
        if (open != std::string::npos && open < close) {
            ++depth;
            pos = open + 6;
            continue;
        }
        if (--depth == 0)
            return close;
        pos = close + 7;
    }
    return limit;
}

std::size_t RowEnd(const std::string& text, std::size_t start, std::size_t end)
{
    const std::size_t limit = std::min(end, text.size());
    std::size_t pos = start + 3; // after "<tr"
    int depth = 1;
    while (pos < limit) {
        const std::size_t open = FindTag(text, "tr", pos, limit);
        const std::size_t close = FindTag(text, "/tr", pos, limit);
        const std::size_t table = FindTag(text, "table", pos, limit);
        // npos is the largest size_t, so the minimum picks the earliest tag present and is npos
        // only when none of the three was found.
        const std::size_t first = std::min(open, std::min(close, table));
        if (first == std::string::npos)
            return limit;
        if (first == table) {
            // TableEnd stops on the inner "</table", which a search for "<table" cannot match, so
            // the next round moves on.
            pos = TableEnd(text, table, limit);
            continue;
        }
        if (first == open) {
            ++depth;
            pos = open + 3;
            continue;
        }
        if (--depth == 0)
            return close;
        pos = close + 4;
    }
    return limit;
}

// Cells need no depth count: an inner "<td" is expected inside an inner table, and that is skipped
// whole. An unclosed cell ends at the limit.
std::size_t CellEnd(const std::string& text, std::size_t start, std::size_t end)
{
    const std::size_t limit = std::min(end, text.size());
    std::size_t pos = start + 3; // after "<td"
    while (pos < limit) {
        const std::size_t close = FindTag(text, "/td", pos, limit);
        const std::size_t table = FindTag(text, "table", pos, limit);
        if (close == std::string::npos)
            return limit;
        if (table != std::string::npos && table < close) {
            pos = TableEnd(text, table, limit);
            continue;
        }
        return close;
    }
    return limit;
}

// Finds the next cell of the current table, jumping over nested tables that start before it.
// Unlike CellEnd, it reports a miss as npos, not as the limit.
std::size_t NextCell(const std::string& text, std::size_t pos, std::size_t end)
{
    const std::size_t limit = std::min(end, text.size());
    while (pos < limit) {
        const std::size_t cell = FindTag(text, "td", pos, limit);
        const std::size_t table = FindTag(text, "table", pos, limit);
        if (cell == std::string::npos)
            return std::string::npos;
        if (table != std::string::npos && table < cell) {
            pos = TableEnd(text, table, limit);
            continue;
        }
        return cell;
    }
    return std::string::npos;
}

// pos is the tag's "<". Without a ">" the tag is taken to run to the end of the text.
std::string TagAttributes(const std::string& text, std::size_t pos)
{
    const std::size_t close = text.find('>', pos);
    const std::size_t end = close == std::string::npos ? text.size() : close;
    if (pos + 1 >= end)
        return {};
    return SplitTag(text.substr(pos + 1, end - pos - 1)).attributes;
}

} // namespace scriptel::htmlmarkup
