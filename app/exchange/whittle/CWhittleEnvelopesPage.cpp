// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/CWhittleEnvelopesPage.h"

#include "exchange/whittle/CWhittlePropertySheet.h"
#include "platform/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <sstream>

// Edits one table row per envelope, each row a number or a formula. Five parallel vectors hold the
// rows, while single members such as m_dValue and m_strFormula hold the row being edited. Choosing
// an envelope in the combo box or the list copies its row into those members and the controls;
// Update copies them back and rebuilds the list. The formula dialog writes to both places at once.
// OnInitDialog has to run before the other steps, because it creates the widgets and sizes the
// tables.
CWhittleEnvelopesPage::CWhittleEnvelopesPage(CWhittlePropertySheet* sheet) : CPropertyPage("Envelopes", 292), m_sheet(sheet)
{
}

// Only grows the tables, so rows filled in beforehand keep their values. With four envelopes and
// two values given, rows 2 and 3 are added as 0.0 with no formula.
void CWhittleEnvelopesPage::SizeTables()
{
    // Without a combo box the count is 0 and nothing grows.
    const std::size_t n = static_cast<std::size_t>(m_envelopes ? m_envelopes->count() : 0);
    if (m_useFormula.size() < n)
        m_useFormula.resize(n, 0);
    if (m_values.size() < n)
        m_values.resize(n, 0.0);
    if (m_formulas.size() < n)
        m_formulas.resize(n);
    if (m_displays.size() < n)
        m_displays.resize(n);
    if (m_rpns.size() < n)
        m_rpns.resize(n, Rpns{});
}

void CWhittleEnvelopesPage::OnInitDialog()
{
    if (!m_strCaption.empty())
        setCaption(m_strCaption);
    setWindowTitle(QString::fromStdString(m_strCaption));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("1519"));
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels({QStringLiteral("Envelope"), QString::fromStdString(m_strValueTitle)});
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 300);
    layout->addWidget(m_list);
    auto* form = new QFormLayout;
    m_envelopes = new QComboBox(this);
    m_envelopes->setObjectName(QStringLiteral("1514"));
    for (const std::string& name : WhittleEnvelopeNames())
        m_envelopes->addItem(QString::fromStdString(name));
    form->addRow(QStringLiteral("Envelope"), m_envelopes);
    auto* update = new QPushButton(QStringLiteral("Update"), this);
    update->setObjectName(QStringLiteral("1248"));
    form->addRow(update);
    m_valueLabel = new QLabel(QString::fromStdString(m_strValueTitle), this);
    m_valueLabel->setObjectName(QStringLiteral("1521"));
    m_value = new QLineEdit(this);
    m_value->setObjectName(QStringLiteral("1518"));
    form->addRow(m_valueLabel, m_value);
    m_outsideLabel = new QLabel(QString::fromStdString(m_strOutsideLabel), this);
    m_outsideLabel->setObjectName(QStringLiteral("1522"));
    m_outside = new QLineEdit(this);
    m_outside->setObjectName(QStringLiteral("1520"));
    form->addRow(m_outsideLabel, m_outside);
    m_useFormulaBox = new QCheckBox(QStringLiteral("Use Formula"), this);
    m_useFormulaBox->setObjectName(QStringLiteral("1515"));
    m_formula = new QLineEdit(this);
    m_formula->setObjectName(QStringLiteral("1516"));
    m_formula->setReadOnly(true);
    m_formulaButton = new QPushButton(QStringLiteral("Formula..."), this);
    m_formulaButton->setObjectName(QStringLiteral("1517"));
    form->addRow(m_useFormulaBox);
    form->addRow(m_formula, m_formulaButton);
    layout->addLayout(form);
    // Needs the filled combo box, whose count sets the lengths; FillList later indexes the tables
    // without a range check.
    SizeTables();
    UpdateData(false);
    // An exact comparison works here because the marker is assigned, not computed. The hidden
    // field still takes part in UpdateData.
    if (m_dOutside == kNoOutsideValue) {
        m_outside->setEnabled(false);
        m_outside->hide();
    }
    // The activated signal comes only from a user's choice, so the setCurrentIndex calls in this
    // class do not set off another load.
    connect(m_envelopes, &QComboBox::activated, this, [this](int index) {
        m_nEnvelope = index;
        LoadEnvelope();
    });
    // FillList adds one row per combo box entry in the same order, so a row's position is also its
    // envelope index.
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        m_nEnvelope = m_list->indexOfTopLevelItem(item);
        // The combo box must move first: LoadEnvelope starts with UpdateData(true), which takes
        // m_nEnvelope back from it and would otherwise load the old row.
        m_envelopes->setCurrentIndex(m_nEnvelope);
        LoadEnvelope();
    });
    // The clicked signal is not sent by setChecked, so UpdateData(false) can set the box without
    // running OnUseFormula.
    connect(m_useFormulaBox, &QCheckBox::clicked, this, [this] { OnUseFormula(); });
    connect(m_formulaButton, &QPushButton::clicked, this, [this] { OnFormula(); });
    connect(update, &QPushButton::clicked, this, [this] { OnUpdate(); });
}

// False writes the members to the controls and true reads them back. The formula text is never
// read back, since its field is read-only and m_strFormula changes only in LoadEnvelope and
// OnFormula.
bool CWhittleEnvelopesPage::UpdateData(bool save)
{
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_value), m_dValue);
    exchange.bind(platform::editControl(m_outside), m_dOutside);
    if (!save) {
        exchange.toControls();
        m_useFormulaBox->setChecked(m_bUseFormula != 0);
        m_formula->setText(QString::fromStdString(m_strFormula));
        // An index outside the list leaves the current selection alone.
        if (m_nEnvelope >= 0 && m_nEnvelope < m_envelopes->count())
            m_envelopes->setCurrentIndex(m_nEnvelope);
        m_formulaButton->setEnabled(m_bUseFormula != 0);
        return true;
    }
    std::string message;
    // On failure the user sees the message, and the formula flag and envelope index keep their old
    // values.
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, QString::fromStdString(caption()), QString::fromStdString(message));
        return false;
    }
    m_bUseFormula = m_useFormulaBox->isChecked() ? 1 : 0;
    // This is -1 when there are no envelopes, which is why the row methods test for a negative
    // index.
    m_nEnvelope = m_envelopes->currentIndex();
    return true;
}

bool CWhittleEnvelopesPage::OnSetActive()
{
    // Comes before LoadEnvelope, which reads the controls first and would otherwise replace
    // m_nEnvelope with whatever the combo box shows.
    UpdateData(false);
    LoadEnvelope();
    FillList();
    const bool formulas = m_bValuesOnly == 0;
    m_useFormulaBox->setVisible(formulas);
    m_formulaButton->setVisible(formulas);
    m_formula->setVisible(formulas);
    return CPropertyPage::OnSetActive();
}

void CWhittleEnvelopesPage::LoadEnvelope()
{
    // Picks up the outside value typed so far; without this, the UpdateData(false) at the end
    // would overwrite it with the older member.
    UpdateData(true);
    const auto i = static_cast<std::size_t>(m_nEnvelope);
    if (m_nEnvelope < 0 || i >= m_values.size())
        return;
    // In values-only mode the formula members and tables stay untouched.
    if (!m_bValuesOnly) {
        m_bUseFormula = m_useFormula[i];
        m_strFormula = m_formulas[i];
        m_strFormulaDisplay = m_displays[i];
        m_rpn = m_rpns[i];
    }
    m_dValue = m_values[i];
    UpdateData(false);
}

void CWhittleEnvelopesPage::FillList()
{
    m_list->clear();
    for (int e = 0; e < m_envelopes->count(); ++e) {
        const auto i = static_cast<std::size_t>(e);
        std::string text;
        // A formula row shows its token text, any other row its number with two decimals, so 2.5
        // appears as 2.50. The rounding affects only the list, not m_values.
        if (!m_bValuesOnly && m_useFormula[i])
            text = m_displays[i];
        else {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%.2f", m_values[i]);
            text = buffer;
        }
        m_list->addTopLevelItem(new QTreeWidgetItem({m_envelopes->itemText(e), QString::fromStdString(text)}));
    }
}

// Only switches the button; the tick reaches m_useFormula when OnUpdate runs.
void CWhittleEnvelopesPage::OnUseFormula()
{
    UpdateData(true);
    m_formulaButton->setEnabled(m_bUseFormula != 0);
}

void CWhittleEnvelopesPage::OnFormula()
{
    const auto i = static_cast<std::size_t>(m_nEnvelope);
    if (m_nEnvelope < 0 || i >= m_formulas.size())
        return;
    // The dialog works on copies, so Cancel leaves the tables as they were.
    std::string text = m_formulas[i];
    Rpns record = m_rpns[i];
    if (!EditWhittleFormula(this, m_sheet->m_settings.variableNames, text, record))
        return;
    // The display lists the formula's tokens, each followed by two blanks.
    std::istringstream tokens(text);
    std::string token, display;
    // Splitting is on white space alone: "A 2 *" becomes "A  2  *  ", while "A*2" stays one token.
    while (tokens >> token)
        display += token + "  ";
    // The current-row members change along with the tables, because the next OnUpdate copies those
    // members into the row and would bring back the old formula.
    m_formulas[i] = m_strFormula = text;
    m_displays[i] = m_strFormulaDisplay = display;
    m_rpns[i] = m_rpn = record;
    // Sets just this field, since UpdateData(false) would also replace numbers typed but not yet
    // read.
    m_formula->setText(QString::fromStdString(text));
}

// Stores the edited row, but only once both number fields have been read successfully.
void CWhittleEnvelopesPage::OnUpdate()
{
    if (!UpdateData(true))
        return;
    const auto i = static_cast<std::size_t>(m_nEnvelope);
    if (m_nEnvelope < 0 || i >= m_values.size())
        return;
    if (!m_bValuesOnly) {
        m_useFormula[i] = m_bUseFormula;
        m_formulas[i] = m_strFormula;
        m_displays[i] = m_strFormulaDisplay;
        m_rpns[i] = m_rpn;
    }
    m_values[i] = m_dValue;
    // Shows the stored numbers again in the exchange's own format.
    UpdateData(false);
    FillList();
}
