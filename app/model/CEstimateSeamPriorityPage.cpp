// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateSeamPriorityPage.h"

#include "objects/SeamSet.h"

CEstimateSeamPriorityPage::CEstimateSeamPriorityPage() : CEstimatePriorityPage("Seam Priorities", 239, 1283) {}

std::vector<std::string> CEstimateSeamPriorityPage::StaleOrder() const
{
    const SeamSet& set = theSeamSet();
    if (set.seams.empty() || m_order.size() == set.seams.size() - 1)
        return {};
    std::vector<std::string> names;
    for (const Seam& s : set.seams)
        names.push_back(s.name);
    return ShownOrder(set.priorities, names, 1);
}
