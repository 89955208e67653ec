// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CClassesDefinePage.h"

#include "model/CClassesPropertySheet.h"
#include "model/CEstimationSettings.h"
#include "model/ClassLabels.h"
#include "model/PageControls.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

// Edits the sheet's definedClasses through one set of fields. OnSetActive refills the rows and
// both lists from the sheet, a click on a row copies its rule into the members and shows them, and
// the two buttons read the fields back and find the rule by its name. Row k of m_rows stands for
// definedClasses[k], so a rule added or removed must change both at the same position. The changes
// go straight into the sheet's lists, and the page keeps a plain pointer to the sheet, which must
// outlive it.
CClassesDefinePage::CClassesDefinePage(CClassesPropertySheet* sheet) : CPropertyPage("Define Classes", 273), m_sheet(sheet)
{
}

QStringList CClassesDefinePage::RowTexts(const BlockClassification& rule)
{
    // The texts follow the order of the header labels set in OnInitDialog; a new column has to be
    // added in both places.
    return {QString::fromStdString(rule.name), QString::fromStdString(rule.classLabel),
            QString::fromStdString(rule.ellipsoidName), QString::number(rule.minSamples),
            QString::number(rule.maxSameName)};
}

void CClassesDefinePage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    m_rows = new QTreeWidget(this);
    m_rows->setObjectName(QStringLiteral("1363"));
    m_rows->setRootIsDecorated(false);
    m_rows->setSelectionMode(QAbstractItemView::SingleSelection);
    // The five columns are set up once, whatever the activations.
    m_rows->setColumnCount(5);
    m_rows->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Class"), QStringLiteral("Ellipsoid"),
                             QStringLiteral("#Samples"), QStringLiteral("Max Same Name")});
    const int widths[5] = {75, 75, 75, 75, 95};
    for (int c = 0; c < 5; ++c) {
        m_rows->setColumnWidth(c, widths[c]);
        m_rows->headerItem()->setTextAlignment(c, Qt::AlignLeft);
    }
    layout->addWidget(m_rows);

    auto* form = new QFormLayout;
    m_nameEdit = MakePageEdit(this, 1005);
    form->addRow(MakePageLabel(this, "Name"), m_nameEdit);
    m_classList = new QComboBox(this);
    m_classList->setObjectName(QStringLiteral("1366"));
    m_classList->setEditable(true);
    // A typed label is not added by pressing Enter; entries come in through AddClassLabel, which
    // checks for duplicates.
    m_classList->setInsertPolicy(QComboBox::NoInsert);
    form->addRow(MakePageLabel(this, "Class"), m_classList);
    m_ellipsoidList = new QComboBox(this);
    m_ellipsoidList->setObjectName(QStringLiteral("1235"));
    form->addRow(MakePageLabel(this, "Ellipsoid"), m_ellipsoidList);
    m_minSamplesEdit = MakePageEdit(this, 1155);
    form->addRow(MakePageLabel(this, "Min #Samples"), m_minSamplesEdit);
    m_maxSameNameEdit = MakePageEdit(this, 1156);
    form->addRow(MakePageLabel(this, "Max Samples with Same Name"), m_maxSameNameEdit);
    layout->addLayout(form);
    QPushButton* add = MakePageButton(this, "Add/Update", 1003);
    QPushButton* remove = MakePageButton(this, "Remove", 1004);
    AddButtonRow(layout, {add, remove});
    connect(add, &QPushButton::clicked, this, [this] { OnAddUpdate(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    // itemClicked comes from the mouse, so refilling the rows in code does not load a rule.
    connect(m_rows, &QTreeWidget::itemClicked, this, [this] { OnClickList(); });
    CPropertyPage::OnInitDialog();
}

bool CClassesDefinePage::UpdateData(bool save)
{
    // Until OnInitDialog has made the controls there is nothing to exchange, and the call counts
    // as a success.
    if (!m_nameEdit)
        return true;
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_minSamplesEdit), m_minSamples);
    exchange.bind(platform::editControl(m_maxSameNameEdit), m_maxSameName);
    if (!save) {
        m_nameEdit->setText(QString::fromStdString(m_name));
        // The label is written as text, so it shows even when the list has no such entry.
        m_classList->setEditText(QString::fromStdString(m_classLabel));
        m_ellipsoidList->setCurrentIndex(m_ellipsoid);
        exchange.toControls();
        return true;
    }
    // The numbers are read first: if one is refused, the name, label and ellipsoid members keep
    // their old values.
    if (!ExchangeFromControls(this, exchange))
        return false;
    m_name = m_nameEdit->text().toStdString();
    m_classLabel = m_classList->currentText().toStdString();
    m_ellipsoid = m_ellipsoidList->currentIndex();
    return true;
}

bool CClassesDefinePage::OnSetActive()
{
    // The snapshot is taken at the first activation, before the labels below are rewritten. Taking
    // it again on a later visit would overwrite it with rules already edited here.
    if (!m_shownOnce) {
        m_sheet->initialClasses = m_sheet->definedClasses;
        m_shownOnce = true;
    }
    m_rows->clear();
    for (BlockClassification& rule : m_sheet->definedClasses) {
        // The label goes back into the sheet's rule, not just into the row, so the rows, the class
        // list and the stored rule agree.
        rule.classLabel = BlockClassification::Label(rule.classLabel);
        m_rows->addTopLevelItem(new QTreeWidgetItem(RowTexts(rule)));
    }
    m_classList->clear();
    for (const BlockClassification& rule : m_sheet->definedClasses)
        AddClassLabel(rule.classLabel);
    m_ellipsoidList->clear();
    for (const Ellipsoid& e : theEstimationSettings().m_ellipsoids)
        m_ellipsoidList->addItem(QString::fromStdString(e.name));
    // The first rule fills the fields. Without rules, the members are shown as they stand.
    if (!m_sheet->definedClasses.empty())
        LoadRule(0);
    else
        UpdateData(false);
    return CPropertyPage::OnSetActive();
}

void CClassesDefinePage::AddClassLabel(const std::string& label)
{
    // The list's own search: an entry that begins with the label, in any case.
    if (label.empty() || m_classList->findText(QString::fromStdString(label), Qt::MatchStartsWith) >= 0)
        return;
    // The outcome depends on the order: once "Measured" is listed, "meas" is left out, but with
    // "meas" listed first, "Measured" is added too.
    m_classList->addItem(QString::fromStdString(label));
}

void CClassesDefinePage::LoadRule(std::size_t r)
{
    // The index is not checked here; the callers make sure that it is below the number of rules.
    const BlockClassification& rule = m_sheet->definedClasses[r];
    m_name = rule.name;
    m_classLabel = rule.classLabel;
    m_minSamples = rule.minSamples;
    m_maxSameName = rule.maxSameName;
    // A rule keeps its ellipsoid by name, so the position is looked up in the list as it is now. A
    // name no longer there gives -1: the box shows no choice, and Add/Update refuses until one is
    // made.
    m_ellipsoid = m_ellipsoidList->findText(QString::fromStdString(rule.ellipsoidName), Qt::MatchFixedString
                                                                                          | Qt::MatchCaseSensitive);
    UpdateData(false);
}

void CClassesDefinePage::OnClickList()
{
    QTreeWidgetItem* row = m_rows->currentItem();
    // The current row can be one that is no longer selected; such a row loads nothing.
    if (!row || !row->isSelected())
        return;
    const int r = m_rows->indexOfTopLevelItem(row);
    if (r >= 0 && static_cast<std::size_t>(r) < m_sheet->definedClasses.size())
        LoadRule(static_cast<std::size_t>(r));
}

void CClassesDefinePage::OnAddUpdate()
{
    if (!UpdateData(true))
        return;
    // The label is brought into the form OnSetActive gives it before it is checked and stored.
    m_classLabel = BlockClassification::Label(m_classLabel);
    // A rule needs the ellipsoid it counts samples in.
    if (m_ellipsoid < 0 || m_ellipsoid >= m_ellipsoidList->count()) {
        ShowPageMessage(this, QStringLiteral("You must select an Ellipsoid"));
        return;
    }
    const std::string ellipsoid = m_ellipsoidList->itemText(m_ellipsoid).toStdString();
    auto& rules = m_sheet->definedClasses;
    // A label a block load could not match as the export writes it.
    const std::string refusal = classlabels::LabelRefusal(m_classLabel, m_name, rules);
    if (!refusal.empty()) {
        ShowPageMessage(this, QString::fromStdString(refusal));
        return;
    }
    // The name is the key, compared exactly. Loading rule "A" and typing "B" over its name
    // therefore adds a rule "B" and leaves "A" as it was.
    const auto found = std::find_if(rules.begin(), rules.end(),
                                    [this](const BlockClassification& r) { return r.name == m_name; });
    const bool existed = found != rules.end();
    // The position is taken before emplace_back, which can move the vector's storage and leave the
    // iterator invalid. For a new name the iterator is the end, so with three rules the position
    // is 3, the index of the rule about to be added.
    const auto at = static_cast<std::size_t>(found - rules.begin());
    if (!existed)
        rules.emplace_back();
    BlockClassification& rule = rules[at];
    // What the fields do not cover, such as the rule's selected flag, stays as it was in an
    // existing rule.
    rule.name = m_name;
    rule.classLabel = m_classLabel;
    rule.ellipsoidName = ellipsoid;
    rule.minSamples = m_minSamples;
    rule.maxSameName = m_maxSameName;
    const QStringList texts = RowTexts(rule);
    if (existed) {
        QTreeWidgetItem* row = m_rows->topLevelItem(static_cast<int>(at));
        for (int c = 0; c < texts.size(); ++c)
            row->setText(c, texts[c]);
    } else {
        m_rows->addTopLevelItem(new QTreeWidgetItem(texts));
    }
    AddClassLabel(m_classLabel);
    // The edits are written again so that they show the label in its stored form.
    UpdateData(false);
}

void CClassesDefinePage::OnRemove()
{
    // All the fields are read although the name alone is used, so a refused number also stops the
    // removal.
    if (!UpdateData(true))
        return;
    auto& rules = m_sheet->definedClasses;
    const auto found = std::find_if(rules.begin(), rules.end(),
                                    [this](const BlockClassification& r) { return r.name == m_name; });
    if (found == rules.end())
        return;
    // The row goes first, while the iterator still gives its position; erase makes it invalid.
    // takeTopLevelItem hands the item over to the caller, hence the delete.
    delete m_rows->takeTopLevelItem(static_cast<int>(found - rules.begin()));
    rules.erase(found);
    m_sheet->removedRules.insert(m_name);
    auto& selected = m_sheet->selectedClasses;
    // The selected rules are separate copies in an order of their own, so the rule is searched for
    // again by name.
    const auto chosen = std::find_if(selected.begin(), selected.end(),
                                     [this](const BlockClassification& r) { return r.name == m_name; });
    if (chosen != selected.end())
        selected.erase(chosen);
}
