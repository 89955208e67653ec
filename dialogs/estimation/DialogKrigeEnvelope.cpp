// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeEnvelope.h"

#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "PageLayout.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

// Shows the envelope that limits the blocks and the one that screens the composites, each in a
// read-only field with a button to choose another. Each envelope has a pair of members, its name
// and a missing name for one that the envelope set does not hold. A button passes its pair to
// select, which changes the members and refreshes the page; nothing is ever read back from the
// fields.
DialogKrigeEnvelope::DialogKrigeEnvelope() : ExchangePage("Envelopes", 141)
{
}

void DialogKrigeEnvelope::OnInitDialog()
{
    using namespace dialtrix::layout;
    auto* layout = new QVBoxLayout(this);
    const auto field = [this, layout](const char* title, int editId, int buttonId) {
        auto* box = group(this, title);
        auto* row = new QHBoxLayout(box);
        row->addWidget(lineEdit(box, editId, true));
        row->addWidget(button(box, buttonId, "Select..."));
        layout->addWidget(box);
    };
    field("Blocks Limit Envelope", 1039, 1038);
    field("Composites Screening Envelope", 1042, 1044);
    layout->addStretch(1);
    connect(control<QPushButton>(1038), &QPushButton::clicked, this,
            [this] { select(estimationEnvelope, missingEstimationEnvelope); });
    connect(control<QPushButton>(1044), &QPushButton::clicked, this,
            [this] { select(screeningEnvelope, missingScreeningEnvelope); });
    ExchangePage::OnInitDialog();
}

void DialogKrigeEnvelope::select(std::string& field, std::string& missing)
{
    // Without an envelope set there is nothing to choose from, and both members stay as they are.
    GeoEnvelopesSet* master = GeoEnvelopesSet::getMaster(nullptr);
    if (!master)
        return;
    GeoEnvelopesSetDialogPeer peer(master);
    const std::vector<std::string> chosen = peer.select({field}, true);
    // Cancel chooses nothing again: a missing envelope stays as it was.
    if (!peer.selectionConfirmed())
        return;
    // A confirmed empty choice clears the field, and of several names the first is taken. The
    // missing name must go too, because fieldText shows it in preference to the chosen one.
    field = chosen.empty() ? std::string() : chosen.front();
    missing.clear();
    UpdateData(false);
}

namespace {

// A field's text: its envelope, or the one it holds that the set does not.
QString fieldText(const std::string& name, const std::string& missing)
{
    // With missing set to "Pit" the field reads "Pit (not in the envelope set)", whatever name
    // holds.
    if (missing.empty())
        return QString::fromStdString(name);
    return QStringLiteral("%1 (not in the envelope set)").arg(QString::fromStdString(missing));
}

} // namespace

void DialogKrigeEnvelope::exchangeOthers(bool save)
{
    if (save)
        return; // read-only fields: the members are what "Select..." chose
    control<QLineEdit>(1039)->setText(fieldText(estimationEnvelope, missingEstimationEnvelope));
    control<QLineEdit>(1042)->setText(fieldText(screeningEnvelope, missingScreeningEnvelope));
}
