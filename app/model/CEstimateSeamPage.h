// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/CEstimateSelectionPage.h"

// "Seams": the seams an operation works on, by name.
class CEstimateSeamPage : public CEstimateSelectionPage {
    Q_OBJECT
public:
    CEstimateSeamPage();
};
