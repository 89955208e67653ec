// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/CPropertyPage.h"

#include "propsheet/CPropertySheet.h"

namespace propsheet {

CPropertyPage::CPropertyPage(const std::string& caption, int templateNumber) : m_caption(caption)
{
    if (templateNumber != 0)
        setObjectName(QString::number(templateNumber));
}

CPropertyPage::~CPropertyPage()
{
    // A page freed by its owner before the sheet leaves the sheet first.
    if (m_sheet)
        m_sheet->RemovePage(this);
}

void CPropertyPage::setCaption(const std::string& caption)
{
    m_caption = caption;
}

void CPropertyPage::SetModified(bool changed)
{
    m_modified = changed;
    if (m_sheet)
        m_sheet->pageModified();
}

bool CPropertyPage::UpdateData(bool)
{
    return true;
}

void CPropertyPage::OnInitDialog()
{
    UpdateData(false);
}

bool CPropertyPage::OnSetActive()
{
    return true;
}

bool CPropertyPage::OnKillActive()
{
    return UpdateData(true);
}

bool CPropertyPage::OnApply()
{
    OnOK();
    SetModified(false);
    return true;
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

void CPropertyPage::create()
{
    if (m_created)
        return;
    m_created = true;
    OnInitDialog();
}

} // namespace propsheet
