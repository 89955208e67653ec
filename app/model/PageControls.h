// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/DataExchange.h"

#include <QString>

#include <initializer_list>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;
class QBoxLayout;

// The controls of the estimation settings pages, each named after its
// control number so that tests and later pages find them.
QLineEdit* MakePageEdit(QWidget* parent, int id, bool readOnly = false);
QLabel* MakePageLabel(QWidget* parent, const char* text, int id = 0);
QCheckBox* MakePageCheck(QWidget* parent, const char* text, int id);
QPushButton* MakePageButton(QWidget* parent, const char* text, int id);
QListWidget* MakePageList(QWidget* parent, int id);
// A row of push buttons, left-aligned, added to the layout.
void AddButtonRow(QBoxLayout* layout, std::initializer_list<QPushButton*> buttons);

// A refusal or a notice of a page (OK button).
void ShowPageMessage(QWidget* page, const QString& text);
// True while such a message is up: the edit it took the focus from must not
// check itself again and stack a second message on the first.
bool PageMessageOpen();
// Reads the bound controls; a refused entry shows its message. False then.
bool ExchangeFromControls(QWidget* page, platform::DataExchange& exchange);

// The texts of a list from top to bottom, and a list filled with texts.
std::vector<std::string> ListTexts(const QListWidget* list);
void FillList(QListWidget* list, const std::vector<std::string>& texts);
