// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <string>

class QWidget;

// The save-file window of the object commands over parent: the chosen path
// (the suffix added when none was typed), empty on Cancel.
std::string AskSaveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& suffix);
