// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogParameter.h"

#include "dialogs/DialtrixResources.h"
#include "dialogs/ValidationMessage.h"

#include "platform/DataExchange.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Asks for a single number in a modal dialog. The constructor creates the controls with
// provisional texts, and the first show replaces them with the caption, label and initial value.
// UpdateData() moves the number between the edit field and the members, in the direction its
// argument gives. OK closes the dialog only if the field could be read, and DoModal() then returns
// IDOK; otherwise the result is IDCANCEL.
DialogParameter::DialogParameter(double initialValue, const std::string& caption, const std::string& label,
                                 QWidget* parent)
    : QDialog(parent), m_result(initialValue), m_initial(initialValue), m_caption(caption), m_label(label)
{
    setObjectName(QStringLiteral("153"));
    setWindowTitle(QStringLiteral("Parameter dialog"));
    m_labelControl = new QLabel(QStringLiteral("title"), this);
    m_labelControl->setObjectName(QStringLiteral("1071"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("1070"));
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    m_cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogParameter::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DialogParameter::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_labelControl);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

int DialogParameter::DoModal()
{
    return exec() == QDialog::Accepted ? dialtrix::IDOK : dialtrix::IDCANCEL;
}

bool DialogParameter::UpdateData(bool save)
{
    platform::DataExchange exchange;
    // Before the first show the field is bound to m_initial and the label is set as well; from
    // then on it is bound to m_result, so whatever OK reads lands there.
    if (!m_shown) {
        exchange.bind(platform::editControl(m_edit), m_initial);
        m_labelControl->setText(QString::fromStdString(m_label));
    } else {
        exchange.bind(platform::editControl(m_edit), m_result);
    }
    return dialtrix::exchangeData(this, exchange, save);
}

void DialogParameter::showEvent(QShowEvent* event)
{
    if (!m_shown) {
        // Must run while m_shown is still false, or the field would be filled from m_result and
        // the label would keep its provisional text.
        UpdateData(false);
        setWindowIcon(dialtrix::icon(152));
        setWindowTitle(QString::fromStdString(m_caption));
        m_shown = true;
        m_edit->setFocus();
        // Selects the value just written, so that typing replaces it. On a later show the field
        // keeps what it held.
        m_edit->selectAll();
    }
    QDialog::showEvent(event);
}

void DialogParameter::accept()
{
    // The user has already seen the reason by now; staying open lets them correct the input.
    if (!UpdateData(true))
        return;
    QDialog::accept();
}
