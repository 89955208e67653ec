// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QGroupBox;
class QRadioButton;
class QWidget;

// The "Export File Type" group of the figure and cone pages: separate
// vertex and reserve files (radio 1179) or one file (radio 1180).
QGroupBox* ExportFileTypeBox(QWidget* page, QRadioButton*& separate, QRadioButton*& single);
