// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/options/CObjectDisplayPage.h"

class CQuarrixDoc;

// "DXF Objects": the display of the imported DXF objects. Deleting an
// object removes it, its scene segment and its metafile entry at once;
// everything else reaches the objects at OnOK.
class COptionsDxfObjectsPage : public CObjectDisplayPage {
    Q_OBJECT
public:
    enum { IDD = 297 };

    // The working entries are filled from the DXF objects; the document
    // names the metafile written after a deletion.
    explicit COptionsDxfObjectsPage(CQuarrixDoc* document);

    // Fills the working entries from the DXF objects.
    void LoadFromObjects();

    void OnInitDialog() override;
    bool OnSetActive() override;
    void OnOK() override;

    void OnSelectionChange() override;
    void OnRename() override;
    void OnDelete() override;

    CQuarrixDoc* m_pDocument = nullptr;
};
