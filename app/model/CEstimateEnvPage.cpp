// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateEnvPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Offers a choice between two lists of envelopes and a single external one. UpdateData moves the
// check box and the name to and from m_useExternal and m_externalName, and ApplyVisibility derives
// from the flags which controls are shown. The controls have to be made first, so the visibility
// is settled last in OnInitDialog.
CEstimateEnvPage::CEstimateEnvPage() : CEstimateSelectionPage("Envelopes", 182) {}

void CEstimateEnvPage::OnInitDialog()
{
    QVBoxLayout* layout = MakeLists();
    layout->addLayout(m_external.Make(this, "Use external envelope"));
    connect(m_external.check, &QCheckBox::clicked, this, [this] { OnUseExternal(); });
    connect(m_external.select, &QPushButton::clicked, this, [this] { OnSelectExternal(); });
    CEstimateSelectionPage::OnInitDialog();
    ApplyVisibility();
}

bool CEstimateEnvPage::UpdateData(bool save)
{
    if (!m_external.check)
        return true;
    if (!save) {
        m_external.check->setChecked(m_useExternal != 0);
        m_external.name->setText(QString::fromStdString(m_externalName));
        return true;
    }
    m_useExternal = m_external.check->isChecked() ? 1 : 0;
    m_externalName = m_external.name->text().toStdString();
    return true;
}

void CEstimateEnvPage::ApplyVisibility()
{
    const bool lists = m_useExternal == 0;
    for (QWidget* control : {static_cast<QWidget*>(m_chosenList), static_cast<QWidget*>(m_otherList),
                             static_cast<QWidget*>(m_removeButton), static_cast<QWidget*>(m_estimateButton)})
        control->setVisible(lists);
    m_external.Apply(m_showExternal == 1, m_useExternal == 1);
}

void CEstimateEnvPage::OnUseExternal()
{
    // The click changed only the check box; ApplyVisibility tests the member, which has to be read
    // first.
    UpdateData(true);
    ApplyVisibility();
}

void CEstimateEnvPage::OnSelectExternal()
{
    // Without this read, the UpdateData(false) below would put an outdated check box state back.
    UpdateData(true);
    m_externalName = ChooseExternalEnvelope(m_externalName);
    UpdateData(false);
}
