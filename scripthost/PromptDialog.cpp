// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/PromptDialog.h"

#include "scripthost/ScriptMessageBox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace scriptel {

namespace {

// Asks the user for one string or number in a small modal dialog. askFor() sets the label and the
// initial value, runs the dialog and returns its value. OK leads to accept(), where storeField()
// of the derived class takes over the field's content: strings are taken as they are, numbers go
// through m_exchange. If storeField() refuses, the user sees its message and the dialog stays
// open.
template <typename Dialog, typename Value>
Value askFor(const std::string& label, Value initial)
{
    Dialog dialog(QApplication::activeWindow());
    dialog.setLabel(label);
    dialog.setValue(initial);
    // The result code is not looked at: leaving without OK, as with Escape, never reaches
    // storeField(), so the initial value stands.
    dialog.exec();
    return dialog.value();
}

} // namespace

PromptDialog::PromptDialog(QWidget* parent) : QDialog(parent)
{
    // No caption bar, modal for the whole program.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setWindowModality(Qt::ApplicationModal);
    m_label = new QLabel(QStringLiteral("Label"), this);
    m_edit = new QLineEdit(this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &PromptDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Room for about 48 characters of average width.
    setMinimumWidth(m_edit->fontMetrics().averageCharWidth() * 48);
    m_label->clear();
}

void PromptDialog::setLabel(const std::string& label)
{
    m_label->setText(QString::fromStdString(label));
}

void PromptDialog::accept()
{
    std::string message;
    if (!storeField(message)) {
        showScriptMessage(message, MessageIcon::Warning);
        return;
    }
    QDialog::accept();
}

PromptString::PromptString(QWidget* parent) : PromptDialog(parent) {}

void PromptString::setValue(const std::string& value)
{
    m_value = value;
    editControl()->setText(QString::fromStdString(value));
}

void PromptString::showEvent(QShowEvent* event)
{
    PromptDialog::showEvent(event);
    editControl()->setFocus();
}

bool PromptString::storeField(std::string&)
{
    m_value = editControl()->text().toStdString();
    return true;
}

std::string PromptString::ask(const std::string& label, const std::string& initial)
{
    return askFor<PromptString>(label, initial);
}

template <typename T>
PromptNumber<T>::PromptNumber(QWidget* parent) : PromptDialog(parent)
{
    // The binding ties the field to m_value, so setValue() and storeField() only have to name the
    // direction of the transfer.
    m_exchange.bind(platform::editControl(editControl()), m_value);
}

template <typename T>
void PromptNumber<T>::setValue(T value)
{
    m_value = value;
    m_exchange.toControls();
}

template <typename T>
bool PromptNumber<T>::storeField(std::string& message)
{
    return m_exchange.fromControls(message);
}

template <typename T>
T PromptNumber<T>::ask(const std::string& label, T initial)
{
    return askFor<PromptNumber<T>>(label, initial);
}

// The template's members are defined in this source file, so a further number type needs its own
// line here to link.
template class PromptNumber<int32_t>;
template class PromptNumber<float>;
template class PromptNumber<double>;

} // namespace scriptel
