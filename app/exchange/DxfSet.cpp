// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/DxfSet.h"

DxfSet& theDxfSet()
{
    static DxfSet set;
    return set;
}
