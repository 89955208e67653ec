// SPDX-License-Identifier: GPL-3.0-or-later
// OK (the default button) and Cancel of the parameter dialog and sheet,
// wired to the dialog's accept and reject.
#pragma once

#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include <utility>

namespace scriptel {

inline std::pair<QPushButton*, QPushButton*> addOkCancel(QDialog* dialog, QBoxLayout* row)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    cancel->setAutoDefault(false);
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return {ok, cancel};
}

} // namespace scriptel
