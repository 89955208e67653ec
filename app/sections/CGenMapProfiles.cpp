// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/CGenMapProfiles.h"

#include "sections/profilesheet/CMapProfileSheet.h"
#include "shell/CPromptDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

namespace {

// Runs the dialog that edits the shared list of map profiles. Once DoModal has filled the widget,
// row n stands for position n of MapProfiles(), so an action that adds, removes or renames must
// change both alike. Copy, rename and edit load the selected profile into CurrentMapProfile() and
// put a copy of it back into the list. OnMapProfiles wraps the dialog and restores both the list
// and the working profile unless it is accepted. The helper here steps from the start unchecked,
// so its index must lie within the list.
std::list<MapProfileDef>::iterator at(int index)
{
    return std::next(MapProfiles().begin(), index);
}

// The name passed in is the prompt's first text; it is overwritten only on acceptance, so a
// cancelled prompt leaves it as it was.
bool promptForName(QWidget* parent, std::string& name)
{
    CPromptDlg prompt(parent);
    prompt.m_strPrompt = QStringLiteral("Enter New Map Profile Name");
    prompt.m_strValue = QString::fromStdString(name);
    if (prompt.DoModal() != QDialog::Accepted)
        return false;
    name = prompt.m_strValue.toStdString();
    return true;
}

} // namespace

CGenMapProfiles::CGenMapProfiles(QWidget* parent) : QDialog(parent), m_prompt(&promptForName), m_sheet(&EditMapProfile)
{
    setWindowTitle(QStringLiteral("Map Profiles"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("List of Map Profiles"), this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(IDC_PROFILE_LIST));
    left->addWidget(m_list);
    layout->addLayout(left);
    auto* right = new QVBoxLayout;
    const std::pair<int, const char*> buttons[] = {
        {IDC_ADD, "Add"}, {IDC_COPY, "Copy"}, {IDC_RENAME, "Rename"}, {IDC_REMOVE, "Remove"}, {IDC_EDIT, "Edit"}};
    // Paired with the buttons above by index, so both arrays must keep the same order and length:
    // entry 2 is Rename in each.
    const std::function<void()> actions[] = {[this] { OnAdd(); }, [this] { OnCopy(); }, [this] { OnRename(); },
                                             [this] { OnRemove(); }, [this] { OnEdit(); }};
    for (std::size_t i = 0; i < 5; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(buttons[i].second), this);
        b->setObjectName(QString::number(buttons[i].first));
        // Push buttons in a dialog are auto-default unless told otherwise; switching it off leaves
        // Enter to the OK button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, actions[i]);
        right->addWidget(b);
        m_buttons[i] = b;
    }
    right->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    right->addWidget(ok);
    layout->addLayout(right);
}

// Finds one of the five action buttons by the decimal id stored as its object name; OK is not
// among them, and an unknown id gives null.
QPushButton* CGenMapProfiles::button(int id) const
{
    for (QPushButton* b : m_buttons)
        if (b->objectName() == QString::number(id))
            return b;
    return nullptr;
}

int CGenMapProfiles::DoModal()
{
    // The list is filled here, so calling exec() directly would show it without the profiles.
    OnInitDialog();
    return exec();
}

void CGenMapProfiles::OnInitDialog()
{
    m_list->clear();
    for (MapProfileDef& profile : MapProfiles()) {
        profile.SyncWithProject();
        m_list->addItem(QString::fromStdString(profile.name));
    }
    // OnAdd copies its variable lists from the template, so the template must match the project as
    // the profiles do.
    m_template.SyncWithProject();
    m_nSelected = -1;
    m_list->setCurrentRow(-1);
}

// Gives the selected row as a position in MapProfiles(), or -1 when nothing is selected or the row
// lies past the list, so callers can pass any result from 0 up to at().
int CGenMapProfiles::Selected() const
{
    const auto selected = m_list->selectedItems();
    if (selected.isEmpty())
        return -1;
    const int row = m_list->row(selected.front());
    return row < static_cast<int>(MapProfiles().size()) ? row : -1;
}

bool CGenMapProfiles::AskName(std::string& name)
{
    return m_prompt && m_prompt(this, name);
}

void CGenMapProfiles::OnAdd()
{
    MapProfileDef profile;
    // A new profile takes only its variable lists and envelope settings from the template; the
    // rest keeps the defaults of MapProfileDef.
    profile.blockVariables = m_template.blockVariables;
    profile.figureVariables = m_template.figureVariables;
    profile.coneVariables = m_template.coneVariables;
    profile.compositeVariables = m_template.compositeVariables;
    profile.extent.envelopePlotBlocks = m_template.extent.envelopePlotBlocks;
    profile.extent.envelopePlotComposites = m_template.extent.envelopePlotComposites;
    profile.extent.noBlockEnvelopeLimit = m_template.extent.noBlockEnvelopeLimit;
    profile.extent.noCompositeEnvelopeLimit = m_template.extent.noCompositeEnvelopeLimit;
    std::string name = "unnamed";
    if (!AskName(name))
        return;
    // The profile is still local, so cancelling the name or the sheet leaves the list untouched.
    // With no sheet set, the profile is added as it stands.
    if (m_sheet && !m_sheet(this, profile, true))
        return;
    // Set after the sheet has run, so the name entered at the prompt wins over one the sheet may
    // have left in the profile.
    profile.name = name;
    MapProfiles().push_back(profile);
    m_list->addItem(QString::fromStdString(name));
    m_list->setCurrentRow(m_nSelected);
}

void CGenMapProfiles::OnCopy()
{
    m_nSelected = Selected();
    if (m_nSelected < 0)
        return;
    MapProfileDef& current = CurrentMapProfile();
    // The working profile is replaced before the prompt, so it holds the selected profile even
    // when the name is then cancelled.
    current = *at(m_nSelected);
    std::string name = current.name;
    if (!AskName(name))
        return;
    current.name = name;
    MapProfiles().push_back(current);
    m_list->addItem(QString::fromStdString(name));
    m_list->setCurrentRow(m_nSelected);
}

void CGenMapProfiles::OnRename()
{
    const int selected = Selected();
    if (selected < 0)
        return;
    MapProfileDef& current = CurrentMapProfile();
    current = *at(selected);
    std::string name = current.name;
    if (!AskName(name))
        return;
    current.name = name;
    // A copy under the new name takes the old entry's place.
    auto old = at(selected);
    // Inserting into a std::list leaves the old iterator valid. Renaming B in A, B, C gives A, B,
    // new, C, and erasing the old entry leaves A, new, C, with the position unchanged.
    MapProfiles().insert(std::next(old), current);
    MapProfiles().erase(old);
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete m_list->takeItem(selected);
    m_list->insertItem(selected, QString::fromStdString(name));
    m_list->clearSelection();
    m_list->setCurrentRow(-1);
}

void CGenMapProfiles::OnRemove()
{
    const int selected = Selected();
    if (selected < 0)
        return;
    MapProfiles().erase(at(selected));
    delete m_list->takeItem(selected);
    // Taking an item out can move the selection to a neighbour; clearing it keeps a second click
    // on Remove from deleting that one too.
    m_list->clearSelection();
    m_list->setCurrentRow(-1);
}

void CGenMapProfiles::OnEdit()
{
    const int selected = Selected();
    if (selected < 0 || !m_sheet)
        return;
    MapProfileDef& current = CurrentMapProfile();
    current = *at(selected);
    // The sheet works on a second copy, so cancelling it leaves both the list entry and the
    // working profile with the values from before the edit.
    MapProfileDef edited = current;
    if (!m_sheet(this, edited, false))
        return;
    current = edited;
    auto old = at(selected);
    MapProfiles().insert(std::next(old), current);
    MapProfiles().erase(old);
}

void OnMapProfiles(QWidget* parent, const std::function<void()>& modified)
{
    // The dialog changes the list as the user works; Cancel (Escape, the
    // close box) puts back the list and the working profile as they were.
    const std::list<MapProfileDef> profiles = MapProfiles();
    // Saved along with the list because copy, rename and edit overwrite the working profile.
    const MapProfileDef current = CurrentMapProfile();
    CGenMapProfiles dialog(parent);
    if (dialog.DoModal() != QDialog::Accepted) {
        MapProfiles() = profiles;
        CurrentMapProfile() = current;
        return;
    }
    // Opening brings every profile in line with the project, so OK changes
    // the project even when nothing was touched.
    if (modified)
        modified();
}
