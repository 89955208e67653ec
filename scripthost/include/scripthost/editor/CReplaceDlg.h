// SPDX-License-Identifier: GPL-3.0-or-later
// The script editor's modeless "Search and replace" dialog.
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace scriptel {

class CEditorDlg;

class CReplaceDlg : public QDialog {
    Q_OBJECT
public:
    explicit CReplaceDlg(CEditorDlg* editor);

    // Both histories newest first; a one-line selection becomes the text of
    // both combo boxes.
    void initialise(const std::string& selection);

    QComboBox* searchCombo() const { return m_searchCombo; }
    QComboBox* replaceCombo() const { return m_replaceCombo; }
    QCheckBox* matchCaseBox() const { return m_matchCaseBox; }
    QCheckBox* wholeWordBox() const { return m_wholeWordBox; }
    QCheckBox* regularExpressionBox() const { return m_regularExpressionBox; }
    QCheckBox* selectionOnlyBox() const { return m_selectionOnlyBox; }
    QPushButton* replaceButton() const { return m_replace; }
    QPushButton* replaceAllButton() const { return m_replaceAll; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* closeButton() const { return m_close; }

private:
    void takeCheckBoxes();
    void handOptions();
    void onNext();
    void onPrevious();
    void onReplace();
    void onReplaceAll();
    void onSelectionOnly(bool on);
    // Adds the text to the history; a new text also goes atop the combo's
    // list when the history had entries before.
    void remember(bool search, const std::string& text);

    QComboBox* m_searchCombo;
    QComboBox* m_replaceCombo;
    int m_matchCase = 0;
    int m_regularExpression = 0;
    int m_wholeWord = 0;
    int m_selectionOnly = 0;
    CEditorDlg* m_editor;
    bool m_forward = true;
    QCheckBox* m_matchCaseBox;
    QCheckBox* m_wholeWordBox;
    QCheckBox* m_regularExpressionBox;
    QCheckBox* m_selectionOnlyBox;
    QPushButton* m_close;
    QPushButton* m_replace;
    QPushButton* m_replaceAll;
    QPushButton* m_next;
    QPushButton* m_previous;
};

} // namespace scriptel
