// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/CWhittleCommodityPage.h"

#include "exchange/whittle/CWhittleEnvelopesPage.h"
#include "exchange/whittle/CWhittlePropertySheet.h"
#include "platform/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Edits price and recovery for one variable at a time, on top of the settings held by the property
// sheet. LoadVariable copies the tables' entry for the chosen variable into the page's members,
// UpdateData moves values between members and controls, and OnApplyChanges writes the members
// back. Formulas and per-envelope tables bypass that step and go straight into the settings. The
// tables are indexed by variable, so SizeVariable has to lengthen them before an entry is used.
std::string Fixed(const char* format, double value)
{
    char buffer[64];
    // At most 63 characters and the terminator fit; a longer number is cut off rather than written
    // past the buffer. With %.2f a value of 0.9 becomes 0.90.
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The per-variable tables of the settings long enough for the variable,
// the per-envelope ones as long as the envelope list.
void SizeVariable(WhittleExportSettings& s, std::size_t v, std::size_t envelopes)
{
    // Tables only grow: with three names and v = 1, n is 3, and a table that already has five
    // entries keeps all five. New entries mean a commodity with price 0 and a fixed recovery of 1.
    const std::size_t n = std::max(s.variableNames.size(), v + 1);
    s.useAsCommodity.resize(std::max(s.useAsCommodity.size(), n), 1);
    s.unitPrice.resize(std::max(s.unitPrice.size(), n), 0.0);
    s.fixedRecovery.resize(std::max(s.fixedRecovery.size(), n), 1.0);
    s.recoveryMode.resize(std::max(s.recoveryMode.size(), n), 0);
    s.recoveryFormula.resize(std::max(s.recoveryFormula.size(), n));
    s.recoveryFormulaDisplay.resize(std::max(s.recoveryFormulaDisplay.size(), n));
    s.recoveryRpn.resize(std::max(s.recoveryRpn.size(), n), Rpns{});
    s.envRecoveryUsesFormula.resize(std::max(s.envRecoveryUsesFormula.size(), n));
    s.envRecovery.resize(std::max(s.envRecovery.size(), n));
    s.envRecoveryFormula.resize(std::max(s.envRecoveryFormula.size(), n));
    s.envRecoveryFormulaDisplay.resize(std::max(s.envRecoveryFormulaDisplay.size(), n));
    s.envRecoveryRpn.resize(std::max(s.envRecoveryRpn.size(), n));
    // Lengthens the tables of variable v only and keeps the entries already there. With envelopes
    // = 0 it does nothing, which is how FillList and LoadVariable call it.
    auto grow = [envelopes](auto& table, auto value) {
        if (table.size() < envelopes)
            table.resize(envelopes, value);
    };
    grow(s.envRecoveryUsesFormula[v], std::int32_t{0});
    grow(s.envRecovery[v], 1.0);
    grow(s.envRecoveryFormula[v], std::string());
    grow(s.envRecoveryFormulaDisplay[v], std::string());
    grow(s.envRecoveryRpn[v], Rpns{});
}

} // namespace

// Keeps a plain pointer to the sheet, which must outlive the page. The control pointers stay null
// until OnInitDialog, so the methods that use them must run after it.
CWhittleCommodityPage::CWhittleCommodityPage(CWhittlePropertySheet* sheet) : CPropertyPage("Commodities", 289), m_sheet(sheet)
{
}

void CWhittleCommodityPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1336"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Commodity?"), QStringLiteral("Price"),
                             QStringLiteral("Recovery")});
    for (int c = 0; c < 3; ++c)
        m_list->setColumnWidth(c, 85);
    m_list->setColumnWidth(3, 150);
    layout->addWidget(m_list);
    auto* top = new QFormLayout;
    m_variables = new QComboBox(this);
    m_variables->setObjectName(QStringLiteral("1489"));
    top->addRow(QStringLiteral("Variable"), m_variables);
    auto* apply = new QPushButton(QStringLiteral("Apply Changes"), this);
    apply->setObjectName(QStringLiteral("1248"));
    top->addRow(apply);
    layout->addLayout(top);
    auto* commodity = new QGroupBox(QStringLiteral("Commodity Settings"), this);
    auto* commodityForm = new QFormLayout(commodity);
    m_commodity = new QCheckBox(QStringLiteral("Use as Commodity"), commodity);
    m_commodity->setObjectName(QStringLiteral("1490"));
    m_price = new QLineEdit(commodity);
    m_price->setObjectName(QStringLiteral("1491"));
    commodityForm->addRow(m_commodity);
    commodityForm->addRow(QStringLiteral("Unit Price"), m_price);
    layout->addWidget(commodity);
    auto* recovery = new QGroupBox(QStringLiteral("Commodity Recovery Settings"), this);
    auto* recoveryForm = new QFormLayout(recovery);
    const char* texts[3] = {"Fixed Recovery", "Variable Recovery", "Recovery by Envelope"};
    const char* ids[3] = {"1541", "1323", "1542"};
    for (int i = 0; i < 3; ++i) {
        m_modes[i] = new QRadioButton(QString::fromLatin1(texts[i]), recovery);
        m_modes[i]->setObjectName(QString::fromLatin1(ids[i]));
        connect(m_modes[i], &QRadioButton::clicked, this, [this] {
            // ApplyRecoveryRule goes by m_nRecoveryMode and not by the radios, so the click has to
            // be read into the member first.
            UpdateData(true);
            ApplyRecoveryRule();
        });
    }
    m_fixedRecovery = new QLineEdit(recovery);
    m_fixedRecovery->setObjectName(QStringLiteral("1492"));
    m_formula = new QLineEdit(recovery);
    m_formula->setObjectName(QStringLiteral("1494"));
    m_formula->setReadOnly(true);
    m_formulaButton = new QPushButton(QStringLiteral("Formula..."), recovery);
    m_formulaButton->setObjectName(QStringLiteral("1495"));
    m_envelopeButton = new QPushButton(QStringLiteral("Envelope Settings..."), recovery);
    m_envelopeButton->setObjectName(QStringLiteral("1305"));
    recoveryForm->addRow(m_modes[0], m_fixedRecovery);
    recoveryForm->addRow(m_modes[1], m_formula);
    recoveryForm->addRow(m_formulaButton);
    recoveryForm->addRow(m_modes[2], m_envelopeButton);
    layout->addWidget(recovery);

    connect(m_variables, &QComboBox::activated, this, [this] { LoadVariable(); });
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Rows and combo box entries are both in variable order, so the row number serves as the
        // index. Setting the index in code does not emit activated, hence the explicit
        // LoadVariable.
        m_variables->setCurrentIndex(m_list->indexOfTopLevelItem(item));
        LoadVariable();
    });
    connect(apply, &QPushButton::clicked, this, [this] { OnApplyChanges(); });
    connect(m_formulaButton, &QPushButton::clicked, this, [this] { OnFormula(); });
    connect(m_envelopeButton, &QPushButton::clicked, this, [this] { OnEnvelopeSettings(); });
}

// With save false the members go to the controls; with save true the controls go to the members,
// and false is returned if an edit is refused.
bool CWhittleCommodityPage::UpdateData(bool save)
{
    platform::DataExchange exchange;
    // The limits 0 and 1 make the recovery a fraction: 90 percent is entered as 0.9. The price has
    // no limits.
    exchange.bind(platform::editControl(m_fixedRecovery), m_dFixedRecovery, 0.0, 1.0);
    exchange.bind(platform::editControl(m_price), m_dUnitPrice);
    if (!save) {
        exchange.toControls();
        m_commodity->setChecked(m_bUseAsCommodity != 0);
        for (int i = 0; i < 3; ++i)
            m_modes[i]->setChecked(i == m_nRecoveryMode);
        m_formula->setText(QString::fromStdString(m_strRecoveryDisplay));
        if (m_nVariable >= 0 && m_nVariable < m_variables->count())
            m_variables->setCurrentIndex(m_nVariable);
        return true;
    }
    std::string message;
    // A refused edit returns before the check box, the mode and the variable are read, so
    // m_nVariable still names the variable loaded before. LoadVariable relies on this.
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, QStringLiteral("Commodities"), QString::fromStdString(message));
        return false;
    }
    m_bUseAsCommodity = m_commodity->isChecked() ? 1 : 0;
    // With no radio checked, as before the first load, the mode keeps its value.
    for (int i = 0; i < 3; ++i)
        if (m_modes[i]->isChecked())
            m_nRecoveryMode = i;
    m_nVariable = m_variables->currentIndex();
    return true;
}

bool CWhittleCommodityPage::OnSetActive()
{
    m_nVariable = 0;
    {
        QSignalBlocker block(m_variables);
        m_variables->clear();
        for (const std::string& name : m_sheet->m_settings.variableNames)
            m_variables->addItem(QString::fromStdString(name));
    }
    // LoadVariable begins by reading the controls, so they must hold the member values and the
    // first variable by then.
    UpdateData(false);
    FillList();
    LoadVariable();
    // LoadVariable returns early when there are no variables, so the enabling is set here for that
    // case as well.
    ApplyRecoveryRule();
    return CPropertyPage::OnSetActive();
}

bool CWhittleCommodityPage::VariableChosen() const
{
    // The index is -1 when the combo box is empty, and the cast keeps the comparison signed so
    // that -1 is not taken for a huge number.
    return m_nVariable >= 0 && m_nVariable < static_cast<int>(m_sheet->m_settings.variableNames.size());
}

void CWhittleCommodityPage::FillList()
{
    WhittleExportSettings& s = m_sheet->m_settings;
    m_list->clear();
    for (std::size_t v = 0; v < s.variableNames.size(); ++v) {
        // Makes the lookups below valid for a variable that has no entries yet.
        SizeVariable(s, v, 0);
        std::string recovery;
        // Mode 1 shows the formula and mode 2 a fixed text; any other value is shown as a fixed
        // recovery.
        if (s.recoveryMode[v] == 1)
            recovery = s.recoveryFormulaDisplay[v];
        else if (s.recoveryMode[v] == 2)
            recovery = "Envelope Dependent";
        else
            recovery = Fixed("%.2f", s.fixedRecovery[v]);
        m_list->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(s.variableNames[v]), s.useAsCommodity[v] == 1 ? QStringLiteral("YES") : QStringLiteral("NO"),
             QString::fromStdString(Fixed("%.3f", s.unitPrice[v])), QString::fromStdString(recovery)}));
    }
}

// Switches the page to the variable selected in the combo box. Edits not applied for the previous
// variable are dropped, because the members are overwritten from the settings.
void CWhittleCommodityPage::LoadVariable()
{
    // This reads the new selection into m_nVariable. If an edit is refused, the index stays on the
    // previous variable; its stored values are loaded again and the combo box returns to it.
    UpdateData(true);
    if (!VariableChosen())
        return;
    WhittleExportSettings& s = m_sheet->m_settings;
    const auto v = static_cast<std::size_t>(m_nVariable);
    SizeVariable(s, v, 0);
    m_bUseAsCommodity = s.useAsCommodity[v];
    m_nRecoveryMode = s.recoveryMode[v];
    m_dUnitPrice = s.unitPrice[v];
    m_dFixedRecovery = s.fixedRecovery[v];
    m_strRecoveryFormula = s.recoveryFormula[v];
    m_strRecoveryDisplay = s.recoveryFormulaDisplay[v];
    m_recoveryRpn = s.recoveryRpn[v];
    UpdateData(false);
    ApplyRecoveryRule();
}

void CWhittleCommodityPage::ApplyRecoveryRule()
{
    // Only the controls of the current mode can be used; a mode of -1 disables all four.
    m_fixedRecovery->setEnabled(m_nRecoveryMode == 0);
    m_formula->setEnabled(m_nRecoveryMode == 1);
    m_formulaButton->setEnabled(m_nRecoveryMode == 1);
    m_envelopeButton->setEnabled(m_nRecoveryMode == 2);
}

void CWhittleCommodityPage::OnApplyChanges()
{
    // UpdateData comes first because it also sets the m_nVariable that VariableChosen tests. The
    // tables were already lengthened by FillList when the page became active.
    if (!UpdateData(true) || !VariableChosen())
        return;
    WhittleExportSettings& s = m_sheet->m_settings;
    const auto v = static_cast<std::size_t>(m_nVariable);
    s.useAsCommodity[v] = m_bUseAsCommodity;
    s.unitPrice[v] = m_dUnitPrice;
    s.recoveryMode[v] = m_nRecoveryMode;
    s.fixedRecovery[v] = m_dFixedRecovery;
    s.recoveryFormula[v] = m_strRecoveryFormula;
    s.recoveryFormulaDisplay[v] = m_strRecoveryDisplay;
    s.recoveryRpn[v] = m_recoveryRpn;
    // The list is built from the settings, so it is refilled after they are written.
    FillList();
    UpdateData(false);
}

void CWhittleCommodityPage::OnFormula()
{
    if (!VariableChosen())
        return;
    WhittleExportSettings& s = m_sheet->m_settings;
    const auto v = static_cast<std::size_t>(m_nVariable);
    // The editor works on copies, so nothing changes when it returns false.
    std::string text = s.recoveryFormula[v];
    Rpns record = s.recoveryRpn[v];
    if (!EditWhittleFormula(this, s.variableNames, text, record))
        return;
    // A formula goes into the settings at once, "Apply Changes" or not.
    s.recoveryFormula[v] = s.recoveryFormulaDisplay[v] = m_strRecoveryFormula = m_strRecoveryDisplay = text;
    // The members get the same formula and record as the settings; otherwise the next "Apply
    // Changes" would write the old ones back. The recovery mode is not stored here, and the list
    // shows the new formula only after its next refill.
    s.recoveryRpn[v] = m_recoveryRpn = record;
    m_formula->setText(QString::fromStdString(text));
}

void CWhittleCommodityPage::OnEnvelopeSettings()
{
    if (!VariableChosen())
        return;
    WhittleExportSettings& s = m_sheet->m_settings;
    const auto v = static_cast<std::size_t>(m_nVariable);
    const std::size_t envelopes = WhittleEnvelopeNames().size();
    // The envelope tables of this variable must have an entry per envelope before they are copied
    // to the page.
    SizeVariable(s, v, envelopes);
    const std::string& name = s.variableNames[v];
    CWhittlePropertySheet nested("Recovery Settings");
    nested.m_settings = s;
    auto* page = new CWhittleEnvelopesPage(&nested);
    page->m_strCaption = "Recovery By Envelope";
    page->m_strValueTitle = "Recovery for " + name;
    page->m_strOutsideLabel = "Recovery for " + name + " outside envelope";
    page->m_useFormula = s.envRecoveryUsesFormula[v];
    page->m_values = s.envRecovery[v];
    page->m_formulas = s.envRecoveryFormula[v];
    page->m_displays = s.envRecoveryFormulaDisplay[v];
    page->m_rpns = s.envRecoveryRpn[v];
    // The outside value starts from the stored fixed recovery, not from a number typed but not yet
    // applied.
    page->m_dOutside = s.fixedRecovery[v];
    nested.AddPage(page);
    if (nested.DoModal() != propsheet::CPropertySheet::IDOK)
        return;
    // The tables take effect at once after OK, while the switch to mode 2 still waits for "Apply
    // Changes".
    s.envRecoveryUsesFormula[v] = page->m_useFormula;
    s.envRecovery[v] = page->m_values;
    s.envRecoveryFormula[v] = page->m_formulas;
    s.envRecoveryFormulaDisplay[v] = page->m_displays;
    s.envRecoveryRpn[v] = page->m_rpns;
    // The outside value is kept only by "Apply Changes".
    m_dFixedRecovery = page->m_dOutside;
    UpdateData(false);
}
