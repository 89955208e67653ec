// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CEstimatePriorityPage.h"

// "Envelope Priority": the order in which envelopes claim blocks. Moving an
// envelope marks the envelope collection's bench limits out of date.
class CEstimateEnvPriorityPage : public CEstimatePriorityPage {
    Q_OBJECT
public:
    CEstimateEnvPriorityPage();

    void OnInitDialog() override;
    void OnResetPriorities();

    // The envelopes' names in collection order.
    static std::vector<std::string> CollectionNames();

    QPushButton* m_reset = nullptr; // 1194

protected:
    std::vector<std::string> StaleOrder() const override;
    void Moved() override;
};
