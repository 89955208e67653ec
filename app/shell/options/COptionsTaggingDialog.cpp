// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsTaggingDialog.h"

#include "shell/options/OptionPagePrompts.h"
#include "shell/options/TagRenames.h"
#include "shell/SeamFollowers.h"

#include "model/CompositeModel.h"
#include "model/TagFollowers.h"
#include "model/PageControls.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "project/TagSyncSource.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

const char* const kNoUserTag = CompositeModel::kNoUserTag;
const char* const kOutsideEnvelopes = CompositeModel::kOutsideEnvelopes;
const char* const kOutsideSeams = CompositeModel::kOutsideSeams;

// The envelope and seam names of the collections, without touching the
// composites: the working tags keep in step with the collections while the
// composites' user tags are positions in the project's tags.
class NamesOnly : public TagSyncSource {
public:
    explicit NamesOnly(TagSyncSource* source) : m_source(source) {}
    std::vector<std::string> EnvelopeNames() const override
    {
        return m_source ? m_source->EnvelopeNames() : std::vector<std::string>{};
    }
    std::vector<std::string> SeamNames() const override
    {
        return m_source ? m_source->SeamNames() : std::vector<std::string>{};
    }
    void ForEachCompositeUserTag(const std::function<void(std::int32_t&)>&) override {}

private:
    TagSyncSource* m_source;
};

} // namespace

COptionsTaggingDialog::COptionsTaggingDialog() : propsheet::CPropertyPage("Composites", IDD) {}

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

void COptionsTaggingDialog::SetCount()
{
    m_tags.m_nTagCount = static_cast<std::int32_t>(m_tags.m_aTags.size());
}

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
    // The project's tags and the working ones follow the collections alike
    // (an envelope or seam may have gone on another page); only the
    // project's tags renumber the composites.
    theCompositeTags().SyncTags();
    NamesOnly names(GetTagSyncSource());
    m_tags.SyncTags(&names);
    std::vector<Tag> front;
    front.emplace_back(kNoUserTag, Tag::kManual);
    if (!theEnvelopeSet().envelopes.empty())
        front.emplace_back(kOutsideEnvelopes, Tag::kEnvelope);
    if (theSeamSet().seams.size() > 1)
        front.emplace_back(kOutsideSeams, Tag::kSeam);
    m_tags.m_aTags.insert(m_tags.m_aTags.begin(), front.begin(), front.end());
    m_nPseudo = static_cast<int>(front.size());
    SetCount();
    m_nSelected = -1;
    FillList();
    return propsheet::CPropertyPage::OnSetActive();
}

bool COptionsTaggingDialog::OnKillActive()
{
    if (!propsheet::CPropertyPage::OnKillActive())
        return false;
    // Only the pseudo tags put in front go: a real tag of such a name stays.
    m_tags.m_aTags.erase(m_tags.m_aTags.begin(), m_tags.m_aTags.begin() + m_nPseudo);
    m_nPseudo = 0;
    SetCount();
    return true;
}

CompositeTagSet COptionsTaggingDialog::EditedTags() const
{
    CompositeTagSet edited = m_tags;
    edited.m_aTags.erase(edited.m_aTags.begin(), edited.m_aTags.begin() + m_nPseudo);
    edited.m_nTagCount = static_cast<std::int32_t>(edited.m_aTags.size());
    return edited;
}

void COptionsTaggingDialog::FillList()
{
    m_list->blockSignals(true);
    m_list->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(m_tags.m_aTags.size()));
    for (const Tag& tag : m_tags.m_aTags)
        rows << new QTreeWidgetItem(
            QStringList{QString::fromStdString(tag.m_strName), QString::fromLatin1(TypeText(tag.m_nKind))});
    m_list->addTopLevelItems(rows);
    m_list->blockSignals(false);
    m_nSelected = -1;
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
    if (tag.m_nKind == Tag::kManual) {
        m_untag->setEnabled(!pseudo);
        m_retag->setEnabled(true);
        m_rename->setEnabled(!pseudo);
    } else {
        m_untag->setEnabled(false);
        m_retag->setEnabled(false);
        m_rename->setEnabled(!pseudo);
    }
    m_delete->setEnabled(true);
}

std::string COptionsTaggingDialog::UserTagName(int row) const
{
    if (IsPseudo(row))
        return m_tags.m_aTags[static_cast<std::size_t>(row)].m_strName;
    // A user tag renamed here keeps its old name in the project's tags
    // until OK, and that is the name the composite model finds.
    const std::vector<Tag>& project = theCompositeTags().m_aTags;
    const int index = ProjectIndex(row);
    if (index >= 0 && static_cast<std::size_t>(index) < project.size())
        return project[static_cast<std::size_t>(index)].m_strName;
    return m_tags.m_aTags[static_cast<std::size_t>(row)].m_strName;
}

void COptionsTaggingDialog::RemoveUserTag(int row, bool compositesFollowed)
{
    const int index = ProjectIndex(row);
    m_tags.m_aTags.erase(m_tags.m_aTags.begin() + row);
    SetCount();
    CompositeTagSet& project = theCompositeTags();
    if (index < 0 || static_cast<std::size_t>(index) >= project.m_aTags.size())
        return;
    const ListChange change = ListChange::Removal(project.Names(), index);
    project.m_aTags.erase(project.m_aTags.begin() + index);
    project.m_nTagCount = static_cast<std::int32_t>(project.m_aTags.size());
    const ClearedChoices cleared = compositesFollowed ? FollowTagChoices(change) : FollowTagList(change);
    if (!cleared.Empty())
        OptionPagePrompts::Current().Message(this, cleared.Told("Tags", "removed"), true);
}

void COptionsTaggingDialog::OnDelete()
{
    const int row = m_nSelected;
    if (row < 0 || static_cast<std::size_t>(row) >= m_tags.m_aTags.size())
        return;
    if (!OptionPagePrompts::Current().AskYesNo(this, "Are you sure you want to Delete these Composites?"))
        return;
    const Tag tag = m_tags.m_aTags[static_cast<std::size_t>(row)];
    CompositeModel& model = theCompositeModel();
    switch (tag.m_nKind) {
    case Tag::kManual:
        // The model renumbers the composites' user tags past the deleted
        // one; the tag leaves the project's list with it.
        model.DeleteCompositesWithUserTag(UserTagName(row));
        if (!IsPseudo(row))
            RemoveUserTag(row, true);
        break;
    case Tag::kSeam:
        model.DeleteCompositesInSeam(tag.m_strName);
        break;
    case Tag::kEnvelope:
        model.DeleteCompositesInEnvelope(tag.m_strName);
        break;
    default:
        return;
    }
    m_bDataChanged = true;
    FillList();
}

void COptionsTaggingDialog::OnUntag()
{
    const int row = m_nSelected;
    if (row < 0 || static_cast<std::size_t>(row) >= m_tags.m_aTags.size() || IsPseudo(row)
        || m_tags.m_aTags[static_cast<std::size_t>(row)].m_nKind != Tag::kManual)
        return;
    if (!OptionPagePrompts::Current().AskYesNo(this, "Are you sure you want to Untag these Composites?"))
        return;
    CompositeModel& model = theCompositeModel();
    model.RetagUserTag(UserTagName(row), kNoUserTag);
    // The composites of the tags behind the one taken out follow them.
    RemoveUserTag(row, false);
    m_bDataChanged = true;
    FillList();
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
    for (std::size_t q = 0; q < m_tags.m_aTags.size(); ++q)
        if (m_tags.m_aTags[q].m_strName == target) {
            targetName = UserTagName(static_cast<int>(q));
            break;
        }
    theCompositeModel().RetagUserTag(UserTagName(row), targetName);
    m_bDataChanged = true;
}

void COptionsTaggingDialog::RenameSeam(const std::string& oldName, const std::string& newName)
{
    std::vector<Seam>& seams = theSeamSet().seams;
    const auto seam = std::find_if(seams.begin(), seams.end(), [&oldName](const Seam& s) { return s.name == oldName; });
    if (seam == seams.end())
        return;
    // Whatever holds the seam by its name (its composite tag, the map
    // profiles) follows it; by its place nothing changes.
    const std::vector<Seam> before = seams;
    std::vector<std::string> names = theSeamSet().Names();
    std::vector<std::int32_t> places(names.size());
    std::iota(places.begin(), places.end(), 0);
    const std::vector<std::string> oldNames = names;
    names[static_cast<std::size_t>(seam - seams.begin())] = newName;
    seam->name = newName;
    const SeamFollowers followers = FollowSeams(ListChange::FromOrigins(oldNames, names, places), before);
    if (!followers.Empty())
        OptionPagePrompts::Current().Message(this, SeamFollowersText(followers), true);
}

void COptionsTaggingDialog::OnRename()
{
    const int row = m_nSelected;
    if (row < 0 || static_cast<std::size_t>(row) >= m_tags.m_aTags.size())
        return;
    Tag& tag = m_tags.m_aTags[static_cast<std::size_t>(row)];
    OptionPagePrompts& prompts = OptionPagePrompts::Current();
    if (IsPseudo(row)) {
        prompts.Message(this, "That Tag cannot be renamed", false);
        return;
    }
    const char* prompt = tag.m_nKind == Tag::kManual ? "New User Tag Name"
                       : tag.m_nKind == Tag::kSeam   ? "New Seam Name"
                                                     : "New Envelope Name";
    std::string name = tag.m_strName;
    if (!prompts.EnterName(this, name, prompt, {}) || name.empty())
        return;
    for (const Tag& other : m_tags.m_aTags)
        if (other.m_strName == name) {
            prompts.Message(this, "That name is already in use, Please use a unique name", true);
            return;
        }
    const std::string oldName = tag.m_strName;
    if (tag.m_nKind == Tag::kSeam) {
        RenameSeam(oldName, name);
        m_bDataChanged = true;
    } else if (tag.m_nKind == Tag::kEnvelope) {
        for (Envelope& envelope : theEnvelopeSet().envelopes)
            if (envelope.name == oldName) {
                envelope.name = name;
                break;
            }
        RenameObjectTag(theCompositeTags(), Tag::kEnvelope, oldName, name);
        m_bDataChanged = true;
    }
    tag.m_strName = name;
    FillList();
}
