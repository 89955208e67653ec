// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CResourceReportAssaysPage.h"

#include "model/FormatText.h"
#include "model/PageControls.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>


namespace {

// Lets the user choose which variables are reported and between which cutoffs. A combo index n
// addresses both cutoff arrays directly, while the selected flags are split: n below
// loadedNames.size() is a loaded variable, a higher one is a calculated variable at n minus that
// size. The three lists hold display text only, and a row finds its variable by looking up its
// name in the combo. A handler first reads the edits with UpdateData(true) and gives up if that
// fails, then changes the state and shows the edits again with UpdateData(false). The names and
// cutoffs must be filled before OnInitDialog.
QString Cutoff(double value)
{
    return QString::fromStdString(FormatText("%.4lf", value));
}

} // namespace

CResourceReportAssaysPage::CResourceReportAssaysPage() : CPropertyPage("Assays", 250) {}

void CResourceReportAssaysPage::OnInitDialog()
{
    auto* grid = new QGridLayout(this);
    m_assay = new QComboBox(this);
    m_assay->setObjectName(QStringLiteral("1104"));
    m_minEdit = MakePageEdit(this, 1256);
    m_maxEdit = MakePageEdit(this, 1247);
    auto* add = MakePageButton(this, "Add / Update", 1248);
    auto* remove = MakePageButton(this, "Remove", 1004);
    grid->addWidget(MakePageLabel(this, "Assay"), 0, 0);
    grid->addWidget(m_assay, 1, 0);
    grid->addWidget(MakePageLabel(this, "Min Cutoff"), 2, 0);
    grid->addWidget(m_minEdit, 3, 0);
    grid->addWidget(MakePageLabel(this, "Max Cutoff"), 4, 0);
    grid->addWidget(m_maxEdit, 5, 0);
    grid->addWidget(add, 6, 0);
    grid->addWidget(remove, 7, 0);
    m_assayList = MakePageList(this, 1257);
    m_minList = MakePageList(this, 1258);
    m_maxList = MakePageList(this, 1259);
    grid->addWidget(MakePageLabel(this, "Assay"), 0, 1);
    grid->addWidget(MakePageLabel(this, "Min Cutoff"), 0, 2);
    grid->addWidget(MakePageLabel(this, "Max Cutoff"), 0, 3);
    grid->addWidget(m_assayList, 1, 1, 7, 1);
    grid->addWidget(m_minList, 1, 2, 7, 1);
    grid->addWidget(m_maxList, 1, 3, 7, 1);

    const std::size_t L = loadedNames.size();
    for (std::size_t i = 0; i < L; ++i) {
        m_assay->addItem(QString::fromStdString(loadedNames[i]));
        // A flags vector shorter than the names leaves the remaining variables unselected, but a
        // selected variable without a cutoff entry makes at() throw.
        if (i < loadedSelected.size() && loadedSelected[i] == 1)
            AppendRow(loadedNames[i], assayMinCutoffs.at(i), assayMaxCutoffs.at(i));
    }
    // With 3 loaded and 2 calculated names, calculated variable j = 1 becomes combo item 4 and
    // reads its cutoffs at 3 + 1 = 4.
    for (std::size_t j = 0; j < calculatedNames.size(); ++j) {
        m_assay->addItem(QString::fromStdString(calculatedNames[j]));
        if (j < calculatedSelected.size() && calculatedSelected[j] == 1)
            AppendRow(calculatedNames[j], assayMinCutoffs.at(L + j), assayMaxCutoffs.at(L + j));
    }
    // An empty QComboBox selects its first item by itself when items are added. Going back to -1
    // makes OnAddUpdate return early until a variable is picked.
    m_assay->setCurrentIndex(-1);

    // activated comes only from a choice by the user, so the setCurrentIndex in SelectVariable
    // does not start OnSelchangeAssay. currentRowChanged also comes from changes made in code,
    // hence the signal blockers in the handlers.
    connect(m_assay, &QComboBox::activated, this, [this] { OnSelchangeAssay(); });
    connect(m_assayList, &QListWidget::currentRowChanged, this, [this] { OnSelchangeList(0); });
    connect(m_minList, &QListWidget::currentRowChanged, this, [this] { OnSelchangeList(1); });
    connect(m_maxList, &QListWidget::currentRowChanged, this, [this] { OnSelchangeList(2); });
    connect(add, &QPushButton::clicked, this, [this] { OnAddUpdate(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    CPropertyPage::OnInitDialog();
}

bool CResourceReportAssaysPage::UpdateData(bool save)
{
    // The controls exist only after OnInitDialog; an earlier call has nothing to exchange and
    // counts as a success.
    if (!m_assay)
        return true;
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_maxEdit), editMaxCutoff);
    exchange.bind(platform::editControl(m_minEdit), editMinCutoff);
    if (!save) {
        exchange.toControls();
        return true;
    }
    return ExchangeFromControls(this, exchange);
}

void CResourceReportAssaysPage::AppendRow(const std::string& name, double minimum, double maximum)
{
    m_assayList->addItem(QString::fromStdString(name));
    m_maxList->addItem(Cutoff(maximum));
    m_minList->addItem(Cutoff(minimum));
}

void CResourceReportAssaysPage::OnSelchangeAssay()
{
    if (!UpdateData(true))
        return;
    const int n = m_assay->currentIndex();
    if (n >= 0) {
        // Cutoffs typed but not yet stored by OnAddUpdate give way to those of the chosen
        // variable.
        editMinCutoff = assayMinCutoffs.at(static_cast<std::size_t>(n));
        editMaxCutoff = assayMaxCutoffs.at(static_cast<std::size_t>(n));
    }
    UpdateData(false);
}

void CResourceReportAssaysPage::SelectVariable(int row)
{
    for (QListWidget* list : {m_assayList, m_minList, m_maxList}) {
        // Unblocked, each setCurrentRow would enter OnSelchangeList again through the list it
        // moves.
        const QSignalBlocker quiet(list);
        list->setCurrentRow(row);
    }
    // Rows stand in the order they were added, not in combo order, so the index has to come from
    // the text. The row must exist, because its item is used unchecked.
    const int n = m_assay->findText(m_assayList->item(row)->text(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    m_assay->setCurrentIndex(n);
    if (n >= 0) {
        editMinCutoff = assayMinCutoffs.at(static_cast<std::size_t>(n));
        editMaxCutoff = assayMaxCutoffs.at(static_cast<std::size_t>(n));
    }
}

void CResourceReportAssaysPage::OnSelchangeList(int list)
{
    if (!UpdateData(true))
        return;
    const QListWidget* lists[3] = {m_assayList, m_minList, m_maxList};
    // Only the list that sent the signal has the new row; the other two keep their former one
    // until SelectVariable moves them.
    const int row = lists[list]->currentRow();
    if (row < 0)
        return;
    SelectVariable(row);
    UpdateData(false);
}

void CResourceReportAssaysPage::OnAddUpdate()
{
    if (!UpdateData(true))
        return;
    const int n = m_assay->currentIndex();
    if (n < 0)
        return;
    const QString name = m_assay->itemText(n);
    const auto found = m_assayList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // An update takes the old row out and appends a new one, so the variable moves to the end of
    // the lists.
    if (!found.isEmpty()) {
        const int row = m_assayList->row(found.front());
        for (QListWidget* list : {m_assayList, m_minList, m_maxList}) {
            // Taking a row can change the current one. Its signal would load another variable's
            // cutoffs into the edit members before they are stored below.
            const QSignalBlocker quiet(list);
            delete list->takeItem(row);
        }
    }
    const auto index = static_cast<std::size_t>(n);
    const std::size_t L = loadedNames.size();
    assayMaxCutoffs.at(index) = editMaxCutoff;
    assayMinCutoffs.at(index) = editMinCutoff;
    if (index < L)
        loadedSelected.at(index) = 1;
    else
        calculatedSelected.at(index - L) = 1;
    {
        const QSignalBlocker a(m_assayList), b(m_minList), c(m_maxList);
        AppendRow(name.toStdString(), editMinCutoff, editMaxCutoff);
    }
    UpdateData(false);
}

void CResourceReportAssaysPage::OnRemove()
{
    if (!UpdateData(true))
        return;
    const int row = m_assayList->currentRow();
    if (row < 0)
        return;
    // The name is copied before the rows are deleted, as it is the key to the variable.
    const QString name = m_assayList->item(row)->text();
    for (QListWidget* list : {m_assayList, m_minList, m_maxList}) {
        const QSignalBlocker quiet(list);
        delete list->takeItem(row);
    }
    const int n = m_assay->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (n < 0)
        return;
    const auto index = static_cast<std::size_t>(n);
    const std::size_t L = loadedNames.size();
    // Only the flag is cleared. The cutoffs stay in their arrays and show again when the variable
    // is chosen in the combo.
    if (index < L)
        loadedSelected.at(index) = 0;
    else
        calculatedSelected.at(index - L) = 0;
    UpdateData(false);
}
