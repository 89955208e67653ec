// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsFigureGroupsPage.h"

#include "controls/TrimmedName.h"

#include "objects/FigureSet.h"
#include "shell/CNameEntryDialog.h"
#include "shell/options/COptionsFigurePropSheet.h"
#include "shell/options/OptionPageLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A click moves a three-state box between cleared and set only: the
// indeterminate state comes from figures that differ, never from the user.
class GroupVisibleBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt::Unchecked is the only state that leads to Checked, so a click on a box showing the
    // indeterminate state clears it. The base version would also step through PartiallyChecked,
    // because the box is tristate.
    void nextCheckState() override { setCheckState(checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked); }
};

// Counterpart of the mapping in UpdateData(true). Any value other than 1 or 2 shows as cleared,
// including the -1 that OnSetActive uses as a starting value.
Qt::CheckState shownState(std::int32_t visible)
{
    return visible == 1 ? Qt::Checked : visible == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace

// The sheet may be null, so the methods test it before they touch its lists. The controls stay
// null until OnInitDialog creates them.
COptionsFigureGroupsPage::COptionsFigureGroupsPage(COptionsFigurePropSheet* sheet)
    : CPropertyPage("Figure Groups", 311), m_pSheet(sheet)
{
}

void COptionsFigureGroupsPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Group"), this));
    m_groups = new QComboBox(this);
    m_groups->setObjectName(QStringLiteral("1165"));
    top->addWidget(m_groups, 1);
    m_rename = OptionButton(this, "Rename Group", "1093");
    m_delete = OptionButton(this, "Delete all Figures in Group", "1092");
    top->addWidget(m_rename);
    top->addWidget(m_delete);
    layout->addLayout(top);
    auto* group = new QGroupBox(QStringLiteral("Selected Group Properties"), this);
    auto* grid = new QGridLayout(group);
    m_visible = new GroupVisibleBox(QStringLiteral("Group Visible"), group);
    m_visible->setObjectName(QStringLiteral("1166"));
    m_visible->setTristate(true);
    grid->addWidget(m_visible, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Rendering Method"), group), 1, 0);
    m_renderMode = new QComboBox(group);
    m_renderMode->setObjectName(QStringLiteral("1169"));
    FillRenderModes(m_renderMode);
    grid->addWidget(m_renderMode, 1, 1);
    // Kept hidden: setting values for a whole group is not offered.
    m_setValues = OptionButton(group, "Set All Group Figure Values", "1264");
    m_setValues->hide();
    grid->addWidget(m_setValues, 2, 0, 1, 2);
    layout->addWidget(group);
    layout->addStretch();

    // activated and clicked fire for user actions only. The values that UpdateData(false) sets in
    // code therefore do not come back through these handlers as edits.
    connect(m_groups, &QComboBox::activated, this, [this] { OnSelectGroup(); });
    connect(m_renderMode, &QComboBox::activated, this, [this] { OnRenderMode(); });
    connect(m_visible, &QCheckBox::clicked, this, [this] { OnVisible(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRenameGroup(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDeleteGroup(); });
    CPropertyPage::OnInitDialog();
}

bool COptionsFigureGroupsPage::UpdateData(bool save)
{
    // OnInitDialog creates the controls together, so this one pointer tells whether there is
    // anything to exchange yet.
    if (!m_groups)
        return true;
    if (!save) {
        SelectIndex(m_groups, m_nGroupIndex);
        SelectIndex(m_renderMode, m_nRenderMode);
        m_visible->setCheckState(shownState(m_nVisible));
        return true;
    }
    m_nGroupIndex = m_groups->currentIndex();
    m_nRenderMode = m_renderMode->currentIndex();
    const Qt::CheckState state = m_visible->checkState();
    // All three states survive the round trip: an indeterminate box is read back as 2, which
    // OnKillActive takes as "leave the figures alone".
    m_nVisible = state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
    return true;
}

bool COptionsFigureGroupsPage::HasGroup() const
{
    // The sign is tested before the cast, as -1 would otherwise become a huge unsigned position. A
    // true result also means that m_pSheet is not null, which the callers rely on.
    return m_pSheet && m_nGroupIndex >= 0 && static_cast<std::size_t>(m_nGroupIndex) < m_pSheet->m_aGroupNames.size();
}

void COptionsFigureGroupsPage::EnableControls()
{
    // Without a group the page is empty and offers nothing.
    const bool any = m_pSheet && !m_pSheet->m_aGroupNames.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{m_rename, m_delete, m_setValues, m_visible, m_renderMode})
        w->setEnabled(any);
}

void COptionsFigureGroupsPage::LoadGroup()
{
    // Works from m_nGroupIndex, not from the combo box, so callers must bring that member up to
    // date first. The same position is used in the name, render mode and visibility lists, which
    // must stay equally long.
    if (HasGroup()) {
        const auto g = static_cast<std::size_t>(m_nGroupIndex);
        m_nRenderMode = m_pSheet->m_aGroupRenderModes[g];
        m_nVisible = m_pSheet->m_aGroupVisibility[g];
    } else {
        m_nRenderMode = -1;
        m_nVisible = 0;
    }
    UpdateData(false);
}

bool COptionsFigureGroupsPage::OnSetActive()
{
    if (m_pSheet) {
        COptionsFigurePropSheet& sheet = *m_pSheet;
        // The names are derived afresh because the other page can move figures between groups or
        // delete them.
        sheet.m_aGroupNames = sheet.DistinctGroups();
        const std::size_t count = sheet.m_aGroupNames.size();
        m_groups->clear();
        for (const std::string& name : sheet.m_aGroupNames)
            m_groups->addItem(QString::fromStdString(name));
        sheet.m_aGroupRenderModes.assign(count, -1);
        sheet.m_aGroupVisibility.assign(count, -1);
        for (std::size_t g = 0; g < count; ++g) {
            // The first figure found supplies the group's setting and the later ones can only
            // spoil it. Visibilities 1, 1, 0, 1 give 1, 1, 2, 2, and render modes 3, 5, 3 give 3,
            // -1, -1: once mixed, a group stays mixed.
            bool first = true;
            for (std::size_t f = 0; f < sheet.m_aFigureGroups.size(); ++f) {
                if (sheet.m_aFigureGroups[f] != sheet.m_aGroupNames[g])
                    continue;
                const std::int32_t render = sheet.m_aFigureRenderModes[f];
                const std::int32_t visible = sheet.m_aFigureVisibility[f];
                if (first) {
                    sheet.m_aGroupRenderModes[g] = render;
                    sheet.m_aGroupVisibility[g] = visible;
                    first = false;
                    continue;
                }
                // Once the figures differ the group keeps no setting.
                if (render != sheet.m_aGroupRenderModes[g])
                    sheet.m_aGroupRenderModes[g] = -1;
                if (visible != sheet.m_aGroupVisibility[g])
                    sheet.m_aGroupVisibility[g] = 2;
            }
        }
        // A selection that is still in range is kept when the page comes back. Otherwise the first
        // group is taken, or -1 when there is none.
        if ((m_nGroupIndex < 0 || static_cast<std::size_t>(m_nGroupIndex) >= count) && count > 0)
            m_nGroupIndex = 0;
        if (count == 0)
            m_nGroupIndex = -1;
        // Refilling the combo box lost its selection, so the index is put back and then read again
        // as the control took it. The render mode and visibility exchanged here are stale;
        // LoadGroup replaces them.
        UpdateData(false);
        UpdateData(true);
        LoadGroup();
        EnableControls();
    }
    return CPropertyPage::OnSetActive();
}

bool COptionsFigureGroupsPage::OnKillActive()
{
    UpdateData(true);
    if (m_pSheet) {
        // Every definite group setting goes down to the group's figures.
        COptionsFigurePropSheet& sheet = *m_pSheet;
        // Relies on OnSetActive having sized the two setting lists to match the names, since
        // LoadFrom fills the names only.
        for (std::size_t g = 0; g < sheet.m_aGroupNames.size(); ++g) {
            for (std::size_t f = 0; f < sheet.m_aFigureGroups.size(); ++f) {
                if (sheet.m_aFigureGroups[f] != sheet.m_aGroupNames[g])
                    continue;
                // The two settings are judged separately. A group with visibility 2 and render
                // mode 3 gives its figures mode 3 while each keeps its own visibility. Only the
                // sheet's figure lists change here; StoreTo carries them to the collection.
                if (sheet.m_aGroupVisibility[g] != 2)
                    sheet.m_aFigureVisibility[f] = sheet.m_aGroupVisibility[g];
                if (sheet.m_aGroupRenderModes[g] != -1)
                    sheet.m_aFigureRenderModes[f] = sheet.m_aGroupRenderModes[g];
            }
        }
    }
    return CPropertyPage::OnKillActive();
}

void COptionsFigureGroupsPage::OnSelectGroup()
{
    // Fetches the new index. The settings read along with it still belong to the group shown
    // before, and LoadGroup overwrites them.
    UpdateData(true);
    LoadGroup();
}

void COptionsFigureGroupsPage::OnRenderMode()
{
    UpdateData(true);
    // Only the group's entry is changed here; its figures receive the mode in OnKillActive.
    if (HasGroup())
        m_pSheet->m_aGroupRenderModes[static_cast<std::size_t>(m_nGroupIndex)] = m_nRenderMode;
}

void COptionsFigureGroupsPage::OnVisible()
{
    UpdateData(true);
    // After a click the value is 0 or 1, so a group whose figures differed becomes definite and
    // will overwrite their visibility when the page is left.
    if (HasGroup())
        m_pSheet->m_aGroupVisibility[static_cast<std::size_t>(m_nGroupIndex)] = m_nVisible;
}

void COptionsFigureGroupsPage::OnRenameGroup()
{
    UpdateData(true);
    if (!HasGroup())
        return;
    const auto g = static_cast<std::size_t>(m_nGroupIndex);
    // A copy, not a reference: the list entry is overwritten below, and the old name is still
    // needed to find the figures.
    const std::string old = m_pSheet->m_aGroupNames[g];
    CNameEntryDialog entry(this);
    entry.m_strName = QString::fromStdString(old);
    entry.m_strPrompt = QStringLiteral("Enter a new name for the Group");
    if (entry.DoModal() != QDialog::Accepted)
        return;
    const QString trimmed = TrimmedName(entry.m_strName);
    if (trimmed.isEmpty())
        return;
    const std::string name = trimmed.toStdString();
    m_pSheet->m_aGroupNames[g] = name;
    m_groups->setItemText(m_nGroupIndex, trimmed);
    // Figures belong to a group by its name alone. Without this pass they would no longer match
    // the renamed group, and the next OnSetActive would bring the old name back.
    for (std::string& group : m_pSheet->m_aFigureGroups)
        if (group == old)
            group = name;
}

void COptionsFigureGroupsPage::OnDeleteGroup()
{
    UpdateData(true);
    if (!HasGroup())
        return;
    COptionsFigurePropSheet& sheet = *m_pSheet;
    const auto g = static_cast<std::size_t>(m_nGroupIndex);
    // Copied because the entry is erased before the figures are compared with it.
    const std::string name = sheet.m_aGroupNames[g];
    const QString question = QStringLiteral("Are you sure you want to delete group %1 and all figures it contains?")
                                 .arg(QString::fromStdString(name));
    if (QMessageBox::question(this, QStringLiteral("Quarrix"), question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    // The combo box and the three group lists share positions, so all four lose the same entry.
    m_groups->removeItem(m_nGroupIndex);
    const auto at = static_cast<std::ptrdiff_t>(g);
    sheet.m_aGroupVisibility.erase(sheet.m_aGroupVisibility.begin() + at);
    sheet.m_aGroupRenderModes.erase(sheet.m_aGroupRenderModes.begin() + at);
    sheet.m_aGroupNames.erase(sheet.m_aGroupNames.begin() + at);
    // From the last figure back, so that the positions still to come hold.
    FigureSet& figures = theFigureSet();
    // Deleting the group of this name takes every figure, whatever group it is in.
    const bool all = name == kAllFigures;
    bool deleted = false;
    for (std::size_t i = sheet.m_aFigureNames.size(); i-- > 0;) {
        if (!all && sheet.m_aFigureGroups[i] != name)
            continue;
        // The same index goes from the collection and from the sheet, because the two are matched
        // by position only. With figures 0 and 2 of three in the group, 2 goes first and 0 still
        // names the right figure.
        figures.DeleteFigureAt(i);
        sheet.RemoveFigureAt(i);
        deleted = true;
    }
    if (deleted) {
        // One redraw after the loop covers all the deletions.
        figures.RedrawFigures();
        // A group whose figures all went goes with them ("All Figures").
        const std::vector<std::string> left = sheet.DistinctGroups();
        // Also runs backwards, as entries are erased on the way. When every figure is gone, left
        // is empty and each remaining group goes.
        for (std::size_t k = sheet.m_aGroupNames.size(); k-- > 0;) {
            if (std::find(left.begin(), left.end(), sheet.m_aGroupNames[k]) != left.end())
                continue;
            const auto gone = static_cast<std::ptrdiff_t>(k);
            sheet.m_aGroupVisibility.erase(sheet.m_aGroupVisibility.begin() + gone);
            sheet.m_aGroupRenderModes.erase(sheet.m_aGroupRenderModes.begin() + gone);
            sheet.m_aGroupNames.erase(sheet.m_aGroupNames.begin() + gone);
            m_groups->removeItem(static_cast<int>(k));
        }
    }
    // Removing items may have moved the combo box's selection, so the index is set anew and
    // LoadGroup shows it.
    m_nGroupIndex = sheet.m_aFigureNames.empty() || sheet.m_aGroupNames.empty() ? -1 : 0;
    LoadGroup();
    EnableControls();
}

bool COptionsFigureGroupsPage::OnApply()
{
    UpdateData(true);
    if (m_pSheet)
        m_pSheet->StoreTo(theFigureSet());
    return CPropertyPage::OnApply();
}
