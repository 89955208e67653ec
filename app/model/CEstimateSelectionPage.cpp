// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateSelectionPage.h"

#include "model/PageControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Lets the user move names between a chosen and an unchosen list. Having no names chosen means the
// whole model, shown as the single entry kEntireModel, which OnInitDialog and OnRemove put in and
// OnEstimate takes out. The changes live in the list widgets until OnApply rebuilds m_chosen.
CEstimateSelectionPage::CEstimateSelectionPage(const std::string& caption, int templateNumber)
    : CPropertyPage(caption, templateNumber)
{
}

QVBoxLayout* CEstimateSelectionPage::MakeLists()
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_chosenList = MakePageList(this, 1075);
    m_otherList = MakePageList(this, 1111);
    m_removeButton = MakePageButton(this, "Remove >>", 1108);
    m_estimateButton = MakePageButton(this, "<< Estimate", 1109);
    grid->addWidget(MakePageLabel(this, "Selected"), 0, 0);
    grid->addWidget(MakePageLabel(this, "Not Selected"), 0, 2);
    // The lists take the page's height below their titles; the buttons stay
    // at their top, the room under them in a row of its own.
    grid->addWidget(m_chosenList, 1, 0, 3, 1);
    grid->addWidget(m_removeButton, 1, 1);
    grid->addWidget(m_estimateButton, 2, 1);
    grid->addWidget(m_otherList, 1, 2, 3, 1);
    grid->setRowStretch(3, 1);
    layout->addLayout(grid, 1);
    connect(m_removeButton, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_estimateButton, &QPushButton::clicked, this, [this] { OnEstimate(); });
    // A double-click makes its item current first, so it can use the buttons' handlers, which act
    // on the current item.
    connect(m_chosenList, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
    connect(m_otherList, &QListWidget::itemDoubleClicked, this, [this] { OnEstimate(); });
    return layout;
}

void CEstimateSelectionPage::OnInitDialog()
{
    if (!m_chosenList)
        MakeLists();
    FillList(m_chosenList, m_chosen);
    FillList(m_otherList, m_other);
    if (m_chosenList->count() == 0)
        m_chosenList->addItem(QString::fromUtf8(kEntireModel));
    CPropertyPage::OnInitDialog();
}

void CEstimateSelectionPage::OnRemove()
{
    UpdateData(true);
    QListWidgetItem* item = m_chosenList->currentItem();
    if (item && item->isSelected()) {
        // kEntireModel is not a name, so it does not go to the other list; removed when alone, it
        // is put back below.
        if (item->text() != QString::fromUtf8(kEntireModel))
            m_otherList->addItem(item->text());
        // takeItem gives up the list's ownership, so the item is deleted here, after its text has
        // been used.
        delete m_chosenList->takeItem(m_chosenList->row(item));
    }
    if (m_chosenList->count() == 0)
        m_chosenList->addItem(QString::fromUtf8(kEntireModel));
    UpdateData(false);
}

void CEstimateSelectionPage::OnEstimate()
{
    UpdateData(true);
    // The entry for the whole model must not stand beside a chosen name, so it goes before one is
    // added.
    if (m_chosenList->count() == 1 && m_chosenList->item(0)->text() == QString::fromUtf8(kEntireModel))
        delete m_chosenList->takeItem(0);
    QListWidgetItem* item = m_otherList->currentItem();
    if (item && item->isSelected()) {
        m_chosenList->addItem(item->text());
        delete m_otherList->takeItem(m_otherList->row(item));
    }
    UpdateData(false);
}

bool CEstimateSelectionPage::OnApply()
{
    if (!UpdateData(true))
        return false;
    // With no names chosen, the list's kEntireModel text itself ends up in m_chosen, so whoever
    // reads it must expect that entry.
    m_chosen = ListTexts(m_chosenList);
    return CPropertyPage::OnApply();
}
