// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeEnvelope.h"

#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "PageLayout.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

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
    connect(control<QPushButton>(1038), &QPushButton::clicked, this, [this] { select(estimationEnvelope); });
    connect(control<QPushButton>(1044), &QPushButton::clicked, this, [this] { select(screeningEnvelope); });
    ExchangePage::OnInitDialog();
}

void DialogKrigeEnvelope::select(std::string& field)
{
    GeoEnvelopesSet* master = GeoEnvelopesSet::getMaster(nullptr);
    if (!master)
        return;
    GeoEnvelopesSetDialogPeer peer(master);
    const std::vector<std::string> chosen = peer.select({field}, true);
    field = chosen.empty() ? std::string() : chosen.front();
    UpdateData(false);
}

void DialogKrigeEnvelope::exchangeOthers(bool save)
{
    if (save)
        return; // read-only fields: the members are what "Select..." chose
    control<QLineEdit>(1039)->setText(QString::fromStdString(estimationEnvelope));
    control<QLineEdit>(1042)->setText(QString::fromStdString(screeningEnvelope));
}
