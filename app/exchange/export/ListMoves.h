// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

class QListWidget;

// The moves of the export pages' paired name lists.
namespace exportlists {

// Moves the selected item to the end of the other list; false without a
// selection.
bool MoveSelected(QListWidget* from, QListWidget* to);
void Fill(QListWidget* list, const std::vector<std::string>& names);
std::vector<std::string> Items(const QListWidget* list);

} // namespace exportlists
