// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CEstimatePriorityPage.h"

// "Seam Priorities": the order in which the seams after "Outside All Seams"
// claim blocks.
class CEstimateSeamPriorityPage : public CEstimatePriorityPage {
    Q_OBJECT
public:
    CEstimateSeamPriorityPage();

    // The seams' names in collection order, "Outside All Seams" first.
    static std::vector<std::string> CollectionNames();

protected:
    std::vector<std::string> StaleOrder() const override;
};
