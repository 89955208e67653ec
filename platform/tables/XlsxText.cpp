// SPDX-License-Identifier: GPL-3.0-or-later
#include "XlsxText.h"

#include "platform/ByteOrderMark.h"
#include "platform/CodePage1252.h"

#include <QByteArray>
#include <QXmlStreamReader>

#include <charconv>
#include <cstdio>

namespace platform::tables {
namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether text[i] starts an escape such as _x000D_.
bool escapeAt(const std::string& text, std::size_t i)
{
    return i + 7 <= text.size() && text[i] == '_' && (text[i + 1] == 'x' || text[i + 1] == 'X') && isHex(text[i + 2])
           && isHex(text[i + 3]) && isHex(text[i + 4]) && isHex(text[i + 5]) && text[i + 6] == '_';
}

// The length of the UTF-8 sequence at i, or 0 when the bytes there are not one.
std::size_t utf8Length(const std::string& text, std::size_t i)
{
    const auto b = static_cast<unsigned char>(text[i]);
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
            return 0;
    if (n == 2 && b < 0xC2)
        return 0; // overlong
    return n;
}

std::string str(QStringView view)
{
    return view.toString().toStdString();
}

// Letters and digits of a reference ("AB12") as a 0-based row and column.
bool parseCellRef(QStringView ref, std::size_t& row, std::size_t& column)
{
    std::size_t i = 0;
    std::size_t col = 0;
    while (i < static_cast<std::size_t>(ref.size()) && ref[i] >= u'A' && ref[i] <= u'Z' && i < 3) {
        col = col * 26 + static_cast<std::size_t>(ref[i].unicode() - u'A' + 1);
        ++i;
    }
    std::size_t r = 0;
    const std::size_t digits = i;
    while (i < static_cast<std::size_t>(ref.size()) && ref[i] >= u'0' && ref[i] <= u'9' && i - digits < 8) {
        r = r * 10 + static_cast<std::size_t>(ref[i].unicode() - u'0');
        ++i;
    }
    if (col == 0 || r == 0 || i == digits || i != static_cast<std::size_t>(ref.size()) || col > kMaxSheetColumns
        || r > kMaxSheetRows)
        return false;
    row = r - 1;
    column = col - 1;
    return true;
}

// Text of the runs of a rich-text container (<si> or <is>); phonetic runs
// are left out. The reader stands on the container's start.
std::string readRichText(QXmlStreamReader& xml)
{
    const QString container = xml.name().toString();
    std::string out;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            if (xml.name() == u"rPh")
                phonetic = true;
            else if (xml.name() == u"t" && !phonetic) {
                out += xml.readElementText().toStdString();
                --depth;
            }
        } else if (xml.isEndElement()) {
            --depth;
            if (xml.name() == u"rPh")
                phonetic = false;
        }
    }
    return out.find("_x") != std::string::npos || out.find("_X") != std::string::npos ? decodeEscapes(out) : out;
}

bool readNumber(QStringView text, double& value)
{
    char buffer[64];
    const auto n = static_cast<std::size_t>(text.size());
    if (n == 0 || n >= sizeof buffer)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[static_cast<qsizetype>(i)].unicode();
        if (c > 0x7F)
            return false;
        buffer[i] = static_cast<char>(c);
    }
    std::size_t start = 0;
    while (start < n && buffer[start] == ' ')
        ++start;
    if (start < n && buffer[start] == '+')
        ++start;
    const auto result = std::from_chars(buffer + start, buffer + n, value);
    return result.ec == std::errc() && result.ptr == buffer + n;
}

void appendNumber(std::string& out, double value)
{
    out += SheetTable::numberText(value);
}

} // namespace

std::string xmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const std::size_t n = utf8Length(text, i);
            if (n == 0) {
                out += cp1252ToUtf8(std::string_view(&text[i], 1));
                ++i;
            } else {
                out.append(text, i, n);
                i += n;
            }
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '_':
            // A literal escape-like text keeps its underscore as an escape.
            out += escapeAt(text, i) ? "_x005F_" : "_";
            break;
        default:
            if (u < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                char escape[8];
                std::snprintf(escape, sizeof escape, "_x%04X_", u);
                out += escape;
            } else if (c == '\r') {
                out += "_x000D_"; // XML would turn a bare CR into a line feed
            } else {
                out.push_back(c);
            }
        }
        ++i;
    }
    return out;
}

std::string decodeEscapes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (escapeAt(text, i)) {
            const unsigned code = static_cast<unsigned>(std::stoul(text.substr(i + 2, 4), nullptr, 16));
            // As UTF-8.
            if (code < 0x80) {
                out.push_back(static_cast<char>(code));
            } else if (code < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (code >> 6)));
                out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (code >> 12)));
                out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            }
            i += 7;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

QString workbookText(const std::string& bytes)
{
    std::string_view text(bytes);
    if (!platform::skipByteOrderMark(text) && bytes.size() >= 2
        && ((static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE)
            || (static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF)))
        throw TableError(TableError::kFailed, "The workbook part is written in UTF-16, which cannot be edited here.");
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool readSharedStrings(const std::string& bytes, std::vector<std::string>& strings, std::string& why)
{
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.push_back(readRichText(xml));
    }
    if (xml.hasError()) {
        why = xml.errorString().toStdString();
        return false;
    }
    return true;
}

bool readSheetCells(const std::string& bytes, const SheetReadContext& context, CellGrid& grid, std::string& why)
{
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    std::size_t row = 0;
    std::size_t nextRow = 0;
    std::size_t nextColumn = 0;
    QString v;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const auto r = xml.attributes().value("r");
            if (!r.isEmpty()) {
                bool ok = false;
                const qulonglong n = r.toULongLong(&ok);
                if (!ok || n < 1 || n > kMaxSheetRows) {
                    why = "a row number out of range";
                    return false;
                }
                row = static_cast<std::size_t>(n - 1);
            } else {
                row = nextRow;
            }
            nextRow = row + 1;
            nextColumn = 0;
            continue;
        }
        if (xml.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView ref = attributes.value("r");
        std::size_t cellRow = row;
        std::size_t column = nextColumn;
        if (!ref.isEmpty() && !parseCellRef(ref, cellRow, column)) {
            why = "a cell reference \"" + str(ref) + "\" out of range";
            return false;
        }
        if (column >= kMaxSheetColumns) {
            why = "a cell beyond the last column";
            return false;
        }
        nextColumn = column + 1;
        const QStringView type = attributes.value("t");
        const QStringView styleText = attributes.value("s");
        const int style = styleText.isEmpty() ? 0 : styleText.toInt();
        // The value's text, kept in one buffer for the whole sheet.
        v.resize(0);
        bool haveValue = false;
        std::string inlineText;
        bool haveInline = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isEndElement() && xml.name() == u"c")
                break;
            if (!xml.isStartElement())
                continue;
            if (xml.name() == u"v") {
                haveValue = true;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isCharacters())
                        v.append(xml.text());
                    else if (xml.isEndElement())
                        break;
                }
            } else if (xml.name() == u"is") {
                inlineText = readRichText(xml);
                haveInline = true;
            } else {
                xml.skipCurrentElement();
            }
        }
        TableValue value;
        if (type == u"inlineStr") {
            if (haveInline)
                value = TableValue::ofText(std::move(inlineText));
        } else if (!haveValue) {
            continue; // a formatted empty cell
        } else if (type == u"s") {
            bool ok = false;
            const qulonglong index = v.toULongLong(&ok);
            if (!ok || index >= context.strings->size()) {
                why = "a shared string that does not exist";
                return false;
            }
            value = TableValue::ofText((*context.strings)[static_cast<std::size_t>(index)]);
        } else if (type == u"str") {
            std::string text = v.toStdString();
            value = TableValue::ofText(text.find("_x") != std::string::npos ? decodeEscapes(text) : text);
        } else if (type == u"b") {
            value = TableValue::ofBoolean(v.trimmed() == u"1" || v.trimmed() == u"true");
        } else if (type == u"e") {
            value.kind = ValueKind::Error;
            value.text = v.toStdString();
        } else if (type == u"d") {
            double days = 0;
            if (parseDateText(v.toStdString(), days))
                value = TableValue::ofDate(days);
            else
                value = TableValue::ofText(v.toStdString());
        } else {
            double number = 0;
            if (!readNumber(v, number)) {
                why = "a number cell holding \"" + v.toStdString() + "\"";
                return false;
            }
            const bool date = style >= 0 && static_cast<std::size_t>(style) < context.dateStyles->size()
                              && (*context.dateStyles)[static_cast<std::size_t>(style)];
            value = date ? TableValue::ofDate(number + (context.date1904 ? 1462.0 : 0.0)) : TableValue::ofDouble(number);
        }
        grid.set(cellRow, column, std::move(value));
    }
    if (xml.hasError()) {
        why = xml.errorString().toStdString();
        return false;
    }
    return true;
}

std::string writeSheetCells(const CellGrid& grid)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    std::size_t lastRow = 0;
    std::size_t lastColumn = 0;
    bool any = false;
    for (std::size_t r = 0; r < grid.rows.size(); ++r)
        for (std::size_t c = 0; c < grid.rows[r].size(); ++c)
            if (!grid.rows[r][c].isNull()) {
                any = true;
                lastRow = r;
                lastColumn = std::max(lastColumn, c);
            }
    out += "<dimension ref=\"A1";
    if (any && (lastRow > 0 || lastColumn > 0))
        out += ":" + columnLetters(lastColumn) + std::to_string(lastRow + 1);
    out += "\"/><sheetData>";
    std::vector<std::string> letters;
    for (std::size_t c = 0; c <= lastColumn; ++c)
        letters.push_back(columnLetters(c));
    for (std::size_t r = 0; r < grid.rows.size(); ++r) {
        const auto& cells = grid.rows[r];
        bool open = false;
        const std::string number = std::to_string(r + 1);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const TableValue& v = cells[c];
            if (v.isNull() || v.kind == ValueKind::Error)
                continue;
            if (!open) {
                out += "<row r=\"" + number + "\">";
                open = true;
            }
            out += "<c r=\"";
            out += letters[c];
            out += number;
            switch (v.kind) {
            case ValueKind::Text: {
                const bool keepSpace = !v.text.empty()
                                       && (v.text.front() == ' ' || v.text.back() == ' ' || v.text.front() == '\t'
                                           || v.text.back() == '\t' || v.text.find('\n') != std::string::npos);
                out += keepSpace ? "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" : "\" t=\"inlineStr\"><is><t>";
                out += xmlEscape(v.text);
                out += "</t></is></c>";
                break;
            }
            case ValueKind::Boolean:
                out += "\" t=\"b\"><v>";
                out += v.integer ? "1" : "0";
                out += "</v></c>";
                break;
            case ValueKind::Double:
            case ValueKind::Float:
            case ValueKind::Date:
                out += "\"><v>";
                appendNumber(out, v.number);
                out += "</v></c>";
                break;
            default:
                out += "\"><v>";
                out += std::to_string(v.integer);
                out += "</v></c>";
                break;
            }
        }
        if (open)
            out += "</row>";
    }
    out += "</sheetData></worksheet>";
    return out;
}

} // namespace platform::tables
