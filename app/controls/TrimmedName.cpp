// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/TrimmedName.h"

#include <platform/TextBlanks.h>

// Trims names by way of UTF-8, and looks a name up by trimming both sides first.
QString TrimmedName(const QString& text)
{
    return QString::fromStdString(platform::trimmed(text.toStdString()));
}

qsizetype IndexOfName(const QStringList& names, const QString& name)
{
    const QString wanted = TrimmedName(name);
    // The comparison is QString's own, so case counts.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (TrimmedName(names[i]) == wanted)
            return i;
    return -1;
}
