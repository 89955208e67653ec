// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// Where a priority page reads and leaves its order when the sheet that holds
// it edits the items on other pages too (renames them, takes them out): the
// page shows the order each time it is shown and gives it back each time it
// is left, so that it never holds names another page has changed since.
class PriorityOrderSource {
public:
    virtual ~PriorityOrderSource() = default;

    // The items' names, highest priority first.
    virtual std::vector<std::string> Order() const = 0;
    // The order the page leaves, by the items' names as Order gave them.
    virtual void TakeOrder(const std::vector<std::string>& order) = 0;
    // Every item's name in the list's own order ("Reset Priorities").
    virtual std::vector<std::string> Items() const = 0;
};
