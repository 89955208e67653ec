// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/CReferenceGridSheetPage.h"

#include "shell/CReferenceGridPage.h"

#include <QVBoxLayout>

// Hosts a CReferenceGridPage as a sheet page and forwards loading, storing and validation to it;
// the child exists, hidden, from construction, so LoadFrom has a target before OnInitDialog lays
// it out.
CReferenceGridSheetPage::CReferenceGridSheetPage()
    : CPropertyPage("Reference Grid", 218), m_grid(new CReferenceGridPage(this))
{
    m_grid->hide();
}

void CReferenceGridSheetPage::LoadFrom(const CProjectSettings& settings)
{
    m_grid->LoadFrom(settings);
}

void CReferenceGridSheetPage::StoreTo(CProjectSettings& settings) const
{
    if (isCreated())
        m_grid->StoreTo(settings);
}

void CReferenceGridSheetPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    m_grid->show();
    m_grid->OnInitDialog();
}

bool CReferenceGridSheetPage::OnKillActive()
{
    // The grid's OnOK decides whether the page may be left.
    return m_grid->OnOK();
}
