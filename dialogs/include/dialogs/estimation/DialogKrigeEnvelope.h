// SPDX-License-Identifier: GPL-3.0-or-later
// "Envelopes": the envelope that limits the blocks to estimate and the one
// that screens the composites, chosen from the master envelope set.
#pragma once

#include "dialogs/estimation/ExchangePage.h"

#include <string>

class DialogKrigeEnvelope : public ExchangePage {
    Q_OBJECT
public:
    DialogKrigeEnvelope();

    std::string estimationEnvelope;
    std::string screeningEnvelope;
    // The name a field holds when the set does not hold its envelope (it
    // went): shown as such, and kept until "Select..." chooses again.
    std::string missingEstimationEnvelope;
    std::string missingScreeningEnvelope;

    void OnInitDialog() override;
    // "Select..." of either field: the envelope selection on the master set
    // with the field's name preselected, one name at most; the field's
    // missing envelope is then forgotten.
    void select(std::string& field, std::string& missing);

protected:
    void exchangeOthers(bool save) override;
};
