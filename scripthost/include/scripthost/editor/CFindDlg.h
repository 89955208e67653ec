// SPDX-License-Identifier: GPL-3.0-or-later
// The script editor's modeless "Search" dialog.
#pragma once

#include "scripthost/editor/SearchDialog.h"

namespace scriptel {

class CFindDlg : public SearchDialog {
    Q_OBJECT
public:
    explicit CFindDlg(CEditorDlg* editor);

    // The history newest first; a one-line selection becomes the text.
    void initialise(const std::string& selection);
};

} // namespace scriptel
