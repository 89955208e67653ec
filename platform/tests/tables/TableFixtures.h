// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Hand-built workbooks and scratch folders for the table tests.

#include "platform/CompoundFile.h"
#include "platform/tables/ZipPackage.h"

// The flat-file tests' scratch folders and file-size limit.
#include "tests/TestFiles.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace table_fixtures {

// A scratch folder whose files are paths.
class ScratchDir : public tabulix_test::TempFolder {
public:
    // The string is only a label at the call and is ignored; the folder itself comes from the base
    // class, so two objects given the same label do not share files through it.
    explicit ScratchDir(const std::string&) {}
    std::filesystem::path file(const std::string& name) const { return dir() / name; }
};

using tabulix_test::FileSizeLimit;

// Each XML part below begins with this declaration. It is wrapped in std::string before the first
// +, since two character pointers cannot be added.
inline const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// A workbook written by hand from the format's description: a worksheet
// "Assays" holding shared strings (one of them rich text with a phonetic
// run), an inline string, a number, a date-formatted number, a boolean, an
// error and a blank title; a worksheet "Other"; a workbook-level name
// "Top" and a worksheet-level name "Local"; and a calculation chain.
inline platform::tables::ZipEntries handMadeWorkbookParts()
{
    // The main and rel addresses are namespace names spliced into several parts. They must match
    // between parts, because a reader finds r:id and the relationship types through them.
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    const std::string types = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    platform::tables::ZipEntries parts;
    // Every part but the two .rels files has its own Override here. A test that drops a worksheet
    // checks that its name leaves this list, and one that adds a worksheet adds to it.
    parts.emplace_back("[Content_Types].xml",
        std::string(kXmlHead) + "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + types + "sheet.main+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" + types + "worksheet+xml\"/>"
        "<Override PartName=\"/xl/worksheets/sheet2.xml\" ContentType=\"" + types + "worksheet+xml\"/>"
        "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"" + types + "sharedStrings+xml\"/>"
        "<Override PartName=\"/xl/styles.xml\" ContentType=\"" + types + "styles+xml\"/>"
        "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"" + types + "calcChain+xml\"/>"
        "</Types>");
    parts.emplace_back("_rels/.rels",
        std::string(kXmlHead) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>");
    // The numbers are chosen to tell identifiers from positions. Sheet ids are 1 and 4, so a
    // worksheet added later takes 5, not 3. activeTab and localSheetId count worksheets from 0, so
    // 1 means "Other" in both, and both must become 0 when "Assays" is dropped.
    parts.emplace_back("xl/workbook.xml",
        std::string(kXmlHead) + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\">"
        "<bookViews><workbookView activeTab=\"1\"/></bookViews>"
        "<sheets><sheet name=\"Assays\" sheetId=\"1\" r:id=\"rId1\"/>"
        "<sheet name=\"Other\" sheetId=\"4\" r:id=\"rId2\"/></sheets>"
        "<definedNames><definedName name=\"Top\">Assays!$A$1:$B$3</definedName>"
        "<definedName name=\"Local\" localSheetId=\"1\">'Other'!$A$1:$A$2</definedName></definedNames>"
        "<calcPr calcId=\"0\"/></workbook>");
    // The two worksheet targets are written differently on purpose: the first is relative to the
    // xl folder, the second starts at the package root. A reader has to resolve both. rId5 is the
    // highest id in use, so the next relationship is rId6.
    parts.emplace_back("xl/_rels/workbook.xml.rels",
        std::string(kXmlHead) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"" + rel + "/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
        "<Relationship Id=\"rId4\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId5\" Type=\"" + rel + "/calcChain\" Target=\"calcChain.xml\"/>"
        "</Relationships>");
    // Cells refer to these strings by position from 0. String 2 joins its runs "DD" and "-01 " to
    // "DD-01 ", where xml:space keeps the last blank and the "x" of the phonetic run must stay
    // out. String 3 holds the escape _x000D_, which reads as a carriage return.
    parts.emplace_back("xl/sharedStrings.xml",
        std::string(kXmlHead) + "<sst xmlns=\"" + main + "\" count=\"4\" uniqueCount=\"4\">"
        "<si><t>Hole</t></si><si><t>Au</t></si>"
        "<si><r><t>DD</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">-01 </t></r><rPh sb=\"0\" eb=\"1\"><t>x</t></rPh></si>"
        "<si><t>Line_x000D_Two</t></si></sst>");
    // A cell's s attribute is a position in cellXfs: 0 is the general format, 1 the built-in date
    // format 14, and 2 the custom format 164. The d, a and y in format 164 stand inside quotes, so
    // they are plain text and must not make the number a date.
    parts.emplace_back("xl/styles.xml",
        std::string(kXmlHead) + "<styleSheet xmlns=\"" + main + "\">"
        "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"&quot;day&quot; 0.0\"/></numFmts>"
        "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\" applyNumberFormat=\"1\"/>"
        "<xf numFmtId=\"164\"/></cellXfs></styleSheet>");
    // Gaps matter as much as values here. C1 is absent although C2 holds 7, so the third field has
    // no title of its own. D3 has a date style but no value and must read as null. Row 4 is
    // missing and row 5 is empty, so neither may count as a record. B3 is the only formula, with 5
    // as its cached value.
    parts.emplace_back("xl/worksheets/sheet1.xml",
        std::string(kXmlHead) + "<worksheet xmlns=\"" + main + "\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>Sampled</t></is></c><c r=\"E1\" t=\"inlineStr\"><is><t>Ok</t></is></c>"
        "<c r=\"F1\" t=\"inlineStr\"><is><t>Note</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\"><v>2.5</v></c><c r=\"C2\" s=\"2\"><v>7</v></c>"
        "<c r=\"D2\" s=\"1\"><v>45292.5</v></c><c r=\"E2\" t=\"b\"><v>1</v></c><c r=\"F2\" t=\"s\"><v>3</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>DD-02</t></is></c><c r=\"B3\"><f>B2*2</f><v>5</v></c>"
        "<c r=\"D3\" s=\"1\"/><c r=\"E3\" t=\"b\"><v>0</v></c><c r=\"F3\" t=\"e\"><v>#N/A</v></c></row>"
        "<row r=\"5\"/>"
        "</sheetData></worksheet>");
    parts.emplace_back("xl/worksheets/sheet2.xml",
        std::string(kXmlHead) + "<worksheet xmlns=\"" + main + "\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Kept</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row></sheetData></worksheet>");
    // The chain lists B3, the one formula cell of "Assays". Once that worksheet is replaced or
    // dropped the chain has nothing left to name, so a writer has to remove it together with its
    // relationship and content type.
    parts.emplace_back("xl/calcChain.xml",
        std::string(kXmlHead) + "<calcChain xmlns=\"" + main + "\"><c r=\"B3\" i=\"1\"/></calcChain>");
    return parts;
}

// BIFF8 records.
inline void put16(std::string& out, std::uint16_t v)
{
    // The low byte goes first, as BIFF stores its numbers: 0x0809 is written as 09 08. Shifting an
    // unsigned value keeps the result independent of the machine's own byte order.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
inline void put32(std::string& out, std::uint32_t v)
{
    // The low half goes first, so the four bytes run from the lowest to the highest.
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}
inline void record(std::string& out, std::uint16_t type, const std::string& body)
{
    // A record is its type, the length of its body and then the body, so its header takes 4 bytes.
    // The length has 16 bits and is cut to them, so a body must stay well below 65536 bytes; those
    // built here are under a hundred.
    put16(out, type);
    put16(out, static_cast<std::uint16_t>(body.size()));
    out += body;
}
inline std::string bof(std::uint16_t kind)
{
    // The body is 16 bytes long: four 16-bit fields and two 32-bit ones. Only the kind differs
    // between calls: 0x0005 opens the workbook globals and 0x0010 a worksheet.
    std::string b;
    put16(b, 0x0600);
    put16(b, kind);
    put16(b, 0x0DBB);
    put16(b, 0x07CC);
    put32(b, 0);
    put32(b, 0x0006);
    return b;
}
inline std::string xf(std::uint16_t format)
{
    // The body must come to 20 bytes, the size of a BIFF8 XF record: three 16-bit fields and 14
    // zero bytes.
    std::string b;
    put16(b, 0);      // font
    put16(b, format); // number format
    put16(b, 0);      // cell XF of style 0
    b.append(14, '\0');
    return b;
}
inline std::string cell(std::uint16_t row, std::uint16_t column, std::uint16_t xfIndex)
{
    // These 6 bytes open every cell record; the caller appends the value in the form its record
    // type asks for. Row and column count from 0, and xfIndex is the position of an XF record in
    // the globals.
    std::string b;
    put16(b, row);
    put16(b, column);
    put16(b, xfIndex);
    return b;
}

// The "Workbook" stream of an Excel 97-2003 file written from the format's
// description: one worksheet "Holes" with a title row (Hole, Depth, Date,
// Flag) and two records: shared strings, a NUMBER, an RK integer, a date
// cell and a boolean.
inline std::string biff8WorkbookStream()
{
    // The globals are built first and the worksheet is kept in a string of its own, because the
    // globals must state at which byte the worksheet will begin.
    std::string globals;
    record(globals, 0x0809, bof(0x0005));
    { std::string b; put16(b, 0x04B0); record(globals, 0x0042, b); } // code page: UTF-16
    { std::string b; put16(b, 0); record(globals, 0x0022, b); }      // 1900 dates
    // The order of the two XF records gives their index. Cells with index 0 are plain numbers or
    // text, and the one with index 1 gets format 14 and so reads as a date.
    record(globals, 0x00E0, xf(0));
    record(globals, 0x00E0, xf(14));
    // The position in this list is the index that cells store: 0 to 3 are the titles by column, 4
    // and 5 the hole names of the two records. Inserting a string earlier would shift all of them.
    const std::vector<std::string> strings = {"Hole", "Depth", "Date", "Flag", "DD-01", "DD-02"};
    std::string sst;
    // The table opens with two counts, all uses and distinct strings. They are equal because each
    // of the six strings is used by exactly one cell.
    put32(sst, static_cast<std::uint32_t>(strings.size()));
    put32(sst, static_cast<std::uint32_t>(strings.size()));
    for (const std::string& s : strings) {
        // The length counts characters. It equals the byte count only because the strings are
        // ASCII, stored one byte to a character.
        put16(sst, static_cast<std::uint16_t>(s.size()));
        sst.push_back('\0'); // compressed 8-bit characters
        sst += s;
    }
    // The sheet record points at the worksheet's BOF; its length is fixed.
    const std::string sheetName = "Holes";
    std::string boundSheetLength;
    // The record is a 4-byte header, the 4-byte offset, two bytes left at zero, the name's length
    // and its flag byte, and the name: 4 + 4 + 2 + 2 + 5 = 17 bytes for "Holes".
    const std::size_t boundSheetSize = 4 + 4 + 2 + 2 + sheetName.size();
    // The offset adds up what still follows in the globals: this record, the string table with its
    // header, and the 4-byte end record. With 80 bytes written so far and a 53-byte table it is 80
    // + 17 + 4 + 53 + 4 = 158. A record added to the globals after this line must be added to the
    // sum too, or the worksheet is looked for at the wrong byte.
    const std::size_t sheetOffset = globals.size() + boundSheetSize + 4 + sst.size() + 4;
    std::string bs;
    put32(bs, static_cast<std::uint32_t>(sheetOffset));
    bs.push_back('\0');
    bs.push_back('\0');
    bs.push_back(static_cast<char>(sheetName.size()));
    bs.push_back('\0');
    bs += sheetName;
    record(globals, 0x0085, bs);
    record(globals, 0x00FC, sst);
    record(globals, 0x000A, "");

    std::string sheet;
    record(sheet, 0x0809, bof(0x0010));
    { std::string b; put32(b, 0); put32(b, 3); put16(b, 0); put16(b, 4); put16(b, 0); record(sheet, 0x0200, b); }
    // The title row: the cell in column c shows shared string c, so the loop relies on the titles
    // being the first four strings.
    for (std::uint16_t c = 0; c < 4; ++c) {
        std::string b = cell(0, c, 0);
        put32(b, c);
        record(sheet, 0x00FD, b);
    }
    { std::string b = cell(1, 0, 0); put32(b, 4); record(sheet, 0x00FD, b); }
    { std::string b = cell(1, 1, 0); double v = 12.75; char raw[8]; std::memcpy(raw, &v, 8); b.append(raw, 8); record(sheet, 0x0203, b); }
    { std::string b = cell(1, 2, 1); double v = 45292.0; char raw[8]; std::memcpy(raw, &v, 8); b.append(raw, 8); record(sheet, 0x0203, b); }
    { std::string b = cell(1, 3, 0); b.push_back('\1'); b.push_back('\0'); record(sheet, 0x0205, b); }
    { std::string b = cell(2, 0, 0); put32(b, 5); record(sheet, 0x00FD, b); }
    { std::string b = cell(2, 1, 0); put32(b, (30u << 2) | 0x2); record(sheet, 0x027E, b); } // RK integer 30
    record(sheet, 0x000A, "");
    // Joining the two parts makes the stored offset true, since the globals are now exactly
    // sheetOffset bytes long.
    return globals + sheet;
}

inline void writeBiff8Workbook(const std::filesystem::path& path, const std::string& stream)
{
    // The stream is stored as it is given, without a check, so a test can pass a damaged one
    // inside a well-formed compound file.
    platform::CompoundStorage root;
    root.streams["Workbook"] = stream;
    platform::writeCompoundFile(path, root);
}

} // namespace table_fixtures
