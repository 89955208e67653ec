// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/CFileFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

// Lets the user place each field of a fixed-column text file by start and length, in a layout that
// the wizard sheet holds. One field is edited at a time: ShowField copies its start and length
// into the two spin boxes, and StoreField writes the boxes back to the field last shown. A
// selection in the preview is remembered as columns and, on Select, goes through the same boxes
// into the layout. Going forward from the page passes through FileFormatRefusal; going back only
// stores.
CFileLoadPropertySheet::CFileLoadPropertySheet(const QString& caption, QWidget* parent) : QWizard(parent)
{
    setWindowTitle(caption);
    setWizardStyle(QWizard::ClassicStyle);
}

// Goes by the order of the layout, not of the list, so the first failing field of the layout is
// the one named. Names must match the list exactly, and any other field may stay at length 0. A
// field past the end of the widths counts as length 0.
std::string FileFormatRefusal(const ColumnLayout& layout)
{
    static const char* required[] = {"IX (Column)",  "IY (Row)",     "IZ (Bench)", "X Coordinate",
                                     "Y Coordinate", "Z Coordinate", "Elevation"};
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const std::int32_t length = i < layout.widths.size() ? layout.widths[i] : 0;
        if (length == 0 && std::find(std::begin(required), std::end(required), layout.names[i]) != std::end(required))
            return layout.names[i] + " must have length > 0";
    }
    return {};
}

CFileFormat::CFileFormat(CFileLoadPropertySheet* sheet, const QString& preview, bool showRotate, int columnSet)
    : m_sheet(sheet), m_columnSet(columnSet)
{
    setTitle(QStringLiteral("File Format"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_fields = new QComboBox(this);
    m_fields->setObjectName(QStringLiteral("1010"));
    m_position = new QSpinBox(this);
    m_position->setObjectName(QStringLiteral("1011"));
    // Starts count from 1; 0 is what ShowField puts here for a field without a start.
    m_position->setRange(0, 512);
    m_length = new QSpinBox(this);
    m_length->setObjectName(QStringLiteral("1012"));
    m_length->setRange(0, 511);
    auto* select = new QPushButton(QStringLiteral("&Select"), this);
    select->setObjectName(QStringLiteral("1013"));
    form->addRow(QStringLiteral("Field Name"), m_fields);
    form->addRow(QStringLiteral("Position"), m_position);
    form->addRow(QStringLiteral("Length"), m_length);
    form->addRow(select);
    layout->addLayout(form);
    m_preview = new QPlainTextEdit(this);
    m_preview->setObjectName(QStringLiteral("1008"));
    m_preview->setReadOnly(true);
    m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier"), 10);
    courier.setStyleHint(QFont::Monospace);
    m_preview->setFont(courier);
    QString text = preview;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_preview->setPlainText(text);
    layout->addWidget(m_preview);
    m_rotate = new QCheckBox(QStringLiteral("Rotate the input coordinates"), this);
    m_rotate->setObjectName(QStringLiteral("1575"));
    m_rotate->setVisible(showRotate);
    layout->addWidget(m_rotate);

    connect(m_fields, &QComboBox::currentIndexChanged, this, [this](int index) { ShowField(index); });
    // setValue does not send editingFinished, and that matters: ShowField sets m_field first and
    // then fills the boxes one after the other, so a slot on valueChanged would store the old
    // field's length under the new field.
    connect(m_position, &QSpinBox::editingFinished, this, [this] { StoreField(); });
    connect(m_length, &QSpinBox::editingFinished, this, [this] { StoreField(); });
    connect(m_preview, &QPlainTextEdit::selectionChanged, this, [this] { RememberSelection(); });
    connect(select, &QPushButton::clicked, this, [this] { OnSelect(); });
}

void CFileFormat::initializePage()
{
    const ColumnLayout& columns = Columns();
    // Clearing and refilling would send index changes into ShowField while the list is half built;
    // the direct call below shows the first field instead.
    QSignalBlocker block(m_fields);
    m_fields->clear();
    for (const std::string& name : columns.names)
        m_fields->addItem(QString::fromStdString(name));
    m_field = -1;
    if (m_fields->count() > 0) {
        m_fields->setCurrentIndex(0);
        ShowField(0);
    }
}

void CFileFormat::ShowField(int index)
{
    m_field = index;
    const ColumnLayout& columns = Columns();
    const auto i = static_cast<std::size_t>(index);
    if (index < 0 || i >= columns.size())
        return;
    m_position->setValue(i < columns.starts.size() ? columns.starts[i] : 0);
    m_length->setValue(i < columns.widths.size() ? columns.widths[i] : 0);
}

void CFileFormat::StoreField()
{
    ColumnLayout& columns = Columns();
    const auto i = static_cast<std::size_t>(m_field);
    if (m_field < 0 || i >= columns.size())
        return;
    // The starts and widths can be shorter than the names, as ShowField allows for, so the layout
    // is resized before they are indexed.
    columns.Resize(columns.size());
    columns.starts[i] = m_position->value();
    columns.widths[i] = m_length->value();
}

void CFileFormat::RememberSelection()
{
    QTextCursor cursor = m_preview->textCursor();
    // An emptied selection leaves the last one remembered.
    if (!cursor.hasSelection())
        return;
    // Columns count from the start of each end's own line, in the file's
    // characters: one a character shown, where Qt counts two for a
    // character beyond its 16 bits.
    QTextDocument* document = m_preview->document();
    const auto column = [document](int at) {
        const QTextBlock block = document->findBlock(at);
        const QString before = block.text().left(at - block.position());
        return static_cast<int>(before.size() -
                                std::count_if(before.begin(), before.end(), [](QChar c) { return c.isLowSurrogate(); }));
    };
    m_selectionStart = column(cursor.selectionStart());
    m_selectionEnd = column(cursor.selectionEnd());
}

void CFileFormat::OnSelect()
{
    // The fifth to ninth characters of a line are remembered as 4 and 9, which gives length 5 and
    // position 5. A selection over two lines may end at a column before its start, say 10 and 3,
    // and then changes nothing.
    if (m_selectionStart < m_selectionEnd) {
        m_length->setValue(m_selectionEnd - m_selectionStart);
        m_position->setValue(m_selectionStart + 1);
        StoreField();
    }
    m_fields->setFocus();
}

bool CFileFormat::Rotate() const
{
    return m_rotate->isChecked();
}

bool CFileFormat::validatePage()
{
    // A box still being edited may not have sent editingFinished yet, so the check would otherwise
    // see its old value.
    StoreField();
    const std::string refusal = FileFormatRefusal(Columns());
    if (!refusal.empty()) {
        QMessageBox::warning(this, QStringLiteral("File Format"), QString::fromStdString(refusal));
        return false;
    }
    return true;
}

// Replaces the base class's reset of the page's registered fields, so going back keeps what was
// entered.
void CFileFormat::cleanupPage()
{
    StoreField();
}
