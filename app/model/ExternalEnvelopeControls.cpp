// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ExternalEnvelopeControls.h"

#include "model/FrameworkObjects.h"
#include "model/PageControls.h"

#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds the row of controls that names an external envelope and asks the user for that name. The
// function held here starts empty; while it is, ChooseExternalEnvelope opens the envelope-set
// dialog, otherwise the stored function answers in its place. SetExternalEnvelopeChooser changes
// this for all later calls.
ExternalEnvelopeChooser& chooser()
{
    static ExternalEnvelopeChooser instance;
    return instance;
}

} // namespace

QHBoxLayout* ExternalEnvelopeControls::Make(QWidget* parent, const char* checkText)
{
    check = MakePageCheck(parent, checkText, 1617);
    name = MakePageEdit(parent, 1618, true);
    select = MakePageButton(parent, "Select...", 1619);
    auto* row = new QHBoxLayout;
    row->addWidget(check);
    row->addWidget(name, 1);
    row->addWidget(select);
    return row;
}

void ExternalEnvelopeControls::Apply(bool show, bool use)
{
    select->setEnabled(use);
    check->setVisible(show);
    name->setVisible(show);
    select->setVisible(show);
}

std::string ChooseExternalEnvelope(const std::string& current)
{
    // With no current name the list stays empty, instead of holding one empty name as the earlier
    // choice.
    std::vector<std::string> names;
    if (!current.empty())
        names.push_back(current);
    std::vector<std::string> chosen;
    if (chooser()) {
        chosen = chooser()(names);
    } else {
        GeoEnvelopesSetDialogPeer peer(&theGeoEnvelopesSet());
        chosen = peer.select(names, false);
    }
    // Only the first name counts, even if a replacement function returns several.
    return chosen.empty() ? std::string() : chosen.front();
}

void SetExternalEnvelopeChooser(ExternalEnvelopeChooser replacement)
{
    chooser() = std::move(replacement);
}
