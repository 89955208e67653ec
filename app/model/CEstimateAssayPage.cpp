// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateAssayPage.h"

#include "model/PageControls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Lets the user pick the variables to estimate and edit the values of each one. Three stores are
// kept in step: the edits with five scalar members, the value lists indexed by variable, and the
// rows, where row i belongs to m_selected[i]. LoadEdits carries a variable's values from the lists
// to the scalars and UpdateData(false) shows them; Add/Update takes them back into the lists and
// refreshes the row. Each handler reads the edits first and stops if they are refused. The owner
// has to fill the lists before OnInitDialog builds the rows from them.
QString fourDecimals(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.4lf", value);
    return QString::fromLatin1(text);
}

} // namespace

CEstimateAssayPage::CEstimateAssayPage() : CPropertyPage("Assays", 235) {}

// The lists are filled separately and may differ in length, so an index counts only when it lies
// inside all six. With five names but four powers, variable 4 is refused.
bool CEstimateAssayPage::HasVariable(std::size_t v) const
{
    return v < m_names.size() && v < m_powers.size() && v < m_minCutoffs.size() && v < m_maxCutoffs.size()
           && v < m_defaults.size() && v < m_missings.size();
}

QStringList CEstimateAssayPage::RowTexts(std::size_t v) const
{
    // The order matches the column headers, and the name has to stay in column 0, where
    // OnAddUpdate looks for it. The lists are indexed unchecked, so callers test v with
    // HasVariable first.
    return {QString::fromStdString(m_names[v]), fourDecimals(m_powers[v]), fourDecimals(m_minCutoffs[v]),
            fourDecimals(m_maxCutoffs[v]), fourDecimals(m_defaults[v]), fourDecimals(m_missings[v])};
}

void CEstimateAssayPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    m_rows = new QTreeWidget(this);
    m_rows->setObjectName(QStringLiteral("1362"));
    m_rows->setRootIsDecorated(false);
    m_rows->setColumnCount(6);
    m_rows->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Power"), QStringLiteral("Min Cutoff"),
                             QStringLiteral("Max Cutoff"), QStringLiteral("Default"), QStringLiteral("Missing")});
    for (int c = 0; c < 6; ++c)
        m_rows->setColumnWidth(c, 65);
    layout->addWidget(m_rows);

    auto* form = new QFormLayout;
    m_assayList = new QComboBox(this);
    m_assayList->setObjectName(QStringLiteral("1104"));
    form->addRow(MakePageLabel(this, "Assay"), m_assayList);
    m_powerEdit = MakePageEdit(this, 1156);
    form->addRow(MakePageLabel(this, "IPD Power"), m_powerEdit);
    m_minCutoffEdit = MakePageEdit(this, 1270);
    form->addRow(MakePageLabel(this, "Min Cutoff"), m_minCutoffEdit);
    m_maxCutoffEdit = MakePageEdit(this, 1271);
    form->addRow(MakePageLabel(this, "Max Cutoff"), m_maxCutoffEdit);
    m_defaultEdit = MakePageEdit(this, 1273);
    form->addRow(MakePageLabel(this, "Default Value"), m_defaultEdit);
    m_missingEdit = MakePageEdit(this, 1274);
    form->addRow(MakePageLabel(this, "Missing Value"), m_missingEdit);
    layout->addLayout(form);
    QPushButton* add = MakePageButton(this, "Add/Update", 1003);
    QPushButton* remove = MakePageButton(this, "Remove", 1004);
    AddButtonRow(layout, {add, remove});

    CPropertyPage::OnInitDialog();
    for (const std::string& name : m_names)
        m_assayList->addItem(QString::fromStdString(name));
    // Row i stands for entry i: an entry that names no loaded variable has
    // no row and leaves the list.
    std::vector<std::int32_t> shown;
    // With three variables loaded, a selection of {0, 7, 2} gives rows for 0 and 2, and m_selected
    // becomes {0, 2}.
    for (const std::int32_t v : m_selected) {
        if (v < 0 || !HasVariable(static_cast<std::size_t>(v)))
            continue;
        m_rows->addTopLevelItem(new QTreeWidgetItem(RowTexts(static_cast<std::size_t>(v))));
        shown.push_back(v);
    }
    m_selected.swap(shown);
    // Without a loaded variable the edits keep their values and the
    // buttons have nothing to act on.
    if (HasVariable(0)) {
        m_assayList->setCurrentIndex(0);
        LoadEdits(0);
    }
    UpdateData(false);

    // The activated signal follows a choice by the user, not a setCurrentIndex call.
    connect(m_assayList, &QComboBox::activated, this, [this] { OnAssayChanged(); });
    connect(add, &QPushButton::clicked, this, [this] { OnAddUpdate(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
}

bool CEstimateAssayPage::UpdateData(bool save)
{
    // Until OnInitDialog has made the edits there is nothing to exchange, so the members stay as
    // the owner set them.
    if (!m_powerEdit)
        return true;
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_powerEdit), m_power);
    exchange.bind(platform::editControl(m_maxCutoffEdit), m_maxCutoff);
    exchange.bind(platform::editControl(m_minCutoffEdit), m_minCutoff);
    exchange.bind(platform::editControl(m_defaultEdit), m_default);
    exchange.bind(platform::editControl(m_missingEdit), m_missing);
    if (!save) {
        exchange.toControls();
        return true;
    }
    return ExchangeFromControls(this, exchange);
}

// Changes the scalar members only; UpdateData(false) has to follow before the edits show them.
void CEstimateAssayPage::LoadEdits(std::size_t v)
{
    m_power = m_powers[v];
    m_minCutoff = m_minCutoffs[v];
    m_maxCutoff = m_maxCutoffs[v];
    m_default = m_defaults[v];
    m_missing = m_missings[v];
}

void CEstimateAssayPage::OnAssayChanged()
{
    if (!UpdateData(true))
        return;
    const int s = m_assayList->currentIndex();
    if (s < 0 || !HasVariable(static_cast<std::size_t>(s)))
        return;
    // Values typed but not stored with Add/Update are overwritten here by those of the newly
    // chosen variable.
    LoadEdits(static_cast<std::size_t>(s));
    UpdateData(false);
}

void CEstimateAssayPage::OnAddUpdate()
{
    if (!UpdateData(true))
        return;
    const QString chosen = m_assayList->currentText();
    // The box was filled from m_names in order, so the position found is also the variable's index
    // in the lists.
    const int s = m_assayList->findText(chosen, Qt::MatchFixedString);
    if (s < 0 || !HasVariable(static_cast<std::size_t>(s)))
        return;
    const auto v = static_cast<std::size_t>(s);
    m_powers[v] = m_power;
    m_minCutoffs[v] = m_minCutoff;
    m_maxCutoffs[v] = m_maxCutoff;
    m_defaults[v] = m_default;
    m_missings[v] = m_missing;
    // Taken after the lists are written, so that the row shows the new values.
    const QStringList texts = RowTexts(v);
    QTreeWidgetItem* row = nullptr;
    for (int r = 0; r < m_rows->topLevelItemCount() && !row; ++r)
        if (m_rows->topLevelItem(r)->text(0) == chosen)
            row = m_rows->topLevelItem(r);
    if (row) {
        for (int c = 0; c < texts.size(); ++c)
            row->setText(c, texts[c]);
    } else {
        // Row and index are appended together, which keeps row i matched to m_selected[i].
        m_rows->addTopLevelItem(new QTreeWidgetItem(texts));
        m_selected.push_back(s);
    }
    UpdateData(false);
}

void CEstimateAssayPage::OnRemove()
{
    if (!UpdateData(true))
        return;
    QTreeWidgetItem* row = m_rows->currentItem();
    // The current item of a tree can be unselected, so both conditions are needed before a row is
    // removed.
    if (row && row->isSelected()) {
        const int r = m_rows->indexOfTopLevelItem(row);
        if (r >= 0 && static_cast<std::size_t>(r) < m_selected.size()) {
            // Removing row 1 from {4, 2, 5} leaves {4, 5}; the variable's values stay in the
            // lists. The tree gives up ownership of a taken item, hence the delete.
            m_selected.erase(m_selected.begin() + r);
            delete m_rows->takeTopLevelItem(r);
        }
    }
    UpdateData(false);
}
