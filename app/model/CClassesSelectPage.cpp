// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CClassesSelectPage.h"

#include "model/CClassesPropertySheet.h"
#include "model/PageControls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Moves rules between the selected and the inactive list and sets the order of the selected ones.
// Row k of m_selectedList stands for selectedClasses[k] in the sheet, while the inactive list
// comes from the rules in definedClasses whose selected flag is 0. The handlers change the widgets
// and the sheet together, so the two must stay in step row by row. OnSetActive rebuilds both lists
// from the sheet, which brings in the edits of the other page.
CClassesSelectPage::CClassesSelectPage(CClassesPropertySheet* sheet) : CPropertyPage("Select Classes", 274), m_sheet(sheet)
{
}

void CClassesSelectPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(MakePageLabel(this, "Selected Classes"), 0, 0);
    grid->addWidget(MakePageLabel(this, "Inactive Classes"), 0, 2);
    m_selectedList = MakePageList(this, 1370);
    m_inactiveList = MakePageList(this, 1369);
    grid->addWidget(m_selectedList, 1, 0);
    auto* middle = new QVBoxLayout;
    QPushButton* add = MakePageButton(this, "<< Add", 1003);
    QPushButton* remove = MakePageButton(this, "Remove >>", 1004);
    middle->addStretch();
    middle->addWidget(add);
    middle->addWidget(remove);
    middle->addStretch();
    grid->addLayout(middle, 1, 1);
    grid->addWidget(m_inactiveList, 1, 2);
    layout->addLayout(grid);
    auto* priority = new QGridLayout;
    QPushButton* up = MakePageButton(this, "Increase Priority", 1373);
    QPushButton* down = MakePageButton(this, "Decrease Priority", 1374);
    priority->addWidget(up, 0, 0);
    priority->addWidget(down, 1, 0);
    layout->addLayout(priority);
    m_clearCheck = MakePageCheck(this, "Clear All Existing Block Tags in the Classification Set", 1375);
    layout->addWidget(m_clearCheck);
    connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
    // A double click makes its item the current one, so the button's handler serves here as well.
    connect(m_inactiveList, &QListWidget::itemDoubleClicked, this, [this] { OnAdd(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_selectedList, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
    connect(up, &QPushButton::clicked, this, [this] { OnIncreasePriority(); });
    connect(down, &QPushButton::clicked, this, [this] { OnDecreasePriority(); });
    CPropertyPage::OnInitDialog();
}

bool CClassesSelectPage::UpdateData(bool save)
{
    // Before OnInitDialog there is no check box to read or set.
    if (!m_clearCheck)
        return true;
    if (save)
        m_clearExistingTags = m_clearCheck->isChecked() ? 1 : 0;
    else
        m_clearCheck->setChecked(m_clearExistingTags != 0);
    return true;
}

bool CClassesSelectPage::OnSetActive()
{
    m_selectedList->clear();
    m_inactiveList->clear();
    for (const BlockClassification& rule : m_sheet->definedClasses)
        if (rule.selected == 0)
            m_inactiveList->addItem(QString::fromStdString(rule.name));
    // The selected rules come from their own vector because the flags in definedClasses hold no
    // order.
    for (const BlockClassification& rule : m_sheet->selectedClasses)
        m_selectedList->addItem(QString::fromStdString(rule.name));
    UpdateData(false);
    return CPropertyPage::OnSetActive();
}

void CClassesSelectPage::OnAdd()
{
    QListWidgetItem* item = m_inactiveList->currentItem();
    // After clearSelection an item can still be current without being selected; it is not moved.
    if (!item || !item->isSelected())
        return;
    const std::string name = item->text().toStdString();
    // takeItem gives up ownership of the item, so it is deleted here. The name has to be copied
    // before that.
    delete m_inactiveList->takeItem(m_inactiveList->row(item));
    // The rule goes to the end, the lowest priority, in the list and in the vector alike.
    m_selectedList->addItem(QString::fromStdString(name));
    for (BlockClassification& rule : m_sheet->definedClasses) {
        if (rule.name != name)
            continue;
        // The flag is set before the copy is made, so the rule in selectedClasses carries it too.
        rule.selected = 1;
        m_sheet->selectedClasses.push_back(rule);
        break;
    }
}

void CClassesSelectPage::OnRemove()
{
    QListWidgetItem* item = m_selectedList->currentItem();
    if (!item || !item->isSelected())
        return;
    // The row is read while the item is still in the list; the same number then finds the rule in
    // selectedClasses.
    const int row = m_selectedList->row(item);
    const std::string name = item->text().toStdString();
    delete m_selectedList->takeItem(row);
    m_inactiveList->addItem(QString::fromStdString(name));
    for (BlockClassification& rule : m_sheet->definedClasses)
        if (rule.name == name)
            rule.selected = 0;
    auto& selected = m_sheet->selectedClasses;
    if (row >= 0 && static_cast<std::size_t>(row) < selected.size())
        selected.erase(selected.begin() + row);
}

// Both rows must exist and be neighbours. With A, B, C, Swap(2, 1) gives A, C, B in the list and
// in the vector. With rows 2 and 0 the list would become C, A, B, but the vector C, B, A.
void CClassesSelectPage::Swap(int row, int other)
{
    auto& selected = m_sheet->selectedClasses;
    QListWidgetItem* moved = m_selectedList->takeItem(row);
    m_selectedList->insertItem(other, moved);
    if (static_cast<std::size_t>(std::max(row, other)) < selected.size())
        std::swap(selected[static_cast<std::size_t>(row)], selected[static_cast<std::size_t>(other)]);
    // The selection follows the moved rule, so pressing the button again moves it further.
    m_selectedList->setCurrentRow(other);
}

void CClassesSelectPage::OnIncreasePriority()
{
    const int row = m_selectedList->currentRow();
    if (row < 0)
        return;
    // The top rule cannot rise: the press just clears the selection. The row stays current, so
    // further presses end here too.
    if (row == 0) {
        m_selectedList->clearSelection();
        return;
    }
    Swap(row, row - 1);
}

void CClassesSelectPage::OnDecreasePriority()
{
    const int row = m_selectedList->currentRow();
    // Without a current row, the first press picks the top rule and the next one moves it.
    if (row < 0) {
        if (m_selectedList->count() > 0)
            m_selectedList->setCurrentRow(0);
        return;
    }
    // The last rule has no row below it; without this test Swap would get a row past the end.
    if (row == m_selectedList->count() - 1) {
        m_selectedList->clearSelection();
        return;
    }
    Swap(row, row + 1);
}
