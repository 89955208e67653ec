// SPDX-License-Identifier: GPL-3.0-or-later
#include "XlsxWorkbook.h"

#include "XlsxText.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <set>

namespace platform::tables {
namespace {

// Opens an Office Open XML workbook, offers its worksheets and defined names as tables, and writes
// dropped and created worksheets back into the package. The constructor loads the zip entries and
// reads the workbook part; cells, shared strings and styles are parsed when a table is first
// opened, then kept. Changes are marked on the worksheet list until save() patches a copy of the
// entries, writes the zip and reads the workbook part again. Positions in that list matter
// throughout, because names limited to one worksheet refer to it by position. The character
// offsets taken while reading are what save() cuts the workbook text by.
const char* const kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kTypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
const char* const kWorksheetRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
const char* const kContentTypesPart = "[Content_Types].xml";
const char* const kOfficeDocumentRel =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
const char* const kWorksheetType = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// Gives one spelling for keys that must match regardless of case, such as the part names save()
// collects in a set.
std::string lower(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Part names, worksheet names and defined names all go through this one comparison, so they follow
// the same rule as table names elsewhere.
bool sameName(const std::string& a, const std::string& b)
{
    return sameTableName(a, b);
}

// The result is UTF-8 and owns its bytes, so it outlives the reader whose buffer the view points
// into.
std::string str(QStringView view)
{
    return view.toString().toStdString();
}

// The folder of a part name, with its slash ("xl/" for "xl/workbook.xml").
std::string folderOf(const std::string& part)
{
    // A part at the package root has no slash and gives an empty folder, which still works as a
    // prefix for resolveTarget and relsPartOf.
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target as a part name: relative to the source's folder,
// or from the package root when it begins with "/".
std::string resolveTarget(const std::string& sourceFolder, const std::string& target)
{
    // The leading slash is cut off because the names of zip entries carry none. With the folder
    // "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while "/xl/styles.xml"
    // becomes "xl/styles.xml".
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : sourceFolder + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The last piece has no slash after it, so the position is clamped to the length; start then
    // moves one past the end and stops the loop.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string piece = path.substr(start, slash - start);
        if (piece == "..") {
            // A ".." with nothing left to remove is ignored, so a target cannot climb above the
            // package root. "xl/../../a.xml" comes out as "a.xml".
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

// The relationships part of a part: "xl/_rels/workbook.xml.rels".
std::string relsPartOf(const std::string& part)
{
    // For a part at the root the folder is empty, so "workbook.xml" gives
    // "_rels/workbook.xml.rels".
    const std::string folder = folderOf(part);
    return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

// One link from a part to another. The id is what the source part's XML refers to, and the target
// is kept as written; resolveTarget turns it into a part name.
struct Relationship {
    std::string id;
    std::string type;
    std::string target;
    std::string targetMode;
};

// Elements are matched by local name, so a namespace prefix makes no difference. A missing
// attribute becomes an empty string, and the order of the file is kept for writing back.
std::vector<Relationship> parseRelationships(const std::string& bytes)
{
    std::vector<Relationship> out;
    // fromRawData does not copy, so the bytes must stay alive and unchanged as long as the reader
    // is in use; here both last for the whole call.
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            const auto a = xml.attributes();
            out.push_back({str(a.value("Id")), str(a.value("Type")), str(a.value("Target")), str(a.value("TargetMode"))});
        }
    }
    // The reader also stops at its end after an error, so damage shows only once the loop is over.
    // The links gathered up to then are discarded by the throw.
    if (xml.hasError())
        throw TableError(TableError::kCannotOpen, "damaged relationships: " + xml.errorString().toStdString());
    return out;
}

// Rebuilds the whole part from the list, so what parseRelationships does not keep is not written
// back.
std::string writeRelationships(const std::vector<Relationship>& rels)
{
    std::string out = kXmlHead;
    out += "<Relationships xmlns=\"";
    out += kPackageRelNs;
    out += "\">";
    for (const Relationship& r : rels) {
        out += "<Relationship Id=\"" + xmlEscape(r.id) + "\" Type=\"" + xmlEscape(r.type) + "\" Target=\""
               + xmlEscape(r.target) + "\"";
        // The mode is written only where there was one, so links that came without it go back
        // without it.
        if (!r.targetMode.empty())
            out += " TargetMode=\"" + xmlEscape(r.targetMode) + "\"";
        out += "/>";
    }
    out += "</Relationships>";
    return out;
}

// Defaults give a type by file extension, overrides by part name. Part names here begin with "/",
// unlike the zip entry names used elsewhere in the class.
struct ContentTypes {
    std::vector<std::pair<std::string, std::string>> defaults;  // extension, type
    std::vector<std::pair<std::string, std::string>> overrides; // part name, type
};

// Both lists keep the order of the file, and other elements are passed over. As in
// parseRelationships, the reader works on the caller's bytes without a copy.
ContentTypes parseContentTypes(const std::string& bytes)
{
    ContentTypes out;
    QXmlStreamReader xml(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"Default")
            out.defaults.emplace_back(str(a.value("Extension")), str(a.value("ContentType")));
        else if (xml.name() == u"Override")
            out.overrides.emplace_back(str(a.value("PartName")), str(a.value("ContentType")));
    }
    if (xml.hasError())
        throw TableError(TableError::kCannotOpen, "damaged content types: " + xml.errorString().toStdString());
    return out;
}

// Writes the defaults before the overrides, whatever their order was in the part that was read.
std::string writeContentTypes(const ContentTypes& types)
{
    std::string out = kXmlHead;
    out += "<Types xmlns=\"";
    out += kTypesNs;
    out += "\">";
    for (const auto& [ext, type] : types.defaults)
        out += "<Default Extension=\"" + xmlEscape(ext) + "\" ContentType=\"" + xmlEscape(type) + "\"/>";
    for (const auto& [part, type] : types.overrides)
        out += "<Override PartName=\"" + xmlEscape(part) + "\" ContentType=\"" + xmlEscape(type) + "\"/>";
    out += "</Types>";
    return out;
}

// A worksheet name Excel accepts.
void checkSheetName(const std::string& name)
{
    // The test for an empty name has to come first, since front() and back() are undefined on an
    // empty string.
    if (name.empty() || name.size() > 31 || name.find_first_of("[]:*?/\\") != std::string::npos
        || name.front() == '\'' || name.back() == '\'')
        throw TableError(TableError::kFailed, "\"" + name
                                                  + "\" cannot name a worksheet: a worksheet name has 1 to 31 "
                                                    "characters, none of : \\ / ? * [ ], and does not begin or end "
                                                    "with an apostrophe.");
}

// Number formats that show a date or a time.
bool isDateFormat(int id, const std::string& code)
{
    // These ids count as dates whatever the code says. readStyles passes an empty code for an id
    // the styles part does not define, so such formats can only be recognised here.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (code.empty())
        return false;
    // Quoted text, escaped characters and bracketed colours or conditions
    // say nothing about dates; elapsed times ([h], [mm], [ss]) do.
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
        if (quoted) {
            // The closing quote itself is consumed here too, so the next character is read as
            // format code again.
            quoted = c != '"';
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // Each of these takes the following character with it, so a letter after one is not a
            // date part: the "d" in "0\d" is skipped.
            ++i;
        } else if (c == '[') {
            const std::size_t close = code.find(']', i);
            // "[h]:mm" gives "h" and counts as a date. "[Red]0.00" gives "red", which has letters
            // other than h, m and s, so the scan goes on after the bracket and finds nothing.
            const std::string inner = lower(code.substr(i + 1, close == std::string::npos ? 0 : close - i - 1));
            if (!inner.empty() && inner.find_first_not_of("hms") == std::string::npos)
                return true;
            // Without a closing bracket the rest of the code is skipped, which ends the loop.
            i = close == std::string::npos ? code.size() : close;
        } else if (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 's') {
            return true;
        }
    }
    return false;
}

// "Sheet 1"!$A$1:$C$9 to the sheet name and the reference.
bool splitReference(const std::string& formula, std::string& sheet, std::string& reference)
{
    // Both outputs are set only on success. A quoted worksheet name stands in apostrophes, so
    // 'It''s'!$A$1:$B$2 gives "It's" and "$A$1:$B$2".
    std::string text = formula;
    if (!text.empty() && text[0] == '=')
        text.erase(0, 1);
    std::size_t pos = 0;
    if (!text.empty() && text[0] == '\'') {
        std::string name;
        for (pos = 1; pos < text.size(); ++pos) {
            if (text[pos] == '\'') {
                // Two apostrophes in a row stand for one within the name; a single one ends it.
                if (pos + 1 < text.size() && text[pos + 1] == '\'') {
                    name.push_back('\'');
                    ++pos;
                    continue;
                }
                break;
            }
            name.push_back(text[pos]);
        }
        // After the loop pos is at the closing apostrophe, or at the end of the text when there is
        // none. Both a missing apostrophe and a missing "!" after it are refused here.
        if (pos + 1 >= text.size() || text[pos + 1] != '!')
            return false;
        sheet = name;
        reference = text.substr(pos + 2);
        return true;
    }
    // An unquoted name ends at the first "!", so Sheet1!$A$1 gives "Sheet1" and "$A$1". A constant
    // or a formula without "!" is no reference.
    const std::size_t bang = text.find('!');
    if (bang == std::string::npos)
        return false;
    sheet = text.substr(0, bang);
    reference = text.substr(bang + 1);
    return true;
}

// An absent attribute arrives as an empty view, which does not convert, so the fallback covers
// missing and malformed numbers alike.
int toInt(QStringView text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

XlsxWorkbook::XlsxWorkbook(std::filesystem::path path, const OpenOptions& options)
    : m_path(std::move(path)), m_options(options)
{
    // All entries are held in memory, so later reads of strings, styles and cells do not go back
    // to the file.
    m_entries = readZip(m_path);
    readWorkbook();
}

// Does not return. Callers rely on that: requirePart, for one, dereferences its pointer right
// after the check.
void XlsxWorkbook::damaged(const std::string& part, const std::string& why) const
{
    throw TableError(TableError::kCannotOpen,
                     "The workbook " + m_path.string() + " is damaged (" + part + ": " + why + ").");
}

// The pointer leads into m_entries and must not be kept across save(), which replaces that list.
std::string* XlsxWorkbook::findPart(const std::string& name)
{
    // Part names compare without regard to letter case.
    for (auto& [entry, bytes] : m_entries)
        if (sameName(entry, name))
            return &bytes;
    return nullptr;
}

// For parts the workbook cannot do without; optional ones such as shared strings go through
// findPart and are left out when absent.
std::string& XlsxWorkbook::requirePart(const std::string& name)
{
    std::string* bytes = findPart(name);
    if (!bytes)
        damaged(name, "the part is missing");
    return *bytes;
}

// Fills the worksheet and name lists by appending, so they must be empty on entry. The constructor
// starts with them empty, and save() clears them before calling again.
void XlsxWorkbook::readWorkbook()
{
    // The package's relationships name the workbook part.
    m_workbookPart = "xl/workbook.xml";
    if (std::string* rootRels = findPart("_rels/.rels")) {
        // The parser does not know which part it was given, so its error is thrown again with the
        // part's name.
        try {
            for (const Relationship& r : parseRelationships(*rootRels))
                if (r.type == kOfficeDocumentRel)
                    m_workbookPart = resolveTarget("", r.target);
        } catch (const TableError& e) {
            damaged("_rels/.rels", e.what());
        }
    }
    m_workbookRels = relsPartOf(m_workbookPart);
    // Saving edits the content types; a package without them is no workbook.
    requirePart(kContentTypesPart);
    std::vector<Relationship> rels;
    try {
        rels = parseRelationships(requirePart(m_workbookRels));
    } catch (const TableError& e) {
        damaged(m_workbookRels, e.what());
    }

    // The offsets below count characters of this text, not bytes of the part. save() makes the
    // same text from the same entry, which is what keeps them valid there.
    const QString text = workbookText(requirePart(m_workbookPart));
    QXmlStreamReader xml(text);
    long tokenStart = 0;
    long sheetStart = -1;
    long nameStart = -1;
    DefinedName pendingName;
    while (!xml.atEnd()) {
        // The offset before readNext() is where the coming token begins, and the one after it is
        // where the token ends.
        tokenStart = static_cast<long>(xml.characterOffset());
        xml.readNext();
        const long tokenEnd = static_cast<long>(xml.characterOffset());
        if (xml.isStartElement()) {
            if (xml.name() == u"workbook") {
                const QString prefix = xml.prefix().toString();
                // A workbook may write its elements with a prefix, as in "x:sheet". The prefix is
                // kept with its colon so that save() can put it straight in front of the element
                // names it writes.
                m_elementPrefix = prefix.isEmpty() ? std::string() : prefix.toStdString() + ":";
                for (const auto& ns : xml.namespaceDeclarations())
                    if (ns.namespaceUri() == QLatin1String(kRelNs))
                        m_relationshipPrefix = ns.prefix().toString().toStdString();
            } else if (xml.name() == u"workbookPr") {
                const auto v = xml.attributes().value("date1904");
                m_date1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheets") {
                m_sheetsBegin = tokenStart;
            } else if (xml.name() == u"sheet") {
                sheetStart = tokenStart;
                Sheet sheet;
                const auto a = xml.attributes();
                sheet.name = str(a.value("name"));
                sheet.sheetId = str(a.value("sheetId"));
                // The relationship id is looked up by namespace, because the prefix in front of
                // "id" is the document's own choice.
                for (const auto& attribute : a)
                    if (attribute.name() == u"id" && attribute.namespaceUri() == QLatin1String(kRelNs))
                        sheet.relId = str(attribute.value());
                // A worksheet whose id matches no relationship keeps an empty part name. It is
                // still listed, and gridOf reports the damage when it is opened.
                for (const Relationship& r : rels)
                    if (r.id == sheet.relId)
                        sheet.part = resolveTarget(folderOf(m_workbookPart), r.target);
                m_sheets.push_back(std::move(sheet));
            } else if (xml.name() == u"definedNames") {
                m_namesBegin = tokenStart;
            } else if (xml.name() == u"definedName") {
                nameStart = tokenStart;
                const auto a = xml.attributes();
                pendingName = DefinedName();
                pendingName.name = str(a.value("name"));
                // -1 marks a name that holds for the whole workbook; any other value is a position
                // in the worksheet list.
                pendingName.localSheet = toInt(a.value("localSheetId"), -1);
                pendingName.hidden = a.value("hidden") == u"1" || a.value("hidden") == u"true";
            }
        } else if (xml.isCharacters() && nameStart >= 0) {
            // The reader may deliver the text of one element in several pieces, so they are
            // joined.
            pendingName.formula += xml.text().toString().toStdString();
        } else if (xml.isEndElement()) {
            if (xml.name() == u"sheet" && sheetStart >= 0 && !m_sheets.empty()) {
                // The worksheet's element is kept exactly as written, so save() can put it back
                // with attributes this class does not know. The cut runs from the start tag to the
                // end token, which covers both <sheet/> and <sheet></sheet>.
                m_sheets.back().element = text.mid(sheetStart, tokenEnd - sheetStart).toStdString();
                sheetStart = -1;
            } else if (xml.name() == u"sheets") {
                m_sheetsEnd = tokenEnd;
            } else if (xml.name() == u"definedName" && nameStart >= 0) {
                // The original element is kept beside the parsed fields, and save() edits that
                // text rather than building a new one.
                pendingName.element = text.mid(nameStart, tokenEnd - nameStart).toStdString();
                m_names.push_back(pendingName);
                nameStart = -1;
            } else if (xml.name() == u"definedNames") {
                m_namesEnd = tokenEnd;
            }
        }
    }
    if (xml.hasError())
        damaged(m_workbookPart, xml.errorString().toStdString());
    // save() replaces this stretch of text, so a workbook without it is refused at opening.
    if (m_sheetsBegin < 0 || m_sheetsEnd < 0)
        damaged(m_workbookPart, "no list of worksheets");
}

// Runs once per load; save() clears the flag. A workbook with no shared-string part simply has an
// empty list, as its texts may stand inline.
void XlsxWorkbook::readStrings()
{
    if (m_stringsRead)
        return;
    m_stringsRead = true;
    std::string part;
    // The type is compared by its ending, so the namespace in front of it does not matter. The
    // length test keeps the subtraction from wrapping around on a short type.
    for (const Relationship& r : parseRelationships(requirePart(m_workbookRels)))
        if (r.type.size() >= 13 && r.type.compare(r.type.size() - 13, 13, "sharedStrings") == 0)
            part = resolveTarget(folderOf(m_workbookPart), r.target);
    if (part.empty())
        return;
    const std::string* bytes = findPart(part);
    if (!bytes)
        return;
    std::string why;
    if (!readSharedStrings(*bytes, m_strings, why))
        damaged(part, why);
}

// Turns the styles part into one flag per cell format, in the order of the file, because a cell
// names its format by position. Without a styles part the list stays empty.
void XlsxWorkbook::readStyles()
{
    if (m_stylesRead)
        return;
    m_stylesRead = true;
    std::string part;
    for (const Relationship& r : parseRelationships(requirePart(m_workbookRels)))
        if (r.type.size() >= 6 && r.type.compare(r.type.size() - 6, 6, "styles") == 0)
            part = resolveTarget(folderOf(m_workbookPart), r.target);
    const std::string* bytes = part.empty() ? nullptr : findPart(part);
    if (!bytes)
        return;
    QXmlStreamReader xml(QByteArray::fromRawData(bytes->data(), static_cast<qsizetype>(bytes->size())));
    std::vector<std::pair<int, std::string>> formats;
    // "xf" elements also occur under cellStyleXfs. Counting those would shift the positions that
    // cells refer to.
    bool inCellXfs = false;
    std::vector<int> xfFormats;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            if (xml.name() == u"numFmt")
                formats.emplace_back(toInt(a.value("numFmtId"), -1), str(a.value("formatCode")));
            else if (xml.name() == u"cellXfs")
                inCellXfs = true;
            else if (xml.name() == u"xf" && inCellXfs)
                xfFormats.push_back(toInt(a.value("numFmtId"), 0));
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellXfs = false;
        }
    }
    if (xml.hasError())
        damaged(part, xml.errorString().toStdString());
    // Format codes are matched after the whole part is read, so their place in it does not matter.
    // With code 164 defined as "yyyy-mm-dd", formats 0, 14 and 164 give false, true and true.
    for (int id : xfFormats) {
        std::string code;
        for (const auto& [fid, fcode] : formats)
            if (fid == id)
                code = fcode;
        m_dateStyles.push_back(isDateFormat(id, code));
    }
}

// Each worksheet is parsed at most once, and tables opened on it get the same grid. A created
// worksheet has its grid from createTable, so it returns at once and needs no part.
std::shared_ptr<CellGrid> XlsxWorkbook::gridOf(Sheet& sheet)
{
    if (sheet.grid)
        return sheet.grid;
    // Strings and styles must be read before the cells, since the context hands both lists to the
    // cell reader.
    readStrings();
    readStyles();
    auto grid = std::make_shared<CellGrid>();
    const std::string* bytes = sheet.part.empty() ? nullptr : findPart(sheet.part);
    if (!bytes)
        damaged(sheet.part.empty() ? sheet.name : sheet.part, "the worksheet's part is missing");
    std::string why;
    SheetReadContext context{&m_strings, &m_dateStyles, m_date1904};
    if (!readSheetCells(*bytes, context, *grid, why))
        damaged(sheet.part, why);
    // Stored only after a successful read, so a damaged worksheet does not leave a half-filled
    // grid behind.
    sheet.grid = grid;
    return grid;
}

// Dropped worksheets are passed over, which frees their names for createTable. The pointer must
// not be kept across a call that adds to m_sheets or clears it.
XlsxWorkbook::Sheet* XlsxWorkbook::findSheet(const std::string& name)
{
    for (Sheet& s : m_sheets)
        if (!s.dropped && sameName(s.name, name))
            return &s;
    return nullptr;
}

std::vector<std::string> XlsxWorkbook::tableNames() const
{
    std::vector<std::string> out;
    for (const Sheet& s : m_sheets)
        if (!s.dropped)
            out.push_back(s.name + "$");
    // Names beginning with "_xlnm." are Excel's built-in ones, such as print areas. They and
    // hidden names are left out of the list, though openTable still finds them when asked.
    for (const DefinedName& n : m_names)
        if (!n.hidden && n.name.rfind("_xlnm.", 0) != 0) {
            // A name limited to one worksheet is listed behind it, as in "Sheet1$Prices", the form
            // openTable splits into worksheet and rest.
            if (n.localSheet < 0)
                out.push_back(n.name);
            else if (n.localSheet < static_cast<long>(m_sheets.size()))
                out.push_back(m_sheets[static_cast<std::size_t>(n.localSheet)].name + "$" + n.name);
        }
    return out;
}

// An empty reference means the whole worksheet.
std::shared_ptr<Table> XlsxWorkbook::rangeTable(Sheet& sheet, const std::string& reference)
{
    auto grid = gridOf(sheet);
    // A created worksheet brings its own column definitions, so neither the reference nor the
    // header option is consulted.
    if (sheet.created)
        return std::make_shared<SheetTable>(grid, sheet.columns);
    CellRange range;
    if (reference.empty()) {
        // A worksheet without used cells is taken to start at its first cell, so it can still be
        // opened.
        if (!usedRange(*grid, range))
            range = CellRange{0, 0, 0, 0};
        // The whole worksheet is left open at the bottom instead of ending at its last used row; a
        // written reference keeps the rows it gives.
        range.lastRow = CellRange::kOpen;
    } else if (!parseCellRange(reference, range)) {
        throw TableError(TableError::kNoTable, "\"" + reference + "\" is not a cell range.");
    }
    return std::make_shared<SheetTable>(grid, range, m_options.header);
}

std::shared_ptr<Table> XlsxWorkbook::nameTable(const DefinedName& name)
{
    std::string sheetName;
    std::string reference;
    if (!splitReference(name.formula, sheetName, reference))
        throw TableError(TableError::kNoTable, "The name \"" + name.name + "\" does not stand for a cell range.");
    // Worksheet and reference are checked here as well as in rangeTable, so that the error speaks
    // of the name the caller asked for. A name whose worksheet was dropped fails here too.
    Sheet* sheet = findSheet(sheetName);
    CellRange range;
    if (!sheet || !parseCellRange(reference, range))
        throw TableError(TableError::kNoTable, "The name \"" + name.name + "\" does not stand for a cell range.");
    return rangeTable(*sheet, reference);
}

// The forms are tried in a fixed order: worksheet with an optional range, name limited to that
// worksheet, name of the whole workbook, and last the bare worksheet name.
std::shared_ptr<Table> XlsxWorkbook::openTable(const std::string& source)
{
    std::vector<std::string> names;
    // Dropped worksheets keep an entry, so that the index found can be used directly in m_sheets.
    for (const Sheet& s : m_sheets)
        names.push_back(s.dropped ? std::string() : s.name);
    const SheetSource located = locateSheetSource(names, source);
    if (located.found) {
        Sheet& sheet = m_sheets[located.sheet];
        CellRange range;
        if (located.rest.empty() || parseCellRange(located.rest, range))
            return rangeTable(sheet, located.rest);
        for (const DefinedName& n : m_names)
            if (n.localSheet == static_cast<long>(located.sheet) && sameName(n.name, located.rest))
                return nameTable(n);
    }
    // A matching name settles the search: if it does not stand for a range, nameTable throws and
    // the bare worksheet name is not tried.
    for (const DefinedName& n : m_names)
        if (n.localSheet < 0 && sameName(n.name, source))
            return nameTable(n);
    // A worksheet by its bare name: what a created table is opened as.
    if (Sheet* sheet = findSheet(source))
        return rangeTable(*sheet, {});
    throw TableError(TableError::kNoTable, "The workbook " + m_path.filename().string()
                                               + " has no worksheet, range or name \"" + source + "\".");
}

// Takes the name with or without the trailing "$" that tableNames adds.
void XlsxWorkbook::dropTable(const std::string& name)
{
    std::string sheetName = name;
    if (!sheetName.empty() && sheetName.back() == '$')
        sheetName.pop_back();
    Sheet* sheet = findSheet(sheetName);
    if (!sheet)
        throw TableError(TableError::kNoTable, "The workbook has no worksheet \"" + sheetName + "\".");
    // The worksheet stays in the list as a marked entry. Removing it would shift the positions
    // that names use, and createTable may take the place again. Its part remains in m_entries
    // until save().
    sheet->dropped = true;
    sheet->grid.reset();
    m_modified = true;
}

// Every check comes before the first change, so a refused call leaves the workbook as it was.
// Nothing reaches the file until save().
void XlsxWorkbook::createTable(const std::string& name, const std::vector<ColumnDefinition>& columns)
{
    checkSheetName(name);
    if (findSheet(name))
        throw TableError(TableError::kFailed, "The workbook already has a worksheet \"" + name + "\".");
    if (columns.empty() || columns.size() > kMaxSheetColumns)
        throw TableError(TableError::kLimit, "A worksheet table has 1 to 16384 fields.");
    for (const ColumnDefinition& c : columns)
        if (c.name.size() > kMaxCellText)
            throw TableError(TableError::kLimit, "A field name holds at most 32767 characters.");
    auto grid = std::make_shared<CellGrid>();
    // The field names become the first row of cells, so they are in the worksheet when it is
    // saved.
    std::vector<TableValue> titles;
    for (const ColumnDefinition& c : columns)
        titles.push_back(TableValue::ofText(c.name));
    grid->rows.push_back(std::move(titles));

    // A worksheet dropped under the same name is replaced in its place, so
    // the positions that other parts count by stay as they are.
    Sheet* slot = nullptr;
    for (Sheet& s : m_sheets)
        if (s.dropped && sameName(s.name, name))
            slot = &s;
    if (!slot) {
        m_sheets.emplace_back();
        slot = &m_sheets.back();
        // isNew means the workbook part has no entry for this worksheet yet; save() then gives it
        // a part, ids and an element. A reused place keeps the state it had.
        slot->isNew = true;
        slot->name = name;
    }
    slot->dropped = false;
    slot->created = true;
    slot->grid = grid;
    slot->columns = columns;
    m_modified = true;
}

// Uses no state of an open workbook. The six parts must agree with each other: "rId1" in the
// workbook part is the id its relationships give to the worksheet, and the content types name the
// same parts with a leading "/".
void XlsxWorkbook::writeEmpty(const std::filesystem::path& path)
{
    const std::string main = kMainNs;
    const std::string rel = kRelNs;
    ZipEntries entries;
    entries.emplace_back(kContentTypesPart,
                         writeContentTypes({{{"rels", "application/vnd.openxmlformats-package.relationships+xml"},
                                             {"xml", "application/xml"}},
                                            {{"/xl/workbook.xml",
                                              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
                                             {"/xl/worksheets/sheet1.xml", kWorksheetType},
                                             {"/xl/styles.xml",
                                              "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"}}}));
    entries.emplace_back("_rels/.rels", writeRelationships({{"rId1", kOfficeDocumentRel, "xl/workbook.xml", ""}}));
    // The "r" prefix declared here is the one save() later finds and uses for worksheets it adds.
    entries.emplace_back("xl/workbook.xml", std::string(kXmlHead) + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel
                                                + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/>"
                                                  "</sheets></workbook>");
    entries.emplace_back(
        "xl/_rels/workbook.xml.rels",
        writeRelationships({{"rId1", kWorksheetRel, "worksheets/sheet1.xml", ""},
                            {"rId2", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles",
                             "styles.xml", ""}}));
    entries.emplace_back("xl/worksheets/sheet1.xml", writeSheetCells(CellGrid()));
    entries.emplace_back(
        "xl/styles.xml",
        std::string(kXmlHead) + "<styleSheet xmlns=\"" + main
            + "\"><fonts count=\"1\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
              "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
              "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
              "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
              "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
              "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
              "</styleSheet>");
    writeZip(path, entries);
}

void XlsxWorkbook::save()
{
    if (!m_modified)
        return;
    // All edits go to a copy. If writing the zip throws, m_entries and the modified flag still
    // describe the unsaved state. Parts that nothing here touches are written back as they were
    // read.
    ZipEntries entries = m_entries;
    auto part = [&](const std::string& name) -> std::string* {
        for (auto& [entry, bytes] : entries)
            if (sameName(entry, name))
                return &bytes;
        return nullptr;
    };
    // A damaged package may name one part for two purposes (a sheet's part as
    // the calculation chain, say): a part removed on the way is written anew.
    auto putPart = [&](const std::string& name, std::string bytes) {
        if (std::string* existing = part(name))
            *existing = std::move(bytes);
        else
            entries.emplace_back(name, std::move(bytes));
    };
    auto removePart = [&](const std::string& name) {
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&](const auto& e) { return sameName(e.first, name); }),
                      entries.end());
    };

    std::vector<Relationship> rels = parseRelationships(requirePart(m_workbookRels));
    ContentTypes types = parseContentTypes(requirePart(kContentTypesPart));
    auto removeOverride = [&](const std::string& partName) {
        // Content types name parts from the root, so the entry name gets a "/" for the comparison.
        types.overrides.erase(std::remove_if(types.overrides.begin(), types.overrides.end(),
                                             [&](const auto& o) { return sameName(o.first, "/" + partName); }),
                              types.overrides.end());
    };

    // A replaced or removed worksheet may have held formulas that the
    // calculation chain lists; Excel rebuilds the chain when it is missing.
    bool replacing = false;
    for (const Sheet& s : m_sheets)
        replacing = replacing || (!s.isNew && (s.dropped || s.created));
    for (auto it = rels.begin(); replacing && it != rels.end();) {
        if (it->type.size() >= 9 && it->type.compare(it->type.size() - 9, 9, "calcChain") == 0) {
            const std::string chain = resolveTarget(folderOf(m_workbookPart), it->target);
            removePart(chain);
            removeOverride(chain);
            // erase() returns the link after the removed one, so the iterator moves on only in the
            // other branch.
            it = rels.erase(it);
        } else {
            ++it;
        }
    }

    // Collected before dropped worksheets are removed below, so their part names and relationship
    // ids still count as taken and are not given to a new worksheet in the same save.
    std::set<std::string> usedParts;
    std::set<std::string> usedIds;
    long maxSheetId = 0;
    for (const auto& [entry, bytes] : entries)
        usedParts.insert(lower(entry));
    for (const Relationship& r : rels)
        usedIds.insert(r.id);
    for (const Sheet& s : m_sheets) {
        // from_chars leaves the value untouched when it fails, so an id that is no number counts
        // as 0.
        long id = 0;
        std::from_chars(s.sheetId.data(), s.sheetId.data() + s.sheetId.size(), id);
        maxSheetId = std::max(maxSheetId, id);
    }

    std::string sheetElements;
    // Maps old positions to new ones, with -1 for a dropped worksheet. Dropping the second of
    // three gives 0, -1, 1.
    std::vector<long> newIndex(m_sheets.size(), -1);
    long kept = 0;
    for (std::size_t i = 0; i < m_sheets.size(); ++i) {
        Sheet& s = m_sheets[i];
        // A worksheet created and dropped without a save in between has nothing in the package, so
        // there is nothing to remove.
        if (s.dropped) {
            if (!s.isNew) {
                removePart(s.part);
                removePart(relsPartOf(s.part));
                removeOverride(s.part);
                rels.erase(std::remove_if(rels.begin(), rels.end(), [&](const Relationship& r) { return r.id == s.relId; }),
                           rels.end());
            }
            continue;
        }
        newIndex[i] = kept++;
        // The part name, ids and element stay as they are, so what refers to this worksheet by
        // position or id still finds it.
        if (s.created && !s.isNew) {
            // Replaced in place: new cells, and none of the old sheet's links.
            putPart(s.part, writeSheetCells(*s.grid));
            removePart(relsPartOf(s.part));
        } else if (s.created) {
            int n = 1;
            while (usedParts.count(lower("xl/worksheets/sheet" + std::to_string(n) + ".xml")))
                ++n;
            s.part = "xl/worksheets/sheet" + std::to_string(n) + ".xml";
            usedParts.insert(lower(s.part));
            int r = 1;
            while (usedIds.count("rId" + std::to_string(r)))
                ++r;
            s.relId = "rId" + std::to_string(r);
            usedIds.insert(s.relId);
            // One above the highest id in use, dropped worksheets included: with ids 1 and 3 the
            // new one is 4.
            s.sheetId = std::to_string(++maxSheetId);
            entries.emplace_back(s.part, writeSheetCells(*s.grid));
            // The target is written from the workbook's folder.
            const std::string folder = folderOf(m_workbookPart);
            // With the workbook in "xl/" the target is "worksheets/sheet2.xml". In another folder
            // it is written from the root as "/xl/worksheets/sheet2.xml"; resolveTarget reads both
            // back to the same part.
            const std::string target = s.part.rfind(folder, 0) == 0 ? s.part.substr(folder.size()) : "/" + s.part;
            rels.push_back({s.relId, kWorksheetRel, target, ""});
            types.overrides.emplace_back("/" + s.part, kWorksheetType);
            // Where the workbook element declared no prefix for relationships, the new element
            // declares one itself. An unprefixed attribute would not do, since attributes do not
            // take the default namespace.
            const std::string relAttr = m_relationshipPrefix.empty()
                                            ? std::string("xmlns:qr=\"") + kRelNs + "\" qr:id"
                                            : m_relationshipPrefix + ":id";
            s.element = "<" + m_elementPrefix + "sheet name=\"" + xmlEscape(s.name) + "\" sheetId=\"" + s.sheetId
                        + "\" " + relAttr + "=\"" + s.relId + "\"/>";
        }
        sheetElements += s.element;
    }

    // The workbook text: the new sheet list, and the names and views
    // renumbered when a worksheet went away.
    QString text = workbookText(requirePart(m_workbookPart));
    const bool removed = kept < static_cast<long>(m_sheets.size());
    QString names;
    if (removed && m_namesBegin >= 0 && m_namesEnd > m_namesBegin) {
        names = QString::fromStdString("<" + m_elementPrefix + "definedNames>");
        int count = 0;
        for (const DefinedName& n : m_names) {
            std::string element = n.element;
            if (n.localSheet >= 0) {
                // With the positions 0, -1, 1 from above, a name limited to worksheet 2 moves to
                // 1, and one limited to worksheet 1 is left out together with its worksheet.
                const long to = n.localSheet < static_cast<long>(newIndex.size())
                                    ? newIndex[static_cast<std::size_t>(n.localSheet)]
                                    : -1;
                if (to < 0)
                    continue;
                QString e = QString::fromStdString(element);
                e.replace(QRegularExpression("localSheetId=\"\\d+\""), QString("localSheetId=\"%1\"").arg(to));
                element = e.toStdString();
            }
            std::string sheetName, reference;
            // A name that points into a dropped worksheet would refer to nothing, so it goes as
            // well. A worksheet replaced in place is no longer marked dropped and keeps its names.
            bool orphan = false;
            if (splitReference(n.formula, sheetName, reference))
                for (const Sheet& s : m_sheets)
                    orphan = orphan || (s.dropped && !s.isNew && sameName(s.name, sheetName));
            if (orphan)
                continue;
            names += QString::fromStdString(element);
            ++count;
        }
        names += QString::fromStdString("</" + m_elementPrefix + "definedNames>");
        // With no name left the whole element is taken out rather than written empty.
        if (count == 0)
            names.clear();
    }
    const QString sheetsBlock =
        QString::fromStdString("<" + m_elementPrefix + "sheets>" + sheetElements + "</" + m_elementPrefix + "sheets>");
    if (removed && m_namesBegin >= m_sheetsEnd) {
        // The later stretch is replaced first, because a replacement moves everything after it.
        // With worksheets at 100 to 200 and names at 250 to 400, changing the names leaves 100 to
        // 200 valid; the other order would not.
        text.replace(m_namesBegin, m_namesEnd - m_namesBegin, names);
        text.replace(m_sheetsBegin, m_sheetsEnd - m_sheetsBegin, sheetsBlock);
    } else {
        text.replace(m_sheetsBegin, m_sheetsEnd - m_sheetsBegin, sheetsBlock);
    }
    // This changes the length of the text, so it must come after the replacements by offset.
    if (removed) {
        static const QRegularExpression view("(activeTab|firstSheet)=\"(\\d+)\"");
        QString out;
        qsizetype last = 0;
        auto it = view.globalMatch(text);
        while (it.hasNext()) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            const long index = m.captured(2).toLong();
            // Keeps the position within the list: with two worksheets left, activeTab="1" stays
            // and activeTab="2" becomes "0".
            out += m.captured(1) + "=\"" + QString::number(index < kept ? index : 0) + "\"";
            last = m.capturedEnd();
        }
        out += text.mid(last);
        text = out;
    }
    putPart(m_workbookPart, text.toStdString());
    putPart(m_workbookRels, writeRelationships(rels));
    putPart(kContentTypesPart, writeContentTypes(types));

    writeZip(m_path, entries);
    // Taken over only once the file is written. The offsets and lists below still describe the old
    // text, so they have to be read anew.
    m_entries = std::move(entries);
    m_modified = false;
    // The file as written is the state a later change starts from.
    m_names.clear();
    m_sheets.clear();
    m_stringsRead = m_stylesRead = false;
    m_strings.clear();
    m_dateStyles.clear();
    // readWorkbook sets these only for elements it finds. Without the reset, offsets of a name
    // list that was just removed would survive into the next save.
    m_sheetsBegin = m_sheetsEnd = m_namesBegin = m_namesEnd = -1;
    readWorkbook();
}

} // namespace platform::tables
