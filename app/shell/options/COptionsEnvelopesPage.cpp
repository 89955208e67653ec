// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsEnvelopesPage.h"

#include "shell/options/OptionPagePrompts.h"
#include "shell/options/TagRenames.h"

#include "model/PageControls.h"
#include "objects/EnvelopeSet.h"
#include "project/CompositeTagSet.h"
#include "controls/CStaticColorControl.h"
#include "view/ProcessScene.h"
#include "view/ViewSettings.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "platform/DataExchange.h"
#include "scene/Scene.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

COptionsEnvelopesPage::COptionsEnvelopesPage()
    : CObjectDisplayPage("Envelopes", IDD, "Envelope Visible", IDC_SWATCH, "Envelope")
{
    LoadFromEnvelopes();
}

void COptionsEnvelopesPage::LoadFromEnvelopes()
{
    const std::vector<Envelope>& envelopes = theEnvelopeSet().envelopes;
    LoadEntries(envelopes);
    for (std::size_t i = 0; i < envelopes.size(); ++i)
        m_entries[i].density = envelopes[i].density;
}

std::vector<std::string> COptionsEnvelopesPage::ListNames() const
{
    std::vector<std::string> names = CObjectDisplayPage::ListNames();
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
    connect(m_density, &QLineEdit::editingFinished, this, [this] { OnDensityChanged(); });
}

void COptionsEnvelopesPage::RefreshNames()
{
    // Renaming acts on the envelopes, so they hold the names.
    const std::vector<Envelope>& envelopes = theEnvelopeSet().envelopes;
    for (std::size_t i = 0; i < m_entries.size() && i < envelopes.size(); ++i)
        m_entries[i].name = envelopes[i].name;
}

void COptionsEnvelopesPage::ShowDensity()
{
    m_density->setText(QString::fromStdString(platform::formatExchangeNumber(m_fDensity)));
}

void COptionsEnvelopesPage::OnInitDialog()
{
    CObjectDisplayPage::OnInitDialog();
    RefreshNames();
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
        m_density->setEnabled(true);
        m_densityLabel->setEnabled(true);
    }
    ShowDensity();
}

void COptionsEnvelopesPage::OnDensityChanged()
{
    Entry* e = Selected();
    if (!e || PageMessageOpen())
        return;
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_density), m_fDensity, 0.0f, kMaxDensity);
    if (!ExchangeFromControls(this, exchange))
        return;
    e->density = m_fDensity;
}

void COptionsEnvelopesPage::OnRename()
{
    const Entry* picked = Selected();
    if (!picked)
        return;
    const std::string oldName = picked->name;
    std::vector<std::string> inUse;
    for (const Envelope& env : theEnvelopeSet().envelopes)
        inUse.push_back(env.name);
    if (!RenamePicked("Enter new name for envelope:", inUse))
        return;
    // At once, and the envelope's composite tag follows it.
    const std::string& name = Selected()->name;
    for (Envelope& env : theEnvelopeSet().envelopes)
        if (env.name == oldName) {
            env.name = name;
            break;
        }
    RenameObjectTag(theCompositeTags(), Tag::kEnvelope, oldName, name);
}

void COptionsEnvelopesPage::OnDelete()
{
    const int position = m_list->currentIndex();
    if (!Selected())
        return;
    if (!OptionPagePrompts::Current().AskYesNo(this, "Are you sure you want to delete this Envelope?"))
        return;
    ClearedChoices cleared;
    {
        CPersistentWaitCursor wait;
        cleared = theEnvelopeSet().DeleteEnvelope(static_cast<std::size_t>(position));
        RemoveEntry(position);
        m_bEnvelopeDeleted = true;
    }
    if (!cleared.Empty())
        OptionPagePrompts::Current().Message(this, cleared.Told("Envelopes", "deleted"), true);
}

void COptionsEnvelopesPage::OnOK()
{
    std::vector<Envelope>& envelopes = theEnvelopeSet().envelopes;
    StoreEntries(envelopes);
    for (std::size_t i = 0; i < m_entries.size() && i < envelopes.size(); ++i)
        envelopes[i].density = m_entries[i].density;
    CObjectDisplayPage::OnOK();
}
