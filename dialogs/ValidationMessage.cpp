// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/ValidationMessage.h"

#include "platform/DataExchange.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>

namespace dialtrix {

// Moves values between the controls of a dialog and its variables, and finds the caption that
// belongs to a field. exchangeData() fills the controls, or reads them back and shows a warning if
// that fails; its false result tells the dialog to stay open. fieldLabel() first looks for a label
// whose buddy is the field, then for a form row holding it, and returns the text without
// decoration.
void showValidationMessage(QWidget* parent, const std::string& message)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), QString::fromStdString(message));
}

namespace {

QString plainLabel(QString text)
{
    // "&Width :" becomes "Width :", loses the colon and is trimmed again to "Width".
    text.remove(QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// The label of the field in a form of the layout or of its nested layouts.
const QWidget* formLabel(const QLayout* layout, const QWidget* field)
{
    if (!layout)
        return nullptr;
    if (auto* form = qobject_cast<const QFormLayout*>(layout))
        if (QWidget* label = form->labelForField(const_cast<QWidget*>(field)))
            return label;
    // An item that is not a layout gives null here, which the check at the top of the function
    // turns into "not found".
    for (int i = 0; i < layout->count(); ++i)
        if (const QWidget* label = formLabel(layout->itemAt(i)->layout(), field))
            return label;
    return nullptr;
}

} // namespace

std::string fieldLabel(const QWidget* field)
{
    if (!field)
        return {};
    const QWidget* label = nullptr;
    // Searches the whole window, not just the parent; if several labels name the field, the last
    // one found counts.
    for (const QLabel* l : field->window()->findChildren<QLabel*>())
        if (l->buddy() == field)
            label = l;
    if (!label && field->parentWidget())
        label = formLabel(field->parentWidget()->layout(), field);
    if (auto* text = qobject_cast<const QLabel*>(label))
        return plainLabel(text->text()).toStdString();
    // The label of a form row can also be a button, such as a check box.
    if (auto* button = qobject_cast<const QAbstractButton*>(label))
        return plainLabel(button->text()).toStdString();
    return {};
}

bool exchangeData(QWidget* dialog, platform::DataExchange& exchange, bool save)
{
    if (!save) {
        exchange.toControls();
        return true;
    }
    std::string message;
    // On failure this call supplies the text for the warning.
    if (exchange.fromControls(message))
        return true;
    showValidationMessage(dialog, message);
    return false;
}

} // namespace dialtrix
