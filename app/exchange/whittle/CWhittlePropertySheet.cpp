// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/CWhittlePropertySheet.h"

#include "model/CFormulaDialog.h"
#include "objects/EnvelopeSet.h"

// Sets up a sheet without Apply and Help buttons, and gives its pages a formula editor and the
// list of envelope names.
CWhittlePropertySheet::CWhittlePropertySheet(const std::string& caption) : propsheet::CPropertySheet(caption, nullptr, 0)
{
    setApplyButtonShown(false);
    setHelpButtonShown(false);
}

bool EditWhittleFormula(QWidget* parent, const std::vector<std::string>& names, std::string& text, Rpns& record)
{
    CFormulaDialog dialog(parent);
    dialog.m_names = names;
    // The dialog gets copies, so Cancel leaves the caller's text and record alone.
    dialog.m_strFormula = text;
    dialog.m_record = record;
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    // Both are replaced together so the record keeps matching its text.
    text = dialog.m_strFormula;
    record = dialog.m_record;
    return true;
}

std::vector<std::string> WhittleEnvelopeNames()
{
    std::vector<std::string> names;
    for (const Envelope& envelope : theEnvelopeSet().envelopes)
        names.push_back(envelope.name);
    return names;
}
