// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CAboutDlg.h"

#include "shell/ProgramIcons.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

// Lays out the About box with icon, version label and OK button, and fills in the version text
// when it is shown.
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Quarrix"));
    auto* layout = new QGridLayout(this);
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("128"));
    icon->setPixmap(ProgramIcons::programIcon().pixmap(48, 48));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("1172"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(m_version, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
}

int CAboutDlg::DoModal()
{
    // The label is filled only here, so m_strVersion has to be set before DoModal; a change made
    // while the box is open does not appear.
    m_version->setText(m_strVersion);
    return exec();
}
