// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CPropertyGrid.h"

#include "scripthost/CColourPopup.h"
#include "scripthost/controls/BrowseForDirectory.h"
#include "scripthost/controls/CHtmlToolTip.h"
#include "scripthost/controls/CPropertyGridCalendar.h"
#include "scripthost/controls/CPropertyGridCombo.h"
#include "scripthost/controls/CPropertyGridInPlaceEdit.h"
#include "scripthost/controls/CRuntimeDialog.h"
#include "scripthost/controls/ICustomItem.h"
#include "scripthost/controls/SystemColours.h"

#include "platform/DataExchange.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLocale>
#include <QPushButton>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <type_traits>

namespace {

// Width of the shaded strip at the left; section rows take clicks from here on, apart from their
// expand box.
constexpr int kMargin = 14;
// Wheel delta that makes one notch. wheelEvent() divides by it and then moves three rows for each
// notch.
constexpr int kNotchesPerRowStep = 120;

QColor qColour(uint32_t colour)
{
    return CColourPopup::toQColor(colour);
}

// Writes the number through a printf-style format of the script's making.
// Only the first conversion of the number's kind is filled; "%%" gives
// "%", and every other "%" is written as it stands, so that a unit such as
// "%" or "%s" can never make the formatter read an argument that is not
// there.
template <typename T>
std::string formatNumber(const std::string& format, T value)
{
    // For "%05.1f kg" and 3.14159 the loop collects "%05.1f", prints "003.1" and copies " kg". A
    // "%s" fails the test for a number conversion, so its "%" is written and the "s" follows as
    // plain text.
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        size_t j = i + 1;
        std::string spec = "%";
        while (j < format.size() && std::strchr("-+ #0", format[j]))
            spec += format[j++];
        auto digits = [&] {
            size_t count = 0;
            while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
                // Further digits are skipped and not copied: "%1234d" is read as "%12d".
                if (count++ < 2) // widths and precisions up to 99
                    spec += format[j];
                ++j;
            }
        };
        digits();
        if (j < format.size() && format[j] == '.') {
            spec += format[j++];
            digits();
        }
        // Length modifiers are dropped because the argument is cast to a plain int or double
        // below; "%ld" thus becomes "%d".
        while (j < format.size() && std::strchr("hlLqjzt", format[j]))
            ++j;
        const char conversion = j < format.size() ? format[j] : '\0';
        const bool integral = conversion && std::strchr("diouxX", conversion);
        const bool floating = conversion && std::strchr("fFeEgGaA", conversion);
        // i still stands on the "%", so the rest of this specification is copied character by
        // character in the next rounds.
        if (filled || (!integral && !floating)) {
            out += '%';
            continue;
        }
        spec += conversion;
        // Large enough for the longest double: 309 whole digits, the point, 99 decimals and a
        // sign.
        char buffer[512];
        // The conversion decides the cast, not T, so a real value under "%d" is printed as a whole
        // number and an integer under "%f" with decimals.
        if (integral)
            std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<int>(value));
        else
            std::snprintf(buffer, sizeof buffer, spec.c_str(), static_cast<double>(value));
        out += buffer;
        filled = true;
        i = j;
    }
    return out;
}

// Dialog styles of the run-time dialogs' controls.
constexpr uint32_t kChild = 0x40000000;
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kTabStop = 0x00010000;
constexpr uint32_t kVScroll = 0x00200000;
constexpr uint32_t kHScroll = 0x00100000;
constexpr uint32_t kAutoVScroll = 0x0040;
constexpr uint32_t kAutoHScroll = 0x0080;
constexpr uint32_t kWantReturn = 0x1000;
// An extended style: it goes into the argument after the style bits, not in among them.
constexpr uint32_t kClientEdge = 0x00000200;
constexpr uint32_t kRightAlign = 0x0020;

// A date through a C strftime format of the script's making.
std::string formatDate(const std::string& format, const QDateTime& when)
{
    std::tm parts{};
    const QDate date = when.date();
    const QTime time = when.time();
    // The C structure counts years from 1900, and months and days of the year from 0. Qt numbers
    // the weekdays 1 for Monday to 7 for Sunday, and the remainder by 7 turns Sunday into 0.
    parts.tm_year = date.year() - 1900;
    parts.tm_mon = date.month() - 1;
    parts.tm_mday = date.day();
    parts.tm_hour = time.hour();
    parts.tm_min = time.minute();
    parts.tm_sec = time.second();
    parts.tm_wday = date.dayOfWeek() % 7;
    parts.tm_yday = date.dayOfYear() - 1;
    // A negative value leaves open whether daylight saving time is in force.
    parts.tm_isdst = -1;
    char buffer[512];
    // strftime() returns 0 when the result does not fit, which gives an empty string here.
    const size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), &parts);
    return std::string(buffer, length);
}

// A line break shows as a pilcrow so that the value keeps to one row.
std::string oneLine(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A carriage return and line feed count as one break, hence the extra step of i. A
        // carriage return on its own is copied as it is.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\xC2\xB6";
            ++i;
        } else if (text[i] == '\n') {
            out += "\xC2\xB6";
        } else {
            out += text[i];
        }
    }
    return out;
}

// "Text (*.txt)|*.txt||" becomes Qt's "Text (*.txt)": each description
// ends with its patterns in brackets, the pairs joined by ";;".
QString qtFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList out;
    // Parts are taken in pairs, and the empty pair left by the closing "||" ends the list.
    // "Logs|*.txt;*.log||" gives "Logs (*.txt *.log)". A last part without a partner is ignored.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty())
            break;
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString bracketed = QLatin1Char('(') + patterns + QLatin1Char(')');
        QString description = parts[i].trimmed();
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            description.truncate(description.lastIndexOf(QLatin1Char('('))); // Qt reads the patterns from the end
        // A pair without a description is shown by its patterns alone.
        out << (description.trimmed().isEmpty() ? bracketed : description.trimmed() + QLatin1Char(' ') + bracketed);
    }
    return out.join(QStringLiteral(";;"));
}

} // namespace

// One record serves all item types: type tells which of the value fields counts, and the others
// keep their defaults. Getters and setters check the type before they touch a field.
struct CPropertyGrid::Item {
    int id = 0;
    bool enabled = true;
    // While this is set, the grid shows the undefined text and the value getters fail. Storing a
    // value through setField() or an editor clears it.
    bool undefined = false;
    int type = kText;
    std::string name;
    bool error = false;
    bool warning = false;
    std::string toolTip;
    // For a choice these are its options. Numbers, dates, files and folders keep a single entry
    // here: the display format, the file filter or the title of the folder dialog.
    std::vector<std::string> list;
    int32_t integerValue = 0;
    double realValue = 0.0;
    std::string textValue;
    bool boolValue = false;
    uint32_t colourValue = 0;
    QDateTime dateValue;
    QFont fontValue;
    // Not owned by the grid; it must live for as long as the grid can paint it or pass it the
    // mouse.
    ICustomItem* custom = nullptr;
    // Both cells are set by placeRows() in widget coordinates and are empty while the item's row
    // is not displayed.
    QRect nameCell;
    QRect valueCell;
};

// Sections and items are held by pointer, so the addresses kept in a Row stay good when the
// vectors grow.
struct CPropertyGrid::Section {
    int id = 0;
    std::string name;
    bool collapsed = false;
    std::vector<std::unique_ptr<Item>> items;
    QRect expandBox;
    QRect rowRect;
};

// Sections own their items, and at most one section or item has the focus. A change to the set of
// rows goes through layoutGrid(), which renews the sorted list and the scroll bar; placeRows()
// then works out the cells that painting, mouse and editors use. Editors hand their results to the
// On...Result() methods, which store them in the focused item and emit itemChanged().
CPropertyGrid::CPropertyGrid(QWidget* parent)
    : QWidget(parent),
      m_textColour(SystemColour(QPalette::Text)),
      m_valueColour(SystemColour(QPalette::Text)),
      m_titleColour(SystemColour(QPalette::Text)),
      m_backColour(SystemColour(QPalette::Base)),
      m_shadeColour(SystemColour(QPalette::Button)),
      m_highlightColour(SystemColour(QPalette::Highlight)),
      m_highlightTextColour(SystemColour(QPalette::HighlightedText)),
      m_disabledColour(SystemColour(QPalette::Text, true))
{
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent() fills the whole widget, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves must arrive without a pressed button for the cursor to change over the splitter.
    setMouseTracking(true);
    m_rowHeight = fontMetrics().boundingRect(QStringLiteral("Gg")).height() + 4;
}

CPropertyGrid::~CPropertyGrid()
{
    // Custom items belong to their creator; the grid only forgets them.
    if (m_editor)
        delete m_editor.data();
}

uint32_t CPropertyGrid::SystemColour(int role, bool disabled)
{
    return scriptel::SystemColours::PaletteColour(role, disabled);
}

// One array for all grids of the program, so a custom colour mixed in one is offered in the
// others. It starts out white, and popups get the pointer itself, not a copy.
int32_t* CPropertyGrid::SharedCustomColours()
{
    static int32_t colours[CColourPopup::kCustomColours] = {};
    static bool filled = false;
    if (!filled) {
        std::fill(std::begin(colours), std::end(colours), 0xFFFFFF);
        filled = true;
    }
    return colours;
}

// Set-up -----------------------------------------------------------------

void CPropertyGrid::initialise()
{
    if (m_initialised)
        return;
    // Runs once, from the first show or the first placeRows(), whichever comes first. The row
    // height is worked out again because the font may have changed since the constructor.
    m_initialised = true;
    m_splitter = width() / 2;
    m_rowHeight = fontMetrics().boundingRect(QStringLiteral("Gg")).height() + 4;
    // The run-time dialogs speak with the parent dialog's own captions.
    auto caption = [this](std::string& text, const char* fallback, const char* objectName, QDialogButtonBox::StandardButton which) {
        // A caption set before by SetDialogTexts() wins. Otherwise the parent is searched for a
        // button of that object name, then for a standard button in a button box; without either,
        // the English fallback stays.
        if (!text.empty())
            return;
        text = fallback;
        QWidget* owner = parentWidget();
        if (!owner)
            return;
        if (auto* button = owner->findChild<QPushButton*>(QString::fromLatin1(objectName))) {
            text = button->text().toStdString();
            return;
        }
        for (auto* box : owner->findChildren<QDialogButtonBox*>())
            if (QPushButton* button = box->button(which)) {
                text = button->text().toStdString();
                return;
            }
    };
    caption(m_okText, "OK", "IDOK", QDialogButtonBox::Ok);
    caption(m_cancelText, "Cancel", "IDCANCEL", QDialogButtonBox::Cancel);
}

void CPropertyGrid::showEvent(QShowEvent* event)
{
    initialise();
    layoutGrid();
    QWidget::showEvent(event);
}

void CPropertyGrid::resizeEvent(QResizeEvent* event)
{
    // Until the grid is set up, the splitter follows the middle; later it stays where the user has
    // put it.
    if (!m_initialised && width() > 0)
        m_splitter = width() / 2;
    layoutGrid();
    QWidget::resizeEvent(event);
}

// Sections and items ------------------------------------------------------

int CPropertyGrid::AddSection(const std::string& name, bool collapsed, int before)
{
    auto section = std::make_unique<Section>();
    section->id = m_nextSectionId++;
    section->name = name;
    section->collapsed = collapsed;
    // Copied now, because the section is moved into the vector before the id is returned.
    const int id = section->id;
    // An id that no section has makes find_if() return the end, so the new section is appended.
    auto at = std::find_if(m_sections.begin(), m_sections.end(),
                           [before](const std::unique_ptr<Section>& s) { return s->id == before; });
    m_sections.insert(at, std::move(section));
    layoutGrid();
    return id;
}

// Returns the new id, or -1 for an unknown section, a name already used in that section, an
// unknown type or a missing custom item. value must point to exactly the C++ type of the field
// that the type uses, since nothing can check it here.
int CPropertyGrid::AddItem(int sectionId, int type, const std::string& name, const void* value, bool enabled,
                           bool undefined)
{
    Section* section = findSection(sectionId);
    if (!section)
        return -1;
    for (const auto& existing : section->items)
        if (existing->name == name)
            return -1;
    auto item = std::make_unique<Item>();
    item->type = type;
    // The value points to the field's own type; none leaves the default.
    const auto take = [value](auto& field) {
        if (value)
            field = *static_cast<const std::remove_reference_t<decltype(field)>*>(value);
    };
    switch (type) {
    case kCustom:
        // The pointer travels as const void*, so the caller must pass an ICustomItem* and not one
        // to a derived class, whose address may differ.
        item->custom = static_cast<ICustomItem*>(const_cast<void*>(value));
        if (!item->custom)
            return -1;
        break;
    case kText:
    case kMultiLineText:
    case kFile:
    case kFolder:
        take(item->textValue);
        break;
    case kBool:
        take(item->boolValue);
        break;
    case kDate:
    case kDateTime:
        take(item->dateValue);
        break;
    case kFont:
        take(item->fontValue);
        break;
    case kInteger:
    case kChoice:
        take(item->integerValue);
        break;
    case kReal:
        take(item->realValue);
        break;
    case kColour:
        take(item->colourValue);
        break;
    default:
        return -1;
    }
    // The id is drawn after all checks, so a refused item uses up no number.
    item->id = m_nextItemId++;
    item->name = name;
    item->enabled = enabled;
    item->undefined = undefined;
    // Both are read before the item is moved away. OnAdded() then runs when the item already
    // stands in its section.
    ICustomItem* custom = item->custom;
    const int id = item->id;
    section->items.push_back(std::move(item));
    if (custom)
        custom->OnAdded();
    layoutGrid();
    return id;
}

int CPropertyGrid::AddCustomItem(int section, const std::string& name, ICustomItem* item, bool enabled)
{
    // Set before adding, so that the item can reach its grid from within OnAdded().
    if (item)
        item->m_grid = this;
    return AddItem(section, kCustom, name, item, enabled, false);
}

int CPropertyGrid::AddStringItem(int section, const std::string& name, const std::string& text, bool enabled,
                                 bool undefined)
{
    return AddItem(section, kText, name, &text, enabled, undefined);
}

int CPropertyGrid::AddIntegerItem(int section, const std::string& name, int32_t value, const std::string& format,
                                  bool enabled, bool undefined)
{
    return addItemWithEntry(section, kInteger, name, &value, format, enabled, undefined);
}

int CPropertyGrid::AddDoubleItem(int section, const std::string& name, double value, const std::string& format,
                                 bool enabled, bool undefined)
{
    return addItemWithEntry(section, kReal, name, &value, format, enabled, undefined);
}

int CPropertyGrid::AddComboItem(int section, const std::string& name, const std::vector<std::string>& options,
                                int32_t index, bool enabled, bool undefined)
{
    // The index is stored unchecked. One outside the options shows as empty text, and the text
    // form of GetItemValue() returns false for it.
    const int id = AddItem(section, kChoice, name, &index, enabled, undefined);
    if (id != -1)
        findItem(id)->list = options;
    return id;
}

int CPropertyGrid::AddColorItem(int section, const std::string& name, uint32_t colour, bool enabled, bool undefined)
{
    return AddItem(section, kColour, name, &colour, enabled, undefined);
}

int CPropertyGrid::AddMultiLineItem(int section, const std::string& name, const std::string& text, bool enabled,
                                    bool undefined)
{
    return AddItem(section, kMultiLineText, name, &text, enabled, undefined);
}

int CPropertyGrid::AddBoolItem(int section, const std::string& name, bool value, bool enabled, bool undefined)
{
    return AddItem(section, kBool, name, &value, enabled, undefined);
}

int CPropertyGrid::AddDateItem(int section, const std::string& name, const QDateTime& date,
                               const std::string& format, bool enabled, bool undefined)
{
    return addItemWithEntry(section, kDate, name, &date, format, enabled, undefined);
}

int CPropertyGrid::AddDateTimeItem(int section, const std::string& name, const QDateTime& date,
                                   const std::string& format, bool enabled, bool undefined)
{
    return addItemWithEntry(section, kDateTime, name, &date, format, enabled, undefined);
}

int CPropertyGrid::AddFileItem(int section, const std::string& name, const std::string& path,
                               const std::string& filter, bool enabled, bool undefined)
{
    return addItemWithEntry(section, kFile, name, &path, filter, enabled, undefined);
}

int CPropertyGrid::AddFolderItem(int section, const std::string& name, const std::string& path,
                                 const std::string& title, bool enabled, bool undefined)
{
    return addItemWithEntry(section, kFolder, name, &path, title, enabled, undefined);
}

int CPropertyGrid::AddFontItem(int section, const std::string& name, const QFont& font, bool enabled,
                               bool undefined)
{
    return AddItem(section, kFont, name, &font, enabled, undefined);
}

// The entry becomes list.front(), where valueText() and runButtonAction() look for it. An empty
// format makes valueText() use its default.
int CPropertyGrid::addItemWithEntry(int section, int type, const std::string& name, const void* value,
                                    const std::string& entry, bool enabled, bool undefined)
{
    const int id = AddItem(section, type, name, value, enabled, undefined);
    if (id != -1)
        findItem(id)->list.push_back(entry);
    return id;
}

CPropertyGrid::Item* CPropertyGrid::findItem(int id) const
{
    // -1 stands for no item, as in m_focusedItem, so it is turned away without a search.
    if (id < 0)
        return nullptr;
    for (const auto& section : m_sections)
        for (const auto& item : section->items)
            if (item->id == id)
                return item.get();
    return nullptr;
}

// The typed getters share this: the member pointer picks the field and types lists the item types
// that use it. For an unknown id, a wrong type or an undefined item it returns false and leaves
// out untouched.
template <typename Field, typename Value>
bool CPropertyGrid::getField(int id, std::initializer_list<int> types, Field Item::*field, Value& out) const
{
    const Item* item = findItem(id);
    if (!item || item->undefined || std::find(types.begin(), types.end(), item->type) == types.end())
        return false;
    out = item->*field;
    return true;
}

// Counterpart of getField() for values set by the program. It makes an undefined item defined and
// repaints, but emits no itemChanged(); that signal is kept for changes made in the grid.
template <typename Field, typename Value>
bool CPropertyGrid::setField(int id, std::initializer_list<int> types, Field Item::*field, const Value& value)
{
    Item* item = findItem(id);
    if (!item || std::find(types.begin(), types.end(), item->type) == types.end())
        return false;
    item->*field = value;
    item->undefined = false;
    update();
    return true;
}

// Reads a field whatever the item's type. An unknown id gives the field's empty value, such as
// false or "", so a caller cannot tell it from a real one.
template <typename Field>
Field CPropertyGrid::itemField(int id, Field Item::*field) const
{
    const Item* item = findItem(id);
    return item ? item->*field : Field();
}

// For marks and texts beside the value: unlike setField(), it leaves the undefined flag alone. An
// unknown id is ignored.
template <typename Field>
void CPropertyGrid::setItemField(int id, Field Item::*field, const Field& value)
{
    if (Item* item = findItem(id)) {
        item->*field = value;
        update();
    }
}

CPropertyGrid::Section* CPropertyGrid::findSection(int id) const
{
    if (id < 0)
        return nullptr;
    for (const auto& section : m_sections)
        if (section->id == id)
            return section.get();
    return nullptr;
}

// Compares addresses, so a null item matches nothing and gives null; GetItemSection() passes the
// result of findItem() on unchecked because of this.
CPropertyGrid::Section* CPropertyGrid::sectionOf(const Item* item) const
{
    for (const auto& section : m_sections)
        for (const auto& candidate : section->items)
            if (candidate.get() == item)
                return section.get();
    return nullptr;
}

// Values -------------------------------------------------------------------

bool CPropertyGrid::GetItemValue(int id, std::string& text) const
{
    const Item* item = findItem(id);
    if (!item || item->undefined)
        return false;
    // The stored text comes back whole, with its line breaks and the full path, unlike the
    // shortened form of GetItemText(). For a choice it is the option's text; the int32_t overload
    // gives the index.
    if (item->type == kText || item->type == kMultiLineText || item->type == kFile || item->type == kFolder) {
        text = item->textValue;
        return true;
    }
    if (item->type == kChoice && item->integerValue >= 0
        && static_cast<size_t>(item->integerValue) < item->list.size()) {
        text = item->list[static_cast<size_t>(item->integerValue)];
        return true;
    }
    return false;
}

bool CPropertyGrid::GetItemValue(int id, int32_t& value) const
{
    return getField(id, {kInteger, kChoice}, &Item::integerValue, value);
}

bool CPropertyGrid::GetItemValue(int id, double& value) const
{
    return getField(id, {kReal}, &Item::realValue, value);
}

bool CPropertyGrid::GetItemValue(int id, uint32_t& colour) const
{
    return getField(id, {kColour}, &Item::colourValue, colour);
}

bool CPropertyGrid::GetItemValue(int id, bool& value) const
{
    return getField(id, {kBool}, &Item::boolValue, value);
}

bool CPropertyGrid::GetItemValue(int id, QDateTime& date) const
{
    return getField(id, {kDate, kDateTime}, &Item::dateValue, date);
}

bool CPropertyGrid::GetItemValue(int id, QFont& font) const
{
    return getField(id, {kFont}, &Item::fontValue, font);
}

bool CPropertyGrid::SetItemBool(int id, bool value)
{
    return setField(id, {kBool}, &Item::boolValue, value);
}

bool CPropertyGrid::SetItemDate(int id, const QDateTime& date)
{
    return setField(id, {kDate, kDateTime}, &Item::dateValue, date);
}

bool CPropertyGrid::SetItemColour(int id, uint32_t colour)
{
    return setField(id, {kColour}, &Item::colourValue, colour);
}

bool CPropertyGrid::SetItemFont(int id, const QFont& font)
{
    return setField(id, {kFont}, &Item::fontValue, font);
}

bool CPropertyGrid::SetItemValue(int id, const std::string& text)
{
    return setField(id, {kText, kMultiLineText, kFile, kFolder}, &Item::textValue, text);
}

bool CPropertyGrid::SetItemValue(int id, int32_t value)
{
    return setField(id, {kInteger, kChoice}, &Item::integerValue, value);
}

bool CPropertyGrid::SetItemValue(int id, double value)
{
    return setField(id, {kReal}, &Item::realValue, value);
}

void CPropertyGrid::SetItemToolTip(int id, const std::string& text)
{
    setItemField(id, &Item::toolTip, text);
}

void CPropertyGrid::SetItemWarning(int id, bool on)
{
    setItemField(id, &Item::warning, on);
}

void CPropertyGrid::SetItemError(int id, bool on)
{
    setItemField(id, &Item::error, on);
}

void CPropertyGrid::EnableItem(int id, bool enabled)
{
    Item* item = findItem(id);
    if (!item)
        return;
    // A custom item keeps its own enabled state and has to be told as well.
    item->enabled = enabled;
    if (item->custom)
        item->custom->SetEnabled(enabled);
    update();
}

ICustomItem* CPropertyGrid::GetCustomItem(int id) const
{
    return itemField(id, &Item::custom);
}

std::string CPropertyGrid::GetItemName(int id) const
{
    return itemField(id, &Item::name);
}

std::string CPropertyGrid::GetItemText(int id) const
{
    const Item* item = findItem(id);
    if (!item)
        return std::string();
    // Once a path has a cell, the text is returned as it is drawn, with its middle cut out. The 4
    // is the gap that paintItem() leaves to the left of the text, so both come to the same width.
    if ((item->type == kFile || item->type == kFolder) && !item->undefined && item->valueCell.isValid())
        return shownValue(*item, item->valueCell.width() - 4).toStdString();
    return valueText(*item);
}

// Paths lose their middle to fit, the way a shell compacts them.
QString CPropertyGrid::shownValue(const Item& item, int width) const
{
    QString text = QString::fromStdString(valueText(item));
    if ((item.type == kFile || item.type == kFolder) && !item.undefined) {
        // Very long paths are capped before they are measured.
        text.truncate(1023);
        return fontMetrics().elidedText(text, Qt::ElideMiddle, width);
    }
    return fontMetrics().elidedText(text, Qt::ElideRight, width);
}

// initialise() fills an empty OK or Cancel caption just once, so one left empty here before the
// first show is still taken from the parent dialog.
void CPropertyGrid::SetDialogTexts(const std::string& ok, const std::string& cancel, const std::string& date,
                                   const std::string& time)
{
    m_okText = ok;
    m_cancelText = cancel;
    m_dateText = date;
    m_timeText = time;
}

void CPropertyGrid::SetUndefinedText(const std::string& text)
{
    m_undefinedText = text;
    update();
}

void CPropertyGrid::SetEmptyText(const std::string& text)
{
    m_emptyText = text;
    update();
}

std::string CPropertyGrid::GetItemToolTip(int id) const
{
    return itemField(id, &Item::toolTip);
}

bool CPropertyGrid::IsItemEnabled(int id) const
{
    return itemField(id, &Item::enabled);
}

bool CPropertyGrid::IsItemError(int id) const
{
    return itemField(id, &Item::error);
}

bool CPropertyGrid::IsItemWarning(int id) const
{
    return itemField(id, &Item::warning);
}

bool CPropertyGrid::IsItemUndefined(int id) const
{
    return itemField(id, &Item::undefined);
}

bool CPropertyGrid::IsSectionCollapsed(int id) const
{
    const Section* section = findSection(id);
    return section && section->collapsed;
}

std::vector<std::string> CPropertyGrid::GetSectionNames() const
{
    std::vector<std::string> names;
    for (const auto& section : m_sections)
        names.push_back(section->name);
    return names;
}

std::string CPropertyGrid::GetItemSection(int id) const
{
    const Section* section = sectionOf(findItem(id));
    return section ? section->name : std::string();
}

QRect CPropertyGrid::GetNameCell(int id)
{
    // Cells are brought up to date first, since the last paint may be older than the last change.
    // An item in a collapsed section has an empty cell.
    placeRows();
    const Item* item = findItem(id);
    return item ? item->nameCell : QRect();
}

QRect CPropertyGrid::GetValueCell(int id)
{
    placeRows();
    const Item* item = findItem(id);
    return item ? item->valueCell : QRect();
}

// Display ------------------------------------------------------------------

void CPropertyGrid::SetDisplayMode(int mode)
{
    // Any value other than kAlphabetical means categorised.
    m_displayMode = mode == kAlphabetical ? kAlphabetical : kCategorised;
    layoutGrid();
}

void CPropertyGrid::ExpandAll(bool expand)
{
    for (auto& section : m_sections)
        section->collapsed = !expand;
    layoutGrid();
}

void CPropertyGrid::SetTextColor(uint32_t colour)
{
    m_textColour = colour;
    m_valueColour = colour;
    update();
}

void CPropertyGrid::SetTitleColor(uint32_t colour)
{
    m_titleColour = colour;
    update();
}

void CPropertyGrid::SetBackColor(uint32_t colour)
{
    m_backColour = colour;
    update();
}

void CPropertyGrid::SetShadeColor(uint32_t colour)
{
    m_shadeColour = colour;
    update();
}

void CPropertyGrid::ShowToolTip(const QPoint& screenPoint, const std::string& text)
{
    // Kept apart from the tip window, which is created when the first text is to be shown.
    m_lastToolTip = text;
    if (!m_toolTip) {
        m_toolTip = new scriptel::CHtmlToolTip;
        m_toolTip->Create(this, true);
        // The fade steps 4 and 5 are 0, so the tip appears and goes at once. ShowHelpText() shows
        // it without automatic hiding, so it stays until HideToolTip() or the next click, key or
        // wheel turn.
        m_toolTip->SetDelayTime(3, 10);
        m_toolTip->SetDelayTime(2, 25);
        m_toolTip->SetDelayTime(4, 0);
        m_toolTip->SetDelayTime(5, 0);
        m_toolTip->SetDefaultBehaviour(0);
    }
    m_toolTip->ShowHelpText(screenPoint, text);
}

void CPropertyGrid::HideToolTip()
{
    if (m_toolTip)
        m_toolTip->HideTip();
}

std::string CPropertyGrid::valueText(const Item& item) const
{
    // This comes before the type, so an undefined item of any type shows the same text.
    if (item.undefined)
        return m_undefinedText;
    // Applies to numbers and dates. A choice has its first option here, which its branch does not
    // use.
    const std::string format = item.list.empty() ? std::string() : item.list.front();
    switch (item.type) {
    case kText:
    case kFile:
    case kFolder:
        return item.textValue;
    case kMultiLineText:
        return oneLine(item.textValue);
    case kBool:
        return item.boolValue ? m_trueText : m_falseText;
    case kDate:
    case kDateTime:
        // A null date is an empty value and shows nothing; one that was given but does not exist
        // is named as invalid.
        if (item.dateValue.isNull())
            return std::string();
        if (!item.dateValue.isValid())
            return "Invalid DateTime";
        if (!format.empty())
            return formatDate(format, item.dateValue);
        if (item.type == kDate)
            return QLocale().toString(item.dateValue.date(), QLocale::ShortFormat).toStdString();
        return QLocale().toString(item.dateValue, QLocale::ShortFormat).toStdString();
    case kFont: {
        int points = item.fontValue.pointSize();
        // A font set in pixels has a point size of -1. Pixels are converted with rounding: 16
        // pixels at 96 dpi give (1152 + 48) / 96 = 12 points.
        if (points <= 0) {
            const int dpi = std::max(1, logicalDpiY());
            points = (item.fontValue.pixelSize() * 72 + dpi / 2) / dpi;
        }
        return item.fontValue.family().toStdString() + "; " + std::to_string(points) + "pt";
    }
    case kInteger:
        return formatNumber(format.empty() ? std::string("%d") : format, item.integerValue);
    case kReal:
        return formatNumber(format.empty() ? std::string("%g") : format, item.realValue);
    case kChoice:
        if (item.integerValue >= 0 && static_cast<size_t>(item.integerValue) < item.list.size())
            return item.list[static_cast<size_t>(item.integerValue)];
        return std::string();
    case kColour:
        // The low byte comes first: 0xFF8040 reads "64; 128; 255".
        return std::to_string(item.colourValue & 0xFF) + "; " + std::to_string((item.colourValue >> 8) & 0xFF) + "; "
            + std::to_string((item.colourValue >> 16) & 0xFF);
    default:
        return std::string();
    }
}

// Tells how a value is edited: 1 in an edit box, 2 with a drop-down, 3 through a button with dots
// that opens a dialog, 0 by the custom item itself with the mouse. A custom item chooses its own
// kind.
int CPropertyGrid::editorKind(const Item& item) const
{
    switch (item.type) {
    case kCustom: return item.custom->GetEditorKind();
    case kText:
    case kInteger:
    case kReal: return 1;
    case kChoice:
    case kBool:
    case kDate: return 2;
    default: return 3;
    }
}

// Rows and layout ------------------------------------------------------------

std::vector<CPropertyGrid::Row> CPropertyGrid::visibleRows() const
{
    // The sorted list is a copy of pointers made by layoutGrid(), so that must run after every
    // change to the items. It has no section rows and also lists items of collapsed sections.
    if (m_displayMode == kAlphabetical)
        return m_sortedRows;
    std::vector<Row> rows;
    for (const auto& section : m_sections) {
        // A row without an item stands for the section's heading.
        rows.push_back({section.get(), nullptr});
        if (!section->collapsed)
            for (const auto& item : section->items)
                rows.push_back({section.get(), item.get()});
    }
    return rows;
}

// Up and Down follow the order of adding, in both display modes.
std::vector<CPropertyGrid::Row> CPropertyGrid::navigationRows() const
{
    std::vector<Row> rows;
    for (const auto& section : m_sections) {
        if (m_displayMode == kCategorised)
            rows.push_back({section.get(), nullptr});
        // The heading of a collapsed section can still be reached, to open it again; its items are
        // skipped. Disabled items are left out in both modes.
        if (m_displayMode == kCategorised && section->collapsed)
            continue;
        for (const auto& item : section->items)
            if (item->enabled)
                rows.push_back({section.get(), item.get()});
    }
    return rows;
}

int CPropertyGrid::contentHeight() const
{
    return static_cast<int>(visibleRows().size()) * m_rowHeight;
}

bool CPropertyGrid::IsScrollBarShown() const
{
    // isHidden() is asked and not isVisible(), which would be false for as long as the grid itself
    // is not on screen.
    return m_scrollBar && !m_scrollBar->isHidden();
}

int CPropertyGrid::drawingWidth() const
{
    return width() - (IsScrollBarShown() ? m_scrollBar->width() : 0);
}

void CPropertyGrid::layoutGrid()
{
    m_sortedRows.clear();
    if (m_displayMode == kAlphabetical) {
        for (const auto& section : m_sections)
            for (const auto& item : section->items)
                m_sortedRows.push_back({section.get(), item.get()});
        // Byte order, case-sensitive: "B" comes before "a".
        std::stable_sort(m_sortedRows.begin(), m_sortedRows.end(),
                         [](const Row& a, const Row& b) { return a.item->name < b.item->name; });
    }
    const int content = contentHeight();
    const int client = height();
    if (content < client) {
        if (m_scrollBar) {
            // Back to the top before hiding, so that the bar does not come back later with an old
            // position.
            m_scrollBar->setValue(0);
            m_scrollBar->setEnabled(false);
            m_scrollBar->hide();
        }
    } else {
        // The bar is created the first time the rows fill the height and is kept from then on.
        if (!m_scrollBar) {
            m_scrollBar = new QScrollBar(Qt::Vertical, this);
            m_scrollBar->setSingleStep(m_rowHeight);
            connect(m_scrollBar, &QScrollBar::valueChanged, this, [this] { update(); });
        }
        const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        m_scrollBar->setGeometry(width() - extent, 0, extent, client);
        m_scrollBar->setEnabled(true);
        m_scrollBar->setPageStep(client);
        // The largest position puts the last row at the bottom edge: 500 pixels of rows in a
        // height of 300 scroll from 0 to 200. Content of exactly the grid's height gives a bar
        // with nothing to scroll.
        m_scrollBar->setRange(0, std::max(0, content - client));
        m_scrollBar->show();
    }
    update();
}

// The rectangle has the scroll position taken off, so its top is negative for a row above the
// view. A row that is not displayed gives a null rectangle.
QRect CPropertyGrid::rowRect(const Row& row) const
{
    const std::vector<Row> rows = visibleRows();
    const int scroll = IsScrollBarShown() ? m_scrollBar->value() : 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].section == row.section && rows[i].item == row.item)
            return QRect(0, static_cast<int>(i) * m_rowHeight - scroll, drawingWidth(), m_rowHeight);
    return QRect();
}

void CPropertyGrid::scrollTo(int position)
{
    if (IsScrollBarShown())
        m_scrollBar->setValue(position);
    update();
}

void CPropertyGrid::scrollIntoView(const Row& row)
{
    const QRect rect = rowRect(row);
    // A row that is wholly visible does not move the view.
    if (rect.isNull() || (rect.top() >= 0 && rect.bottom() < height()))
        return;
    // Brings the row to the top edge: at position 100 a row at 320 asks for 420. The scroll bar
    // cuts the value to its range, so the last rows stop further down.
    scrollTo((IsScrollBarShown() ? m_scrollBar->value() : 0) + rect.top());
}

// Painting -----------------------------------------------------------------

void CPropertyGrid::placeRows()
{
    // The splitter and row height must be set before any cell is computed, even if the grid has
    // not been shown yet.
    initialise();
    // Every rectangle is emptied first. A row no longer displayed would otherwise keep its old
    // place and take clicks meant for the row now there.
    for (const auto& section : m_sections) {
        section->expandBox = QRect();
        section->rowRect = QRect();
        for (const auto& item : section->items) {
            item->nameCell = QRect();
            item->valueCell = QRect();
        }
    }
    m_buttonRect = QRect();
    const int width = drawingWidth();
    const int h = m_rowHeight;
    const int s = m_splitter;
    int y = -(IsScrollBarShown() ? m_scrollBar->value() : 0);
    for (const Row& row : visibleRows()) {
        if (!row.item) {
            // QRect counts both corners as inside, hence the -1 at right and bottom here and
            // below. The box covers 9 by 9 pixels, the same as the frame drawn by paintSection().
            row.section->expandBox = QRect(QPoint(2, y + 4), QPoint(10, y + 12));
            row.section->rowRect = QRect(QPoint(kMargin, y), QPoint(width - 1, y + h - 1));
            y += h;
            continue;
        }
        Item& item = *row.item;
        int valueRight = width;
        const int kind = editorKind(item);
        // The focused item gives up a square at the right, as wide as the row is high, for its
        // button. mousePressEvent() treats m_buttonRect as a button even for an edit box, where it
        // covers the cell and starts editing.
        if (item.id == m_focusedItem && item.enabled && kind != 0) {
            valueRight = width - h;
            // An edit box takes the whole value cell; the others a button.
            m_buttonRect = QRect(QPoint(kind == 1 ? s : width - h, y), QPoint(width - 1, y + h - 1));
        }
        item.nameCell = QRect(QPoint(0, y), QPoint(s - 1, y + h - 1));
        item.valueCell = QRect(QPoint(s, y), QPoint(valueRight - 1, y + h - 1));
        y += h;
    }
}

void CPropertyGrid::paintEvent(QPaintEvent*)
{
    // paintItem() relies on the cells and the button rectangle set here.
    placeRows();
    QPainter painter(this);
    painter.fillRect(rect(), qColour(m_backColour));
    if (m_sections.empty()) {
        const QRect area(rect().width() / 4, 10, rect().width() / 2, rect().height() - 10);
        painter.setPen(qColour(m_textColour));
        painter.drawText(area, Qt::AlignHCenter | Qt::TextWordWrap, QString::fromStdString(m_emptyText));
        return;
    }
    // Must count down the rows exactly as placeRows() does, or drawing and clicks would drift
    // apart.
    int y = -(IsScrollBarShown() ? m_scrollBar->value() : 0);
    for (const Row& row : visibleRows()) {
        if (QRect(0, y, drawingWidth(), m_rowHeight).intersects(rect())) {
            if (row.item)
                paintItem(painter, *row.item, y);
            else
                paintSection(painter, *row.section, y);
        }
        y += m_rowHeight;
    }
}

void CPropertyGrid::paintSection(QPainter& painter, Section& section, int y)
{
    const int h = m_rowHeight;
    const int width = drawingWidth();
    painter.fillRect(QRect(0, y, width, h), qColour(m_shadeColour));
    painter.setPen(qColour(m_shadeColour));
    painter.drawLine(0, y, width - 1, y);
    painter.drawLine(0, y + h - 1, width - 1, y + h - 1);
    painter.drawLine(m_splitter, y, m_splitter, y + h - 1);

    painter.setPen(qColour(m_titleColour));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(2, y + 4, 8, 8));
    // The line makes a minus; the upright one added for a collapsed section turns it into a plus.
    painter.drawLine(4, y + 8, 8, y + 8);
    if (section.collapsed)
        painter.drawLine(6, y + 6, 6, y + 10);

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    // The name is drawn in bold, so it must be cut to length and framed with the bold font's
    // metrics.
    const QFontMetrics metrics(bold);
    const QRect textRect(QPoint(18, y), QPoint(width - 1, y + h - 1));
    const QString name = metrics.elidedText(QString::fromStdString(section.name), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, name);
    if (m_focusedSection == section.id) {
        const int textHeight = metrics.height();
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = QRect(kMargin, y + (h - textHeight) / 2, metrics.horizontalAdvance(name) + 6, textHeight);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    painter.setFont(font());
}

void CPropertyGrid::paintItem(QPainter& painter, Item& item, int y)
{
    const int h = m_rowHeight;
    const int width = drawingWidth();
    const int s = m_splitter;
    painter.fillRect(QRect(0, y, kMargin, h), qColour(m_shadeColour));
    // With both marks set, the error hides the warning. The strip at the left keeps its shade.
    if (item.error)
        painter.fillRect(QRect(kMargin, y + 1, width - kMargin, h - 1), qColour(0x0000C8));
    else if (item.warning)
        painter.fillRect(QRect(kMargin, y + 1, width - kMargin, h - 1), qColour(0x00C8C8));
    painter.setPen(qColour(m_shadeColour));
    painter.drawLine(0, y + h - 1, width - 1, y + h - 1);
    painter.drawLine(s, y, s, y + h - 1);

    const bool isFocused = item.id == m_focusedItem;
    const int valueRight = item.valueCell.right() + 1;
    const int kind = editorKind(item);
    if (isFocused && item.enabled && kind != 0) {
        // An edit box has no button to draw, though its cell was narrowed in the same way.
        if (kind != 1) {
            QStyleOptionButton option;
            option.initFrom(this);
            // The bevel follows m_buttonDrawnPushed, which mouseMoveEvent() clears while the
            // pressed mouse is off the button.
            option.rect = m_buttonRect;
            option.state |= m_buttonDrawnPushed ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
            painter.setPen(palette().color(QPalette::ButtonText));
            if (kind == 2) {
                QStyleOption arrow;
                arrow.initFrom(this);
                arrow.rect = m_buttonRect.adjusted(3, 3, -3, -3);
                style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
            } else {
                QFont bold = font();
                bold.setBold(true);
                painter.setFont(bold);
                painter.drawText(m_buttonRect, Qt::AlignCenter, QStringLiteral("..."));
                painter.setFont(font());
            }
        }
    }
    if (isFocused) {
        painter.fillRect(QRect(QPoint(kMargin, y), QPoint(s - 2, y + h - 2)), qColour(m_highlightColour));
        painter.setPen(qColour(m_highlightTextColour));
    } else {
        painter.setPen(qColour(m_textColour));
    }
    const QRect nameRect(QPoint(18, y), QPoint(s - 2, y + h - 1));
    painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     fontMetrics().elidedText(QString::fromStdString(item.name), Qt::ElideRight, nameRect.width()));

    if (item.custom) {
        // The item may change pen, font or clipping as it likes; save() and restore() keep that
        // from the rows drawn after it.
        painter.save();
        item.custom->DrawValue(painter, s, y, valueRight, y + h, isFocused);
        painter.restore();
        return;
    }
    int textLeft = s + 4;
    if (item.type == kColour && !item.undefined) {
        // The swatch is nearly square, as wide as the row is high, and the text starts 6 pixels
        // after it.
        const QRect swatch(QPoint(s + 4, y + 3), QPoint(s + 4 + h - 1, y + h - 3));
        painter.setPen(qColour(m_textColour));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.fillRect(swatch.adjusted(1, 1, -1, -1), qColour(item.colourValue));
        textLeft = swatch.right() + 1 + 6;
    }
    painter.setPen(qColour(item.enabled ? m_valueColour : m_disabledColour));
    const QRect valueRect(QPoint(textLeft, y), QPoint(valueRight - 1, y + h - 1));
    painter.drawText(valueRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     shownValue(item, valueRect.width()));
}

// Mouse --------------------------------------------------------------------

void CPropertyGrid::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Taking the focus commits an open in-place edit before it closes.
    setFocus(Qt::MouseFocusReason);
    closeEditor();
    HideToolTip();
    // The commit may have changed rows or values through itemChanged(), so the cells are worked
    // out anew before the point is compared with them.
    placeRows();
    const QPoint point = event->position().toPoint();
    m_lastMouse = point;
    Item* current = focused();

    // The order of the tests matters: the button and a custom item that takes the press come
    // before the splitter, which would otherwise win within 2 pixels of its line, and the rows
    // come last.
    if (!m_buttonRect.isNull() && m_buttonRect.contains(point)) {
        m_buttonPressed = true;
        m_buttonDrawnPushed = true;
    } else if (current && current->custom && editorKind(*current) == 0
               && current->custom->OnButtonDown(current->valueCell.left(), current->valueCell.top(),
                                                current->valueCell.right() + 1, current->valueCell.bottom() + 1,
                                                point.x(), point.y())) {
        m_customHasMouse = true;
    } else if (std::abs(point.x() - m_splitter) <= 2) {
        m_draggingSplitter = true;
        setCursor(Qt::SizeHorCursor);
    } else {
        // The focus is dropped first, so a click on a disabled item or below the last row leaves
        // nothing focused.
        m_focusedItem = -1;
        m_focusedSection = -1;
        m_buttonRect = QRect();
        for (const auto& section : m_sections) {
            if (m_displayMode == kCategorised && section->rowRect.contains(point)) {
                if (section->expandBox.contains(point)) {
                    // Just the small box opens or closes the section on a single press; elsewhere
                    // the heading only takes the focus.
                    section->collapsed = !section->collapsed;
                    m_focusedSection = section->id;
                    layoutGrid();
                } else if (point.x() >= section->rowRect.left()) {
                    m_focusedSection = section->id;
                }
                break;
            }
            if (m_displayMode == kCategorised && section->collapsed)
                continue;
            for (const auto& item : section->items) {
                const bool onName = item->nameCell.contains(point);
                const bool onValue = item->valueCell.contains(point);
                if (!onName && !onValue)
                    continue;
                // Tool tips also show for disabled items, as this comes before the enabled test.
                if (onName && !item->toolTip.empty())
                    ShowToolTip(mapToGlobal(point), item->toolTip);
                if (item->enabled) {
                    m_focusedItem = item->id;
                    const int kind = editorKind(*item);
                    // An edit box or drop-down opens when the button is released over the same
                    // cell, so its window does not appear under a pressed mouse. Kind 3 waits for
                    // a click on its button or a double click.
                    m_editOnRelease = onValue && (kind == 1 || kind == 2);
                    // A custom item that accepts the press gets all moves and the release through
                    // m_customHasMouse.
                    if (item->custom && kind == 0
                        && item->custom->OnButtonDown(item->valueCell.left(), item->valueCell.top(),
                                                      item->valueCell.right() + 1, item->valueCell.bottom() + 1,
                                                      point.x(), point.y()))
                        m_customHasMouse = true;
                }
                break;
            }
        }
    }
    update();
}

void CPropertyGrid::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    Item* current = focused();
    if (m_customHasMouse && current && current->custom) {
        current->custom->OnMouseMove(current->valueCell.left(), current->valueCell.top(),
                                     current->valueCell.right() + 1, current->valueCell.bottom() + 1, point.x(),
                                     point.y());
        update();
    } else if (m_buttonPressed) {
        const bool over = m_buttonRect.contains(point);
        // Repaints just when the pointer crosses the button's edge, not on every move.
        if (over != m_buttonDrawnPushed) {
            m_buttonDrawnPushed = over;
            update();
        }
    } else if (m_draggingSplitter) {
        const int moved = m_splitter + point.x() - m_lastMouse.x();
        // Name and value each keep at least a fifth of the width: at 300 pixels the splitter stays
        // between 60 and 240.
        m_splitter = std::clamp(moved, width() / 5, width() * 4 / 5);
        update();
    } else if (!m_editor) {
        setCursor(std::abs(point.x() - m_splitter) <= 2 ? Qt::SizeHorCursor : Qt::ArrowCursor);
    }
    m_lastMouse = point;
}

void CPropertyGrid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (m_customHasMouse) {
        // Cleared before the item is called, so that moves arriving while it handles the release
        // no longer count as its drag.
        m_customHasMouse = false;
        // Draws at once, before the item may open something that holds up painting.
        repaint();
        if (Item* current = focused(); current && current->custom)
            current->custom->OnButtonUp(current->valueCell.left(), current->valueCell.top(),
                                        current->valueCell.right() + 1, current->valueCell.bottom() + 1, point.x(),
                                        point.y());
    }
    if (m_buttonPressed || m_editOnRelease) {
        // The press counts if the mouse is released where it went down, on the button or the value
        // cell.
        const bool onButton = m_buttonPressed && m_buttonRect.contains(point);
        const Item* current = focused();
        const bool onValue = m_editOnRelease && current && current->valueCell.contains(point);
        // Reset before startEditing(), which may run a dialog and return long after; moves
        // meanwhile must not find a pressed button.
        m_buttonPressed = false;
        m_buttonDrawnPushed = false;
        m_editOnRelease = false;
        update();
        if (onButton || onValue)
            startEditing();
    }
    if (m_draggingSplitter) {
        m_draggingSplitter = false;
        setCursor(Qt::ArrowCursor);
    }
}

void CPropertyGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    HideToolTip();
    // The first click has already set the focus, so the target is what is focused, not what lies
    // under the point.
    if (Section* section = findSection(m_focusedSection)) {
        section->collapsed = !section->collapsed;
        layoutGrid();
        return;
    }
    Item* item = focused();
    if (!item)
        return;
    if (item->type == kBool && !item->undefined) {
        // The first click of the pair has opened the drop-down; it is closed before the value is
        // switched directly.
        closeEditor();
        item->boolValue = !item->boolValue;
        changed(*item);
        update();
    } else if (item->type == kChoice && !item->undefined && !item->list.empty()) {
        closeEditor();
        // Steps to the next option and wraps: with three options, 2 goes to 0. A negative index
        // can leave a negative remainder, which the next lines turn into 0.
        item->integerValue = (item->integerValue + 1) % static_cast<int32_t>(item->list.size());
        if (item->integerValue < 0)
            item->integerValue = 0;
        changed(*item);
        update();
    } else if (editorKind(*item) == 3) {
        runButtonAction(*item);
    }
}

void CPropertyGrid::wheelEvent(QWheelEvent* event)
{
    if (!IsScrollBarShown())
        return;
    // Fine-grained wheels send parts of a notch: they add up to whole ones.
    m_wheelRemainder += event->angleDelta().y();
    // Two turns of 60 make one notch: the first gives 0 and stays in the remainder. The division
    // rounds towards zero, so backward turns add up in the same way.
    const int notches = m_wheelRemainder / kNotchesPerRowStep;
    m_wheelRemainder -= notches * kNotchesPerRowStep;
    int position = m_scrollBar->value();
    // A positive turn, away from the user, moves the view up by three rows for each notch.
    for (int step = 0; step < std::abs(notches) * 3; ++step)
        position += notches > 0 ? -m_rowHeight : m_rowHeight;
    scrollTo(std::clamp(position, 0, m_scrollBar->maximum()));
    event->accept();
}

// Keyboard -----------------------------------------------------------------

void CPropertyGrid::focusRow(const Row& row)
{
    // Exactly one of the two ids is set, the other is -1; the rest of the code depends on never
    // having both.
    m_focusedItem = row.item ? row.item->id : -1;
    m_focusedSection = row.item ? -1 : row.section->id;
    update();
    scrollIntoView(row);
}

void CPropertyGrid::keyPressEvent(QKeyEvent* event)
{
    HideToolTip();
    Section* section = findSection(m_focusedSection);
    const QString text = event->text();
    // Compared as typed text and not as key codes, so the number pad and any keyboard layout work
    // alike.
    if (text == QLatin1String("*")) {
        ExpandAll(true);
    } else if (text == QLatin1String("/")) {
        ExpandAll(false);
    } else if (text == QLatin1String("+") && section) {
        section->collapsed = false;
        layoutGrid();
    } else if (text == QLatin1String("-") && section) {
        section->collapsed = true;
        layoutGrid();
    } else if (event->key() == Qt::Key_Space) {
        if (section) {
            section->collapsed = !section->collapsed;
            layoutGrid();
        } else if (focused()) {
            startEditing();
        }
    } else if (event->key() == Qt::Key_Left) {
        // Left and Right fold and unfold the section; on an item, Right opens the editor and Left
        // does nothing.
        if (section && !section->collapsed) {
            section->collapsed = true;
            layoutGrid();
        }
    } else if (event->key() == Qt::Key_Right) {
        if (section && section->collapsed) {
            section->collapsed = false;
            layoutGrid();
        } else if (focused()) {
            startEditing();
        }
    } else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const std::vector<Row> rows = navigationRows();
        if (rows.empty())
            return;
        // Looks up the focused row. It is missing if nothing is focused or the item lies in a
        // section that has been collapsed.
        const auto at = std::find_if(rows.begin(), rows.end(), [&](const Row& row) {
            return row.item ? row.item->id == m_focusedItem : row.section->id == m_focusedSection;
        });
        const bool down = event->key() == Qt::Key_Down;
        // Without a starting row, Down enters at the first and Up does nothing.
        if (at == rows.end()) {
            if (down)
                focusRow(rows.front());
            return;
        }
        const size_t index = static_cast<size_t>(at - rows.begin());
        // Wraps at both ends. The size is added before 1 is taken off because the index is
        // unsigned: of five rows, 0 goes up to (0 + 5 - 1) % 5 = 4.
        focusRow(down ? rows[(index + 1) % rows.size()] : rows[(index + rows.size() - 1) % rows.size()]);
    } else {
        // Unused keys go to the base class, so that the dialog around the grid can act on them.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Editing ------------------------------------------------------------------

void CPropertyGrid::closeEditor()
{
    if (!m_editor)
        return;
    QWidget* editor = m_editor.data();
    // Cleared before hiding: losing the focus may make the editor report through OnEditorClosed(),
    // which then finds nothing to close.
    m_editor = nullptr;
    editor->hide();
    // Deleted later and not here, because the editor may be the one calling, by way of its result
    // method.
    editor->deleteLater();
}

void CPropertyGrid::startEditing()
{
    Item* item = focused();
    if (!item || !item->enabled)
        return;
    // The cell may be out of date or empty when editing starts from the keyboard.
    placeRows();
    const QRect cell = item->valueCell;
    const int kind = editorKind(*item);
    if (kind == 1) {
        std::string initial;
        if (item->type == kText)
            initial = item->textValue;
        else if (item->type == kInteger && !item->undefined)
            initial = std::to_string(item->integerValue);
        else if (item->type == kReal && !item->undefined)
            initial = platform::formatExchangeNumber(item->realValue);
        else if (item->custom)
            initial = item->custom->GetValueText();
        const QRect rect(QPoint(m_splitter + 1, cell.top() + 2), QPoint(drawingWidth() - 1, cell.bottom()));
        auto* edit = new CPropertyGridInPlaceEdit(this, rect, initial);
        edit->SetColours(m_backColour, m_textColour);
        // Stored before it is shown and focused, so that a report from the editor already finds it
        // as the current one.
        m_editor = edit;
        edit->show();
        edit->setFocus(Qt::OtherFocusReason);
    } else if (kind == 2 && (item->type == kChoice || item->type == kBool)) {
        const QRect rect(QPoint(m_splitter, cell.bottom() + 1), QPoint(drawingWidth() - 1, cell.bottom() + 100));
        auto* combo = new CPropertyGridCombo(this, rect);
        combo->SetColours(m_backColour, m_textColour, m_highlightColour, m_highlightTextColour);
        if (item->type == kBool) {
            combo->AddLine(m_trueText);
            combo->AddLine(m_falseText);
            if (!item->undefined)
                combo->SetCurrentLine(item->boolValue ? 0 : 1);
        } else {
            for (const std::string& option : item->list)
                combo->AddLine(option);
            // An undefined value is opened without a chosen line, so nothing looks as if it were
            // set.
            if (!item->undefined)
                combo->SetCurrentLine(item->integerValue);
        }
        m_editor = combo;
        combo->Open();
    } else if (kind == 2 && item->type == kDate) {
        auto* calendar = new CPropertyGridCalendar(this);
        calendar->SetDate(item->dateValue.date());
        const QPoint below = mapToGlobal(QPoint(m_splitter, cell.bottom() + 1));
        const QSize size = calendar->sizeHint();
        const int right = mapToGlobal(QPoint(drawingWidth(), 0)).x();
        // The right edges are lined up, but the calendar does not start left of the value column.
        // With the column from 500 to 700, a width of 150 starts at 550 and one of 250 at 500.
        calendar->move(std::max(below.x(), right - size.width()), below.y());
        m_editor = calendar;
        calendar->Open();
    } else if (kind == 2 && item->custom) {
        item->custom->OpenDropDown(m_splitter, cell.top(), cell.right() + 1, cell.bottom() + 1);
    } else if (kind == 3) {
        runButtonAction(*item);
    } else if (kind == 0 && item->custom) {
        // Opened by key, such an item gets a release without a press before it.
        item->custom->OnButtonUp(cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1, m_buttonRect.left(),
                                 m_buttonRect.top());
    }
}

void CPropertyGrid::runButtonAction(Item& item)
{
    if (!item.enabled)
        return;
    if (item.type == kCustom) {
        // A custom item stores its own value and says by its result whether it changed; its
        // undefined flag is not touched.
        if (item.custom->OnButton()) {
            changed(item);
            update();
        }
    } else if (item.type == kColour) {
        const QPoint at = mapToGlobal(item.valueCell.topLeft());
        // The popup does not hold up this call. Its answer comes by signal, and OnColourResult()
        // looks the item up again instead of keeping a reference that might no longer hold.
        auto* popup = new CColourPopup(this, at.x(), at.y(), item.colourValue, SharedCustomColours());
        connect(popup, &CColourPopup::colourChosen, this, [this](uint32_t colour) { OnColourResult(colour); });
    } else if (item.type == kMultiLineText) {
        runMultiLineDialog(item);
    } else if (item.type == kDateTime) {
        runDateTimeDialog(item);
    } else if (item.type == kFile) {
        const std::string filter = item.list.empty() ? std::string() : item.list.front();
        const QString path = QFileDialog::getOpenFileName(parentWidget(), QString(),
                                                          QString::fromStdString(item.textValue), qtFilter(filter),
                                                          nullptr, QFileDialog::DontUseNativeDialog);
        // A cancelled dialog returns an empty path and leaves the item as it was.
        if (!path.isEmpty()) {
            item.textValue = path.toStdString();
            applied(item);
        }
    } else if (item.type == kFolder) {
        const std::string title = item.list.empty() ? std::string() : item.list.front();
        // The title is a setting shared by all folder dialogs, so the former one is put back,
        // whether or not a folder was chosen.
        const std::string previousTitle = scriptel::BrowseForDirectoryTitle();
        scriptel::SetBrowseForDirectoryTitle(title);
        std::string path = item.textValue;
        const bool chosen = scriptel::BrowseForDirectory(path, parentWidget());
        scriptel::SetBrowseForDirectoryTitle(previousTitle);
        if (chosen) {
            item.textValue = path;
            applied(item);
        }
    } else if (item.type == kFont) {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, item.fontValue, parentWidget());
        if (ok) {
            item.fontValue = font;
            applied(item);
        }
    }
}

// A dialog's value was taken: the item is defined and its owner told.
void CPropertyGrid::applied(Item& item)
{
    item.undefined = false;
    changed(item);
    update();
}

void CPropertyGrid::runMultiLineDialog(Item& item)
{
    const int id = item.id;
    // The dialog works on a copy, so Cancel needs nothing undone. The copy is declared before the
    // dialog that is bound to it and so outlives it.
    std::string text = item.textValue;
    scriptel::CRuntimeDialog dialog(parentWidget());
    dialog.SetCaption(item.name);
    QFont normal = font();
    dialog.SetDialogFont(&normal);
    // The standard buttons are replaced with two that carry the captions found by initialise().
    dialog.SetStandardButtons(false);
    const scriptel::DialogRect editRect{7, 7, 200, 100};
    dialog.AddControlByClass("EDIT", "",
                             kChild | kVisible | kVScroll | kHScroll | kTabStop | scriptel::kStyleEditMultiLine
                                 | kAutoVScroll | kAutoHScroll | kWantReturn,
                             kClientEdge, &editRect, scriptel::RuntimeBinding::OfText(&text));
    const scriptel::DialogRect okRect{56, 106, 106, 120};
    const scriptel::DialogRect cancelRect{110, 106, 160, 120};
    dialog.AddControlByClass("BUTTON", m_okText, kChild | kVisible | kTabStop, 0, &okRect, {}, scriptel::kIdOk);
    dialog.AddControlByClass("BUTTON", m_cancelText, kChild | kVisible | kTabStop, 0, &cancelRect, {},
                             scriptel::kIdCancel);
    if (dialog.DoModal() != scriptel::kIdOk)
        return;
    // The grid may have changed while the dialog ran: find the item again.
    if (Item* target = findItem(id)) {
        target->textValue = text;
        applied(*target);
    }
}

void CPropertyGrid::runDateTimeDialog(Item& item)
{
    const int id = item.id;
    // An invalid or null value starts at now.
    QDateTime date = item.dateValue.isValid() ? item.dateValue : QDateTime::currentDateTime();
    // Each picker gets its own copy, since the two show the same type of value. After OK the date
    // is taken from the first and the time from the second.
    QDateTime time = date;
    scriptel::CRuntimeDialog dialog(parentWidget());
    dialog.SetCaption(item.name);
    QFont normal = font();
    dialog.SetDialogFont(&normal);
    dialog.SetStandardButtons(false);
    const scriptel::DialogRect dateLabel{7, 3, 60, 12};
    const scriptel::DialogRect timeLabel{67, 3, 120, 12};
    const scriptel::DialogRect datePicker{7, 13, 60, 26};
    const scriptel::DialogRect timePicker{67, 13, 120, 26};
    const scriptel::DialogRect okRect{7, 37, 60, 51};
    const scriptel::DialogRect cancelRect{67, 37, 120, 51};
    dialog.AddControlByClass("STATIC", m_dateText, kChild | kVisible, 0, &dateLabel);
    dialog.AddControlByClass("STATIC", m_timeText, kChild | kVisible, 0, &timeLabel);
    dialog.AddControlByClass("SysDateTimePick32", "", kChild | kVisible | kTabStop | kRightAlign, 0, &datePicker,
                             scriptel::RuntimeBinding::OfDateTime(&date));
    dialog.AddControlByClass("SysDateTimePick32", "",
                             kChild | kVisible | kTabStop | kRightAlign | scriptel::kStyleTimeFormat, 0, &timePicker,
                             scriptel::RuntimeBinding::OfDateTime(&time));
    dialog.AddControlByClass("BUTTON", m_okText, kChild | kVisible | kTabStop, 0, &okRect, {}, scriptel::kIdOk);
    dialog.AddControlByClass("BUTTON", m_cancelText, kChild | kVisible | kTabStop, 0, &cancelRect, {},
                             scriptel::kIdCancel);
    if (dialog.DoModal() != scriptel::kIdOk)
        return;
    if (Item* target = findItem(id)) {
        target->dateValue = QDateTime(date.date(), time.time());
        applied(*target);
    }
}

void CPropertyGrid::OnCalendarResult(const QDate& date)
{
    // The result goes to the item focused now; if that is no longer a date, it is dropped.
    Item* item = focused();
    if (!item || item->type != kDate)
        return;
    // The calendar gives a day only, so the time already stored is kept; without a valid one it
    // becomes midnight.
    item->dateValue = QDateTime(date, item->dateValue.isValid() ? item->dateValue.time() : QTime(0, 0));
    item->undefined = false;
    changed(*item);
    closeEditor();
    update();
}

void CPropertyGrid::OnEditorClosed(QWidget* editor)
{
    // A late report from an editor that has already been replaced must not close the new one.
    if (editor && m_editor == editor)
        closeEditor();
}

// The one place where the signal is emitted. A slot may change the grid, so callers do not touch
// the item after this.
void CPropertyGrid::changed(Item& item)
{
    emit itemChanged(item.id);
}

void CPropertyGrid::OnComboResult(int index)
{
    Item* item = focused();
    if (!item || (item->type != kChoice && item->type != kBool))
        return;
    // For a choice the line number is the option's index, as startEditing() adds the options in
    // the order of the list.
    if (item->type == kBool)
        item->boolValue = index == 0;
    else
        item->integerValue = index;
    item->undefined = false;
    changed(*item);
    closeEditor();
    update();
}

// text is null when there is no entry to take, as from NotifyGrid(). A text item then keeps its
// value, and itemChanged() is still emitted.
void CPropertyGrid::OnEditResult(const std::string* text)
{
    Item* item = focused();
    if (!item)
        return;
    switch (item->type) {
    case kText:
        if (text) {
            item->textValue = *text;
            item->undefined = false;
        }
        break;
    case kInteger:
        // Only a whole entry that is a number changes the value.
        if (text && !text->empty())
            platform::parseExchangeNumber(*text, item->integerValue);
        // An entry that is empty or not a number keeps the old value.
        item->undefined = false;
        break;
    case kReal:
        if (text && !text->empty())
            platform::parseExchangeNumber(*text, item->realValue);
        item->undefined = false;
        break;
    case kCustom:
        // The custom item holds the value itself, so all that remains is to pass on the news; an
        // open editor is left alone.
        changed(*item);
        return;
    default:
        return;
    }
    changed(*item);
    closeEditor();
    update();
}

bool CPropertyGrid::OnColourResult(uint32_t colour)
{
    // The popup may answer after the focus has moved; false tells the caller that the colour was
    // not taken.
    Item* item = focused();
    if (!item || item->type != kColour)
        return false;
    item->colourValue = colour;
    item->undefined = false;
    changed(*item);
    update();
    return true;
}

void ICustomItem::NotifyGrid()
{
    // The grid reports for its focused item, so this has to be called while the custom item has
    // the focus. An item not added to a grid does nothing.
    if (m_grid)
        m_grid->OnEditResult(nullptr);
}
