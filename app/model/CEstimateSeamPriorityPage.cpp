// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateSeamPriorityPage.h"

#include "objects/SeamSet.h"

// Supplies the shared priority page with the seam set's order, leaving out the first seam.
CEstimateSeamPriorityPage::CEstimateSeamPriorityPage() : CEstimatePriorityPage("Seam Priorities", 239, 1283) {}

std::vector<std::string> CEstimateSeamPriorityPage::CollectionNames()
{
    std::vector<std::string> names;
    for (const Seam& s : theSeamSet().seams)
        names.push_back(s.name);
    return names;
}

std::vector<std::string> CEstimateSeamPriorityPage::StaleOrder() const
{
    const SeamSet& set = theSeamSet();
    // m_order lacks the first seam, so 5 seams match 4 names. The empty set is tested first
    // because size() - 1 would wrap around.
    if (set.seams.empty() || m_order.size() == set.seams.size() - 1)
        return {};
    return ShownOrder(set.priorities, CollectionNames(), 1);
}
