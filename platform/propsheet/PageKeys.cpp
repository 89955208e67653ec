// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/PageKeys.h"

#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QTabBar>

namespace propsheet {

namespace {

// Lets keys pressed in a window move through the tabs of a bar, wrapping at both ends. Each
// shortcut carries its direction into step(), which skips disabled and hidden tabs and only sets
// the bar's current index; whoever listens to the bar switches the page.
void step(QTabBar* bar, int by)
{
    if (!bar || !bar->isEnabled())
        return;
    const int count = bar->count();
    int index = bar->currentIndex();
    for (int passed = 0; passed < count; ++passed) {
        // Adding count avoids a negative remainder: back from tab 0 of 4 gives (0 - 1 + 4) % 4 =
        // 3.
        index = (index + by + count) % count;
        if (bar->isTabEnabled(index) && bar->isTabVisible(index)) {
            bar->setCurrentIndex(index);
            return;
        }
    }
}

} // namespace

void TakePageKeys(QWidget* window, QTabBar* bar)
{
    const struct {
        QKeyCombination key;
        int by;
    } keys[] = {
        {Qt::CTRL | Qt::Key_Tab, 1},
        {Qt::CTRL | Qt::Key_PageDown, 1},
        // A keyboard sends Shift+Tab as Backtab.
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
        {Qt::CTRL | Qt::Key_PageUp, -1},
    };
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(QKeySequence(k.key), window);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, window,
                         [tabs = QPointer<QTabBar>(bar), by = k.by] { step(tabs.data(), by); });
    }
}

} // namespace propsheet
