// SPDX-License-Identifier: GPL-3.0-or-later
// The hole choice, the unmatched fields, the warning log and the holes to
// view or export.
#include "drillholes/HoleTableView.h"
#include "drillholes/LoaderDialogWindows.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace bindora {

namespace {
// Walks the list from the top row down, so the names come back in the order shown rather than in
// the order they were clicked. With nothing selected the result is empty.
std::vector<std::string> selectedRows(const QListWidget* list)
{
    std::vector<std::string> names;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->isSelected())
            names.push_back(list->item(row)->text().toStdString());
    return names;
}

// Appends the names in the order given. In a list with sorting on, each one goes straight to its
// sorted place instead.
void fill(QListWidget* list, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        list->addItem(QString::fromStdString(name));
}
} // namespace

// Offers the holes in the caller's order, all selected at first. The choice is not read from the
// list by the caller: accept() and reject() settle it in chosen, which is read once exec() has
// returned.
DialogSelectHoles::DialogSelectHoles(const std::vector<std::string>& holes)
{
    setWindowTitle("Holes to import");
    auto* layout = new QHBoxLayout(this);
    list = new QListWidget(this);
    // The default single selection would hold one row at most, so the mode is set before
    // selectAll().
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(list, holes);
    // Comes after fill(), since rows added later would start unselected.
    list->selectAll();
    layout->addWidget(list);
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    auto* all = new QPushButton("Select all", this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addSpacing(12);
    buttons->addWidget(all);
    buttons->addStretch();
    layout->addLayout(buttons);
    // QDialog::accept and QDialog::reject are virtual, so these connections reach the overrides
    // below.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(all, &QPushButton::clicked, list, &QListWidget::selectAll);
}

// Copies the selection before the base call ends exec(). OK with no row selected leaves chosen
// empty, just as Cancel does.
void DialogSelectHoles::accept()
{
    chosen = selectedRows(list);
    QDialog::accept();
}

// Cancel, Escape and closing the window all end here, so a dismissed dialog yields no holes
// although its rows may still be selected.
void DialogSelectHoles::reject()
{
    chosen.clear();
    QDialog::reject();
}

// Shows three lists side by side, one grid column each: label in row 0, list in row 1, and the OK
// button across row 2.
DialogNoMatch::DialogNoMatch(const std::vector<std::string>& database, const std::vector<std::string>& wanted,
                             const std::vector<std::string>& unmatched)
{
    setWindowTitle("Error - No Matched Fields");
    auto* layout = new QGridLayout(this);
    const char* labels[] = {"Borevault fields", "Wanted fields", "No matched fields"};
    // Paired with labels by position. Both arrays must have an entry for each element of lists, or
    // the loop would read past their end.
    const std::vector<std::string>* contents[] = {&database, &wanted, &unmatched};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        layout->addWidget(new QLabel(labels[i], this), 0, static_cast<int>(i));
        lists[i] = new QListWidget(this);
        lists[i]->setSortingEnabled(true);
        fill(lists[i], *contents[i]);
        layout->addWidget(lists[i], 1, static_cast<int>(i));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 2, 0, 1, 3, Qt::AlignCenter);
}

DialogFinalLog::DialogFinalLog(const std::string& log)
{
    setWindowTitle("Warning Log");
    auto* layout = new QVBoxLayout(this);
    text = new QTextEdit(this);
    text->setReadOnly(true);
    // Set as plain text so that a "<" in the log is shown as it is; setText() could take such a
    // log for HTML and lose part of it.
    text->setPlainText(QString::fromStdString(log));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons, 0, Qt::AlignCenter);
    resize(720, 280);
}

// Stays open while its buttons are used, so several tables can be asked for in turn, each with a
// different selection. It keeps a reference to view, which must outlive the dialog.
DialogViewHoles::DialogViewHoles(HoleTableView& view) : m_view(view)
{
    setWindowTitle(view.exporting() ? "Holes to export" : "Holes to display");
    auto* layout = new QHBoxLayout(this);
    list = new QListWidget(this);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorting compares text, not numbers: "H10" comes before "H2". The list can therefore differ
    // from the order of view.names().
    list->setSortingEnabled(true);
    fill(list, view.names());
    list->selectAll();
    layout->addWidget(list);
    auto* buttons = new QVBoxLayout;
    auto* all = new QPushButton("Select all", this);
    connect(all, &QPushButton::clicked, list, &QListWidget::selectAll);
    buttons->addWidget(all);
    buttons->addSpacing(12);
    // Buttons in the dialog's order; each shows one table kind.
    const std::pair<const char*, HoleTableView::Kind> kinds[] = {
        {"Collars", HoleTableView::Collars},         {"Deviations", HoleTableView::Deviations},
        {"Assays", HoleTableView::Assays},           {"Lithologies", HoleTableView::Lithologies},
        {"Rqd's", HoleTableView::Rqds},              {"Geochems", HoleTableView::Geochems},
        {"Alterations", HoleTableView::Alterations}, {"Mineralizations", HoleTableView::Mineralizations},
        {"Structures", HoleTableView::Structures}};
    // The kind comes from the pair and not from the index, because the two orders differ: button 0
    // is Collars, whose enum value is 8, and button 1 is Deviations, whose value is 0. A new
    // button needs its pair in kinds.
    for (std::size_t i = 0; i < tables.size(); ++i) {
        tables[i] = new QPushButton(kinds[i].first, this);
        // Buttons in a dialog are auto-default unless told otherwise, and Enter would press one
        // that has the focus.
        tables[i]->setAutoDefault(false);
        // Captured by value, as kinds and the loop index are gone by the time a button is clicked.
        // The selection, in contrast, is read at the click.
        const HoleTableView::Kind kind = kinds[i].second;
        // No wait cursor: it would stay over the table viewer and the export dialog.
        connect(tables[i], &QPushButton::clicked, this, [this, kind] { m_view.show(selected(), kind); });
        buttons->addWidget(tables[i]);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
}

// Names in the sorted order shown; empty when no row is selected, and the table buttons pass that
// on to show() unchecked.
std::vector<std::string> DialogViewHoles::selected() const { return selectedRows(list); }

} // namespace bindora
