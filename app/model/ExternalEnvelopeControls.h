// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// The external-envelope option of the envelopes and composites pages: the
// check box 1617, the read-only name 1618 and "Select..." 1619, which picks
// one envelope of the project's framework envelope set.
struct ExternalEnvelopeControls {
    // Makes the three controls on the parent, in one row for its layout.
    QHBoxLayout* Make(QWidget* parent, const char* checkText);
    // Shown with the option; "Select..." usable while the option is on.
    void Apply(bool show, bool use);

    QCheckBox* check = nullptr;
    QLineEdit* name = nullptr;
    QPushButton* select = nullptr;
};

// The envelope-set manager in selection mode on the project's set, with the
// given name chosen beforehand (none when empty): the first name the user
// chose, or empty.
std::string ChooseExternalEnvelope(const std::string& current);

// Replaces the manager (the names chosen before in, the names chosen out);
// an empty function restores it. For tests.
using ExternalEnvelopeChooser = std::function<std::vector<std::string>(const std::vector<std::string>&)>;
void SetExternalEnvelopeChooser(ExternalEnvelopeChooser chooser);
