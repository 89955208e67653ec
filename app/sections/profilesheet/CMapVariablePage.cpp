// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/CMapVariablePage.h"

#include "sections/profilesheet/MapPageControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

// Runs a layer page with a list of variables and one set of controls that shows the selected
// variable's settings. The shown values live in members such as m_dMin; loadEntry and storeEntry
// copy them from and to m_variables, while UpdateData moves them between members and controls. A
// change of selection therefore reads the controls, stores the old entry, loads the new one and
// shows it, in that order. Derived pages supply the general group and may add controls and rules
// through the virtual hooks.
CMapVariablePage::CMapVariablePage(const std::string& caption, int templateNumber, int decimalsLabel, bool colons)
    : ExchangePage(caption, templateNumber), m_decimalsLabel(decimalsLabel), m_colons(colons)
{
}

QListWidget* CMapVariablePage::variableList() const
{
    return control<QListWidget>(IDC_VARIABLE_LIST);
}

void CMapVariablePage::OnInitDialog()
{
    using namespace mappage;
    auto* layout = new QVBoxLayout(this);
    buildGeneral(layout);
    auto* entries = new QHBoxLayout;
    auto* names = new QVBoxLayout;
    names->addWidget(label(this, "Variable"));
    auto* list = new QListWidget(this);
    list->setObjectName(id(IDC_VARIABLE_LIST));
    names->addWidget(list);
    entries->addLayout(names, 1);
    auto* form = new QFormLayout;
    form->addRow(check(this, IDC_PLOT_VARIABLE, "Plot Variable"));
    form->addRow(label(this, "Min"), lineEdit(this, IDC_MIN));
    form->addRow(label(this, "Max"), lineEdit(this, IDC_MAX));
    form->addRow(label(this, "Use  Search Table #"), combo(this, IDC_SEARCH_TABLE, colourTableItems()));
    buildEntryControls(form);
    form->addRow(label(this, m_colons ? "Field width:" : "Field width"), lineEdit(this, IDC_FIELD_WIDTH));
    form->addRow(label(this, m_colons ? "#Decimals:" : "#Decimals", m_decimalsLabel), lineEdit(this, IDC_DECIMALS));
    entries->addLayout(form, 1);
    layout->addLayout(entries, 1);

    // Rows follow the vector's order, because a row number is used directly as an index into
    // m_variables.
    for (const MapVariablesDef& v : m_variables)
        list->addItem(QString::fromStdString(v.name));
    // With no variables, m_nSelected stays as it was, initially -1, and the later bounds checks
    // skip storing.
    if (!m_variables.empty()) {
        loadEntry(m_variables.front());
        m_nSelected = 0;
    }
    afterLoad();
    ExchangePage::OnInitDialog();
    applyFillRule();
    selectRow(m_nSelected);
    changeEntry(true);
    // Connected last, so filling the list and choosing the first row while opening do not run
    // OnVariableChanged.
    connect(list, &QListWidget::currentRowChanged, this, [this] { OnVariableChanged(); });
}

bool CMapVariablePage::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    // The members hold the edits of the shown entry; without this step the last entry's changes
    // would be missing from m_variables.
    if (m_nSelected >= 0 && static_cast<std::size_t>(m_nSelected) < m_variables.size())
        storeEntry(m_variables[static_cast<std::size_t>(m_nSelected)]);
    return ExchangePage::OnKillActive();
}

void CMapVariablePage::OnVariableChanged()
{
    changeEntry(false);
}

void CMapVariablePage::changeEntry(bool quiet)
{
    // The list has already moved to the new row, so m_nSelected is the only record of which entry
    // the shown values belong to. Clicking row 2 while entry 0 is shown stores into 0, loads 2 and
    // then sets m_nSelected to 2.
    const int before = m_nSelected;
    // Opening reads back what it has just shown: nothing to refuse there.
    if (!(quiet ? readQuietly() : UpdateData(true)) && !quiet) {
        // Puts the list back on the entry whose values were refused; the members are not stored
        // into any entry.
        selectRow(before);
        return;
    }
    if (m_variables.empty())
        return;
    const auto count = static_cast<int>(m_variables.size());
    if (before >= 0 && before < count)
        storeEntry(m_variables[static_cast<std::size_t>(before)]);
    int now = variableList()->currentRow();
    // With no current row, reported as -1, the first entry is shown.
    if (now < 0 || now >= count)
        now = 0;
    loadEntry(m_variables[static_cast<std::size_t>(now)]);
    m_nSelected = now;
    UpdateData(false);
    selectRow(now);
    applyTypeRule();
}

void CMapVariablePage::selectRow(int row)
{
    QListWidget* list = variableList();
    // Without the blocker, moving the row back after a refusal would call OnVariableChanged again
    // and check the same refused values a second time.
    const QSignalBlocker quiet(list);
    list->setCurrentRow(row);
}

void CMapVariablePage::buildEntryControls(QFormLayout*)
{
}

void CMapVariablePage::afterLoad()
{
}

void CMapVariablePage::applyFillRule()
{
}

void CMapVariablePage::applyTypeRule()
{
}

void CMapVariablePage::loadEntry(const MapVariablesDef& entry)
{
    m_bPlot = entry.plot;
    m_dMin = entry.minCutoff;
    m_dMax = entry.maxCutoff;
    // Stored -1 is item 0, "None"; storeEntry subtracts the one again.
    m_nSearchTable = entry.searchTable + 1;
    m_nFieldWidth = entry.fieldWidth;
    m_nDecimals = entry.decimals;
}

void CMapVariablePage::storeEntry(MapVariablesDef& entry) const
{
    // The entry's name is not touched, so the texts in the list stay valid.
    entry.plot = m_bPlot;
    entry.minCutoff = m_dMin;
    entry.maxCutoff = m_dMax;
    entry.searchTable = m_nSearchTable - 1;
    entry.fieldWidth = m_nFieldWidth;
    entry.decimals = m_nDecimals;
}

void CMapVariablePage::bindNumbers(platform::DataExchange& exchange)
{
    exchange.bind(edit(IDC_MIN), m_dMin);
    exchange.bind(edit(IDC_MAX), m_dMax);
    exchange.bind(edit(IDC_FIELD_WIDTH), m_nFieldWidth, 0, 50);
    exchange.bind(edit(IDC_DECIMALS), m_nDecimals, 0, 10);
}

void CMapVariablePage::exchangeOthers(bool save)
{
    mappage::exchange(save, control<QCheckBox>(IDC_PLOT_VARIABLE), m_bPlot);
    mappage::exchange(save, control<QComboBox>(IDC_SEARCH_TABLE), m_nSearchTable);
}
