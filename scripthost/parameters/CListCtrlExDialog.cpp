// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/parameters/CListCtrlExDialog.h"

#include "OkCancelButtons.h"
#include "scripthost/controls/CPropertyGrid.h"
#include "scripthost/parameters/ParameterTexts.h"

#include <QCursor>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

// Shows one property grid beside OK and Cancel. The grid is built in the constructor but
// initialised on the first show only, and OK closes the dialog only once the pulled values pass
// the error check.
CListCtrlExDialog::CListCtrlExDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QGridLayout(this);
    CreateGridControls(this, layout);
    auto* buttons = new QVBoxLayout;
    std::tie(m_ok, m_cancel) = scriptel::addOkCancel(this, buttons);
    buttons->addStretch(1);
    layout->addLayout(buttons, 1, 1);
}

void CListCtrlExDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_initialised)
        return;
    m_initialised = true;
    InitialiseGrid(this);
}

void CListCtrlExDialog::accept()
{
    // The values are pulled before the check, so that it judges the latest entries; CheckErrors
    // returns true when there is no error.
    PullValues();
    UpdateCycle(kNoRow);
    if (CheckErrors()) {
        QDialog::accept();
        return;
    }
    m_grid->ShowToolTip(QCursor::pos(), scriptel::errorNotice(m_sharedLocale));
}
