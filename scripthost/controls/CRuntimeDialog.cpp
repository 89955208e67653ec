// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/CRuntimeDialog.h"

#include <QApplication>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>

namespace scriptel {

namespace {

// Ids handed out for controls added with id 0, across all dialogs.
std::atomic<int32_t> g_nextId{1024};

QString qText(const std::string& text)
{
    return QString::fromStdString(text);
}

// The button type sits in the low four bits of the style: 0x50010009 gives 9, a radio button. A
// button that is neither this nor a check box is created as a push button.
bool isRadio(const CRuntimeDialogItem& item)
{
    return item.kind == CRuntimeDialogItem::KindButton && (item.style & 0xF) == 9;
}

bool isCheckBox(const CRuntimeDialogItem& item)
{
    return item.kind == CRuntimeDialogItem::KindButton && (item.style & 0xF) == 3;
}

} // namespace

// The dialog is described first and created later: the Add calls only record items, Build turns
// them into widgets and loads the bound variables, and accept writes the variables back. The
// parent is remembered because Build may take its font and DoModal centres over it.
CRuntimeDialog::CRuntimeDialog(QWidget* parent) : QDialog(parent), m_parentWindow(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

CRuntimeDialog::~CRuntimeDialog()
{
    // Controls the caller lent stay the caller's.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        QWidget* lent = (*it)->binding.control();
        // Qt deletes the children along with their parent, so a lent widget has to be detached
        // before the base destructor runs. One that has moved to another parent meanwhile is left
        // alone.
        if (lent && lent->parent() == this) {
            lent->hide();
            lent->setParent(nullptr);
        }
    }
}

// Null drops the font set earlier, and Build then falls back to the parent's. It has to be called
// before Build, which reads the font once.
void CRuntimeDialog::SetDialogFont(const QFont* font)
{
    if (font)
        m_font = *font;
    else
        m_font.reset();
}

// Returns the id under which Control finds the widget, which matters when id is 0 and one is
// handed out. Without a rectangle the control reaches to 270 dialog units, against 120 for one
// added by kind.
int32_t CRuntimeDialog::AddControlByClass(const std::string& className, const std::string& caption, uint32_t style,
                                          uint32_t exStyle, const DialogRect* rect, RuntimeBinding binding, int32_t id)
{
    return add(className, CRuntimeDialogItem::KindOfClass(className), caption, style, exStyle, rect, binding, id, false,
               270);
}

int32_t CRuntimeDialog::AddControlByKind(int kind, const std::string& caption, uint32_t style, uint32_t exStyle,
                                         const DialogRect* rect, RuntimeBinding binding, int32_t id)
{
    return add(CRuntimeDialogItem::ClassOfKind(kind), kind, caption, style, exStyle, rect, binding, id, false, 120);
}

int32_t CRuntimeDialog::AddTemplateControl(const std::string& className, const std::string& caption, uint32_t style,
                                           uint32_t exStyle, const DialogRect* rect, int32_t id)
{
    ++m_templateCount;
    return add(className, CRuntimeDialogItem::KindOfClass(className), caption, style, exStyle, rect, {}, id, true,
               270);
}

// All Add calls end here. Only a record is stored, so this has to happen before Build, which makes
// widgets for the items it finds and runs just once.
int32_t CRuntimeDialog::add(const std::string& className, int kind, const std::string& caption, uint32_t style,
                            uint32_t exStyle, const DialogRect* rect, RuntimeBinding binding, int32_t id,
                            bool inTemplate, int defaultRight)
{
    const DialogRect r = rect ? *rect : DialogRect{10, m_nextY, defaultRight, m_nextY + 12};
    // Moves on even when the caller gave a rectangle, so a later control without one still starts
    // 12 units further down for each control added.
    m_nextY += 12;

    // The extent covers the rectangle with a margin of 5.
    const int oldX = m_x;
    // The old origin is kept because the old right and bottom edges are computed from it after m_x
    // and m_y have moved. With m_x 20 and m_cx 100 the right edge is 120: a rectangle from 10 to
    // 60 gives m_x 10 and m_cx 110, while one from 20 to 130 gives m_cx 115, margin included.
    const int oldY = m_y;
    m_x = std::min(m_x, r.left);
    m_y = std::min(m_y, r.top);
    m_cx = (oldX + m_cx < r.right ? r.right + 5 : oldX + m_cx) - m_x;
    m_cy = (oldY + m_cy < r.bottom ? r.bottom + 5 : oldY + m_cy) - m_y;

    auto item = std::make_unique<CRuntimeDialogItem>();
    item->className = className;
    item->kind = kind;
    item->style = style;
    item->exStyle = exStyle;
    item->rect = r;
    item->caption = caption;
    item->binding = binding;
    item->inTemplate = inTemplate;
    // The counter is shared and atomic, so generated ids do not repeat between dialogs. Ids given
    // by the caller are not compared with those in use.
    item->id = id != 0 ? id : g_nextId.fetch_add(1);
    const int32_t result = item->id;
    m_items.push_back(std::move(item));
    return result;
}

// If an id was used twice, the item added first is found.
QWidget* CRuntimeDialog::Control(int32_t id) const
{
    for (const auto& item : m_items)
        if (item->id == id)
            return item->widget;
    return nullptr;
}

// A horizontal unit is a quarter of the average character width, a vertical one an eighth of the
// font height. With a font 8 wide and 16 high, the rectangle 10, 10, 60, 24 starts at pixel 20, 20
// and measures 100 by 28. The corners of a QRect are inclusive, hence the - 1. The result depends
// on the dialog's font, which must be set before.
QRect CRuntimeDialog::MapDialogRect(const DialogRect& rect) const
{
    const QFontMetrics metrics(font());
    const int across = std::max(1, metrics.averageCharWidth());
    const int down = std::max(1, metrics.height());
    const auto x = [&](int units) { return units * across / 4; };
    const auto y = [&](int units) { return units * down / 8; };
    return QRect(QPoint(x(rect.left), y(rect.top)), QPoint(x(rect.right) - 1, y(rect.bottom) - 1));
}

// New widgets get the dialog as parent and are freed with it. A lent control is used as it is,
// whatever its kind, style and caption say.
QWidget* CRuntimeDialog::createControl(CRuntimeDialogItem& item)
{
    if (QWidget* lent = item.binding.control()) {
        // The caller's object is the live control.
        lent->setParent(this);
        return lent;
    }
    const QString caption = qText(item.caption);
    switch (item.kind) {
    case CRuntimeDialogItem::KindButton:
        if (isCheckBox(item))
            return new QCheckBox(caption, this);
        if (isRadio(item))
            return new QRadioButton(caption, this);
        return new QPushButton(caption, this);
    case CRuntimeDialogItem::KindEdit:
        if (item.style & kStyleEditMultiLine) {
            auto* edit = new QPlainTextEdit(caption, this);
            edit->setReadOnly(item.style & kStyleEditReadOnly);
            return edit;
        } else {
            auto* edit = new QLineEdit(caption, this);
            edit->setReadOnly(item.style & kStyleEditReadOnly);
            if (item.style & kStyleEditPassword)
                edit->setEchoMode(QLineEdit::Password);
            return edit;
        }
    case CRuntimeDialogItem::KindListBox:
    case CRuntimeDialogItem::KindListView: return new QListWidget(this);
    case CRuntimeDialogItem::KindScrollBar:
        return new QScrollBar(item.style & kStyleScrollVertical ? Qt::Vertical : Qt::Horizontal, this);
    case CRuntimeDialogItem::KindComboBox:
    case CRuntimeDialogItem::KindComboBoxEx: return new QComboBox(this);
    case CRuntimeDialogItem::KindUpDown: return new QSpinBox(this);
    case CRuntimeDialogItem::KindProgress: return new QProgressBar(this);
    case CRuntimeDialogItem::KindTrackBar:
        return new QSlider(item.style & kStyleScrollVertical ? Qt::Vertical : Qt::Horizontal, this);
    case CRuntimeDialogItem::KindHotKey: return new QKeySequenceEdit(this);
    case CRuntimeDialogItem::KindTreeView: return new QTreeWidget(this);
    case CRuntimeDialogItem::KindTab: return new QTabWidget(this);
    case CRuntimeDialogItem::KindRichEdit: return new QTextEdit(caption, this);
    case CRuntimeDialogItem::KindDateTimePick:
        // The whole mask is compared, so a style that has only some of its bits still gives a date
        // control.
        if ((item.style & kStyleTimeFormat) == kStyleTimeFormat)
            return new QTimeEdit(this);
        return new QDateEdit(this);
    case CRuntimeDialogItem::KindMonthCalendar: return new QCalendarWidget(this);
    case CRuntimeDialogItem::KindIpAddress: {
        auto* edit = new QLineEdit(caption, this);
        // Each 0 allows a digit without requiring it, and blanks are shown as underscores.
        edit->setInputMask(QStringLiteral("000.000.000.000;_"));
        return edit;
    }
    default:
        // Statics, animations and classes we do not know show their caption.
        return new QLabel(caption, this);
    }
}

// Collects the radio buttons from the given one up to the next item that is no radio button or
// starts a group of its own. For radios A, B, C, a label and D, starting at A gives A, B, C. The
// given item itself is not tested for the group style.
std::vector<CRuntimeDialogItem*> CRuntimeDialog::radioGroup(const CRuntimeDialogItem& first) const
{
    std::vector<CRuntimeDialogItem*> group;
    bool inGroup = false;
    for (const auto& item : m_items) {
        if (item.get() == &first) {
            inGroup = true;
        } else if (inGroup && (!isRadio(*item) || (item->style & kStyleGroup))) {
            break;
        }
        if (inGroup)
            group.push_back(item.get());
    }
    return group;
}

void CRuntimeDialog::Build()
{
    if (m_built)
        return;
    m_built = true;
    // Added as ordinary items before the loop below, so they get widgets like the rest and enlarge
    // the extent that sets the dialog's size. With m_nextY at 24 they span 30 to 44.
    if (m_standardButtons) {
        const int y = m_nextY + 6;
        m_nextY = y;
        const uint32_t style = 0x50010000; // WS_CHILD | WS_VISIBLE | WS_TABSTOP
        const DialogRect ok{10, y, 60, y + 14};
        const DialogRect cancel{65, y, 115, y + 14};
        AddControlByKind(CRuntimeDialogItem::KindButton, "OK", style, 0, &ok, {}, kIdOk);
        AddControlByKind(CRuntimeDialogItem::KindButton, "Cancel", style, 0, &cancel, {}, kIdCancel);
    }
    // Has to come before the loop, because MapDialogRect measures this font and each control
    // receives it.
    if (m_font)
        setFont(*m_font);
    else if (m_parentWindow)
        setFont(m_parentWindow->font());
    setWindowTitle(qText(m_caption));

    QButtonGroup* radios = nullptr;
    for (const auto& holder : m_items) {
        CRuntimeDialogItem& item = *holder;
        QWidget* widget = createControl(item);
        item.widget = widget;
        widget->setObjectName(QStringLiteral("control%1").arg(item.id));
        widget->setFont(font());
        widget->setEnabled(!(item.style & kStyleDisabled));
        widget->setGeometry(MapDialogRect(item.rect));
        // A QButtonGroup is exclusive, so each run of radio buttons gets its own. Any other item
        // ends the run, and so does a lent control, whose real class is unknown here and would
        // make the cast below invalid.
        if (isRadio(item) && !item.binding.control()) {
            if (!radios || (item.style & kStyleGroup))
                radios = new QButtonGroup(this);
            radios->addButton(static_cast<QAbstractButton*>(widget));
        } else {
            radios = nullptr;
        }
        if (auto* push = qobject_cast<QPushButton*>(widget)) {
            const int32_t id = item.id;
            if (id == kIdOk)
                push->setDefault(true);
            // Only OK and Cancel end the dialog; any other push button reports its id and leaves
            // it open. The id is captured by value, as the handler runs long after this loop.
            connect(push, &QPushButton::clicked, this, [this, id] {
                if (id == kIdOk)
                    accept();
                else if (id == kIdCancel)
                    reject();
                else
                    emit commandSent(id);
            });
        }
        // Setting a new parent hides a widget, so lent controls in particular need this.
        widget->show();
    }
    const QRect extent = MapDialogRect(DialogRect{m_x, m_y, m_x + m_cx, m_y + m_cy});
    setFixedSize(extent.size());
    // Loading waits until all widgets exist, because a radio item reaches the buttons that follow
    // it in its group.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        exchange(**it, false);
}

// Copies from the widget to the bound variable when save is true, and the other way otherwise. The
// item's exchange type selects the variable; where that pointer is null, nothing is copied.
void CRuntimeDialog::exchange(CRuntimeDialogItem& item, bool save)
{
    const RuntimeBinding& b = item.binding;
    if (!b.bound() || !item.widget)
        return;
    QWidget* w = item.widget;
    switch (item.exchange()) {
    case CRuntimeDialogItem::Exchange::Text: {
        std::string* text = b.text();
        if (!text)
            return;
        // The setters return void, so the assignment is cast to void to give both branches of the
        // conditional the same type.
        if (auto* line = qobject_cast<QLineEdit*>(w))
            save ? void(*text = line->text().toStdString()) : line->setText(qText(*text));
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            save ? void(*text = plain->toPlainText().toStdString()) : plain->setPlainText(qText(*text));
        else if (auto* label = qobject_cast<QLabel*>(w))
            save ? void(*text = label->text().toStdString()) : label->setText(qText(*text));
        return;
    }
    case CRuntimeDialogItem::Exchange::CheckState:
        if (auto* check = qobject_cast<QCheckBox*>(w); check && b.integer()) {
            // The number is Qt's own check state: 0 unchecked, 1 partially checked, 2 checked. On
            // loading, 5 becomes 2 and -1 becomes 0.
            if (save)
                *b.integer() = static_cast<int32_t>(check->checkState());
            else
                check->setCheckState(static_cast<Qt::CheckState>(std::clamp(*b.integer(), 0, 2)));
        }
        return;
    case CRuntimeDialogItem::Exchange::RadioIndex:
        if (b.integer()) {
            // The index of the checked button of the group, -1 for none.
            const std::vector<CRuntimeDialogItem*> group = radioGroup(item);
            // Written first and then replaced by the index of the checked button, so with the
            // third of the group checked the variable ends as 2.
            if (save)
                *b.integer() = -1;
            for (size_t i = 0; i < group.size(); ++i) {
                auto* radio = qobject_cast<QRadioButton*>(group[i]->widget);
                if (radio && save && radio->isChecked())
                    *b.integer() = static_cast<int32_t>(i);
                else if (radio && !save)
                    radio->setChecked(static_cast<int32_t>(i) == *b.integer());
            }
        }
        return;
    case CRuntimeDialogItem::Exchange::Position:
        // Covers sliders and scroll bars alike. setValue limits the number to the widget's range:
        // with Qt's default of 0 to 99, a bound 150 is shown as 99 and saved as 99.
        if (auto* slider = qobject_cast<QAbstractSlider*>(w); slider && b.integer())
            save ? void(*b.integer() = slider->value()) : slider->setValue(*b.integer());
        return;
    case CRuntimeDialogItem::Exchange::DateTime: {
        QDateTime* when = b.dateTime();
        if (!when)
            return;
        // A date control keeps the bound time of day; a time control keeps
        // the bound date.
        if (auto* edit = qobject_cast<QDateTimeEdit*>(w)) {
            // QTimeEdit and QDateEdit both derive from QDateTimeEdit, so loading treats them
            // alike; only saving has to tell which half to replace.
            if (!save)
                edit->setDateTime(*when);
            else if (qobject_cast<QTimeEdit*>(w))
                when->setTime(edit->time());
            else
                when->setDate(edit->date());
        } else if (auto* calendar = qobject_cast<QCalendarWidget*>(w)) {
            save ? when->setDate(calendar->selectedDate()) : calendar->setSelectedDate(when->date());
        }
        return;
    }
    // The binding is the widget itself, so there is no value to copy.
    case CRuntimeDialogItem::Exchange::Control: return;
    }
}

void CRuntimeDialog::accept()
{
    // Goes from the last item to the first, so if two are bound to the same variable, the value of
    // the one added first remains. reject does not come through here, and Cancel leaves the
    // variables untouched.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        exchange(**it, true);
    done(kIdOk);
}

// Blocks until the dialog ends. Since Build works only once, a second call shows the controls as
// they were left and does not load the variables again.
int CRuntimeDialog::DoModal()
{
    Build();
    if (m_parentWindow) {
        const QRect over = m_parentWindow->window()->frameGeometry();
        // Relies on the fixed size set by Build. Over a centre of 500, 400 a dialog of 300 by 200
        // goes to 350, 300.
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
    const int result = exec();
    // Escape and the close button end with Qt's rejected code, which is turned into kIdCancel here
    // like any other result but OK.
    return result == kIdOk ? kIdOk : kIdCancel;
}

} // namespace scriptel
