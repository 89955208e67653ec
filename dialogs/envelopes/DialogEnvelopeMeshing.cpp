// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/envelopes/DialogEnvelopeMeshing.h"

#include "dialogs/DialtrixResources.h"
#include "dialogs/ValidationMessage.h"

#include "platform/DataExchange.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for the dy and dz of a raster mesh, each between 1 and 100. The constructor only keeps the
// values and builds the widgets; the first show writes the values into the fields. OK reads them
// back through the same UpdateData and closes the dialog only if that succeeds.
DialogEnvelopeMeshing::DialogEnvelopeMeshing(double dy, double dz, QWidget* parent)
    : QDialog(parent), m_dy(dy), m_dz(dz)
{
    setObjectName(QStringLiteral("137"));
    setWindowTitle(QStringLiteral("Meshing"));
    auto* group = new QGroupBox(QStringLiteral("Raster meshing"), this);
    m_dyEdit = new QLineEdit(group);
    m_dyEdit->setObjectName(QStringLiteral("1025"));
    m_dzEdit = new QLineEdit(group);
    m_dzEdit->setObjectName(QStringLiteral("1026"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("dy"), m_dyEdit);
    form->addRow(QStringLiteral("dz"), m_dzEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogEnvelopeMeshing::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogEnvelopeMeshing::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

// One set of bindings serves both directions, so the limits are given once: false fills the fields
// from the members, true reads and checks the fields.
bool DialogEnvelopeMeshing::UpdateData(bool save)
{
    platform::DataExchange exchange;
    exchange.bind(platform::editControl(m_dyEdit), m_dy, 1.0, 100.0);
    exchange.bind(platform::editControl(m_dzEdit), m_dz, 1.0, 100.0);
    return dialtrix::exchangeData(this, exchange, save);
}

void DialogEnvelopeMeshing::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Qt sends a show event each time a hidden dialog appears again; without the flag, text typed
    // by then would be overwritten from the members.
    if (m_shown)
        return;
    m_shown = true;
    setWindowIcon(dialtrix::icon(152));
    // Must come before the reading below, which would otherwise find empty fields.
    UpdateData(false);
    // The values handed in are checked as the dialog opens.
    UpdateData(true);
}

void DialogEnvelopeMeshing::accept()
{
    if (UpdateData(true))
        QDialog::accept();
}
