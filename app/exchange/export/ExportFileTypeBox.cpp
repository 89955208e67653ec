// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/ExportFileTypeBox.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the group box with its two radios and hands the radios back through the reference
// parameters. The box is their parent, which makes them exclusive between themselves. The caller
// checks one and puts the box into its layout.
QGroupBox* ExportFileTypeBox(QWidget* page, QRadioButton*& separate, QRadioButton*& single)
{
    auto* type = new QGroupBox(QStringLiteral("Export File Type"), page);
    auto* layout = new QVBoxLayout(type);
    separate = new QRadioButton(QStringLiteral("With separate vertex and reserve data files"), type);
    separate->setObjectName(QStringLiteral("1179"));
    single = new QRadioButton(QStringLiteral("With vertex and reserve data in a single file"), type);
    single->setObjectName(QStringLiteral("1180"));
    layout->addWidget(separate);
    layout->addWidget(single);
    return type;
}
