// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/Tag.h"

#include "platform/CArchive.h"

// Reads or writes a tag's five fields in one fixed order, which both branches must share for
// stored tags to load.
int Tag::Serialize(platform::CArchive& ar)
{
    if (ar.IsLoading())
        ar >> m_strName >> m_nKind >> m_nReserved1 >> m_nReserved2 >> m_nReserved3;
    else
        ar << m_strName << m_nKind << m_nReserved1 << m_nReserved2 << m_nReserved3;
    return 1;
}
