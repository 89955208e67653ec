// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/CSpecGravDialog.h"

#include "project/CProjectSettings.h"
#include "shell/SpecificGravityControls.h"

#include "platform/DataExchange.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <algorithm>

// Edits a private copy of the specific gravity, recovery and thickness settings, so the project
// changes only in StoreTo. LoadFrom fills the members, UpdateData moves them to and from the
// controls, and OnSetActive refills the variable lists from m_aNames each time the page is shown.
// OnKillActive reads the controls back and can refuse to leave the page. Variables are held as
// indices into m_aNames, with -1 for none.
CSpecGravDialog::CSpecGravDialog() : CPropertyPage("Variables", 241) {}

void CSpecGravDialog::LoadFrom(const CProjectSettings& settings, const std::vector<std::string>& names)
{
    m_dDefaultSG = settings.m_dDefaultSG;
    m_dOverburdenSG = settings.m_dOverburdenSG;
    m_bVariableSG = settings.m_bVariableSG;
    m_nSGVariable = settings.m_nSGVariable;
    m_nRecoveryMode = settings.m_nRecoveryMode;
    m_dFixedRecovery = settings.m_dFixedRecovery;
    m_nRecoveryVariable = settings.m_nRecoveryVariable;
    m_nThicknessVariable = settings.m_nThicknessVariable;
    m_aNames = names;
}

void CSpecGravDialog::StoreTo(CProjectSettings& settings) const
{
    settings.m_dDefaultSG = m_dDefaultSG;
    settings.m_dOverburdenSG = m_dOverburdenSG;
    settings.m_bVariableSG = m_bVariableSG;
    // The member keeps its index while the stored value becomes -1: index 2 with the check off is
    // stored as -1, yet the page can still show entry 2 when the check is set again.
    settings.m_nSGVariable = m_bVariableSG == 1 ? m_nSGVariable : -1;
    settings.m_nRecoveryMode = m_nRecoveryMode;
    settings.m_dFixedRecovery = m_dFixedRecovery;
    settings.m_nRecoveryVariable = m_nRecoveryVariable;
    settings.m_nThicknessVariable = m_nThicknessVariable;
}

void CSpecGravDialog::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);

    auto* sgBox = new QGroupBox(QStringLiteral("Specific Gravity Settings"), this);
    auto* sg = new QFormLayout(sgBox);
    m_defaultSG = new QLineEdit(sgBox);
    m_overburdenSG = new QLineEdit(sgBox);
    // m_variableSG and m_sgVariable are still null here; this call has to set them, since the
    // connections below use the check box.
    AddSpecificGravityRows(sgBox, sg, m_defaultSG, m_overburdenSG, m_variableSG, m_sgVariable);
    layout->addWidget(sgBox);

    m_fixedRecovery = new QLineEdit(this);
    layout->addWidget(MakeRecoveryGroup(this, m_fixedRecovery, m_recovery, m_recoveryVariable));

    m_thicknessGroup = new QGroupBox(QStringLiteral("Model Thickness Settings"), this);
    m_thicknessGroup->setObjectName(QStringLiteral("1432"));
    auto* thickness = new QFormLayout(m_thicknessGroup);
    auto* thicknessLabel = new QLabel(QStringLiteral("Thickness Variable"), m_thicknessGroup);
    thicknessLabel->setObjectName(QStringLiteral("1385"));
    m_thickness = new QComboBox(m_thicknessGroup);
    m_thickness->setObjectName(QStringLiteral("1384"));
    thickness->addRow(thicknessLabel, m_thickness);
    layout->addWidget(m_thicknessGroup);
    layout->addStretch();

    // toggled also fires when UpdateData sets the check from code, while idClicked fires only on a
    // user's click. That is why OnSetActive calls EnableRecovery itself.
    connect(m_variableSG, &QCheckBox::toggled, this, [this] { OnVariableSG(); });
    connect(m_recovery, &QButtonGroup::idClicked, this, [this] { OnRecoveryMode(); });
    CPropertyPage::OnInitDialog();
}

void CSpecGravDialog::Select(QComboBox* list, std::int32_t index)
{
    // Index -1 clears the selection. With three entries, 2 selects the last one, while 3 or a
    // negative index selects nothing.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

bool CSpecGravDialog::UpdateData(bool save)
{
    // Before OnInitDialog there are no controls, so the call succeeds and leaves the members as
    // they are.
    if (!m_defaultSG)
        return true;
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_defaultSG), m_dDefaultSG, 0.0, kMaxSG);
    exchange.bind(platform::editControl(m_overburdenSG), m_dOverburdenSG, 0.0, kMaxSG);
    // The fixed recovery is a fraction from 0 to 1, not a percentage.
    exchange.bind(platform::editControl(m_fixedRecovery), m_dFixedRecovery, 0.0, 1.0);
    if (!save) {
        exchange.toControls();
        m_variableSG->setChecked(m_bVariableSG != 0);
        // button() returns null for an id outside the group, so an unknown stored mode checks no
        // radio.
        if (QAbstractButton* mode = m_recovery->button(m_nRecoveryMode))
            mode->setChecked(true);
        Select(m_sgVariable, m_nSGVariable);
        Select(m_recoveryVariable, m_nRecoveryVariable);
        // m_thickness has no entries until OnSetActive adds them, so an earlier call selects
        // nothing here and OnSetActive selects again.
        Select(m_thickness, m_nThicknessVariable);
        return true;
    }
    std::string message;
    // A refused number returns before the check, the radios and the lists are read, so their
    // members keep the earlier values.
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"), QString::fromStdString(message));
        return false;
    }
    m_bVariableSG = m_variableSG->isChecked() ? 1 : 0;
    // checkedId() is -1 when no radio is checked; that becomes mode 0, none.
    m_nRecoveryMode = std::max(0, m_recovery->checkedId());
    m_nSGVariable = m_sgVariable->currentIndex();
    m_nRecoveryVariable = m_recoveryVariable->currentIndex();
    m_nThicknessVariable = m_thickness->currentIndex();
    return true;
}

bool CSpecGravDialog::OnSetActive()
{
    const QStringList names = [this] {
        QStringList list;
        for (const std::string& name : m_aNames)
            list << QString::fromStdString(name);
        return list;
    }();
    for (QComboBox* list : {m_recoveryVariable, m_sgVariable, m_thickness}) {
        // Clearing drops the selection, and adding to an empty combo box makes its first entry
        // current. Without the Select calls below, a member of -1 would appear as the first
        // variable.
        list->clear();
        list->addItems(names);
    }
    // Every list shows its member again: the recovery and thickness
    // variables are kept as they were, not lost with the refill.
    if (m_nSGVariable < 0 && m_sgVariable->count() > 0)
        m_nSGVariable = 0;
    // Only the SG variable falls back to entry 0 when it was -1; recovery and thickness stay
    // without a selection. StoreTo still writes -1 while variable SG is off.
    Select(m_sgVariable, m_nSGVariable);
    Select(m_recoveryVariable, m_nRecoveryVariable);
    Select(m_thickness, m_nThicknessVariable);
    m_sgVariable->setEnabled(m_variableSG->isChecked());
    EnableRecovery();
    // A hidden thickness list is still refilled and read back, so its variable survives in the
    // other model types.
    m_thicknessGroup->setVisible(theProjectSettings().m_nModelType == 1);
    return CPropertyPage::OnSetActive();
}

// Mode 1 enables the number, mode 2 the list; mode 0 or no checked radio disables both.
void CSpecGravDialog::EnableRecovery()
{
    const int mode = m_recovery->checkedId();
    m_fixedRecovery->setEnabled(mode == 1);
    m_recoveryVariable->setEnabled(mode == 2);
}

void CSpecGravDialog::OnVariableSG()
{
    const bool on = m_variableSG->isChecked();
    m_sgVariable->setEnabled(on);
    // A list that already shows a choice keeps it; only an empty selection is restored from the
    // member.
    if (on && m_sgVariable->currentIndex() < 0)
        Select(m_sgVariable, m_nSGVariable);
}

void CSpecGravDialog::OnRecoveryMode()
{
    EnableRecovery();
}

bool CSpecGravDialog::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    // This second check takes the two gravities together, from the members UpdateData has just
    // written; an empty text means they are accepted.
    const QString refusal = SpecificGravityRefusal(m_dDefaultSG, m_dOverburdenSG);
    if (!refusal.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"), refusal);
        return false;
    }
    return true;
}
