// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/TakeOnLeaving.h"

#include "propsheet/CPropertyPage.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

namespace propsheet {

namespace {

// Notes whether the edit's last loss of the focus was not the user's: its
// window lost the focus to another, or the program moved it (a refused
// field taking it back). A line edit tells the end of an entry then too.
class NotLeftWatch : public QObject {
public:
    using QObject::QObject;
    bool notLeft = false;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            notLeft = reason == Qt::ActiveWindowFocusReason || reason == Qt::OtherFocusReason;
        } else if (event->type() == QEvent::FocusIn) {
            notLeft = false;
        }
        return false;
    }
};

} // namespace

void OnLeaving(QLineEdit* edit, QObject* context, std::function<void()> left)
{
    auto* watch = new NotLeftWatch(edit);
    edit->installEventFilter(watch);
    QObject::connect(edit, &QLineEdit::editingFinished, context, [watch, left = std::move(left)] {
        const bool notLeft = watch->notLeft;
        watch->notLeft = false;
        if (!notLeft)
            left();
    });
}

void TakeOnLeaving(CPropertyPage* page, QLineEdit* edit)
{
    OnLeaving(edit, page, [page] {
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != page->window())
            return;
        page->UpdateData(true);
    });
}

} // namespace propsheet
