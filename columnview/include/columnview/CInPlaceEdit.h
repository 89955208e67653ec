// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "columnview/GridTypes.h"

#include <QLineEdit>

// Who hears of the end of an in-place edit: the grid, or a test.
class InPlaceEditOwner {
public:
    virtual ~InPlaceEditOwner() = default;
    // request.item holds row, column, ITEM_TEXT | ITEM_PARAM, the text and, in
    // param, the key that ended the edit.
    virtual void onInPlaceEditEnd(GRID_DISPLAY_REQUEST& request) = 0;
};

// The edit box a cell opens over itself to change its text. It ends when it
// loses the focus (Tab, Enter, Escape or an arrow move the focus away),
// reports the text once to its owner and deletes itself.
class CInPlaceEdit : public QLineEdit {
public:
    // The first character tells how the edit began: 1 a mouse click (the
    // arrows then move the caret), 13 Enter, 8 Backspace, 9 and 32 to 40
    // select the text, any other replaces it.
    CInPlaceEdit(QWidget* parent, InPlaceEditOwner* owner, GridRect rect, Qt::Alignment alignment, bool digitsOnly,
                 int controlId, int row, int col, const QString& initialText, int firstChar);
    ~CInPlaceEdit() override;

    int row() const { return m_row; }
    int col() const { return m_col; }
    int lastKey() const { return m_lastKey; }
    bool exitsOnArrows() const { return m_exitOnArrows; }

    // Ends the edit as losing the focus does (once).
    void endEdit();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void finishWith(int key);
    void growToText();

    InPlaceEditOwner* m_owner = nullptr;
    int m_controlId = 0;
    int m_row = 0;
    int m_col = 0;
    QString m_initialText;
    int m_lastKey = 0;
    bool m_exitOnArrows = true;
    bool m_ended = false;
    GridRect m_rect;
};
