// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ZoomScale.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstdio>

// Asks for one number, starting from m_dScale. OK leads to accept(), which stores the number and
// closes the dialog only if the whole text parses; Cancel leaves m_dScale as it was.
ZoomScale::ZoomScale(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Zoom Scale"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1014"));
    char text[64];
    // The edit is filled once, here; a later change to m_dScale does not reach it.
    std::snprintf(text, sizeof text, "%g", m_dScale);
    m_edit->setText(QString::fromLatin1(text));
    auto* form = new QFormLayout;
    form->addRow(new QLabel(QStringLiteral("Enter Scale factor:"), this), m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ZoomScale::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ZoomScale::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void ZoomScale::accept()
{
    // The number in the C locale, as every number the program reads.
    const QByteArray text = m_edit->text().trimmed().toLatin1();
    double value = 0.0;
    char rest = 0;
    // The %c catches leftovers: "2x" converts two items and "x" none, so both are refused, while
    // "2" gives the count of 1.
    if (text.isEmpty() || std::sscanf(text.constData(), "%lf %c", &value, &rest) != 1) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Please enter a number."));
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    // Stored before the base call, so that slots of the accepted signal already see the new value.
    m_dScale = value;
    QDialog::accept();
}
