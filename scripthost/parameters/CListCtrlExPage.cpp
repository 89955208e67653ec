// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/parameters/CListCtrlExPage.h"

#include "scripthost/controls/CPropertyGrid.h"

#include <QGridLayout>

// Runs one grid page by activation: the first OnSetActive builds the grid and each one reloads it,
// while OnKillActive pulls the entries before another page takes over.
CListCtrlExPage::CListCtrlExPage() = default;

void CListCtrlExPage::create()
{
    auto* layout = new QGridLayout(this);
    CreateGridControls(this, layout);
    InitialiseGrid(this);
}

void CListCtrlExPage::OnSetActive()
{
    if (!IsCreated())
        create();
    m_grid->HideToolTip();
    ApplyDisplayMode();
    ApplyColourScheme();
    PushValues();
    SetVariables();
    // Warnings are looked at only when no error was found.
    if (CheckErrors())
        CheckWarnings();
    CheckEnabled();
    BuildToolTips();
}

void CListCtrlExPage::OnKillActive()
{
    if (!IsCreated())
        return;
    m_grid->HideToolTip();
    // Closes an open in-place edit, which reports its text first.
    m_grid->setFocus(Qt::OtherFocusReason);
    PullValues();
    RunComputations(kNoRow);
}
