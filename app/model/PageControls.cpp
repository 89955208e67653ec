// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/PageControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// Makes the controls of the settings pages, shows the pages' messages and moves texts into and out
// of lists. The Make functions create each control as a child of the given parent, which then owns
// it, and name it by its number; 0 leaves it unnamed. ExchangeFromControls reports a refused entry
// through ShowPageMessage, so PageMessageOpen is true while that box is up and a handler of the
// lost focus can ask it first.
template <typename Control>
Control* named(Control* control, int id)
{
    if (id != 0)
        control->setObjectName(QString::number(id));
    return control;
}

} // namespace

QLineEdit* MakePageEdit(QWidget* parent, int id, bool readOnly)
{
    auto* edit = named(new QLineEdit(parent), id);
    edit->setReadOnly(readOnly);
    return edit;
}

QLabel* MakePageLabel(QWidget* parent, const char* text, int id)
{
    return named(new QLabel(QString::fromUtf8(text), parent), id);
}

QCheckBox* MakePageCheck(QWidget* parent, const char* text, int id)
{
    return named(new QCheckBox(QString::fromUtf8(text), parent), id);
}

QPushButton* MakePageButton(QWidget* parent, const char* text, int id)
{
    auto* button = named(new QPushButton(QString::fromUtf8(text), parent), id);
    // A push button in a dialog is auto-default unless told otherwise, and Enter typed in an edit
    // could then press it.
    button->setAutoDefault(false);
    return button;
}

QListWidget* MakePageList(QWidget* parent, int id)
{
    auto* list = named(new QListWidget(parent), id);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
}

namespace {
// A count rather than a flag: a message box runs its own event loop, in which another message can
// open. With two up, closing one leaves 1, and PageMessageOpen stays true.
int openMessages = 0;
}

void ShowPageMessage(QWidget* page, const QString& text)
{
    ++openMessages;
    QMessageBox::warning(page, QStringLiteral("Quarrix"), text);
    --openMessages;
}

bool PageMessageOpen()
{
    return openMessages > 0;
}

bool ExchangeFromControls(QWidget* page, platform::DataExchange& exchange)
{
    std::string message;
    if (exchange.fromControls(message))
        return true;
    // The refused field took the focus of its window. The message takes it
    // while it shows; then the field's window is made active again and the
    // field gets it back, so that what the user types next goes into it.
    QPointer<QWidget> field = page->window()->focusWidget();
    ShowPageMessage(page, QString::fromStdString(message));
    // Null when no widget had the focus, or when the field was destroyed while the message's event
    // loop ran.
    if (field) {
        field->window()->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(field.data()))
            edit->selectAll();
    }
    return false;
}

std::vector<std::string> ListTexts(const QListWidget* list)
{
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

void FillList(QListWidget* list, const std::vector<std::string>& texts)
{
    // Clearing deletes the old items, so pointers to them must not be kept across a refill.
    list->clear();
    QStringList items;
    items.reserve(static_cast<int>(texts.size()));
    for (const std::string& text : texts)
        items << QString::fromStdString(text);
    list->addItems(items);
}
