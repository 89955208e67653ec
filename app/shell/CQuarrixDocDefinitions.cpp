// SPDX-License-Identifier: GPL-3.0-or-later
// The document's commands that define what estimation and classification
// work with: the class rules, the search ellipsoids and the variables.
#include "shell/CQuarrixDoc.h"

#include "model/CEllipsoidDlg.h"
#include "model/CVariableEditDialog.h"
#include "model/ClassificationSettingsSheet.h"
#include "model/VariableEdits.h"

#include <QMessageBox>

// Runs the commands that let the user edit class rules, search ellipsoids and variables, and
// carries accepted edits into the project. The class rules and both variable commands run a dialog
// to its end, return at once on a refusal, and otherwise store the edits, signal the views and
// mark the document modified. The ellipsoid window instead stays open beside the program and
// reports back through a callback. Callbacks held by the document, when set, replace the modal
// loops and the block-clearing question.
void CQuarrixDoc::OnClassificationSettings()
{
    ClassificationSettingsSheet settings(m_pMessageParent);
    settings.Fill();
    const bool accepted = m_runClassificationSettings
                              ? m_runClassificationSettings(settings)
                              : settings.sheet.DoModal() == propsheet::CPropertySheet::IDOK;
    if (!accepted)
        return;
    const std::string told = settings.WriteBack();
    emit viewsUpdated();
    // The legend names the bins, which follow the class labels.
    emit colourDisplaysChanged();
    SetModifiedFlag(true);
    if (!told.empty())
        emit statusMessage(QString::fromStdString(told));
}

// Returns the window that is open, or a new one once the last was hidden. The call returns while
// the user is still editing, so the modified flag waits for the callback.
CEllipsoidDlg* CQuarrixDoc::OnSearchEllipsoids()
{
    // A second window would keep a second copy of the list, and the last
    // OK would undo the first.
    if (m_ellipsoidDialog && m_ellipsoidDialog->isVisible()) {
        m_ellipsoidDialog->raise();
        m_ellipsoidDialog->activateWindow();
        return m_ellipsoidDialog;
    }
    auto* dialog = new CEllipsoidDlg(m_pMessageParent);
    m_ellipsoidDialog = dialog;
    // Runs when the dialog reports a store, not when it closes, so a cancelled window leaves the
    // document unmarked; an empty text means there is nothing to show.
    dialog->m_onStored = [this](const std::string& told) {
        SetModifiedFlag(true);
        if (!told.empty())
            QMessageBox::information(m_pMessageParent, QStringLiteral("Quarrix"), QString::fromStdString(told));
    };
    // Its copy is of the project before: it must not land in this one.
    connect(this, &CQuarrixDoc::projectReplaced, dialog, &CEllipsoidDlg::OnCancel);
    dialog->OnInitDialog();
    dialog->show();
    return dialog;
}

namespace {

// Initialises the dialog before either route, so a callback in m_runVariables meets the same
// prepared dialog as a user would.
bool runVariables(CQuarrixDoc& doc, CVariableEditDialog& dialog)
{
    dialog.OnInitDialog();
    return doc.m_runVariables ? doc.m_runVariables(dialog) : dialog.DoModal() == QDialog::Accepted;
}

} // namespace

void CQuarrixDoc::OnDefineCalculatedVariables()
{
    CVariableEditDialog dialog(m_pMessageParent);
    dialog.m_edits = VariableEdits::FromProject();
    // Must be set before runVariables, whose OnInitDialog call already works on m_edits.
    dialog.m_edits.calculatedMode = 1;
    if (!runVariables(*this, dialog))
        return;
    VariablePrompts prompts;
    prompts.tell = [this](const std::string& text) {
        QMessageBox::warning(m_pMessageParent, QStringLiteral("Quarrix"), QString::fromStdString(text));
    };
    ApplyCalculatedVariables(dialog.m_edits, prompts);
    emit viewsUpdated();
    SetModifiedFlag(true);
}

void CQuarrixDoc::OnDefineLoadedAssays()
{
    CVariableEditDialog dialog(m_pMessageParent);
    dialog.m_edits = VariableEdits::FromProject();
    dialog.m_edits.calculatedMode = 0;
    if (!runVariables(*this, dialog))
        return;
    VariablePrompts prompts;
    prompts.confirmClear = [this] {
        if (m_askClearBlocks)
            return m_askClearBlocks();
        return QMessageBox::question(m_pMessageParent, QStringLiteral("Quarrix"),
                                     QStringLiteral("This will clear the existing block model.\n"
                                                    "Press OK to continue the update."),
                                     QMessageBox::Ok | QMessageBox::Cancel)
               == QMessageBox::Ok;
    };
    prompts.tell = [this](const std::string& text) {
        QMessageBox::warning(m_pMessageParent, QStringLiteral("Quarrix"), QString::fromStdString(text));
    };
    // Unlike the calculated variables, this step can report false, and then neither the views nor
    // the modified flag are touched.
    if (!ApplyLoadedVariables(dialog.m_edits, prompts))
        return;
    emit viewsUpdated();
    SetModifiedFlag(true);
}
