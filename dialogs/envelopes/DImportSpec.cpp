// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/envelopes/DImportSpec.h"

#include "dialogs/DialtrixResources.h"
#include "dialogs/ValidationMessage.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoDigEnvelopeLines.h"

#include "platform/DataExchange.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <cmath>

// Lets the user say in which columns of a sample text the items of each record kind lie, with a
// thickness choice beside it where one is wanted. The dialog edits its own copy of the kinds:
// choosing a kind or an item fills the three fields, and leaving a field or pressing Select writes
// them back through storeItem. OK stores the item on show once more, then checks the thickness.
// AnalyseDataset runs the dialog and hands the results to its caller only after acceptance.
DImportSpec::DImportSpec(const std::string& sample, const std::string& title,
                         std::vector<dialtrix::DigRecordKind> kinds, bool decimalsAllowed,
                         const std::int32_t* thicknessMode, const double* thickness, QWidget* parent)
    : QDialog(parent), m_kinds(std::move(kinds)), m_decimalsAllowed(decimalsAllowed),
      m_hasThickness(thicknessMode && thickness)
{
    setObjectName(QStringLiteral("131"));
    setWindowTitle(QString::fromStdString(title));
    setWindowIcon(dialtrix::icon(152));
    if (thicknessMode)
        m_thicknessMode = *thicknessMode;
    // The sign is dropped, so -2.5 is shown and handed back as 2.5, inside the range from 0 that
    // accept asks for.
    if (thickness)
        m_thickness = std::fabs(*thickness);

    const auto edit = [this](const char* id) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QString::fromLatin1(id));
        return line;
    };
    m_kindList = new QComboBox(this);
    m_kindList->setObjectName(QStringLiteral("1032"));
    m_itemList = new QComboBox(this);
    m_itemList->setObjectName(QStringLiteral("1033"));
    m_position = edit("1001");
    m_length = edit("1002");
    m_decimals = edit("1003");
    // storeItem binds this field even while it is disabled, so the decimals handed in still have
    // to lie between 0 and 99.
    m_decimals->setEnabled(m_decimalsAllowed);
    m_select = new QPushButton(QStringLiteral("Select"), this);
    m_select->setObjectName(QStringLiteral("1011"));
    // Push buttons in a dialog are auto-default in Qt, and Enter in a field could then press
    // Select instead of OK.
    m_select->setAutoDefault(false);
    m_sample = new QPlainTextEdit(this);
    m_sample->setObjectName(QStringLiteral("1010"));
    // A wrapped record would fall on several rows, and columns would no longer line up from row to
    // row.
    m_sample->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier"), 10);
    // Where Courier is not installed, the hint makes Qt look for another fixed-pitch font, which
    // the column view needs.
    courier.setStyleHint(QFont::Monospace);
    m_sample->setFont(courier);
    QString text = QString::fromStdString(sample);
    // Lines that end in \r\n keep the \n alone, so that one line makes one text block.
    text.remove(QLatin1Char('\r'));
    m_sample->setPlainText(text);

    m_thicknessGroup = new QGroupBox(QStringLiteral("Thickness"), this);
    m_thicknessGroup->setObjectName(QStringLiteral("1031"));
    const char* const modeTexts[3] = {"Use fixed thickness", "Use loaded thickness",
                                      "Use mid-distance to calculate thickness"};
    const char* const modeIds[3] = {"1028", "1027", "1029"};
    auto* thicknessLayout = new QVBoxLayout(m_thicknessGroup);
    // The loop index is the mode itself: 0 fixed, 1 loaded, 2 from the mid-distance. The texts and
    // the object names must keep this order.
    for (int mode = 0; mode < 3; ++mode) {
        m_modes[mode] = new QRadioButton(QString::fromLatin1(modeTexts[mode]), m_thicknessGroup);
        m_modes[mode]->setObjectName(QString::fromLatin1(modeIds[mode]));
        thicknessLayout->addWidget(m_modes[mode]);
        connect(m_modes[mode], &QRadioButton::clicked, this, [this, mode] { chooseThicknessMode(mode); });
    }
    m_thicknessEdit = new QLineEdit(m_thicknessGroup);
    m_thicknessEdit->setObjectName(QStringLiteral("1030"));
    thicknessLayout->addWidget(m_thicknessEdit);
    // The group needs both pointers; without them it is hidden and accept skips its field.
    m_thicknessGroup->setVisible(m_hasThickness);

    auto* choices = new QFormLayout;
    choices->addRow(QStringLiteral("Record Type"), m_kindList);
    choices->addRow(QStringLiteral("Item"), m_itemList);
    choices->addRow(QStringLiteral("Position"), m_position);
    choices->addRow(QStringLiteral("Length"), m_length);
    choices->addRow(QStringLiteral("Decimals"), m_decimals);
    choices->addRow(m_select);
    auto* top = new QHBoxLayout;
    top->addLayout(choices);
    top->addWidget(m_thicknessGroup);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_sample, 1);
    layout->addWidget(buttons);
    // The sample lies under the choices and the thickness box beside them.
    setTabOrder(m_thicknessEdit, m_sample);
    resize(640, 480);

    for (const dialtrix::DigRecordKind& kind : m_kinds)
        m_kindList->addItem(QString::fromStdString(kind.name));
    // The activated signal comes from the user's choice alone, so filling the lists and setting
    // their index in code does not run these slots.
    connect(m_kindList, &QComboBox::activated, this, [this](int kind) { showKind(kind); });
    connect(m_itemList, &QComboBox::activated, this, [this](int) { showItem(); });
    // Enter or the loss of focus stores the fields, normally before another item can be chosen in
    // the lists.
    for (QLineEdit* line : {m_position, m_length, m_decimals})
        connect(line, &QLineEdit::editingFinished, this, [this] { storeItem(); });
    connect(m_sample, &QPlainTextEdit::selectionChanged, this, [this] { rememberSampleSelection(); });
    connect(m_select, &QPushButton::clicked, this, [this] { onSelect(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &DImportSpec::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DImportSpec::reject);

    // Has to follow the creation of the lists and the three fields, since it writes to them. With
    // no kinds the fields show the fallback item of currentItem.
    showKind(0);
    if (m_hasThickness) {
        m_modes[m_thicknessMode >= 0 && m_thicknessMode < 3 ? m_thicknessMode : 0]->setChecked(true);
        m_thicknessEdit->setText(QString::fromStdString(platform::formatExchangeNumber(m_thickness)));
        // setChecked does not emit clicked, so chooseThicknessMode has not run and the field's
        // state is set here by hand.
        m_thicknessEdit->setEnabled(m_thicknessMode == 0);
    }
}

QRadioButton* DImportSpec::thicknessButton(std::int32_t mode) const
{
    // Modes outside 0 to 2 have no button, and the caller gets null for them.
    return mode >= 0 && mode < 3 ? m_modes[mode] : nullptr;
}

// Finds the item on show from the two list indices, which works because the lists are filled in
// the order of the vectors. The reference points into m_kinds, so it holds only while those
// vectors are not resized.
dialtrix::DigItem& DImportSpec::currentItem()
{
    // Handed out when no kind or item fits, so that callers need no null check; what is stored in
    // it reaches none of the kinds.
    static dialtrix::DigItem none;
    const int kind = m_kindList->currentIndex();
    if (kind < 0 || kind >= static_cast<int>(m_kinds.size()))
        return none;
    std::vector<dialtrix::DigItem>& items = m_kinds[static_cast<std::size_t>(kind)].items;
    // With no item chosen the first is edited.
    const int item = std::max(0, m_itemList->currentIndex());
    return item < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(item)] : none;
}

void DImportSpec::showKind(int kind)
{
    // Clearing sets the index to -1. For a kind without items currentItem then tries item 0, finds
    // no such item and gives the fallback.
    m_itemList->clear();
    if (kind >= 0 && kind < static_cast<int>(m_kinds.size())) {
        m_kindList->setCurrentIndex(kind);
        for (const dialtrix::DigItem& item : m_kinds[static_cast<std::size_t>(kind)].items)
            m_itemList->addItem(QString::fromStdString(item.name));
        m_itemList->setCurrentIndex(0);
    }
    // Also runs for a kind out of range, so the fields do not keep the numbers of the kind shown
    // before.
    showItem();
}

void DImportSpec::showItem()
{
    const dialtrix::DigItem& item = currentItem();
    m_position->setText(QString::number(item.start));
    m_length->setText(QString::number(item.length));
    m_decimals->setText(QString::number(item.decimals));
}

bool DImportSpec::storeItem()
{
    // The fields are read into copies and reach the item only after all three have passed. A
    // refused length thus leaves the old position in place as well.
    dialtrix::DigItem& item = currentItem();
    std::int32_t start = item.start;
    std::int32_t length = item.length;
    std::int32_t decimals = item.decimals;
    platform::DataExchange exchange;
    // No item begins past the columns of a line that the dataset reader
    // reads: a layout that held one would be refused where it is stored.
    // A length may reach past them: the field is read to the line's end.
    constexpr auto columns = static_cast<std::int32_t>(GeoDigEnvelopeLines::kColumns);
    exchange.bind(platform::editControl(m_position), start, 1, columns);
    exchange.bind(platform::editControl(m_length), length, 0, static_cast<std::int32_t>(GeoDigEnvelope::kMostWidth));
    exchange.bind(platform::editControl(m_decimals), decimals, 0, 99);
    if (!dialtrix::exchangeData(this, exchange, true))
        return false;
    item.start = start;
    item.length = length;
    item.decimals = decimals;
    return true;
}

// Turns document positions into columns from 0 within their own lines by taking off the start of
// the block. In a line that begins at 120, a selection from 125 to 130 gives 5 and 10.
void DImportSpec::rememberSampleSelection()
{
    const QTextCursor cursor = m_sample->textCursor();
    const QTextDocument* document = m_sample->document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    m_selectionStart = start - document->findBlock(start).position();
    m_selectionEnd = end - document->findBlock(end).position();
}

void DImportSpec::onSelect()
{
    // No selection gives equal columns and changes nothing. Columns are compared without regard to
    // the line, so a selection that ends further left on a lower line is passed over too.
    if (m_selectionStart >= m_selectionEnd)
        return;
    // Positions count from 1 while the remembered columns count from 0: columns 5 to 10 give
    // position 6 and length 5.
    m_position->setText(QString::number(m_selectionStart + 1));
    m_length->setText(QString::number(m_selectionEnd - m_selectionStart));
    // setText does not emit editingFinished, so without this call the new numbers would stay in
    // the fields only.
    storeItem();
}

void DImportSpec::chooseThicknessMode(std::int32_t mode)
{
    m_thicknessMode = mode;
    // The typed number belongs to the fixed thickness, mode 0; the other two modes lock the field.
    m_thicknessEdit->setEnabled(mode == 0);
}

void DImportSpec::accept()
{
    // A refused value keeps the dialog open, so OK cannot close it with an item that differs from
    // the fields.
    if (!storeItem())
        return;
    if (m_hasThickness) {
        platform::DataExchange exchange;
        exchange.bind(platform::editControl(m_thicknessEdit), m_thickness, 0.0, 100000.0);
        if (!dialtrix::exchangeData(this, exchange, true))
            return;
    }
    QDialog::accept();
}

namespace dialtrix {

// Returns 1 after OK and 0 otherwise. On 0 the kinds and the thickness values stay as the caller
// passed them, because the dialog worked on copies.
int AnalyseDataset(EnvelopeSetPrompts& prompts, const std::string& sample, const std::string& title,
                   std::vector<DigRecordKind>& kinds, bool decimalsAllowed, std::int32_t* thicknessMode,
                   double* thickness)
{
    DImportSpec dialog(sample, title, kinds, decimalsAllowed, thicknessMode, thickness);
    if (prompts.runModal(dialog) != QDialog::Accepted)
        return 0;
    kinds = dialog.m_kinds;
    // Same condition as for showing the group: with one pointer missing, neither value is written
    // back.
    if (thicknessMode && thickness) {
        *thicknessMode = dialog.m_thicknessMode;
        *thickness = dialog.m_thickness;
    }
    return 1;
}

} // namespace dialtrix
