// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Checks a laid-out dialog as a user meets it: it fits the smallest screen
// the program supports, and Tab walks its fields as they read.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace dialog_checks {

// The smallest screen the program supports, less a title bar and a task bar.
inline QSize usableScreen()
{
    return {1280, 800 - 70};
}

// The size the dialog needs at least (what its layout asks for).
inline QSize neededSize(QWidget& dialog)
{
    dialog.ensurePolished();
    if (QLayout* l = dialog.layout())
        l->activate();
    return dialog.minimumSizeHint().expandedTo(dialog.minimumSize());
}

inline bool fits(QWidget& dialog)
{
    const QSize need = neededSize(dialog);
    const QSize screen = usableScreen();
    return need.width() <= screen.width() && need.height() <= screen.height();
}

// The fields that Tab reaches, in the order it reaches them from the first.
inline std::vector<QWidget*> tabChain(QWidget& dialog)
{
    std::vector<QWidget*> chain;
    auto reachable = [&dialog](QWidget* w) {
        if (!w || w == &dialog || !dialog.isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus)
            || !w->isVisibleTo(&dialog) || !w->isEnabled())
            return false;
        // The line edit of a spin box or an editable combo box is that box.
        if (qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
            return false;
        return true;
    };
    QWidget* w = dialog.nextInFocusChain();
    for (int guard = 0; w && w != &dialog && guard < 10000; ++guard, w = w->nextInFocusChain())
        if (reachable(w))
            chain.push_back(w);
    return chain;
}

// The nearest group box around a field, or the dialog.
inline const QWidget* groupOf(const QWidget* w, const QWidget* dialog)
{
    for (const QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
        if (qobject_cast<const QGroupBox*>(p))
            return p;
    return dialog;
}

// Each step of the chain that goes against reading order: within one group
// a field further up, or further left on the same row (fields whose heights
// overlap share a row); a step into another group must go down, or right of
// the group it leaves. The chain is a ring: the one step from the last field
// back to the first is its wrap, not a break.
inline QStringList readingOrderBreaks(QWidget& dialog)
{
    QStringList breaks;
    const std::vector<QWidget*> chain = tabChain(dialog);
    auto rect = [&dialog](const QWidget* w) { return QRect(w->mapTo(&dialog, QPoint(0, 0)), w->size()); };
    auto name = [](const QWidget* w) {
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
    };
    const std::size_t n = chain.size();
    for (std::size_t i = 0; n > 1 && i < n; ++i) {
        const QWidget* a = chain[i];
        const QWidget* b = chain[(i + 1) % n];
        const QRect ra = rect(a), rb = rect(b);
        const int tolerance = std::min(ra.height(), rb.height()) / 2;
        const bool sameRow = ra.top() < rb.bottom() && rb.top() < ra.bottom();
        const QWidget* ga = groupOf(a, &dialog);
        const QWidget* gb = groupOf(b, &dialog);
        bool ok = true;
        if (ga == gb || ga->isAncestorOf(gb) || gb->isAncestorOf(ga)) {
            ok = sameRow ? rb.center().x() > ra.center().x() : rb.center().y() > ra.center().y();
        } else {
            const QRect left = QRect(ga->mapTo(&dialog, QPoint(0, 0)), ga->size());
            ok = rb.top() >= left.top() - tolerance || rb.left() >= left.right() - tolerance;
        }
        if (!ok)
            breaks << name(a) + QStringLiteral(" -> ") + name(b);
    }
    if (breaks.size() <= 1)
        breaks.clear();
    return breaks;
}

} // namespace dialog_checks
