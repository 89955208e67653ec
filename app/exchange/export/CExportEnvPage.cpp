// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CExportEnvPage.h"

#include "exchange/export/ListMoves.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

// Splits names between an exported and a not exported list, moved by buttons or double-clicks.
// initializePage fills the lists from m_exported and m_notExported, which must therefore be set
// before the first showing. After that the list widgets hold the state, and Leave copies the
// exported side back whenever the page is left.
CExportEnvPage::CExportEnvPage()
{
    setTitle(QStringLiteral("Select Envelope"));
    setObjectName(QStringLiteral("171"));
    auto* grid = new QGridLayout(this);
    m_exportedList = new QListWidget(this);
    m_exportedList->setObjectName(QStringLiteral("1430"));
    m_notExportedList = new QListWidget(this);
    m_notExportedList->setObjectName(QStringLiteral("1431"));
    auto* remove = new QPushButton(QStringLiteral("Remove >>"), this);
    remove->setObjectName(QStringLiteral("1004"));
    auto* add = new QPushButton(QStringLiteral("<< EXPORT"), this);
    add->setObjectName(QStringLiteral("1327"));
    grid->addWidget(new QLabel(QStringLiteral("Exported"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Not Exported"), this), 0, 1);
    grid->addWidget(m_exportedList, 1, 0);
    grid->addWidget(m_notExportedList, 1, 1);
    grid->addWidget(remove, 2, 0);
    grid->addWidget(add, 2, 1);
    connect(add, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_notExportedList, &QListWidget::itemDoubleClicked, this, [this] { OnExport(); });
    connect(m_exportedList, &QListWidget::itemDoubleClicked, this, [this] { OnRemove(); });
}

void CExportEnvPage::initializePage()
{
    // Filling again on a later visit would undo moves, since m_notExported is not brought up to
    // date by Leave.
    if (m_created)
        return;
    m_created = true;
    exportlists::Fill(m_exportedList, m_exported);
    exportlists::Fill(m_notExportedList, m_notExported);
}

void CExportEnvPage::OnExport()
{
    exportlists::MoveSelected(m_notExportedList, m_exportedList);
}

void CExportEnvPage::OnRemove()
{
    exportlists::MoveSelected(m_exportedList, m_notExportedList);
}

void CExportEnvPage::Leave()
{
    // Only this side is stored, so m_exported is the result to read; m_notExported may still name
    // entries the user has moved.
    m_exported = exportlists::Items(m_exportedList);
}

bool CExportEnvPage::validatePage()
{
    // Nothing is checked here, so the page can also be left with an empty exported list.
    Leave();
    return true;
}

void CExportEnvPage::cleanupPage()
{
    Leave();
}
