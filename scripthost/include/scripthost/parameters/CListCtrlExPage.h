// SPDX-License-Identifier: GPL-3.0-or-later
// One page of the parameter sheet: the grid of one class with the buttons
// "+/-", "A.Z" and "C". Its controls are made when it is first shown; a
// page that was never shown has no grid.
#pragma once

#include "scripthost/parameters/CListCtrlEx.h"

#include <QWidget>

#include <string>

class QPushButton;

class CListCtrlExPage : public QWidget, public CListCtrlEx {
    Q_OBJECT

public:
    CListCtrlExPage();

    // The tab title.
    void SetTitle(const std::string& title) { m_title = title; }
    const std::string& GetTitle() const { return m_title; }
    bool IsCreated() const { return m_grid != nullptr; }

    // Entering the page: its controls on first use, then the values that
    // other pages changed and the constraints judged against them.
    void OnSetActive();
    // Leaving the page: its values go into the shared store.
    void OnKillActive();

    CPropertyGrid* grid() const { return m_grid; }
    QPushButton* expandButton() const { return m_expandButton; }
    QPushButton* alphabeticalButton() const { return m_alphabeticalButton; }
    QPushButton* schemeButton() const { return m_schemeButton; }

private:
    void create();

    std::string m_title;
};
