// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CFigureModifyDialog.h"

#include "objects/PlaneGeometry.h"

#include "platform/DataExchange.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {

// Shows a current value beside an editable new one and hands the new one back within these limits.
// The caller sets labels and values before DoModal, which rounds and displays them. On OK, accept
// reads both edit controls through a DataExchange and stores them only if the whole read succeeds.
constexpr double kMin = -1.0, kMax = 1e38;

} // namespace

CFigureModifyDialog::CFigureModifyDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Modify Values"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_currentLabel = new QLabel(this);
    m_newLabel = new QLabel(this);
    m_current = new QLineEdit(this);
    m_current->setReadOnly(true);
    m_new = new QLineEdit(this);
    form->addRow(m_currentLabel, m_current);
    form->addRow(m_newLabel, m_new);
    layout->addLayout(form);
    // Only OK: Escape and the close box end the dialog with Cancel.
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(box);
}

void CFigureModifyDialog::OnInitDialog()
{
    // The members themselves are rounded, not just the text, so they stay rounded after a Cancel
    // too: 1.23456789 becomes 1.234568.
    m_dCurrentValue = RoundToDecimals(m_dCurrentValue, 6);
    m_dNewValue = RoundToDecimals(m_dNewValue, 6);
    m_currentLabel->setText(QString::fromStdString(m_strCurrentLabel));
    m_newLabel->setText(QString::fromStdString(m_strNewLabel));
    m_current->setText(QString::fromStdString(platform::formatExchangeNumber(m_dCurrentValue)));
    m_new->setText(QString::fromStdString(platform::formatExchangeNumber(m_dNewValue)));
}

int CFigureModifyDialog::DoModal()
{
    OnInitDialog();
    return exec();
}

void CFigureModifyDialog::accept()
{
    platform::DataExchange exchange;
    // The exchange works on copies, so a failed read leaves both members as they were.
    double current = m_dCurrentValue, value = m_dNewValue;
    // The read-only value passes the same range check, so a current value outside the limits also
    // stops OK.
    exchange.bind(platform::editControl(m_current), current, kMin, kMax);
    exchange.bind(platform::editControl(m_new), value, kMin, kMax);
    std::string message;
    if (!exchange.fromControls(message)) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(message));
        return;
    }
    m_dCurrentValue = current;
    m_dNewValue = value;
    QDialog::accept();
}
