// SPDX-License-Identifier: GPL-3.0-or-later
// The property grid's one-line edit over a value cell. Tab and Enter (and
// Ctrl with the page or arrow keys) hand the focus back to the grid;
// Escape puts the initial text back. Whenever the edit loses the focus it
// reports its text to the grid once and closes itself.
#pragma once

#include <QLineEdit>

#include <cstdint>
#include <string>

class CPropertyGrid;

class CPropertyGridInPlaceEdit : public QLineEdit {
    Q_OBJECT

public:
    CPropertyGridInPlaceEdit(CPropertyGrid* grid, const QRect& rect, const std::string& initialText);

    // Windows RGB values.
    void SetColours(uint32_t background, uint32_t text);
    const std::string& InitialText() const { return m_initialText; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab ends the edit instead of moving through the dialog.
    bool focusNextPrevChild(bool next) override;

private:
    CPropertyGrid* m_grid;
    std::string m_initialText;
    bool m_reported = false;
};
