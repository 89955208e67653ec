// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// A name typed in a dialog, trimmed by the rule every name of the program
// is (platform/TextBlanks.h): the dialogs, the loads and the name checks
// make and compare names alike.
QString TrimmedName(const QString& text);

// The index of the first of names that is name once both are trimmed,
// else -1 (a project may hold names made before they were trimmed).
qsizetype IndexOfName(const QStringList& names, const QString& name);
