// SPDX-License-Identifier: GPL-3.0-or-later
#include "solideditor/GeoSolidPeer.h"

#include "CSolidEditorDlg.h"
#include "solideditor/GeoSolid.h"

#include <QApplication>

// Runs the dialog on a copy of the solid and copies the result back on OK, so Cancel leaves the
// solid as it was.
bool GeoSolidPeer::edit()
{
    if (!m_solid || !QApplication::instance())
        return false;
    CSolidEditorDlg dialog;
    m_solid->copyTo(&dialog.solid());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.solid().copyTo(m_solid);
    return true;
}
