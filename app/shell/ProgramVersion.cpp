// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ProgramVersion.h"

#include "domain/system/CFileVersionInfo.h"

ProgramVersion ProgramVersion::current()
{
    // The version block the running program carries, read once: the about
    // box, the title and the update check show what the file says. The
    // numbers of the build stand in only when the block cannot be read.
    static const ProgramVersion version = [] {
        CFileVersionInfo info;
        if (info.Create(static_cast<HINSTANCE>(nullptr)))
            return ProgramVersion{info.GetFileVersion(3), info.GetFileVersion(2), info.GetFileVersion(1)};
        return ProgramVersion{QUARRIX_VERSION_MAJOR, QUARRIX_VERSION_MINOR, QUARRIX_VERSION_PATCH};
    }();
    return version;
}

QString ProgramVersion::text() const
{
    return QStringLiteral("%1.%2").arg(major).arg(minor);
}
