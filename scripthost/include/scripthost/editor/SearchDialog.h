// SPDX-License-Identifier: GPL-3.0-or-later
// What the script editor's find and replace dialogs share: the search field
// with the editor's history, the options as the editor's search flags, and
// Next, Previous and Close. Both are modeless, keep no text of their own and
// are destroyed when closed.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;

namespace scriptel {

class CEditorDlg;

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    QComboBox* searchCombo() const { return m_searchCombo; }
    QCheckBox* matchCaseBox() const { return m_matchCase; }
    QCheckBox* wholeWordBox() const { return m_wholeWord; }
    QCheckBox* regularExpressionBox() const { return m_regularExpression; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* closeButton() const { return m_close; }

protected:
    SearchDialog(CEditorDlg* editor, const QString& title, const QString& closeText, const QString& previousText);

    // The checked options as the editor's search flags.
    int searchFlags() const;
    // Next (forward) or Previous: the text goes to the history, the options
    // to the editor, which searches; a beep when nothing is found.
    void search(bool forward);
    virtual bool maySearch(bool) { return true; }
    virtual void rememberSearch(const std::string& text);

    // The history, newest entry first, into the combo's list.
    static void fillNewestFirst(QComboBox* combo, const std::vector<std::string>& history);
    // A text without a line end becomes the combo's text.
    static void takeOneLineSelection(QComboBox* combo, const std::string& selection);
    static QComboBox* makeCombo(QWidget* parent);

    CEditorDlg* m_editor;
    QComboBox* m_searchCombo;
    QGroupBox* m_options;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    QCheckBox* m_regularExpression;
    QPushButton* m_close;
    QPushButton* m_next;
    QPushButton* m_previous;
};

} // namespace scriptel
