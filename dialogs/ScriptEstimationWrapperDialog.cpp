// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ScriptEstimationWrapperDialog.h"

#include "dialogs/estimation/DialogScriptSheet.h"

#include "domain/estimation/GeoClassificationByScript.h"

namespace {

// Lets the user edit a script estimator or a script classification in a modal sheet. Each wrapper
// creates its own kind of sheet for the call, and both share one sequence here: build the pages,
// run the dialog, then collect and store. Any result other than IDOK returns before collect().
void runSheet(DialogScriptSheet& sheet)
{
    sheet.buildPages();
    if (sheet.DoModal() != DialogScriptSheet::IDOK)
        return;
    sheet.collect();
    sheet.store();
}

} // namespace

ScriptEstimationWrapperDialog::ScriptEstimationWrapperDialog(GeoEstimationByScript* estimator)
    : GeoDialogPeer(estimator), m_estimator(estimator)
{
}

// Opens nothing; the overload with flags shows the sheet.
void ScriptEstimationWrapperDialog::edit(std::int32_t)
{
}

void ScriptEstimationWrapperDialog::edit(bool* const flags)
{
    DialogScriptEstimationSheet sheet(m_estimator, flags);
    runSheet(sheet);
}

ScriptClassificationWrapperDialog::ScriptClassificationWrapperDialog(GeoClassificationByScript* estimator)
    : GeoDialogPeer(estimator), m_estimator(estimator)
{
}

void ScriptClassificationWrapperDialog::edit(std::int32_t)
{
}

void ScriptClassificationWrapperDialog::edit(bool* const flags)
{
    DialogScriptClassificationSheet sheet(m_estimator, flags);
    runSheet(sheet);
}
