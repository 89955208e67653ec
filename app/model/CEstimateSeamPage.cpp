// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateSeamPage.h"

// Gives the shared selection page its seam caption and template number.
CEstimateSeamPage::CEstimateSeamPage() : CEstimateSelectionPage("Seams", 183) {}
