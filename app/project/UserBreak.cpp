// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/UserBreak.h"

std::int32_t g_bUserBreak = 0;
