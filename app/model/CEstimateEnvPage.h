// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CEstimateSelectionPage.h"
#include "model/ExternalEnvelopeControls.h"

#include <cstdint>
#include <string>

// "Envelopes": the envelopes an operation works on, by name, or one
// envelope of the project's framework envelope set in their place. The
// owner sets m_showExternal to 0 where it offers no such envelope.
class CEstimateEnvPage : public CEstimateSelectionPage {
    Q_OBJECT
public:
    CEstimateEnvPage();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;

    void OnUseExternal();
    void OnSelectExternal();

    std::int32_t m_useExternal = 0;
    std::int32_t m_showExternal = 1;
    std::string m_externalName;

    ExternalEnvelopeControls m_external;

private:
    // The lists give way to the external envelope while it is used.
    void ApplyVisibility();
};
