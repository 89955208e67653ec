// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/GeoDialogPeer.h"

// Ignores both arguments and opens no dialog, leaving the flags unchanged.
void GeoDialogPeer::edit(bool* const, std::int32_t) {}
