// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/TakeOnLeaving.h"

#include "propsheet/CPropertyPage.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace propsheet {

namespace {

// Notes whether the edit's last loss of the focus went to another window:
// a line edit tells the end of an entry then too, though the focus comes
// back to it with its window. Its page's own message box takes the focus
// so, and the window system says so when it will, at times after the box
// has been answered and gone.
class WindowLeftWatch : public QObject {
public:
    using QObject::QObject;
    bool windowLeft = false;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            windowLeft = static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
        else if (event->type() == QEvent::FocusIn)
            windowLeft = false;
        return false;
    }
};

} // namespace

void TakeOnLeaving(CPropertyPage* page, QLineEdit* edit)
{
    auto* watch = new WindowLeftWatch(edit);
    edit->installEventFilter(watch);
    QObject::connect(edit, &QLineEdit::editingFinished, page, [page, watch] {
        // Gone to another window, the entry is not left: the focus comes back.
        const bool windowLeft = watch->windowLeft;
        watch->windowLeft = false;
        if (windowLeft)
            return;
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != page->window())
            return;
        page->UpdateData(true);
    });
}

} // namespace propsheet
