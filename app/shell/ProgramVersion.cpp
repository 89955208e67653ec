// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgramVersion.h"

ProgramVersion ProgramVersion::current()
{
    return ProgramVersion{QUARRIX_VERSION_MAJOR, QUARRIX_VERSION_MINOR, QUARRIX_VERSION_PATCH};
}

QString ProgramVersion::text() const
{
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}
