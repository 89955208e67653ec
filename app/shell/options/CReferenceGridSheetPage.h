// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

class CProjectSettings;
class CReferenceGridPage;

// The reference-grid page as a page of the sheet "Display Settings": the
// page's fields are those of CReferenceGridPage, made when the sheet first
// shows it; a refused size keeps the page shown.
class CReferenceGridSheetPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    CReferenceGridSheetPage();

    void LoadFrom(const CProjectSettings& settings);
    // Only a page that was shown has anything to store.
    void StoreTo(CProjectSettings& settings) const;

    void OnInitDialog() override;
    bool OnKillActive() override;

    CReferenceGridPage* grid() const { return m_grid; }

private:
    CReferenceGridPage* m_grid;
};
