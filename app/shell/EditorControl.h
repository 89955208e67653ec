// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The editor control that the script editor creates. The program makes
// sure the control's library works before anything else starts.
namespace EditorControl {

// True when an editor control can be created.
bool Register();
// Releases what Register prepared.
void Release();

} // namespace EditorControl
