// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The controls of the map profile pages, each named by its number so that
// the page and its tests find it.
namespace mappage {

inline QString id(int number)
{
    return QString::number(number);
}

inline QLineEdit* lineEdit(QWidget* parent, int number)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(id(number));
    return e;
}

inline QCheckBox* check(QWidget* parent, int number, const char* text)
{
    auto* c = new QCheckBox(QString::fromLatin1(text), parent);
    c->setObjectName(id(number));
    return c;
}

inline QRadioButton* radio(QWidget* parent, int number, const char* text)
{
    auto* r = new QRadioButton(QString::fromLatin1(text), parent);
    r->setObjectName(id(number));
    return r;
}

inline QComboBox* combo(QWidget* parent, int number, const QStringList& items = {})
{
    auto* c = new QComboBox(parent);
    c->setObjectName(id(number));
    c->addItems(items);
    return c;
}

inline QLabel* label(QWidget* parent, const char* text, int number = 0)
{
    auto* l = new QLabel(QString::fromLatin1(text), parent);
    if (number != 0)
        l->setObjectName(id(number));
    return l;
}

// A member and its control, either way: save reads the control.
inline void exchange(bool save, QCheckBox* box, std::int32_t& member)
{
    if (save)
        member = box->isChecked() ? 1 : 0;
    else
        box->setChecked(member != 0);
}

inline void exchange(bool save, QComboBox* list, std::int32_t& member)
{
    if (save)
        member = list->currentIndex();
    else
        list->setCurrentIndex(member);
}

inline void exchange(bool save, QLineEdit* e, std::string& member)
{
    if (save)
        member = e->text().toStdString();
    else
        e->setText(QString::fromStdString(member));
}

// The text edits of a page against their limits (edit number, most
// characters): the first that is longer is refused with the standard
// message and gets the focus. A text shown longer than its limit (from an
// older file) is kept until the user presses OK.
bool textsFit(QWidget* page, const std::vector<std::pair<int, int>>& limits);

// "None", then the names of the ten colour tables in table order.
QStringList colourTableItems();

} // namespace mappage
