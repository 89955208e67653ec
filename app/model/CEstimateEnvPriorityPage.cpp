// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateEnvPriorityPage.h"

#include "model/PageControls.h"
#include "model/PriorityOrderSource.h"

#include "objects/EnvelopeSet.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

// Presents the envelopes in their order of priority and can reset that order. The base page makes
// the list controls, the reset button is added below them, and only then does the base
// initialisation run. The overridden hooks tie the page to the shared envelope set.
CEstimateEnvPriorityPage::CEstimateEnvPriorityPage() : CEstimatePriorityPage("Envelope Priority", 216, 1196) {}

std::vector<std::string> CEstimateEnvPriorityPage::CollectionNames()
{
    std::vector<std::string> names;
    for (const Envelope& e : theEnvelopeSet().envelopes)
        names.push_back(e.name);
    return names;
}

void CEstimateEnvPriorityPage::OnInitDialog()
{
    QVBoxLayout* layout = MakeControls();
    m_reset = MakePageButton(this, "Reset Priorities", 1194);
    layout->addWidget(m_reset, 0, Qt::AlignLeft);
    connect(m_reset, &QPushButton::clicked, this, [this] { OnResetPriorities(); });
    CEstimatePriorityPage::OnInitDialog();
}

std::vector<std::string> CEstimateEnvPriorityPage::StaleOrder() const
{
    const EnvelopeSet& set = theEnvelopeSet();
    // Only the counts are compared: two names against three envelopes give a list rebuilt from the
    // set's stored priority, equal counts an empty one.
    if (m_order.size() == set.envelopes.size())
        return {};
    return ShownOrder(set.priority, CollectionNames(), 0);
}

void CEstimateEnvPriorityPage::Moved()
{
    theEnvelopeSet().limitsValid = 0;
}

void CEstimateEnvPriorityPage::OnResetPriorities()
{
    UpdateData(true);
    // After a Yes the order comes from the source's items if a source is set, otherwise from the
    // collection.
    if (QMessageBox::question(this, QStringLiteral("Quarrix"),
                              QStringLiteral("Are you sure you want to reset the priorities?"),
                              QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        ShowOrder(m_source ? m_source->Items() : CollectionNames());
    UpdateData(false);
}
