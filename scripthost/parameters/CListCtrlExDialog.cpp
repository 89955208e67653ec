// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/parameters/CListCtrlExDialog.h"

#include "scripthost/controls/CPropertyGrid.h"
#include "scripthost/parameters/ParameterTexts.h"

#include <QCursor>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

CListCtrlExDialog::CListCtrlExDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QGridLayout(this);
    CreateGridControls(this, layout);
    auto* buttons = new QVBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    layout->addLayout(buttons, 1, 1);
    connect(m_ok, &QPushButton::clicked, this, &CListCtrlExDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CListCtrlExDialog::reject);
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
    PullValues();
    UpdateCycle(kNoRow);
    if (CheckErrors()) {
        QDialog::accept();
        return;
    }
    m_grid->ShowToolTip(QCursor::pos(), scriptel::errorNotice(m_sharedLocale));
}
