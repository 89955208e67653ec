// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimatePriorityPage.h"

#include "model/PageControls.h"
#include "model/PriorityOrderSource.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Shows names in priority order and moves the selected one a step at a time. The list widget is
// the working copy: Move reorders its items, and m_order is rebuilt from it on leaving, or on
// applying when there is no source. When the page is shown, the order comes from m_source if set,
// otherwise from StaleOrder unless that is empty. ShownPlaces turns a stored order into a complete
// one without repeats.
CEstimatePriorityPage::CEstimatePriorityPage(const std::string& caption, int templateNumber, int listId)
    : CPropertyPage(caption, templateNumber), m_listId(listId)
{
}

// With order {3, -1, 3, 1, 9}, count 5 and first 1, the entries 3 and 1 are kept, -1, 9 and the
// second 3 are dropped, and 2 and 4 follow, giving {3, 1, 2, 4}. If first is not below count, the
// result is empty.
std::vector<std::int32_t> CEstimatePriorityPage::ShownPlaces(const std::vector<std::int32_t>& order, std::size_t count,
                                                             std::size_t first)
{
    std::vector<std::int32_t> shown;
    std::vector<bool> listed(count, false);
    for (const std::int32_t entry : order) {
        if (entry < 0 || static_cast<std::size_t>(entry) < first || static_cast<std::size_t>(entry) >= count)
            continue;
        const auto i = static_cast<std::size_t>(entry);
        if (listed[i])
            continue;
        listed[i] = true;
        shown.push_back(entry);
    }
    for (std::size_t i = first; i < count; ++i)
        if (!listed[i])
            shown.push_back(static_cast<std::int32_t>(i));
    return shown;
}

std::vector<std::string> CEstimatePriorityPage::ShownOrder(const std::vector<std::int32_t>& order,
                                                           const std::vector<std::string>& names, std::size_t first)
{
    std::vector<std::string> shown;
    for (const std::int32_t i : ShownPlaces(order, names.size(), first))
        shown.push_back(names[static_cast<std::size_t>(i)]);
    return shown;
}

QVBoxLayout* CEstimatePriorityPage::MakeControls()
{
    auto* layout = new QVBoxLayout(this);
    m_list = MakePageList(this, m_listId);
    layout->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    m_increase = MakePageButton(this, "Increase Priority", 1192);
    m_decrease = MakePageButton(this, "Decrease Priority", 1193);
    buttons->addWidget(m_increase);
    buttons->addWidget(m_decrease);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_increase, &QPushButton::clicked, this, [this] { OnIncrease(); });
    connect(m_decrease, &QPushButton::clicked, this, [this] { OnDecrease(); });
    return layout;
}

void CEstimatePriorityPage::OnInitDialog()
{
    // A derived page may have called MakeControls already; a second call would make a second set.
    if (!m_list)
        MakeControls();
    FillList(m_list, m_order);
    CPropertyPage::OnInitDialog();
}

void CEstimatePriorityPage::ShowOrder(const std::vector<std::string>& order)
{
    m_order = order;
    FillList(m_list, m_order);
}

bool CEstimatePriorityPage::OnSetActive()
{
    if (m_source) {
        ShowOrder(m_source->Order());
    } else {
        // Without a source, an empty answer leaves the list alone, and with it the moves the user
        // has made.
        const std::vector<std::string> stored = StaleOrder();
        if (!stored.empty())
            ShowOrder(stored);
    }
    return CPropertyPage::OnSetActive();
}

void CEstimatePriorityPage::TakeOrder()
{
    m_order = ListTexts(m_list);
    if (m_source)
        m_source->TakeOrder(m_order);
}

void CEstimatePriorityPage::Move(int by)
{
    UpdateData(true);
    QListWidgetItem* item = m_list->currentItem();
    const int s = item && item->isSelected() ? m_list->row(item) : -1;
    const int target = s + by;
    // With nothing selected s is -1, and moving down would give target 0, so s needs its own test.
    // Row 0 moved up gives target -1 and stays.
    if (s >= 0 && target >= 0 && target < m_list->count()) {
        // takeItem passes ownership to the caller and insertItem gives it back. The target counts
        // rows after the removal: B in A, B, C goes down from 1 to 2 and lands after C.
        QListWidgetItem* moved = m_list->takeItem(s);
        m_list->insertItem(target, moved);
        // Made current again so that repeated presses keep moving the same name.
        m_list->setCurrentItem(moved);
        Moved();
    }
    UpdateData(false);
}

void CEstimatePriorityPage::OnIncrease()
{
    Move(-1);
}

void CEstimatePriorityPage::OnDecrease()
{
    Move(1);
}

bool CEstimatePriorityPage::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    TakeOrder();
    return true;
}

bool CEstimatePriorityPage::OnApply()
{
    if (!UpdateData(true))
        return false;
    // With a source the order went back when the page was left (OK leaves
    // the page shown first): the list of a page left earlier may show names
    // another page has changed since.
    if (!m_source)
        m_order = ListTexts(m_list);
    return CPropertyPage::OnApply();
}
