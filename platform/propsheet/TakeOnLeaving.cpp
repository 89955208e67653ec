// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/TakeOnLeaving.h"

#include "propsheet/CPropertyPage.h"

#include <QApplication>
#include <QLineEdit>

namespace propsheet {

void TakeOnLeaving(CPropertyPage* page, QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::editingFinished, page, [page] {
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != page->window())
            return;
        page->UpdateData(true);
    });
}

} // namespace propsheet
