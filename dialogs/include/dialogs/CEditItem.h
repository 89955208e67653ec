// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

#include <string>

class CEditList;

// The in-place text editor of one cell. Enter and Escape end the edit
// (Escape cancels it) and hand the focus back to the list; Delete and keys
// with Ctrl stay with the editor. It widens with its text. When it loses the
// focus it reports its text to the list (nothing when cancelled) and frees
// itself.
class CEditItem : public QLineEdit {
public:
    CEditItem(CEditList* list, int row, int column, const std::string& text);

    bool cancelled() const { return m_cancelled; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void widenToText();

    CEditList* m_list;
    int m_row;
    int m_column;
    std::string m_startText;
    bool m_cancelled = false;
    bool m_ended = false;
};
