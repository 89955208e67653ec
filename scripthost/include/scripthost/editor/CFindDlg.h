// SPDX-License-Identifier: GPL-3.0-or-later
// The script editor's modeless "Search" dialog. It keeps no text of its own:
// the texts searched for live in the editor's history.
#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace scriptel {

class CEditorDlg;

class CFindDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFindDlg(CEditorDlg* editor);

    // The history newest first; a one-line selection becomes the text.
    void initialise(const std::string& selection);

    QComboBox* searchCombo() const { return m_combo; }
    QCheckBox* matchCaseBox() const { return m_matchCaseBox; }
    QCheckBox* wholeWordBox() const { return m_wholeWordBox; }
    QCheckBox* regularExpressionBox() const { return m_regularExpressionBox; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* closeButton() const { return m_close; }

private:
    void takeCheckBoxes();
    void search(bool forward);

    QComboBox* m_combo;
    int m_matchCase = 0;
    int m_regularExpression = 0;
    int m_wholeWord = 0;
    CEditorDlg* m_editor;
    QCheckBox* m_matchCaseBox;
    QCheckBox* m_wholeWordBox;
    QCheckBox* m_regularExpressionBox;
    QPushButton* m_close;
    QPushButton* m_next;
    QPushButton* m_previous;
};

} // namespace scriptel
