// SPDX-License-Identifier: GPL-3.0-or-later
// Controls of the estimation pages, each named by its number so that the
// pages and the tests find them.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <initializer_list>

namespace dialtrix::layout {

template <typename T>
T* named(T* widget, int id)
{
    if (id != 0)
        widget->setObjectName(QString::number(id));
    return widget;
}

inline QLineEdit* lineEdit(QWidget* parent, int id, bool readOnly = false)
{
    auto* widget = named(new QLineEdit(parent), id);
    widget->setReadOnly(readOnly);
    return widget;
}

inline QLabel* label(QWidget* parent, const char* text, int id = 0)
{
    return named(new QLabel(QString::fromUtf8(text), parent), id);
}

inline QCheckBox* check(QWidget* parent, int id, const char* text)
{
    return named(new QCheckBox(QString::fromUtf8(text), parent), id);
}

// Radio buttons with the same parent exclude each other.
inline QRadioButton* radio(QWidget* parent, int id, const char* text)
{
    return named(new QRadioButton(QString::fromUtf8(text), parent), id);
}

// Ticks the button at the index and unticks the others (all for an index
// out of range, as for "no choice yet").
inline void tickOnly(std::initializer_list<QRadioButton*> buttons, int index)
{
    int at = 0;
    for (QRadioButton* button : buttons) {
        button->setAutoExclusive(false);
        button->setChecked(at++ == index);
        button->setAutoExclusive(true);
    }
}

// The index of the ticked button, or -1.
inline int ticked(std::initializer_list<QRadioButton*> buttons)
{
    int at = 0;
    for (QRadioButton* button : buttons) {
        if (button->isChecked())
            return at;
        ++at;
    }
    return -1;
}

inline QPushButton* button(QWidget* parent, int id, const char* text)
{
    return named(new QPushButton(QString::fromUtf8(text), parent), id);
}

inline QComboBox* dropList(QWidget* parent, int id)
{
    return named(new QComboBox(parent), id);
}

inline QGroupBox* group(QWidget* parent, const char* text, int id = 0)
{
    return named(new QGroupBox(QString::fromUtf8(text), parent), id);
}

} // namespace dialtrix::layout
