// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/options/CObjectDisplayPage.h"

class ObjectSheetLists;
class QLineEdit;

// "Envelopes": name, density and display of the program's own envelopes.
// Renaming and deleting edit the sheet's envelope list, which the other
// pages show too and the sheet applies at OK; the density and display reach
// the envelopes at OnOK. The list ends with "Outside All Envelopes", which
// has nothing to edit.
class COptionsEnvelopesPage : public CObjectDisplayPage {
    Q_OBJECT
public:
    enum { IDD = 190 };
    static constexpr const char* kOutsideAll = "Outside All Envelopes";
    static constexpr float kMaxDensity = 100000.0f;

    // The working entries are filled from the envelopes; the names are the
    // sheet's.
    explicit COptionsEnvelopesPage(ObjectSheetLists& lists);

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

    // Set when an envelope was deleted.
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

    ObjectSheetLists& m_lists;
};
