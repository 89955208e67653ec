// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/EstimatorSheets.h"

EstimatorSheets& theEstimatorSheets()
{
    static EstimatorSheets sheets;
    return sheets;
}
