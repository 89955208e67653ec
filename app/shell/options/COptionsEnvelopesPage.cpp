// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsEnvelopesPage.h"

#include "shell/options/ObjectSheetLists.h"
#include "shell/options/OptionPagePrompts.h"

#include "model/PageControls.h"
#include "objects/EnvelopeSet.h"
#include "controls/CStaticColorControl.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "platform/DataExchange.h"
#include "scene/Scene.h"
#include "propsheet/TakeOnLeaving.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

// Edits the display settings and density of envelopes on working entries, while names and
// deletions go through lists shared with the rest of the sheet. Each activation takes the names
// from those lists again and refills the page's own list. A selection fills the controls, and the
// density goes into its entry when the edit field is left. OnOK stores display settings and
// densities in the envelopes, finding each one by its origin because deletions may have shifted
// the positions.
COptionsEnvelopesPage::COptionsEnvelopesPage(ObjectSheetLists& lists)
    : CObjectDisplayPage("Envelopes", IDD, "Envelope Visible", IDC_SWATCH, "Envelope"), m_lists(lists)
{
    LoadFromEnvelopes();
}

void COptionsEnvelopesPage::LoadFromEnvelopes()
{
    const std::vector<Envelope>& envelopes = theEnvelopeSet().envelopes;
    LoadEntries(envelopes);
    // LoadEntries has to come first, as this indexes the entries it made, one for each envelope.
    for (std::size_t i = 0; i < envelopes.size(); ++i)
        m_entries[i].density = envelopes[i].density;
}

std::vector<std::string> COptionsEnvelopesPage::ListNames() const
{
    std::vector<std::string> names = CObjectDisplayPage::ListNames();
    // The extra row goes last, so that envelope i stays at list position i. It has no entry behind
    // it, and Selected returns null for it.
    names.emplace_back(kOutsideAll);
    return names;
}

void COptionsEnvelopesPage::AddOwnControls(QBoxLayout* layout)
{
    auto* row = new QHBoxLayout;
    m_densityLabel = MakePageLabel(this, "Density in Envelope", 1309);
    m_density = MakePageEdit(this, IDC_DENSITY);
    row->addWidget(m_densityLabel);
    row->addWidget(m_density);
    row->addStretch();
    layout->addLayout(row);
    // The density is taken when the field is left, so a half-typed number is not checked.
    propsheet::OnLeaving(m_density, this, [this] { OnDensityChanged(); });
}

void COptionsEnvelopesPage::RefreshNames()
{
    // Another page may have renamed an envelope since.
    const std::vector<std::string>& names = m_lists.EnvelopeNames();
    // Bounded by the shorter list, as the entries and the shared names are separate containers.
    for (std::size_t i = 0; i < m_entries.size() && i < names.size(); ++i)
        m_entries[i].name = names[i];
}

void COptionsEnvelopesPage::ShowDensity()
{
    m_density->setText(QString::fromStdString(platform::formatExchangeNumber(m_fDensity)));
}

void COptionsEnvelopesPage::OnInitDialog()
{
    CObjectDisplayPage::OnInitDialog();
    RefreshNames();
    // Without envelopes nothing is selected, although the list still has its row for the outside.
    FillList(m_entries.empty() ? -1 : 0);
    m_bEnvelopeDeleted = false;
    OnSelectionChange();
}

bool COptionsEnvelopesPage::OnSetActive()
{
    RefreshNames();
    FillList(m_entries.empty() ? -1 : 0);
    OnSelectionChange();
    return CObjectDisplayPage::OnSetActive();
}

void COptionsEnvelopesPage::OnSelectionChange()
{
    const int position = m_list->currentIndex();
    const Entry* e = Selected();
    // Three cases: no selection, the row without an entry, and a real envelope. The position is
    // needed to tell the first two apart, since Selected returns null for both.
    if (position < 0) {
        ShowEntry(nullptr);
        m_fDensity = 0.0f;
    } else if (!e) {
        // "Outside All Envelopes": nothing of its own to show or edit.
        EnableProperties(false);
        m_density->setEnabled(false);
        m_densityLabel->setEnabled(false);
        m_swatch->SetColor(Rgb(200, 200, 200));
    } else {
        ShowEntry(e);
        m_fDensity = e->density;
        EnableProperties(true);
        // Needed because the row for the outside may have switched the field and its label off.
        m_density->setEnabled(true);
        m_densityLabel->setEnabled(true);
    }
    ShowDensity();
}

void COptionsEnvelopesPage::OnDensityChanged()
{
    Entry* e = Selected();
    // A message box takes the focus from the field and can bring this handler up again, so nothing
    // is read while one is open.
    if (!e || PageMessageOpen())
        return;
    platform::DataExchange exchange;
    // The number is read into the member, within 0 and kMaxDensity. The entry is changed only
    // after the exchange succeeds, so a rejected input leaves its density as it was.
    exchange.bind(platform::editControl(m_density), m_fDensity, 0.0f, kMaxDensity);
    if (!ExchangeFromControls(this, exchange))
        return;
    e->density = m_fDensity;
}

void COptionsEnvelopesPage::OnRename()
{
    if (!Selected())
        return;
    const auto position = static_cast<std::size_t>(m_list->currentIndex());
    if (!RenamePicked("Enter new name for envelope:", m_lists.NamesInUse()))
        return;
    // The shared lists get the new name at once, which is how other pages see it before OK.
    m_lists.RenameEnvelope(position, Selected()->name);
}

void COptionsEnvelopesPage::OnDelete()
{
    const int position = m_list->currentIndex();
    if (!Selected())
        return;
    if (!OptionPagePrompts::Current().AskYesNo(this, "Are you sure you want to delete this Envelope?"))
        return;
    // What held it becomes none, and is told, when the sheet applies it.
    m_lists.RemoveEnvelope(static_cast<std::size_t>(position));
    // Both lists lose the same position, so index i goes on naming the same envelope in each. The
    // envelope set is not touched here.
    RemoveEntry(position);
    m_bEnvelopeDeleted = true;
}

void COptionsEnvelopesPage::OnOK()
{
    // Into the envelopes they were filled from; the names and the envelopes
    // deleted are the sheet's to apply.
    std::vector<Envelope>& envelopes = theEnvelopeSet().envelopes;
    for (std::size_t i = 0; i < m_entries.size() && i < m_lists.EnvelopeNames().size(); ++i) {
        // With A, B, C and B deleted, C is entry 1 but its origin is 2, so its settings go to
        // envelopes[2] and not to B's place.
        const auto origin = static_cast<std::size_t>(m_lists.EnvelopeOrigin(i));
        // Skips an origin beyond the set; a negative one becomes a huge number in the cast and is
        // skipped too.
        if (origin >= envelopes.size())
            continue;
        StoreDisplay(m_entries[i], envelopes[origin]);
        envelopes[origin].density = m_entries[i].density;
    }
    CObjectDisplayPage::OnOK();
}
