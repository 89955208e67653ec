// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PriorityOrderSource;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// The priority order of the envelope and seam priority pages: m_order holds
// names, highest priority first, shown in one list with "Increase Priority"
// and "Decrease Priority". Applying or leaving the page rebuilds m_order
// from the list.
class CEstimatePriorityPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    CEstimatePriorityPage(const std::string& caption, int templateNumber, int listId);

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnApply() override;

    void OnIncrease();
    void OnDecrease();

    // The names of a stored priority order as the pages show it: the
    // entries that name an item from first on, in order and each once, then
    // every such item not yet listed, in collection order. Markers and
    // indices outside the collection name nothing.
    static std::vector<std::string> ShownOrder(const std::vector<std::int32_t>& order,
                                               const std::vector<std::string>& names, std::size_t first);
    // The same by the items' places in a list of count items.
    static std::vector<std::int32_t> ShownPlaces(const std::vector<std::int32_t>& order, std::size_t count,
                                                 std::size_t first);

    std::vector<std::string> m_order;
    // Set by a sheet whose other pages edit the items: the order is read
    // from it when the page is shown and given back when it is left.
    PriorityOrderSource* m_source = nullptr;

    QListWidget* m_list = nullptr;
    QPushButton* m_increase = nullptr; // 1192
    QPushButton* m_decrease = nullptr; // 1193

protected:
    QVBoxLayout* MakeControls();
    // The order the collection stores, when m_order no longer matches it;
    // empty when it still does.
    virtual std::vector<std::string> StaleOrder() const = 0;
    // A name moved.
    virtual void Moved() {}
    void ShowOrder(const std::vector<std::string>& order);
    // The order the list holds, kept and given to the source.
    void TakeOrder();

private:
    void Move(int by);
    int m_listId;
};
