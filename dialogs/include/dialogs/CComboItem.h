// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>

#include <string>
#include <vector>

class CEditList;

// The in-place drop-down of a choice cell. It opens at once on the cell's
// current text; Enter, Escape (which cancels) and closing the drop-down hand
// the focus back to the list. When it loses the focus with an item selected
// it reports that text (nothing when cancelled); it always frees itself.
class CComboItem : public QComboBox {
public:
    CComboItem(CEditList* list, int row, int column, const std::vector<std::string>& choices,
               const std::string& current);

    bool cancelled() const { return m_cancelled; }
    const std::vector<std::string>& choices() const { return m_choices; }

    void hidePopup() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void handBack();

    CEditList* m_list;
    std::vector<std::string> m_choices;
    int m_row;
    int m_column;
    bool m_cancelled = false;
    bool m_ended = false;
};
