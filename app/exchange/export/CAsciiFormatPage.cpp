// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CAsciiFormatPage.h"

#include "platform/DataExchange.h"
#include "project/CProjectSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cstdio>
#include <filesystem>

namespace {

const char* const kReservedMessage =
    "Field 1 is reserved for the envelope/figure tag\nFields can only start at positon 2 or greater.";

// The format must take one string and two integers in that order, since nothing checks it against
// the arguments. A result of 128 characters or more is cut to fit the buffer and still terminated.
std::string Formatted(const char* format, const std::string& a, std::int32_t b, std::int32_t c)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, a.c_str(), static_cast<int>(b), static_cast<int>(c));
    return buffer;
}

} // namespace

// Builds the controls and wires them around three states: the text in the edits, the m_n members,
// and m_layout, which holds all fields. UpdateData moves values between edits and members,
// LoadField fills the members from m_layout, and StoreCurrentField and OnSelectColumns write them
// back to it. The ruler and sample are redrawn from m_layout, so a typed value shows there once it
// has been stored.
CAsciiFormatPage::CAsciiFormatPage()
{
    setTitle(QStringLiteral("Export"));
    setObjectName(QStringLiteral("176"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_fields = new QComboBox(this);
    m_fields->setObjectName(QStringLiteral("1010"));
    m_position = new QLineEdit(this);
    m_position->setObjectName(QStringLiteral("1011"));
    m_length = new QLineEdit(this);
    m_length->setObjectName(QStringLiteral("1012"));
    m_decimals = new QLineEdit(this);
    m_decimals->setObjectName(QStringLiteral("1118"));
    m_decimalsLabel = new QLabel(QStringLiteral("Decimals"), this);
    m_decimalsLabel->setObjectName(QStringLiteral("1360"));
    auto* select = new QPushButton(QStringLiteral("&Select"), this);
    select->setObjectName(QStringLiteral("1013"));
    form->addRow(QStringLiteral("Field Name"), m_fields);
    form->addRow(QStringLiteral("Position"), m_position);
    form->addRow(QStringLiteral("Length"), m_length);
    form->addRow(m_decimalsLabel, m_decimals);
    form->addRow(select);
    layout->addLayout(form);
    m_ruler = new QPlainTextEdit(this);
    m_ruler->setObjectName(QStringLiteral("1008"));
    m_ruler->setReadOnly(true);
    m_ruler->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier"), 10);
    courier.setStyleHint(QFont::Monospace);
    m_ruler->setFont(courier);
    layout->addWidget(m_ruler);
    // The file's first lines as the fields stand, column under column with
    // the ruler.
    m_sample = new QPlainTextEdit(this);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setReadOnly(true);
    m_sample->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_sample->setFont(courier);
    m_sample->setMaximumHeight(m_sample->fontMetrics().lineSpacing() * 3 + 12);
    m_sample->hide();
    layout->addWidget(m_sample);
    // The two scroll bars drive each other so that the sample stays under the ruler's columns.
    // This doesn't loop, because a scroll bar signals only when its value really changes.
    connect(m_ruler->horizontalScrollBar(), &QScrollBar::valueChanged, m_sample->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(m_sample->horizontalScrollBar(), &QScrollBar::valueChanged, m_ruler->horizontalScrollBar(),
            &QScrollBar::setValue);
    auto* print = new QPushButton(QStringLiteral("Print Format"), this);
    print->setObjectName(QStringLiteral("1377"));
    layout->addWidget(print);
    m_rotate = new QCheckBox(QStringLiteral("Rotate the output coordinates"), this);
    m_rotate->setObjectName(QStringLiteral("1575"));
    layout->addWidget(m_rotate);
    // Hidden until LoadField finds a field that takes decimals.
    m_decimals->hide();
    m_decimalsLabel->hide();

    // These four widgets report their loss of focus to eventFilter, which is how typed values and
    // the ruler selection get stored.
    for (QWidget* w : {static_cast<QWidget*>(m_decimals), static_cast<QWidget*>(m_length),
                       static_cast<QWidget*>(m_position), static_cast<QWidget*>(m_ruler)})
        w->installEventFilter(this);
    // The activated signal comes only from a choice by the user, so the setCurrentIndex in
    // UpdateData does not set off OnFieldChange.
    connect(m_fields, &QComboBox::activated, this, [this] { OnFieldChange(); });
    connect(select, &QPushButton::clicked, this, [this] { OnSelectColumns(); });
    connect(print, &QPushButton::clicked, this, [this] { OnPrintFormat(); });

    const std::filesystem::path project(theProjectSettings().m_strProjectFile);
    m_strDocumentTitle = project.filename().string();
}

// Leaving an edit stores the current field; the number passed on tells which edit was left: 0
// decimals, 1 length, 2 position. Focus lost while the page is hidden stores nothing. The event
// goes on to the base class in every case, so the widget still handles it itself.
bool CAsciiFormatPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && isVisible()) {
        if (watched == m_ruler)
            TrackRulerSelection();
        else if (watched == m_decimals)
            StoreCurrentField(0);
        else if (watched == m_length)
            StoreCurrentField(1);
        else if (watched == m_position)
            StoreCurrentField(2);
    }
    return QWizardPage::eventFilter(watched, event);
}

// Writes the number of each ten at its column: k = 3 puts '3' at index 29, which is column 30.
// From k = 10 on, two digits start at the tens column, with "00" standing for 100. The strict loop
// bound leaves room for the second digit, so the line keeps its length.
std::string CAsciiFormatPage::TensLine()
{
    std::string line(kRulerColumns, ' ');
    for (int k = 1; 10 * k < kRulerColumns; ++k) {
        const std::size_t at = static_cast<std::size_t>(10 * k - 1);
        if (k < 10)
            line[at] = static_cast<char>('0' + k);
        else {
            const std::string digits = k == 10 ? std::string("00") : std::to_string(k);
            line.replace(at, 2, digits);
        }
    }
    return line;
}

std::string CAsciiFormatPage::UnitsLine()
{
    std::string line;
    for (int i = 0; i < kRulerColumns / 10; ++i)
        line += "1234567890";
    return line;
}

// Draws how the fields occupy the columns: '-' is free, '*' belongs to one field, '?' to two or
// more. Fields at 3 with length 4 and at 6 with length 2 mark columns 3 to 5 and 7 with '*' and
// column 6 with '?'. A field with no start or width entry counts as 0 and leaves no mark.
std::string CAsciiFormatPage::MarksLine(const ColumnLayout& layout)
{
    std::string line(kRulerColumns, '-');
    for (std::size_t f = 0; f < layout.size(); ++f) {
        const std::int32_t position = f < layout.starts.size() ? layout.starts[f] : 0;
        // The end is computed in 64 bits so that a large start plus a large length cannot
        // overflow.
        const std::int32_t length = f < layout.widths.size() ? layout.widths[f] : 0;
        // Column 200 and beyond are never marked.
        for (std::int64_t column = position; column < std::int64_t{position} + length && column < kRulerColumns;
             ++column) {
            if (column < 1)
                continue;
            char& mark = line[static_cast<std::size_t>(column - 1)];
            mark = mark == '-' ? '*' : '?';
        }
    }
    return line;
}

// Decides by the first four characters, case included, whether the field has no decimals to edit.
// Each prefix must be exactly four characters long, or the comparison could never match.
bool CAsciiFormatPage::IsTextOrIntegerField(const std::string& name)
{
    static const char* prefixes[] = {"Name", "IX (", "IY (", "IZ (", "Numb", "Enve", "Clas"};
    for (const char* prefix : prefixes)
        if (name.compare(0, 4, prefix) == 0)
            return true;
    return false;
}

// With save false, copies the members to the controls; with save true, reads the controls back and
// returns false after telling the user when a value is refused. The field index and the rotation
// are taken over only when all the edits were accepted.
bool CAsciiFormatPage::UpdateData(bool save)
{
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_decimals), m_nDecimals, 0, 10);
    exchange.bind(platform::editControl(m_length), m_nLength, 0, ColumnLayout::kMostWidth);
    // Position starts at 1 here, which is why initializePage and LoadField raise a lower start
    // before it reaches the edit.
    exchange.bind(platform::editControl(m_position), m_nPosition, 1, ColumnLayout::kLastStart);
    if (!save) {
        exchange.toControls();
        if (m_nField >= 0 && m_nField < m_fields->count())
            m_fields->setCurrentIndex(m_nField);
        m_rotate->setChecked(m_bRotate != 0);
        return true;
    }
    // The warning below takes the focus from the edit, and that would come back here through
    // eventFilter and StoreCurrentField. The flag ends such a nested call before a second message
    // appears.
    if (m_inUpdate)
        return false;
    m_inUpdate = true;
    std::string message;
    const bool ok = exchange.fromControls(message);
    if (ok) {
        m_nField = m_fields->currentIndex();
        m_bRotate = m_rotate->isChecked() ? 1 : 0;
    } else {
        QMessageBox::warning(this, QStringLiteral("Export"), QString::fromStdString(message));
    }
    m_inUpdate = false;
    return ok;
}

// Replacing the text drops the selection in the ruler; OnSelectColumns therefore works from
// m_nSelStart and m_nSelEnd, not from the widget.
void CAsciiFormatPage::BuildRuler()
{
    const std::string text = TensLine() + "\n" + UnitsLine() + "\n" + MarksLine(m_layout);
    m_ruler->setPlainText(QString::fromStdString(text));
    ShowSample();
}

// The sample lines come from a callback that is given the current layout; when none is set, the
// box stays hidden.
void CAsciiFormatPage::ShowSample()
{
    m_sample->setVisible(static_cast<bool>(m_sampleLines));
    if (!m_sampleLines)
        return;
    QStringList lines;
    for (const std::string& line : m_sampleLines(m_layout))
        lines << QString::fromStdString(line);
    m_sample->setPlainText(lines.join(QLatin1Char('\n')));
}

void CAsciiFormatPage::ShowReservedMessage()
{
    // Keeps the focus loss caused by the message box from storing the edits in the meantime.
    m_inUpdate = true;
    QMessageBox::information(this, QStringLiteral("Export"), QString::fromLatin1(kReservedMessage));
    m_inUpdate = false;
}

// Fills only the members; the caller shows them with UpdateData(false). An index outside the
// layout changes nothing. For a text or integer field the decimals edit is hidden and m_nDecimals
// keeps its earlier value.
void CAsciiFormatPage::LoadField(int index)
{
    const auto i = static_cast<std::size_t>(index);
    if (index < 0 || i >= m_layout.size())
        return;
    // Comes before the indexing because starts and widths may be shorter than the layout's size,
    // as MarksLine and ListingFields also allow for.
    m_layout.Resize(m_layout.size());
    m_nPosition = std::max<std::int32_t>(m_layout.starts[i], 1);
    m_nLength = m_layout.widths[i];
    const bool noDecimals = IsTextOrIntegerField(m_layout.names[i]);
    if (!noDecimals)
        m_nDecimals = m_layout.decimals[i];
    m_decimals->setVisible(!noDecimals);
    m_decimalsLabel->setVisible(!noDecimals);
}

void CAsciiFormatPage::initializePage()
{
    m_layout.Resize(m_layout.size());
    {
        QSignalBlocker block(m_fields);
        m_fields->clear();
        for (const std::string& name : m_layout.names)
            m_fields->addItem(QString::fromStdString(name));
    }
    // Corrects the starts before the ruler is drawn. With the first column reserved, a start of 0
    // becomes 1 and then 2. Widths stay, so a field at 1 with length 5 moves to columns 2 to 6 and
    // may now overlap the next one, which the ruler shows as '?'.
    for (std::int32_t& position : m_layout.starts) {
        if (position < 1)
            position = 1;
        if (m_bReserveFirstColumn && position == 1)
            position = 2;
    }
    m_nField = m_layout.size() > 0 ? 0 : -1;
    if (m_nField == 0) {
        m_nPosition = m_layout.starts[0];
        m_nLength = m_layout.widths[0];
        m_nDecimals = m_layout.decimals[0];
    }
    BuildRuler();
    m_rotate->setVisible(m_bRotationOffered != 0);
    // Must precede OnFieldChange, which begins by reading the controls: they have to hold the
    // first field's values by then.
    UpdateData(false);
    OnFieldChange();
}

// The first UpdateData fetches the newly chosen index, along with edits that still show the
// previous field; LoadField then replaces those values before they are shown again. The previous
// field was stored when its edit lost the focus.
void CAsciiFormatPage::OnFieldChange()
{
    if (!UpdateData(true))
        return;
    LoadField(m_nField);
    UpdateData(false);
}

// Stores all three values whichever edit was left. The focus leaves an edit before another field
// can be picked in the list, so the index read here is still that of the field that was typed.
void CAsciiFormatPage::StoreCurrentField(int edit)
{
    if (m_inUpdate)
        return;
    if (!UpdateData(true))
        return;
    // Column 1 is refused before anything reaches m_layout, so the field keeps its stored start.
    if (edit == 2 && m_bReserveFirstColumn && m_nPosition == 1) {
        ShowReservedMessage();
        return;
    }
    const auto i = static_cast<std::size_t>(m_nField);
    if (m_nField < 0 || i >= m_layout.size())
        return;
    m_layout.Resize(m_layout.size());
    m_layout.starts[i] = m_nPosition;
    m_layout.widths[i] = m_nLength;
    m_layout.decimals[i] = m_nDecimals;
    // Decimals do not move any column, so the ruler stands and only the sample is redrawn.
    if (edit != 0)
        BuildRuler();
    else
        ShowSample();
    UpdateData(false);
}

// Remembers the selection as offsets within its own line, so any of the three ruler lines can be
// used. Columns 3 to 6 give start 2 and end 6. When the selection spans lines, each end is
// measured in the line it lies in.
void CAsciiFormatPage::TrackRulerSelection()
{
    const QTextCursor cursor = m_ruler->textCursor();
    QTextDocument* document = m_ruler->document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    m_nSelStart = start - document->findBlock(start).position();
    m_nSelEnd = end - document->findBlock(end).position();
}

// Gives the current field the columns last selected in the ruler. The end offset is exclusive and
// positions count from 1: start 2 and end 6 become position 3 and length 4. The decimals are
// stored as the edit holds them.
void CAsciiFormatPage::OnSelectColumns()
{
    if (!UpdateData(true))
        return;
    if (m_bReserveFirstColumn && m_nSelStart == 0) {
        ShowReservedMessage();
        return;
    }
    // Nothing remembered yet, or an empty selection.
    if (m_nSelStart < 0 || m_nSelStart >= m_nSelEnd)
        return;
    m_nLength = m_nSelEnd - m_nSelStart;
    m_nPosition = m_nSelStart + 1;
    const auto i = static_cast<std::size_t>(m_nField);
    if (m_nField >= 0 && i < m_layout.size()) {
        m_layout.Resize(m_layout.size());
        m_layout.starts[i] = m_nPosition;
        m_layout.widths[i] = m_nLength;
        m_layout.decimals[i] = m_nDecimals;
    }
    BuildRuler();
    m_fields->setFocus();
    UpdateData(false);
}

std::vector<std::string> CAsciiFormatPage::ListingHeading(const std::string& documentTitle,
                                                          const std::string& time) const
{
    std::vector<std::string> lines;
    lines.push_back(documentTitle);
    lines.push_back("    " + m_strTitle + "   " + time);
    lines.emplace_back();
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "  %-32.32s %s %s", "Variable", "Position", "  Length");
    lines.emplace_back(buffer);
    // The rule is as wide as a row: 2 blanks, 32 for the name, and twice a blank with 8
    // characters, 52 in all. ListingFields uses the same widths, so both must change together.
    lines.emplace_back(52, '=');
    return lines;
}

// Names are padded or cut to 32 characters to hold the columns. The rows come from m_layout, so
// they show stored values only.
std::vector<std::string> CAsciiFormatPage::ListingFields() const
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < m_layout.size(); ++i)
        lines.push_back(Formatted("  %-32.32s %8d %8d", m_layout.names[i],
                                  i < m_layout.starts.size() ? m_layout.starts[i] : 0,
                                  i < m_layout.widths.size() ? m_layout.widths[i] : 0));
    return lines;
}

// Prints the heading and one row per field, starting a new page when the next line would not fit.
// Returns false when the printer cannot be started, a page cannot be added or the job cannot be
// ended.
bool CAsciiFormatPage::PrintFormat(QPrinter& printer)
{
    printer.setDocName(QStringLiteral("Quarra"));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QFont courier(QStringLiteral("Courier"), 10);
    courier.setStyleHint(QFont::Monospace);
    painter.setFont(courier);
    const QFontMetrics metrics = painter.fontMetrics();
    const int spacing = metrics.height() + metrics.leading();
    const int height = painter.viewport().height();
    const std::string time = QDateTime::currentDateTime().toString(QStringLiteral("HH'h'mm - dd/MM/yyyy")).toStdString();
    std::vector<std::string> lines = ListingHeading(m_strDocumentTitle, time);
    for (std::string& line : ListingFields())
        lines.push_back(std::move(line));
    int row = 0;
    for (const std::string& line : lines) {
        // With a spacing of 20 and a height of 100, five lines fit and the sixth starts a page.
        // The test on row puts at least one line on each page; without it, a page lower than one
        // line would leave the first sheet blank.
        if ((row + 1) * spacing > height && row > 0) {
            // The heading is not repeated on the following pages.
            if (!printer.newPage()) {
                painter.end();
                return false;
            }
            row = 0;
        }
        ++row;
        // drawText takes the baseline, so the descent is subtracted to keep the line's lower parts
        // within its row.
        painter.drawText(0, row * spacing - metrics.descent(), QString::fromStdString(line));
    }
    return painter.end();
}

// Edits that are refused stop the printing before the dialog opens, and cancelling the dialog
// prints nothing.
void CAsciiFormatPage::OnPrintFormat()
{
    if (!UpdateData(true))
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!PrintFormat(printer))
        QMessageBox::warning(this, QStringLiteral("Print Format"),
                             QStringLiteral("The printer could not start the format listing."));
}

// Returning false keeps the wizard on this page.
bool CAsciiFormatPage::validatePage()
{
    if (!UpdateData(true))
        return false;
    // Enter finishes the wizard with the focus still in an edit: what was
    // typed there is stored as leaving the edit would store it.
    if (m_bReserveFirstColumn && m_nPosition == 1 && m_nField >= 0) {
        ShowReservedMessage();
        return false;
    }
    // Called with 0, StoreCurrentField skips its own test of the reserved column, which is why
    // that test is made above. An empty layout passes both steps with nothing stored.
    StoreCurrentField(0);
    return true;
}

// Runs when the user goes back. The edits are read into the members but not into m_layout, and a
// refused value brings its warning without stopping the step back.
void CAsciiFormatPage::cleanupPage()
{
    UpdateData(true);
}
