// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed tables of the HTML drawer's markup and its reading: the tags
// with their codes and style names, the entities replaced before layout,
// and the attribute lists of tags.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace scriptel::htmlmarkup {

enum TagCode {
    TagUnknown = 0,
    TagBold = 1,
    TagItalic = 2,
    TagUnderline = 3,
    TagStrikeout = 4,
    TagFont = 5,
    TagRule = 6,
    TagBreak = 7,
    TagTab = 8,
    TagLeft = 9,
    TagCentre = 10,
    TagRight = 11,
    TagJustify = 12,
    TagBaseline = 13,
    TagTop = 14,
    TagMiddle = 15,
    TagBottom = 16,
    TagBitmap = 17,
    TagIcon = 18,
    TagImageList = 19,
    TagString = 20,
    TagSheetRule = 21,
    TagSpan = 22,
    TagLink = 23,
};

struct TagInfo {
    int code = TagUnknown;
    const char* styleName = nullptr; // null: the tag changes no style
};

// The tag of a name (case-sensitive; lower-case names only).
TagInfo LookupTag(const std::string& name);

// Entities replaced in the byte order of their names, carriage returns
// removed, then line feeds and tabs turned into "<br>" and "<t>" (or
// removed when line feeds are not breaks).
std::string Preprocess(const std::string& text, bool lineFeedsAsBreaks);

// Skips from pos to the next letter, digit or "." and reads a name that
// ends at a blank or the stop character; false when no name starts.
bool NextName(const std::string& text, std::size_t& pos, char stop, std::string& name);
bool IsBlank(char c);

using Attributes = std::vector<std::pair<std::string, std::string>>;
// The attribute list of a tag's attribute text.
Attributes ParseAttributes(const std::string& text);

// A parsed tag: name without the "/", closing flag, attribute text.
struct Tag {
    std::string name;
    bool closing = false;
    std::string attributes;
};
Tag SplitTag(const std::string& inner);

// Finding tags in table markup: "<" + name (a prefix) at or after pos, not
// preceded by another "<"; npos when none.
std::size_t FindTag(const std::string& text, const std::string& name, std::size_t pos,
                    std::size_t end = std::string::npos);
// The end of a table whose "<table" begins at start: the position of its
// matching "</table" (the closing tag is not part of the table), or the
// end of the text.
std::size_t TableEnd(const std::string& text, std::size_t start, std::size_t end = std::string::npos);
// The end of a row beginning at start ("<tr"): its matching "</tr", nested
// tables skipped whole; the end when there is none.
std::size_t RowEnd(const std::string& text, std::size_t start, std::size_t end);
// The end of a cell beginning at start ("<td"): the first "</td" outside
// nested tables, or the end.
std::size_t CellEnd(const std::string& text, std::size_t start, std::size_t end);
// The next "<td" at or after pos before end, nested tables skipped.
std::size_t NextCell(const std::string& text, std::size_t pos, std::size_t end);
// The attribute text of the tag starting at pos ("<name attrs>").
std::string TagAttributes(const std::string& text, std::size_t pos);

} // namespace scriptel::htmlmarkup
