// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateTaggingPage.h"

#include "model/PageControls.h"

#include "project/CProjectSettings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows a list of composite tags with a YES mark for the selected ones, next to check boxes and an
// external envelope that can take the place of the tags. The mode picks which of three flags in a
// tag is shown and edited, and every access to it goes through ModeFlag. UpdateData carries the
// check boxes and the envelope name between controls and members, while the tag flags are written
// straight into m_tags by SetSelectedFlag. FillTags rebuilds the rows each time the page becomes
// active, in the order of the tags, and the editing relies on that order.
QString kindText(std::int32_t kind)
{
    switch (kind) {
    case Tag::kEnvelope:
        return QStringLiteral("Envelope");
    case Tag::kSeam:
        return QStringLiteral("Seam");
    case Tag::kManual:
        return QStringLiteral("User Tag");
    default:
        return QString();
    }
}

// Only the value 1 reads as selected; a null flag, from a mode that has none, gives the same blank
// cell as 0.
QString selectedText(const std::int32_t* flag)
{
    return flag && *flag == 1 ? QStringLiteral("YES") : QString();
}

} // namespace

CEstimateTaggingPage::CEstimateTaggingPage() : CPropertyPage("Composites", 284) {}

// The result points into the tag passed in, so it must not be kept once the tag list is changed.
// With the initial m_mode of -1 it is null: the third column then stays blank and the buttons
// change nothing.
std::int32_t* CEstimateTaggingPage::ModeFlag(Tag& tag) const
{
    switch (m_mode) {
    case kEstimation:
        return &tag.m_nReserved1;
    case kClassification:
        return &tag.m_nReserved2;
    case kExport:
        return &tag.m_nReserved3;
    default:
        return nullptr;
    }
}

void CEstimateTaggingPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    m_tagList = new QTreeWidget(this);
    m_tagList->setObjectName(QStringLiteral("1473"));
    m_tagList->setRootIsDecorated(false);
    m_tagList->setColumnCount(3);
    m_tagList->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Selected?")});
    for (int c = 0; c < 3; ++c)
        m_tagList->setColumnWidth(c, 110);
    layout->addWidget(m_tagList, 1);
    auto* rowButtons = new QHBoxLayout;
    m_selectButton = MakePageButton(this, "Select", 1474);
    m_deselectButton = MakePageButton(this, "De-Select", 1475);
    rowButtons->addWidget(m_selectButton);
    rowButtons->addWidget(m_deselectButton);
    rowButtons->addStretch();
    layout->addLayout(rowButtons);
    m_notInEnvelopeCheck = MakePageCheck(this, "Use Composites that are not in any Envelopes", 1472);
    m_notInSeamCheck = MakePageCheck(this, "Use Composites that are not in any Seams", 1116);
    m_noManualTagCheck = MakePageCheck(this, "Use Composites that do not have an Assigned Manual Tag", 1471);
    m_betweenSurfacesCheck = MakePageCheck(this, "Only Use Composites From Between Top and Bottom Surfaces", 1120);
    for (QCheckBox* check : {m_notInEnvelopeCheck, m_notInSeamCheck, m_noManualTagCheck, m_betweenSurfacesCheck})
        layout->addWidget(check);
    layout->addLayout(m_external.Make(this, "Use composites in an external envelope"));

    connect(m_selectButton, &QPushButton::clicked, this, [this] { OnSelect(); });
    connect(m_deselectButton, &QPushButton::clicked, this, [this] { OnDeselect(); });
    connect(m_tagList, &QTreeWidget::itemDoubleClicked, this, [this] { OnToggle(); });
    // The clicked signal comes from the user, not from setChecked, so UpdateData(false) can set
    // this box without running OnUseExternal again.
    connect(m_external.check, &QCheckBox::clicked, this, [this] { OnUseExternal(); });
    connect(m_external.select, &QPushButton::clicked, this, [this] { OnSelectExternal(); });

    // For model type 1 these two boxes stay visible but cannot be changed; UpdateData still
    // carries their values in both directions.
    const bool threeD = theProjectSettings().m_nModelType != 1;
    m_notInSeamCheck->setEnabled(threeD);
    m_betweenSurfacesCheck->setEnabled(threeD);
    ApplyVisibility();
    UpdateData(false);
}

bool CEstimateTaggingPage::UpdateData(bool save)
{
    // The list is the first control made in OnInitDialog, so a null list means there are no
    // controls to read or fill yet.
    if (!m_tagList)
        return true;
    // One table serves both directions, which keeps each box tied to the same member on load and
    // on save. A new check box needs only its pair here. Loading treats any nonzero member as
    // checked; saving writes back just 0 or 1.
    const std::pair<QCheckBox*, std::int32_t*> checks[] = {
        {m_notInEnvelopeCheck, &m_notInEnvelope}, {m_notInSeamCheck, &m_notInSeam},
        {m_noManualTagCheck, &m_noManualTag},     {m_betweenSurfacesCheck, &m_betweenSurfaces},
        {m_external.check, &m_useExternal}};
    if (!save) {
        for (const auto& [check, member] : checks)
            check->setChecked(*member != 0);
        m_external.name->setText(QString::fromStdString(m_externalName));
        return true;
    }
    for (const auto& [check, member] : checks)
        *member = check->isChecked() ? 1 : 0;
    m_externalName = m_external.name->text().toStdString();
    return true;
}

void CEstimateTaggingPage::FillTags()
{
    m_tagList->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(static_cast<int>(m_tags.m_aTags.size()));
    // Row i stands for m_aTags[i]. SetSelectedFlag turns a row number directly into a tag index,
    // so sorting or filtering the rows would make it edit the wrong tag.
    for (Tag& tag : m_tags.m_aTags)
        rows << new QTreeWidgetItem(
            QStringList{QString::fromStdString(tag.m_strName), kindText(tag.m_nKind), selectedText(ModeFlag(tag))});
    m_tagList->addTopLevelItems(rows);
}

bool CEstimateTaggingPage::OnSetActive()
{
    UpdateData(false);
    FillTags();
    return CPropertyPage::OnSetActive();
}

void CEstimateTaggingPage::ApplyVisibility()
{
    const bool tags = m_useExternal != 1;
    for (QWidget* control :
         {static_cast<QWidget*>(m_tagList), static_cast<QWidget*>(m_selectButton),
          static_cast<QWidget*>(m_deselectButton), static_cast<QWidget*>(m_notInEnvelopeCheck),
          static_cast<QWidget*>(m_notInSeamCheck), static_cast<QWidget*>(m_noManualTagCheck),
          static_cast<QWidget*>(m_betweenSurfacesCheck)})
        control->setVisible(tags);
    // Runs from the members, not the controls, so a caller reacting to a click has to save with
    // UpdateData(true) first, as OnUseExternal does.
    m_external.Apply(m_showExternal == 1, m_useExternal == 1);
}

void CEstimateTaggingPage::SetSelectedFlag(int value)
{
    // Saves the check boxes before the closing UpdateData(false) reloads them; without this,
    // clicks not yet stored in the members would be undone.
    UpdateData(true);
    const QList<QTreeWidgetItem*> selected = m_tagList->selectedItems();
    const int row = selected.isEmpty() ? -1 : m_tagList->indexOfTopLevelItem(selected.front());
    if (row >= 0 && static_cast<std::size_t>(row) < m_tags.m_aTags.size()) {
        // A value of 0 or 1 is stored as it is, and -1 flips: a flag of 0 becomes 1 and the cell
        // shows YES, any other flag becomes 0 and the cell goes blank. Only the cell is rewritten,
        // so the row stays selected for the next click.
        if (std::int32_t* flag = ModeFlag(m_tags.m_aTags[static_cast<std::size_t>(row)])) {
            *flag = value >= 0 ? value : (*flag == 0 ? 1 : 0);
            selected.front()->setText(2, selectedText(flag));
        }
    }
    UpdateData(false);
}

void CEstimateTaggingPage::OnSelect()
{
    SetSelectedFlag(1);
}

void CEstimateTaggingPage::OnDeselect()
{
    SetSelectedFlag(0);
}

void CEstimateTaggingPage::OnToggle()
{
    SetSelectedFlag(-1);
}

void CEstimateTaggingPage::OnUseExternal()
{
    UpdateData(true);
    ApplyVisibility();
}

void CEstimateTaggingPage::OnSelectExternal()
{
    // Takes over a name typed into the field, so the chooser starts from what is on screen rather
    // than from the last stored name.
    UpdateData(true);
    m_externalName = ChooseExternalEnvelope(m_externalName);
    UpdateData(false);
}
