// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/CPropertyPage.h"

#include "propsheet/CPropertySheet.h"

#include <QLayout>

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

QSize CPropertyPage::measure()
{
    const auto hint = [this] {
        ensurePolished();
        if (QLayout* l = layout())
            l->activate();
        return sizeHint().expandedTo(minimumSizeHint());
    };
    if (m_created)
        return hint();
    const QObjectList before = children();
    const bool modified = m_modified;
    m_created = true;
    OnInitDialog();
    const QSize size = hint();
    // Everything the making added goes aside, out of every window: the
    // layout with the widgets it holds, then what else was made. None of it
    // answers anymore.
    auto aside = std::make_unique<QWidget>();
    if (QLayout* l = layout())
        aside->setLayout(l);
    const QObjectList made = children();
    for (QObject* child : made)
        if (!before.contains(child)) {
            if (child->isWidgetType())
                static_cast<QWidget*>(child)->setParent(aside.get());
            else
                child->setParent(aside.get());
        }
    aside->blockSignals(true);
    for (QObject* object : aside->findChildren<QObject*>())
        object->blockSignals(true);
    m_measured.push_back(std::move(aside));
    m_created = false;
    m_modified = modified;
    return size;
}

} // namespace propsheet
