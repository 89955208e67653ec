// SPDX-License-Identifier: GPL-3.0-or-later
// The document's command on the visible part of the block model.
#include "shell/CQuarrixDoc.h"

#include "model/BlockModel.h"
#include "project/CProjectSettings.h"
#include "view/CVisibleExtentsDlg.h"
#include "view/ProcessScene.h"

#include "scene/Scene.h"

void CQuarrixDoc::OnModelVisibleExtents()
{
    BlockModel& model = theBlockModel();
    CVisibleExtentsDlg dialog(m_pMessageParent);
    dialog.FillFromModel(model, theProjectSettings().m_nModelType == 1);
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    dialog.ApplyToModel(model);
    model.ProcessBlocks();
    theScene().updateDisplay();
    emit viewsUpdated();
    SetModifiedFlag(true);
}
