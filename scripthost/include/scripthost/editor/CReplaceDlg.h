// SPDX-License-Identifier: GPL-3.0-or-later
// The script editor's modeless "Search and replace" dialog.
#pragma once

#include "scripthost/editor/SearchDialog.h"

namespace scriptel {

class CReplaceDlg : public SearchDialog {
    Q_OBJECT
public:
    explicit CReplaceDlg(CEditorDlg* editor);

    // Both histories newest first; a one-line selection becomes the text of
    // both combo boxes.
    void initialise(const std::string& selection);

    QComboBox* replaceCombo() const { return m_replaceCombo; }
    QCheckBox* selectionOnlyBox() const { return m_selectionOnly; }
    QPushButton* replaceButton() const { return m_replace; }
    QPushButton* replaceAllButton() const { return m_replaceAll; }

protected:
    // Next searches only outside "Replace in selection only"; both set the
    // direction that Replace follows.
    bool maySearch(bool forward) override;
    void rememberSearch(const std::string& text) override;

private:
    void onReplace();
    void onReplaceAll();
    // Adds the text to the history; a new text also goes atop the combo's
    // list when the history had entries before.
    void remember(bool search, const std::string& text);

    QComboBox* m_replaceCombo;
    QCheckBox* m_selectionOnly;
    bool m_forward = true;
    QPushButton* m_replace;
    QPushButton* m_replaceAll;
};

} // namespace scriptel
