// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CBinVisDialog.h"

#include "project/CColorTable.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <iterator>
#include <QVBoxLayout>

#include <cctype>
#include <cstdio>

// Lets the user sort a colour table's bins into a visible and a hidden list. Each exec fills both
// lists from m_abVisible, the buttons and double clicks move entries across, and accept saves the
// texts of the visible list in m_aVisibleBins. The result is thus a list of texts, which
// VisibilityFromEntries turns back into flags by reading the bin number EntryText wrote into them.
// The two functions have to agree on that text layout.
CBinVisDialog::CBinVisDialog(QWidget* parent)
    : QDialog(parent), m_pTable(&theColorTable()), m_visible(new QListWidget(this)), m_hidden(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Bin Visibility Settings"));
    // Sorting goes by text. The two-digit bin numbers make that the bin order, with "Unbinned"
    // after every "Bin#" entry, so a moved entry finds its place by itself.
    m_visible->setSortingEnabled(true);
    m_hidden->setSortingEnabled(true);

    auto* hide = new QPushButton(QStringLiteral("Hide >>"), this);
    auto* hideAll = new QPushButton(QStringLiteral("Hide All >>"), this);
    auto* show = new QPushButton(QStringLiteral("<< Show"), this);
    auto* showAll = new QPushButton(QStringLiteral("<< Show All"), this);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (QPushButton* b : {hide, hideAll, show, showAll}) {
        // Keeps Enter from pressing one of these buttons in place of OK.
        b->setAutoDefault(false);
        middle->addWidget(b);
    }
    middle->addStretch();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Visible Bins"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Non-Visible Bins"), this), 0, 2);
    grid->addWidget(m_visible, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_hidden, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 3);
    // Tab goes across: the visible list, the buttons between, the hidden list.
    QWidget* order[] = {m_visible, hide, hideAll, show, showAll, m_hidden, buttons};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    connect(hide, &QPushButton::clicked, this, &CBinVisDialog::OnHide);
    connect(hideAll, &QPushButton::clicked, this, &CBinVisDialog::OnHideAll);
    connect(show, &QPushButton::clicked, this, &CBinVisDialog::OnShow);
    connect(showAll, &QPushButton::clicked, this, &CBinVisDialog::OnShowAll);
    connect(m_visible, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // OnHide moves the current entry, so the double-clicked one is made current first.
        m_visible->setCurrentItem(item);
        OnHide();
    });
    connect(m_hidden, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        m_hidden->setCurrentItem(item);
        OnShow();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &CBinVisDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBinVisDialog::reject);
}

std::string CBinVisDialog::EntryText(const CColorTable& table, int tableIndex, int i)
{
    // The index after the last bin stands for everything that falls in no bin.
    if (i >= CColorTable::kBinsPerTable)
        return "Unbinned Blocks and Composites";
    const ColorBin& bin = table.Bin(tableIndex, i);
    const std::string name = bin.GetVariableName();
    // Room for the name and two doubles written in full with %.3f.
    std::string text(name.size() + 2 * 330 + 32, '\0');
    // Index 2 gives, for example, "Bin#03: 0.500 <= Au < 1.000". The number must keep two digits
    // at positions 4 and 5, where VisibilityFromEntries reads it.
    const int size = std::snprintf(text.data(), text.size(), "Bin#%02d: %.3f <= %s < %.3f", i + 1,
                                   bin.m_dLow, name.c_str(), bin.m_dHigh);
    // Cuts off the unused zero bytes; a failed format, reported as a negative size, leaves an
    // empty text.
    text.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return text;
}

CBinVisDialog::Flags CBinVisDialog::VisibilityFromEntries(const std::vector<std::string>& entries)
{
    Flags flags{};
    for (const std::string& entry : entries) {
        // Texts without a number, such as the unbinned entry, keep this default and set the last
        // flag.
        int number = kEntries;
        if (entry.size() >= 6 && std::isdigit(static_cast<unsigned char>(entry[4])) &&
            std::isdigit(static_cast<unsigned char>(entry[5]))) {
            // "Bin#07" gives 7 and sets flag 6. The number 00 is treated like the unbinned entry,
            // which also keeps the index from going below zero.
            number = (entry[4] - '0') * 10 + (entry[5] - '0');
            if (number == 0)
                number = kEntries;
        }
        flags[static_cast<std::size_t>(number - 1)] = 1;
    }
    return flags;
}

void CBinVisDialog::OnInitDialog()
{
    setWindowTitle(QStringLiteral("Visibility Settings for Colour Table ") + QString::fromStdString(m_strTableName));
    // The dialog can be run again: the lists are rebuilt from m_abVisible, so moves from an
    // earlier run that was cancelled are gone.
    m_visible->clear();
    m_hidden->clear();
    const int table = CColorTable::CurrentTable();
    // Only a flag of exactly 1 puts an entry in the visible list.
    for (int i = 0; i < kEntries; ++i) {
        const QString text = QString::fromStdString(EntryText(*m_pTable, table, i));
        (m_abVisible[static_cast<std::size_t>(i)] == 1 ? m_visible : m_hidden)->addItem(text);
    }
}

int CBinVisDialog::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CBinVisDialog::accept()
{
    // m_abVisible itself is not updated, and Cancel leaves m_aVisibleBins as it was.
    m_aVisibleBins.clear();
    for (int r = 0; r < m_visible->count(); ++r)
        m_aVisibleBins.push_back(m_visible->item(r)->text().toStdString());
    QDialog::accept();
}

void CBinVisDialog::move(QListWidget* from, QListWidget* to)
{
    const int fromRow = from->currentRow();
    // A list can have a current row that is not selected; nothing is moved then.
    if (fromRow < 0 || !from->currentItem()->isSelected())
        return;
    // Noted before the entry is added, because the sorted insert may shift the rows of the target
    // list.
    const int toRow = to->currentItem() && to->currentItem()->isSelected() ? to->currentRow() : -1;
    // takeItem gives up ownership of the item and addItem passes it to the other list, so it is
    // neither copied nor freed.
    to->addItem(from->takeItem(fromRow));
    // Both lists keep their selection positions, so the entry that followed
    // the moved one is selected next.
    auto reselect = [](QListWidget* list, int row) {
        // Moving row 2 of five selects row 2 again, formerly row 3. Moving row 4 leaves four rows,
        // so the selection is cleared.
        if (row >= 0 && row < list->count())
            list->setCurrentRow(row);
        else {
            list->setCurrentItem(nullptr);
            list->clearSelection();
        }
    };
    reselect(from, fromRow);
    // The position is kept, not the entry: if the new entry sorts in at or above the selected row,
    // a different entry is selected afterwards.
    reselect(to, toRow);
}

void CBinVisDialog::moveAll(QListWidget* from, QListWidget* to)
{
    // Taking row 0 each time avoids stepping through rows that shift; the loop ends because the
    // two lists are different.
    while (from->count() > 0)
        to->addItem(from->takeItem(0));
}

void CBinVisDialog::OnHide()
{
    move(m_visible, m_hidden);
}

void CBinVisDialog::OnShow()
{
    move(m_hidden, m_visible);
}

// Pressing OK after this leaves m_aVisibleBins empty, which VisibilityFromEntries turns into all
// flags 0.
void CBinVisDialog::OnHideAll()
{
    moveAll(m_visible, m_hidden);
}

void CBinVisDialog::OnShowAll()
{
    moveAll(m_hidden, m_visible);
}
