// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsTaggingDialog.h"

#include "shell/options/OptionPagePrompts.h"

#include "model/CompositeModel.h"
#include "model/NamesInUse.h"
#include "model/TagFollowers.h"
#include "model/PageControls.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <platform/TextBlanks.h>

namespace {

// Lists the tags of composites and lets the user delete, rename, untag or retag them. ShowTags
// builds the rows: up to three pseudo tags named by these constants, then the sheet's tags from
// m_rows. A click stores the row in m_nSelected, and the button handlers act on it. Delete, Untag
// and Retag change the composite model at once, while Rename goes to the sheet's lists. A row may
// therefore show a name the model does not know yet, and ProjectName supplies the one to use with
// the model.
const char* const kNoUserTag = CompositeModel::kNoUserTag;
const char* const kOutsideEnvelopes = CompositeModel::kOutsideEnvelopes;
const char* const kOutsideSeams = CompositeModel::kOutsideSeams;

} // namespace

COptionsTaggingDialog::COptionsTaggingDialog(ObjectSheetLists& lists)
    : propsheet::CPropertyPage("Composites", IDD), m_lists(lists)
{
}

COptionsTaggingDialog::~COptionsTaggingDialog() = default;

const char* COptionsTaggingDialog::TypeText(std::int32_t kind)
{
    switch (kind) {
    case Tag::kEnvelope: return "Envelope";
    case Tag::kSeam: return "Seam";
    case Tag::kManual: return "User Tag";
    default: return "";
    }
}

// Keeps the stored count equal to the list's size; call it after each change to m_aTags.
void COptionsTaggingDialog::SetCount()
{
    m_tags.m_nTagCount = static_cast<std::int32_t>(m_tags.m_aTags.size());
}

// Builds the controls but leaves the list empty; OnSetActive fills it through ShowTags.
void COptionsTaggingDialog::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(IDC_TAG_LIST));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    m_list->setColumnWidth(0, 150);
    m_list->setColumnWidth(1, 150);
    layout->addWidget(m_list, 1);
    m_delete = MakePageButton(this, "Delete", IDC_DELETE);
    m_delete->setToolTip(QStringLiteral("Delete all composites with this tag from the model"));
    m_rename = MakePageButton(this, "Rename", IDC_RENAME);
    m_rename->setToolTip(QStringLiteral("Rename the selected tag"));
    m_untag = MakePageButton(this, "Untag", IDC_UNTAG);
    m_untag->setToolTip(QStringLiteral("Remove the selected Tag and Untag Composites"));
    m_retag = MakePageButton(this, "Retag", IDC_RETAG);
    m_retag->setToolTip(QStringLiteral("Composites will be Retagged with a new/existing tag"));
    AddButtonRow(layout, {m_delete, m_rename, m_untag, m_retag});
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { OnClickList(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_untag, &QPushButton::clicked, this, [this] { OnUntag(); });
    connect(m_retag, &QPushButton::clicked, this, [this] { OnRetag(); });
    propsheet::CPropertyPage::OnInitDialog();
}

bool COptionsTaggingDialog::OnSetActive()
{
    ShowTags();
    return propsheet::CPropertyPage::OnSetActive();
}

void COptionsTaggingDialog::ShowTags()
{
    // The sheet's tags follow its envelopes and seams: one deleted on
    // another page has none, one renamed there shows its new name.
    m_rows = m_lists.Tags();
    std::vector<Tag> shown;
    // The row for composites without a user tag is there even when the project has no tags.
    shown.emplace_back(kNoUserTag, Tag::kManual);
    if (!m_lists.EnvelopeNames().empty())
        shown.emplace_back(kOutsideEnvelopes, Tag::kEnvelope);
    // Index 0 of the seam names is not a real seam, so an outside row makes sense from two entries
    // on.
    if (m_lists.SeamNames().size() > 1)
        shown.emplace_back(kOutsideSeams, Tag::kSeam);
    // Taken before the real tags are appended, so it is the index of the first real row. With
    // envelopes and seams present it is 3, and row 3 shows m_rows[0]; with neither it is 1.
    m_nPseudo = static_cast<int>(shown.size());
    for (const ObjectSheetLists::TagRow& row : m_rows)
        shown.push_back(row.tag);
    m_tags.m_aTags = std::move(shown);
    SetCount();
    m_nSelected = -1;
    FillList();
}

// Takes the pseudo tags out again when the page is left. If the base class refuses, they stay, as
// the page remains in use.
bool COptionsTaggingDialog::OnKillActive()
{
    if (!propsheet::CPropertyPage::OnKillActive())
        return false;
    // Only the pseudo tags put in front go: a real tag of such a name stays.
    m_tags.m_aTags.erase(m_tags.m_aTags.begin(), m_tags.m_aTags.begin() + m_nPseudo);
    // With the number at 0, a further call before the next ShowTags erases nothing.
    m_nPseudo = 0;
    SetCount();
    return true;
}

void COptionsTaggingDialog::FillList()
{
    // Signals are blocked so that clearing the old rows cannot call OnClickList while the list is
    // half built.
    m_list->blockSignals(true);
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(m_tags.m_aTags.size()));
    // Rows are added in the order of m_aTags, so a row number is also the tag's index; OnClickList
    // and the button handlers depend on this.
    for (const Tag& tag : m_tags.m_aTags)
        rows << new QTreeWidgetItem(
            QStringList{QString::fromStdString(tag.m_strName), QString::fromLatin1(TypeText(tag.m_nKind))});
    m_list->addTopLevelItems(rows);
    m_list->blockSignals(false);
    m_nSelected = -1;
    // The new list has no selection, so the buttons wait for a click.
    for (QPushButton* b : {m_delete, m_rename, m_untag, m_retag})
        b->setEnabled(false);
}

void COptionsTaggingDialog::OnClickList()
{
    const QList<QTreeWidgetItem*> picked = m_list->selectedItems();
    if (picked.isEmpty())
        return;
    const int row = m_list->indexOfTopLevelItem(picked.front());
    if (row < 0 || static_cast<std::size_t>(row) >= m_tags.m_aTags.size())
        return;
    m_nSelected = row;
    const Tag& tag = m_tags.m_aTags[static_cast<std::size_t>(row)];
    const bool pseudo = IsPseudo(row);
    // Untag and Retag apply to user tags alone. The pseudo user tag can be retagged, which gives
    // its untagged composites a tag, but it cannot be untagged or renamed. Envelope and seam tags
    // can be renamed unless they are pseudo tags.
    if (tag.m_nKind == Tag::kManual) {
        m_untag->setEnabled(!pseudo);
        m_retag->setEnabled(true);
        m_rename->setEnabled(!pseudo);
    } else {
        m_untag->setEnabled(false);
        m_retag->setEnabled(false);
        m_rename->setEnabled(!pseudo);
    }
    // Delete works for pseudo rows too, where it removes the composites that are outside or carry
    // no user tag.
    m_delete->setEnabled(true);
}

// A tag renamed in the sheet from "A" to "B" shows "B" but is still "A" to the model, so calls to
// the model take the name from here. Pseudo names cannot be renamed and are passed as they are.
std::string COptionsTaggingDialog::ProjectName(int row) const
{
    if (IsPseudo(row))
        return m_tags.m_aTags[static_cast<std::size_t>(row)].m_strName;
    return RowTag(row).projectName;
}

// Removes the tag from the sheet's lists and from the project's list. compositesFollowed tells
// whether the model has already renumbered the composites' user tags: true after a deletion, false
// after untagging, where FollowTagList has to do it.
void COptionsTaggingDialog::RemoveUserTag(int row, bool compositesFollowed)
{
    const ObjectSheetLists::TagRow tag = RowTag(row);
    m_lists.RemoveUserTag(tag.item);
    CompositeTagSet& project = theCompositeTags();
    // The project's tag of that name among the user tags: the sheet names
    // the user tags by their places among them.
    std::size_t user = 0;
    for (std::size_t k = 0; k < project.m_aTags.size(); ++k) {
        // Other kinds are skipped without being counted, and user rises by one for each user tag
        // passed. With an envelope tag, a user tag, a seam tag and another user tag, item 1 skips
        // k = 1 and stops at k = 3.
        if (project.m_aTags[k].m_nKind != Tag::kManual || user++ != tag.item)
            continue;
        // Built before the erase, because it needs the names as they were and the old index.
        const ListChange change = ListChange::Removal(project.Names(), static_cast<std::int32_t>(k));
        project.m_aTags.erase(project.m_aTags.begin() + static_cast<std::ptrdiff_t>(k));
        project.m_nTagCount = static_cast<std::int32_t>(project.m_aTags.size());
        const ClearedChoices cleared = compositesFollowed ? FollowTagChoices(change) : FollowTagList(change);
        if (!cleared.Empty())
            OptionPagePrompts::Current().Message(this, cleared.Told("Tags", "removed"), true);
        // Just one tag is removed, so the loop must not go on over the shortened list.
        return;
    }
}

void COptionsTaggingDialog::OnDelete()
{
    const int row = m_nSelected;
    if (row < 0 || static_cast<std::size_t>(row) >= m_tags.m_aTags.size())
        return;
    if (!OptionPagePrompts::Current().AskYesNo(this, "Are you sure you want to Delete these Composites?"))
        return;
    const std::int32_t kind = m_tags.m_aTags[static_cast<std::size_t>(row)].m_nKind;
    // Kind and name are copied before the model changes, while the row still describes the tag.
    const std::string name = ProjectName(row);
    CompositeModel& model = theCompositeModel();
    switch (kind) {
    case Tag::kManual:
        // The model renumbers the composites' user tags past the deleted
        // one; the tag leaves the project's list with it.
        model.DeleteCompositesWithUserTag(name);
        // The pseudo row has no tag in the project, so just its composites go.
        if (!IsPseudo(row))
            RemoveUserTag(row, true);
        break;
    case Tag::kSeam:
        // Deletes composites but leaves the seam itself and its tag in place; the envelope case
        // does the same.
        model.DeleteCompositesInSeam(name);
        break;
    case Tag::kEnvelope:
        model.DeleteCompositesInEnvelope(name);
        break;
    default:
        return;
    }
    m_bDataChanged = true;
    // Rebuilding the rows also clears the selection, so the next action needs a new click.
    ShowTags();
}

void COptionsTaggingDialog::OnUntag()
{
    const int row = m_nSelected;
    // Repeats the conditions that enable the button, so a direct call cannot untag a pseudo, seam
    // or envelope row.
    if (row < 0 || static_cast<std::size_t>(row) >= m_tags.m_aTags.size() || IsPseudo(row)
        || m_tags.m_aTags[static_cast<std::size_t>(row)].m_nKind != Tag::kManual)
        return;
    if (!OptionPagePrompts::Current().AskYesNo(this, "Are you sure you want to Untag these Composites?"))
        return;
    CompositeModel& model = theCompositeModel();
    // The composites lose the tag first, while the project's list still has its name; afterwards
    // the tag itself can go.
    model.RetagUserTag(ProjectName(row), kNoUserTag);
    // The composites of the tags behind the one taken out follow them.
    RemoveUserTag(row, false);
    m_bDataChanged = true;
    ShowTags();
}

void COptionsTaggingDialog::OnRetag()
{
    const int row = m_nSelected;
    if (row < 0 || static_cast<std::size_t>(row) >= m_tags.m_aTags.size()
        || m_tags.m_aTags[static_cast<std::size_t>(row)].m_nKind != Tag::kManual)
        return;
    std::vector<std::string> names;
    for (const Tag& tag : m_tags.m_aTags)
        names.push_back(tag.m_strName);
    std::string target = kNoUserTag;
    OptionPagePrompts& prompts = OptionPagePrompts::Current();
    if (!prompts.Retag(this, m_tags.m_aTags[static_cast<std::size_t>(row)].m_strName, target, names))
        return;
    if (!prompts.AskYesNo(this, "Are you sure you want to Retag these Composites?"))
        return;
    // The target by the name the model knows it by.
    std::string targetName = target;
    // A target that matches a row is replaced by that row's project name, the first match winning.
    // If "A" was renamed "B" in the sheet and "B" is chosen, the model gets "A". A name that no
    // row shows is passed on as entered.
    for (std::size_t q = 0; q < m_tags.m_aTags.size(); ++q)
        if (m_tags.m_aTags[q].m_strName == target) {
            targetName = ProjectName(static_cast<int>(q));
            break;
        }
    theCompositeModel().RetagUserTag(ProjectName(row), targetName);
    m_bDataChanged = true;
}

void COptionsTaggingDialog::OnRename()
{
    const int row = m_nSelected;
    if (row < 0 || static_cast<std::size_t>(row) >= m_tags.m_aTags.size())
        return;
    const Tag& tag = m_tags.m_aTags[static_cast<std::size_t>(row)];
    OptionPagePrompts& prompts = OptionPagePrompts::Current();
    // The outside and untagged rows have no object behind them that could take a new name.
    if (IsPseudo(row)) {
        prompts.Message(this, "That Tag cannot be renamed", false);
        return;
    }
    const char* prompt = tag.m_nKind == Tag::kManual ? "New User Tag Name"
                       : tag.m_nKind == Tag::kSeam   ? "New Seam Name"
                                                     : "New Envelope Name";
    std::string name = tag.m_strName;
    if (!prompts.EnterName(this, name, prompt, {}))
        return;
    // Made without the blanks at its ends, as every load trims a name.
    name = platform::trimmed(name);
    // A name made up of blanks is trimmed to nothing and ends the rename without a message.
    if (name.empty())
        return;
    // One name check for envelopes, seams and user tags alike.
    if (NameTaken(m_lists.NamesInUse(), name)) {
        prompts.Message(this, "That name is already in use, Please use a unique name", true);
        return;
    }
    // The item is a place within the list of the row's own kind, so it must go to the rename call
    // for that kind.
    const std::size_t item = RowTag(row).item;
    if (tag.m_nKind == Tag::kSeam)
        m_lists.RenameSeam(item, name);
    else if (tag.m_nKind == Tag::kEnvelope)
        m_lists.RenameEnvelope(item, name);
    else
        m_lists.RenameUserTag(item, name);
    // Comes last because tag refers into m_aTags, which ShowTags replaces.
    ShowTags();
}
