// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/options/CObjectDisplayPage.h"

class QLineEdit;

// "Envelopes": name, density and display of the program's own envelopes.
// Renaming and deleting act on the envelopes at once; everything else
// reaches them at OnOK. The list ends with "Outside All Envelopes", which
// has nothing to edit.
class COptionsEnvelopesPage : public CObjectDisplayPage {
    Q_OBJECT
public:
    enum { IDD = 190 };
    static constexpr const char* kOutsideAll = "Outside All Envelopes";
    static constexpr float kMaxDensity = 100000.0f;

    // The working entries are filled from the envelopes.
    COptionsEnvelopesPage();

    void LoadFromEnvelopes();

    void OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;

    void OnSelectionChange() override;
    void OnRename() override;
    void OnDelete() override;
    // The density edit lost the focus: its value is stored, or refused
    // with the standard message.
    void OnDensityChanged();

    // Set when an envelope was deleted: the opening command then assigns
    // every composite to the envelopes again.
    bool m_bEnvelopeDeleted = false;
    float m_fDensity = 0.0f;
    QLineEdit* m_density = nullptr;
    QLabel* m_densityLabel = nullptr;

protected:
    std::vector<std::string> ListNames() const override;
    void AddOwnControls(QBoxLayout* layout) override;

private:
    void RefreshNames();
    void ShowDensity();
};
