// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/PromptLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

// Builds the grid of a small prompt dialog from the caller's label and field, making only the
// button row itself.
void layOutPrompt(QDialog* dialog, QLabel* prompt, QWidget* field)
{
    auto* layout = new QGridLayout(dialog);
    prompt->setWordWrap(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(prompt, 0, 0);
    layout->addWidget(field, 0, 1);
    // Row 1, column 0, one row high and two columns wide: under both prompt and field.
    layout->addWidget(buttons, 1, 0, 1, 2);
}
