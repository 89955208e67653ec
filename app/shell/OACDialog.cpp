// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/OACDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Asks how to load over data already present and leaves the answer in m_nResult. Set m_strMessage,
// call DoModal, then read m_nResult: exec() returns Accepted for both Append and Overwrite All.
OACDialog::OACDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Load Options"));
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("1064"));
    layout->addWidget(m_text);
    auto* row = new QHBoxLayout;
    auto* append = new QPushButton(QStringLiteral("Append"), this);
    append->setObjectName(QStringLiteral("1"));
    append->setDefault(true);
    auto* overwrite = new QPushButton(QStringLiteral("Overwrite All"), this);
    overwrite->setObjectName(QStringLiteral("1063"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    row->addWidget(append);
    row->addWidget(overwrite);
    row->addWidget(cancel);
    layout->addLayout(row);
    // Stored before accept() ends the exec() loop, so the answer is ready when DoModal returns.
    connect(append, &QPushButton::clicked, this, [this] { m_nResult = kAppend; QDialog::accept(); });
    connect(overwrite, &QPushButton::clicked, this, [this] { m_nResult = kOverwriteAll; QDialog::accept(); });
    connect(cancel, &QPushButton::clicked, this, &OACDialog::reject);
}

int OACDialog::DoModal()
{
    // Filled here because the message is set after construction.
    m_text->setText(m_strMessage);
    return exec();
}

void OACDialog::reject()
{
    // Cancel, Escape and the close box all answer "cancel".
    m_nResult = kCancel;
    // The class name is needed: a plain reject() would call this override again without end.
    QDialog::reject();
}
