// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/CWhittleBenchDialog.h"

#include "platform/DataExchange.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>

// Modal dialog for the reference bench and the cost added per bench on either side of it. The
// caller sets the three values, calls DoModal and takes them back only when it returns Accepted.
// DoModal writes the values to the edits, and the OK button reaches the accept override, which
// reads and checks them before the dialog may close.
CWhittleBenchDialog::CWhittleBenchDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Incremental Bench Costs"));
    setObjectName(QStringLiteral("291"));
    auto* form = new QFormLayout(this);
    m_reference = new QLineEdit(this);
    m_reference->setObjectName(QStringLiteral("1513"));
    m_above = new QLineEdit(this);
    m_above->setObjectName(QStringLiteral("1503"));
    m_below = new QLineEdit(this);
    m_below->setObjectName(QStringLiteral("1502"));
    form->addRow(QStringLiteral("Reference Bench Number"), m_reference);
    form->addRow(QStringLiteral("Cost per Bench Above Reference"), m_above);
    form->addRow(QStringLiteral("Cost per Bench Below Reference"), m_below);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

int CWhittleBenchDialog::DoModal()
{
    // The edits are refilled on each call, so text left from a cancelled run does not show up
    // again.
    m_reference->setText(QString::fromStdString(platform::formatExchangeNumber(m_nReferenceBench)));
    m_above->setText(QString::fromStdString(platform::formatExchangeNumber(m_dAbove)));
    m_below->setText(QString::fromStdString(platform::formatExchangeNumber(m_dBelow)));
    return exec();
}

void CWhittleBenchDialog::accept()
{
    platform::DataExchange exchange;
    // The edits are bound to the members themselves, with no copy in between. Only the reference
    // bench is given limits, 0 to 1000; the two costs are bound without any.
    exchange.bind(platform::editControl(m_below), m_dBelow);
    exchange.bind(platform::editControl(m_reference), m_nReferenceBench, 0, 1000);
    exchange.bind(platform::editControl(m_above), m_dAbove);
    std::string message;
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
        // A failed check shows the message and leaves the dialog open.
        return;
    }
    QDialog::accept();
}
