// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DialogPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Set on a dialog once it has been centred: shown again, it stays where the
// user left it, as long as it is on the screen.
const char* const kPlaced = "quarrixPlaced";

// The frame a window manager puts around a window: its own once it is
// mapped, before that the main window's.
QMargins frameMargins(const QWidget* dialog, const QWidget* main)
{
    if (const QWindow* own = dialog->windowHandle(); own && own->isExposed())
        return own->frameMargins();
    if (main && main->windowHandle())
        return main->windowHandle()->frameMargins();
    return {};
}

} // namespace

DialogPlacement::DialogPlacement(std::function<QWidget*()> mainWindow, QObject* parent)
    : QObject(parent), m_mainWindow(std::move(mainWindow))
{
}

QRect DialogPlacement::PlacedFrame(QSize frame, QPoint centre, const QRect& available)
{
    const QSize size = frame.boundedTo(available.size());
    QRect placed(QPoint(0, 0), size);
    placed.moveCenter(centre);
    placed.moveLeft(std::clamp(placed.left(), available.left(), available.right() - size.width() + 1));
    placed.moveTop(std::clamp(placed.top(), available.top(), available.bottom() - size.height() + 1));
    return placed;
}

QWidget* DialogPlacement::Anchor(QWidget* dialog) const
{
    QWidget* main = m_mainWindow ? m_mainWindow() : nullptr;
    if (main && main != dialog && main->isVisible())
        return main;
    QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    return parent && parent->isVisible() ? parent : nullptr;
}

void DialogPlacement::Place(QWidget* dialog, const QPoint* centre)
{
    QWidget* anchor = Anchor(dialog);
    QScreen* screen = anchor ? anchor->screen() : dialog->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QMargins margins = frameMargins(dialog, anchor);
    // The frame the window manager draws around the dialog.
    const QSize frame = dialog->size().grownBy(margins);
    QPoint at;
    if (centre)
        at = *centre;
    else if (!dialog->property(kPlaced).toBool())
        at = anchor ? anchor->frameGeometry().center() : available.center();
    else
        at = QRect(dialog->frameGeometry().topLeft(), frame).center();
    const QRect placed = PlacedFrame(frame, at, available);
    dialog->setProperty(kPlaced, true);
    m_placing = true;
    if (placed.size() != frame)
        dialog->resize(placed.size().shrunkBy(margins).expandedTo(dialog->minimumSize()));
    // A window's position is that of its frame.
    if (placed.topLeft() != dialog->frameGeometry().topLeft())
        dialog->move(placed.topLeft());
    m_placing = false;
}

bool DialogPlacement::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Resize) && !m_placing) {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow()) {
            if (type == QEvent::Show) {
                Place(dialog, nullptr);
            } else if (!event->spontaneous() && dialog->isVisible() && dialog->property(kPlaced).toBool()) {
                // A dialog that sizes itself as it shows (a message box, a
                // sheet making a page) keeps its centre; one the user
                // resizes keeps its corner.
                const QSize old = static_cast<QResizeEvent*>(event)->oldSize();
                if (old.isValid()) {
                    const QMargins margins = frameMargins(dialog, Anchor(dialog));
                    const QPoint centre =
                        QRect(dialog->frameGeometry().topLeft(), old.grownBy(margins)).center();
                    Place(dialog, &centre);
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
