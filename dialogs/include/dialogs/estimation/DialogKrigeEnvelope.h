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

    void OnInitDialog() override;
    // "Select..." of either field: the envelope selection on the master set
    // with the field's name preselected, one name at most.
    void select(std::string& field);

protected:
    void exchangeOthers(bool save) override;
};
