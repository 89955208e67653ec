// SPDX-License-Identifier: GPL-3.0-or-later
// The parameter dialog of an object without classes: one grid with the
// buttons "+/-", "A.Z" and "C", OK and Cancel. OK with an error left shows
// a notice at the pointer and keeps the dialog open.
#pragma once

#include "scripthost/parameters/CListCtrlEx.h"

#include <QDialog>

class QPushButton;

class CListCtrlExDialog : public QDialog, public CListCtrlEx {
    Q_OBJECT

public:
    explicit CListCtrlExDialog(QWidget* parent = nullptr);

    CPropertyGrid* grid() const { return m_grid; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* expandButton() const { return m_expandButton; }
    QPushButton* alphabeticalButton() const { return m_alphabeticalButton; }
    QPushButton* schemeButton() const { return m_schemeButton; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_initialised = false;
};
