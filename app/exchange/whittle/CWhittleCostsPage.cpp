// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/CWhittleCostsPage.h"

#include "exchange/whittle/CWhittleBenchDialog.h"
#include "exchange/whittle/CWhittleEnvelopesPage.h"
#include "exchange/whittle/CWhittlePropertySheet.h"
#include "platform/DataExchange.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Edits the mining and processing costs of the settings held by the property sheet. OnSetActive
// copies the settings into the page's members and controls, and OnKillActive checks the controls
// and copies everything back. The bench, formula and per-envelope dialogs write to the settings
// directly when they are confirmed. Values that exist both as a member and in the settings must
// therefore be changed in both places, or OnKillActive overwrites the newer one.
QPushButton* Button(QWidget* parent, const char* text, const char* id)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(id));
    return button;
}

// Lengthens a table to n entries and never shortens it. A table of 3.0 and 4.0 grown to four with
// 2.5 becomes 3.0, 4.0, 2.5, 2.5; one with five entries stays as it is.
template <typename T>
void Grow(std::vector<T>& table, std::size_t n, T value)
{
    if (table.size() < n)
        table.resize(n, value);
}

} // namespace

// Stores the sheet pointer only, so the sheet must outlive the page. The controls are created in
// OnInitDialog, which has to run before the page is activated.
CWhittleCostsPage::CWhittleCostsPage(CWhittlePropertySheet* sheet) : CPropertyPage("Costs", 290), m_sheet(sheet)
{
}

void CWhittleCostsPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* mining = new QGroupBox(QStringLiteral("Mining Costs"), this);
    auto* miningForm = new QFormLayout(mining);
    m_mining[0] = new QRadioButton(QStringLiteral("Fixed Unit Mining Cost "), mining);
    m_mining[0]->setObjectName(QStringLiteral("1536"));
    m_mining[1] = new QRadioButton(QStringLiteral("Vary Mining Cost by Envelope"), mining);
    m_mining[1]->setObjectName(QStringLiteral("1323"));
    m_miningCost = new QLineEdit(mining);
    m_miningCost->setObjectName(QStringLiteral("1497"));
    m_miningEnvelopes = Button(mining, "Costs per Envelope...", "1512");
    m_bench = new QCheckBox(QStringLiteral("Variable Mining Cost by Bench"), mining);
    m_bench->setObjectName(QStringLiteral("1514"));
    m_benchButton = Button(mining, "Bench Costs...", "1513");
    m_overburden = new QLineEdit(mining);
    m_overburden->setObjectName(QStringLiteral("1504"));
    miningForm->addRow(m_mining[0], m_miningCost);
    miningForm->addRow(m_mining[1], m_miningEnvelopes);
    miningForm->addRow(m_bench, m_benchButton);
    miningForm->addRow(QStringLiteral("Unit Mining Cost for Overburden"), m_overburden);
    layout->addWidget(mining);
    auto* process = new QGroupBox(QStringLiteral("Processing Cost"), this);
    auto* processForm = new QFormLayout(process);
    const char* texts[3] = {"Fixed Unit Processing Cost", "Variable Unit Process Cost", "Vary Cost by Envelope"};
    const char* ids[3] = {"1537", "1538", "1539"};
    for (int i = 0; i < 3; ++i) {
        m_process[i] = new QRadioButton(QString::fromLatin1(texts[i]), process);
        m_process[i]->setObjectName(QString::fromLatin1(ids[i]));
    }
    m_processCost = new QLineEdit(process);
    m_processCost->setObjectName(QStringLiteral("1508"));
    m_formula = new QLineEdit(process);
    m_formula->setObjectName(QStringLiteral("1510"));
    m_formula->setReadOnly(true);
    m_formulaButton = Button(process, "Formula...", "1511");
    m_processEnvelopes = Button(process, "Costs per Envelope...", "1501");
    processForm->addRow(m_process[0], m_processCost);
    processForm->addRow(m_process[1], m_formula);
    processForm->addRow(m_formulaButton);
    processForm->addRow(m_process[2], m_processEnvelopes);
    layout->addWidget(process);

    // The casts give the braced list a single element type, since it mixes radio buttons and a
    // check box.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_mining[0]), static_cast<QAbstractButton*>(m_mining[1]),
                               static_cast<QAbstractButton*>(m_bench), static_cast<QAbstractButton*>(m_process[0]),
                               static_cast<QAbstractButton*>(m_process[1]), static_cast<QAbstractButton*>(m_process[2])})
        connect(b, &QAbstractButton::clicked, this, [this] {
            // Reads the clicked mode into the members, which ApplyEnabling uses for the cost edits
            // and buttons.
            UpdateData(true);
            ApplyEnabling();
        });
    connect(m_benchButton, &QPushButton::clicked, this, [this] { OnBenchCosts(); });
    connect(m_formulaButton, &QPushButton::clicked, this, [this] { OnFormula(); });
    connect(m_miningEnvelopes, &QPushButton::clicked, this, [this] { OnMiningPerEnvelope(); });
    connect(m_processEnvelopes, &QPushButton::clicked, this, [this] { OnProcessPerEnvelope(); });
}

// Copies the members to the controls when save is false, and the other way when it is true. The
// formula edit is read-only and is only written here, never read back.
bool CWhittleCostsPage::UpdateData(bool save)
{
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_miningCost), m_dFixedMiningCost);
    exchange.bind(platform::editControl(m_overburden), m_dOverburdenCost);
    exchange.bind(platform::editControl(m_processCost), m_dFixedProcessCost);
    if (!save) {
        exchange.toControls();
        for (int i = 0; i < 2; ++i)
            m_mining[i]->setChecked(i == m_nMiningMode);
        for (int i = 0; i < 3; ++i)
            m_process[i]->setChecked(i == m_nProcessMode);
        m_bench->setChecked(m_bBenchCosts != 0);
        m_formula->setText(QString::fromStdString(m_strProcessDisplay));
        return true;
    }
    std::string message;
    // A refused number returns before the modes and the bench flag are read, so those members keep
    // their earlier values.
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, QStringLiteral("Costs"), QString::fromStdString(message));
        return false;
    }
    // If neither radio is checked, the stored mode stays as it is.
    for (int i = 0; i < 2; ++i)
        if (m_mining[i]->isChecked())
            m_nMiningMode = i;
    for (int i = 0; i < 3; ++i)
        if (m_process[i]->isChecked())
            m_nProcessMode = i;
    m_bBenchCosts = m_bench->isChecked() ? 1 : 0;
    return true;
}

// Reloads every member from the settings, so the page shows what other pages or dialogs have put
// there in the meantime.
bool CWhittleCostsPage::OnSetActive()
{
    const WhittleExportSettings& s = m_sheet->m_settings;
    m_strProcessFormula = s.processFormula;
    m_strProcessDisplay = s.processFormulaDisplay;
    m_processRpn = s.processRpn;
    m_dFixedMiningCost = s.fixedMiningCost;
    m_dFixedProcessCost = s.fixedProcessCost;
    m_dOverburdenCost = s.overburdenMiningCost;
    m_nMiningMode = s.miningCostMode;
    m_nProcessMode = s.processCostMode;
    m_bBenchCosts = s.benchCostsEnabled;
    UpdateData(false);
    ApplyEnabling();
    return CPropertyPage::OnSetActive();
}

bool CWhittleCostsPage::OnKillActive()
{
    // The check comes before the first write, so a refused entry leaves the settings unchanged and
    // the false result reports it to the caller.
    if (!UpdateData(true))
        return false;
    WhittleExportSettings& s = m_sheet->m_settings;
    // These three come from the members, not from a control; OnFormula keeps them equal to the
    // settings.
    s.processFormula = m_strProcessFormula;
    s.processFormulaDisplay = m_strProcessDisplay;
    s.processRpn = m_processRpn;
    s.fixedMiningCost = m_dFixedMiningCost;
    s.fixedProcessCost = m_dFixedProcessCost;
    s.overburdenMiningCost = m_dOverburdenCost;
    s.miningCostMode = m_nMiningMode;
    s.processCostMode = m_nProcessMode;
    s.benchCostsEnabled = m_bBenchCosts;
    return true;
}

void CWhittleCostsPage::ApplyEnabling()
{
    // The bench button follows the check box itself and does not depend on the mining mode. The
    // other controls follow the mode members, and the overburden cost is not switched at all.
    m_benchButton->setEnabled(m_bench->isChecked());
    m_miningCost->setEnabled(m_nMiningMode == 0);
    m_miningEnvelopes->setEnabled(m_nMiningMode == 1);
    m_processCost->setEnabled(m_nProcessMode == 0);
    m_formulaButton->setEnabled(m_nProcessMode == 1);
    m_processEnvelopes->setEnabled(m_nProcessMode == 2);
}

void CWhittleCostsPage::OnBenchCosts()
{
    WhittleExportSettings& s = m_sheet->m_settings;
    CWhittleBenchDialog dialog(this);
    dialog.m_dBelow = s.costPerBenchBelow;
    dialog.m_nReferenceBench = s.referenceBench;
    dialog.m_dAbove = s.costPerBenchAbove;
    // On Cancel the settings keep their values. On OK the three numbers are stored at once, but
    // the flag that enables bench costs is written only by OnKillActive.
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    s.costPerBenchBelow = dialog.m_dBelow;
    s.referenceBench = dialog.m_nReferenceBench;
    s.costPerBenchAbove = dialog.m_dAbove;
}

void CWhittleCostsPage::OnFormula()
{
    WhittleExportSettings& s = m_sheet->m_settings;
    // Formula and record are edited as copies and stored together, so they cannot get out of step
    // when the editor is cancelled.
    std::string text = s.processFormula;
    Rpns record = s.processRpn;
    if (!EditWhittleFormula(this, s.variableNames, text, record))
        return;
    // The members are set along with the settings because OnKillActive writes them back; with only
    // the settings changed, leaving the page would restore the old formula.
    s.processFormula = s.processFormulaDisplay = m_strProcessFormula = m_strProcessDisplay = text;
    s.processRpn = m_processRpn = record;
    m_formula->setText(QString::fromStdString(text));
}

void CWhittleCostsPage::OnMiningPerEnvelope()
{
    WhittleExportSettings& s = m_sheet->m_settings;
    // New envelopes start with the fixed cost stored in the settings: with 2.5 and four envelopes,
    // an empty table becomes four times 2.5. This is done on the settings before they are copied
    // to the nested sheet, and it remains after Cancel.
    Grow(s.envMiningCost, WhittleEnvelopeNames().size(), s.fixedMiningCost);
    CWhittlePropertySheet nested("Mining Cost Settings");
    nested.m_settings = s;
    auto* page = new CWhittleEnvelopesPage(&nested);
    // Mining costs use plain values only, so no formula tables are handed to the page.
    page->m_bValuesOnly = 1;
    page->m_strCaption = "Mining Cost By Envelope";
    page->m_strValueTitle = "Mining Cost";
    page->m_values = s.envMiningCost;
    nested.AddPage(page);
    if (nested.DoModal() != propsheet::CPropertySheet::IDOK)
        return;
    // The whole copy comes back first and the table second; in the other order the copy's table
    // would overwrite the edited values.
    s = nested.m_settings;
    s.envMiningCost = page->m_values;
}

void CWhittleCostsPage::OnProcessPerEnvelope()
{
    WhittleExportSettings& s = m_sheet->m_settings;
    const std::size_t n = WhittleEnvelopeNames().size();
    // Five parallel tables share the envelope index, so all are brought to the same minimum
    // length. New entries use the stored fixed processing cost and no formula.
    Grow(s.envProcessUsesFormula, n, std::int32_t{0});
    Grow(s.envProcessCost, n, s.fixedProcessCost);
    // Grow deduces T from the table and from the value, so the value must be a std::string; a bare
    // literal would not compile.
    Grow(s.envProcessFormula, n, std::string());
    Grow(s.envProcessFormulaDisplay, n, std::string());
    Grow(s.envProcessRpn, n, Rpns{});
    CWhittlePropertySheet nested("Process Cost Settings");
    nested.m_settings = s;
    auto* page = new CWhittleEnvelopesPage(&nested);
    page->m_strCaption = "Process Cost By Envelope";
    page->m_strValueTitle = "Process Cost";
    page->m_useFormula = s.envProcessUsesFormula;
    page->m_values = s.envProcessCost;
    page->m_formulas = s.envProcessFormula;
    page->m_displays = s.envProcessFormulaDisplay;
    page->m_rpns = s.envProcessRpn;
    nested.AddPage(page);
    if (nested.DoModal() != propsheet::CPropertySheet::IDOK)
        return;
    // Only the five tables are taken over after OK; the nested sheet's copy of the settings is
    // dropped.
    s.envProcessUsesFormula = page->m_useFormula;
    s.envProcessCost = page->m_values;
    s.envProcessFormula = page->m_formulas;
    s.envProcessFormulaDisplay = page->m_displays;
    s.envProcessRpn = page->m_rpns;
}
