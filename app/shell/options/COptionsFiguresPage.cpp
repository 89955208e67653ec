// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsFiguresPage.h"

#include "controls/TrimmedName.h"

#include "objects/FigureSet.h"
#include "shell/CNameEntryDialog.h"
#include "shell/options/COptionsFigurePropSheet.h"
#include "shell/options/OptionPageLists.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

// Edits one figure at a time in the sheet's working lists. A handler first reads the controls into
// the members with UpdateData(true), then finds the figure through CurrentFigure and writes the
// one entry it is responsible for. LoadFigure goes the other way, from the lists through the
// members to the controls. The figure list is sorted while the sheet keeps the collection's order,
// so a list index must never be used as a sheet position. Deletion and value editing reach the
// collection directly, and OnApply stores the rest.
COptionsFiguresPage::COptionsFiguresPage(COptionsFigurePropSheet* sheet)
    : CPropertyPage("Figures", 209), m_pSheet(sheet)
{
}

void COptionsFiguresPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Figure"), this));
    m_figures = new QComboBox(this);
    m_figures->setObjectName(QStringLiteral("1165"));
    top->addWidget(m_figures, 1);
    m_rename = OptionButton(this, "Rename", "1093");
    m_delete = OptionButton(this, "Delete", "1092");
    top->addWidget(m_rename);
    top->addWidget(m_delete);
    layout->addLayout(top);
    m_dilution = new QCheckBox(QStringLiteral("Use Dilution in Figure Calculations (Affects all Figures)"), this);
    m_dilution->setObjectName(QStringLiteral("1255"));
    layout->addWidget(m_dilution);

    auto* group = new QGroupBox(QStringLiteral("Selected Figure Properties"), this);
    auto* grid = new QGridLayout(group);
    m_visible = new QCheckBox(QStringLiteral("Figure Visible"), group);
    m_visible->setObjectName(QStringLiteral("1166"));
    grid->addWidget(m_visible, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Figure Type"), group), 1, 0);
    m_type = new QButtonGroup(this);
    auto* normal = new QRadioButton(QStringLiteral("Normal"), group);
    normal->setObjectName(QStringLiteral("1253"));
    auto* zone = new QRadioButton(QStringLiteral("Zone"), group);
    zone->setObjectName(QStringLiteral("1254"));
    // The button ids are the very values kept in m_aFigureTypes, so UpdateData and OnType pass
    // them on without conversion.
    m_type->addButton(normal, 0);
    m_type->addButton(zone, 1);
    grid->addWidget(normal, 1, 1);
    grid->addWidget(zone, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Figure Group"), group), 2, 0);
    m_group = new QComboBox(group);
    m_group->setObjectName(QStringLiteral("1181"));
    grid->addWidget(m_group, 2, 1);
    m_newGroup = OptionButton(group, "New Group", "1182");
    grid->addWidget(m_newGroup, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("Rendering Method"), group), 3, 0);
    m_renderMode = new QComboBox(group);
    m_renderMode->setObjectName(QStringLiteral("1169"));
    FillRenderModes(m_renderMode);
    grid->addWidget(m_renderMode, 3, 1, 1, 2);
    m_editValues = OptionButton(group, "Edit Figure Values", "1264");
    grid->addWidget(m_editValues, 4, 0, 1, 3);
    layout->addWidget(group);
    layout->addStretch();

    // These signals come from user actions only, so filling the controls in code does not trigger
    // the handlers and write back into the sheet.
    connect(m_figures, &QComboBox::activated, this, [this] { OnSelectFigure(); });
    connect(m_visible, &QCheckBox::clicked, this, [this] { OnVisible(); });
    connect(m_renderMode, &QComboBox::activated, this, [this] { OnRenderMode(); });
    connect(m_type, &QButtonGroup::idClicked, this, [this] { OnType(); });
    connect(m_group, &QComboBox::activated, this, [this] { OnSelectGroup(); });
    connect(m_newGroup, &QPushButton::clicked, this, [this] { OnNewGroup(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_editValues, &QPushButton::clicked, this, [this] { OnEditValues(); });
    CPropertyPage::OnInitDialog();
}

bool COptionsFiguresPage::UpdateData(bool save)
{
    // The controls are created together in OnInitDialog; before that there is nothing to exchange.
    if (!m_figures)
        return true;
    if (!save) {
        SelectIndex(m_figures, m_nFigureIndex);
        m_dilution->setChecked(m_bUseDilution != 0);
        m_visible->setChecked(m_bVisible != 0);
        // button() returns null for an id that neither radio button has, and the current choice is
        // then left as it is.
        if (QAbstractButton* type = m_type->button(m_nFigureType))
            type->setChecked(true);
        SelectIndex(m_group, m_nGroupIndex);
        SelectIndex(m_renderMode, m_nRenderMode);
        return true;
    }
    m_nFigureIndex = m_figures->currentIndex();
    m_bUseDilution = m_dilution->isChecked() ? 1 : 0;
    m_bVisible = m_visible->isChecked() ? 1 : 0;
    // checkedId() is -1 when no button is checked; this turns it into 0, the normal type.
    m_nFigureType = std::max(0, m_type->checkedId());
    m_nGroupIndex = m_group->currentIndex();
    m_nRenderMode = m_renderMode->currentIndex();
    return true;
}

void COptionsFiguresPage::FillGroups()
{
    // Clearing drops the selection, so each caller sets the group index again afterwards, directly
    // or through LoadFigure.
    m_group->clear();
    // One entry per grouped figure, as the list always showed them.
    for (const std::string& group : m_pSheet->m_aFigureGroups)
        if (!group.empty())
            m_group->addItem(QString::fromStdString(group));
}

void COptionsFiguresPage::FillLists()
{
    m_figures->clear();
    // As a sorted list takes them one by one: an equal name after those
    // before it.
    QStringList names;
    names.reserve(static_cast<qsizetype>(m_pSheet->m_aFigureNames.size()));
    for (const std::string& name : m_pSheet->m_aFigureNames)
        names << QString::fromStdString(name);
    // Case is ignored and equal names keep the sheet's order: "b", "A", "B" is listed as "A", "b",
    // "B".
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    m_figures->addItems(names);
    FillGroups();
}

bool COptionsFiguresPage::OnSetActive()
{
    if (m_pSheet) {
        FillLists();
        // The refilled list has no reliable selection, so the remembered index goes back first.
        // LoadFigure depends on it, because CurrentFigure reads the combo box and not
        // m_nFigureIndex.
        UpdateData(false);
        LoadFigure();
        const bool any = !m_pSheet->m_aFigureNames.empty();
        for (QWidget* w : std::initializer_list<QWidget*>{m_delete, m_rename, m_editValues})
            w->setEnabled(any);
    }
    return CPropertyPage::OnSetActive();
}

std::int32_t COptionsFiguresPage::CurrentFigure() const
{
    if (!m_pSheet || m_figures->currentIndex() < 0)
        return -1;
    // Goes by the shown text because the list order differs from the sheet's. With figures "Pit",
    // "Ash" the list shows "Ash" at index 0, while its position in the sheet is 1.
    return m_pSheet->FindFigure(m_figures->currentText().toStdString());
}

void COptionsFiguresPage::LoadFigure()
{
    const std::int32_t i = CurrentFigure();
    // With no figure the controls are emptied, so nothing of the figure shown before remains.
    if (i < 0) {
        m_nRenderMode = -1;
        m_bVisible = 0;
        m_nFigureType = 0;
        m_nGroupIndex = -1;
    } else {
        const auto at = static_cast<std::size_t>(i);
        m_nRenderMode = m_pSheet->m_aFigureRenderModes[at];
        m_bVisible = m_pSheet->m_aFigureVisibility[at];
        m_nFigureType = m_pSheet->m_aFigureTypes[at];
        const std::string& group = m_pSheet->m_aFigureGroups[at];
        // The list can hold a group several times, and findText returns the first entry. That is
        // enough, as the entries differ only in position.
        m_nGroupIndex = group.empty()
                            ? -1
                            : m_group->findText(QString::fromStdString(group), Qt::MatchExactly | Qt::MatchCaseSensitive);
    }
    UpdateData(false);
}

void COptionsFiguresPage::OnSelectFigure()
{
    // Reads the new selection; the other members still hold the previous figure's values until
    // LoadFigure replaces them.
    UpdateData(true);
    LoadFigure();
}

void COptionsFiguresPage::OnVisible()
{
    UpdateData(true);
    // With no figure selected the click changes no list.
    if (const std::int32_t i = CurrentFigure(); i >= 0)
        m_pSheet->m_aFigureVisibility[static_cast<std::size_t>(i)] = m_bVisible;
}

void COptionsFiguresPage::OnRenderMode()
{
    UpdateData(true);
    if (const std::int32_t i = CurrentFigure(); i >= 0)
        m_pSheet->m_aFigureRenderModes[static_cast<std::size_t>(i)] = m_nRenderMode;
}

void COptionsFiguresPage::OnType()
{
    UpdateData(true);
    if (const std::int32_t i = CurrentFigure(); i >= 0)
        m_pSheet->m_aFigureTypes[static_cast<std::size_t>(i)] = m_nFigureType;
}

void COptionsFiguresPage::OnSelectGroup()
{
    UpdateData(true);
    // Stores the text, not the index: the list has an entry per grouped figure, so an index into
    // it is not a figure or group position.
    if (const std::int32_t i = CurrentFigure(); i >= 0)
        m_pSheet->m_aFigureGroups[static_cast<std::size_t>(i)] = m_group->currentText().toStdString();
}

void COptionsFiguresPage::OnNewGroup()
{
    UpdateData(true);
    const std::int32_t i = CurrentFigure();
    if (i < 0)
        return;
    CNameEntryDialog entry(this);
    entry.m_strPrompt = QStringLiteral("Group Name");
    if (entry.DoModal() != QDialog::Accepted) {
        // Shows the members again, which UpdateData(true) has just read, so a cancelled entry
        // leaves the page as it was.
        UpdateData(false);
        return;
    }
    const std::string name = TrimmedName(entry.m_strName).toStdString();
    if (name.empty())
        return;
    const std::vector<std::string>& groups = m_pSheet->m_aFigureGroups;
    // The comparison is exact, so names that differ only in case count as different groups. An
    // existing group is joined through the list instead.
    if (std::find(groups.begin(), groups.end(), name) != groups.end()) {
        QMessageBox::information(this, QStringLiteral("Quarrix"), QStringLiteral("That name is already in use"),
                                 QMessageBox::Ok);
        return;
    }
    m_pSheet->m_aFigureGroups[static_cast<std::size_t>(i)] = name;
    // The list is built from the figures' groups, so the name must be stored first to appear in
    // it. If the figure was the last one in its old group, that group disappears from the list.
    FillGroups();
    // The list shows the figure's new group.
    m_nGroupIndex = m_group->findText(QString::fromStdString(name), Qt::MatchExactly | Qt::MatchCaseSensitive);
    UpdateData(false);
}

void COptionsFiguresPage::OnRename()
{
    UpdateData(true);
    // Looked up before the name changes, and used as a position from then on.
    const std::int32_t i = CurrentFigure();
    if (i < 0)
        return;
    CNameEntryDialog entry(this);
    entry.m_strName = QString::fromStdString(m_pSheet->m_aFigureNames[static_cast<std::size_t>(i)]);
    entry.m_strPrompt = QStringLiteral("Enter a new name for the figure");
    if (entry.DoModal() != QDialog::Accepted || TrimmedName(entry.m_strName).isEmpty())
        return;
    const std::string name = entry.m_strName.toStdString();
    // CurrentFigure finds figures by name, so a second figure with the same name would be out of
    // its reach. The test is exact, including case.
    if (m_pSheet->FindFigure(name) >= 0) {
        QMessageBox::information(this, QStringLiteral("Quarrix"),
                                 QStringLiteral("Error, this name already exists, choose another one"),
                                 QMessageBox::Ok);
        return;
    }
    m_pSheet->m_aFigureNames[static_cast<std::size_t>(i)] = name;
    // The shown text must follow the sheet, or CurrentFigure would no longer find the figure. The
    // item keeps its place in the list until FillLists sorts the names again.
    m_figures->setItemText(m_figures->currentIndex(), entry.m_strName);
}

void COptionsFiguresPage::OnDelete()
{
    UpdateData(true);
    const std::int32_t i = CurrentFigure();
    if (i < 0)
        return;
    if (QMessageBox::question(this, QStringLiteral("Quarrix"),
                              QStringLiteral("Are you sure you want to delete this Figure?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        UpdateData(false);
        return;
    }
    // The position i was taken beforehand, since removing the item changes the current text that
    // CurrentFigure looks up.
    m_figures->removeItem(m_figures->currentIndex());
    m_pSheet->RemoveFigureAt(static_cast<std::size_t>(i));
    // The collection loses the figure at once, whatever closes the sheet;
    // its lists run parallel to the sheet's.
    FigureSet& figures = theFigureSet();
    figures.DeleteFigureAt(static_cast<std::size_t>(i));
    figures.RedrawFigures();
    // The deleted figure's own group entry has to go from the list as well.
    FillGroups();
    const bool any = !m_pSheet->m_aFigureNames.empty();
    m_nFigureIndex = any ? 0 : -1;
    for (QWidget* w : std::initializer_list<QWidget*>{m_delete, m_rename, m_editValues})
        w->setEnabled(any);
    // Must come before LoadFigure, which takes the figure from the combo box's selection.
    SelectIndex(m_figures, m_nFigureIndex);
    LoadFigure();
}

void COptionsFiguresPage::OnEditValues()
{
    UpdateData(true);
    const std::int32_t i = CurrentFigure();
    FigureSet& figures = theFigureSet();
    // Here the position is used on the collection itself, so it is checked against the
    // collection's size and not only the sheet's.
    if (i < 0 || static_cast<std::size_t>(i) >= figures.figures.size())
        return;
    if (QMessageBox::warning(this, QStringLiteral("Quarrix"),
                             QStringLiteral("Warning, this operation cannot be cancelled, existing values will be "
                                            "changed"),
                             QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Cancel)
        return;
    // The collection runs parallel to the sheet: a name changed on the page
    // still finds its figure.
    Figure& figure = figures.figures[static_cast<std::size_t>(i)];
    // Works on the figure's own values in the collection; the sheet's lists hold no copy of them,
    // so StoreTo neither writes nor restores them.
    ModifyReserveValues(this, figure.grades, figure.calculatedValues, figure.volume, figure.totalTonnage);
}

bool COptionsFiguresPage::OnApply()
{
    UpdateData(true);
    // Writes all the figures, including what the groups page has put into the shared lists, and
    // not just the one selected here.
    if (m_pSheet)
        m_pSheet->StoreTo(theFigureSet());
    return CPropertyPage::OnApply();
}
