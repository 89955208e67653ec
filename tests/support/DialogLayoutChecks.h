// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Checks a laid-out dialog as a user meets it: it fits the smallest screen
// the program supports, and Tab walks its fields as they read.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLayout>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QWidget>
#include <QWizard>

#include <algorithm>
#include <functional>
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
// the group it leaves, or up into a new column beside the fields before.
// The chain is a ring: the one step from the last field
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
    std::vector<QRect> visited;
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
        // A step up into a new column: every field before that reaches
        // down past its top lies left of it; the dialog reads column by
        // column.
        visited.push_back(ra);
        if (!ok && rb.top() < ra.top())
            ok = std::all_of(visited.begin(), visited.end(),
                             [&rb](const QRect& r) { return r.bottom() <= rb.top() || r.right() < rb.left(); });
        if (!ok)
            breaks << name(a) + QStringLiteral(" -> ") + name(b);
    }
    if (breaks.size() <= 1)
        breaks.clear();
    return breaks;
}

// Every page the dialog shows is measured and walked in turn: a wizard's
// pages (each shown as the first, past the checks of those before) and a
// tabbed sheet's tabs (a page made on first showing is made by its tab).
// The failures, each named with the dialog and the page.
inline QStringList layoutFailures(QDialog& dialog, const QString& name)
{
    QStringList failures;
    dialog.show();
    auto check = [&](int page) {
        const QString where = QStringLiteral("%1 page %2").arg(name).arg(page);
        if (!fits(dialog)) {
            const QSize need = neededSize(dialog);
            failures << QStringLiteral("%1: %2 x %3").arg(where).arg(need.width()).arg(need.height());
        }
        const QStringList breaks = readingOrderBreaks(dialog);
        if (!breaks.isEmpty())
            failures << where + QStringLiteral(": ") + breaks.join(QStringLiteral("; "));
    };
    if (auto* wizard = qobject_cast<QWizard*>(&dialog)) {
        const QList<int> ids = wizard->pageIds();
        for (int p = 0; p < ids.size(); ++p) {
            wizard->setStartId(ids.at(p));
            wizard->restart();
            check(p);
        }
    } else if (QTabBar* tabs = dialog.findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        for (int p = 0; p < tabs->count(); ++p) {
            tabs->setCurrentIndex(p);
            check(p);
        }
    } else {
        check(0);
    }
    dialog.hide();
    return failures;
}

// One row of a test's table of dialogs: its name and what builds the dialog
// as its caller does and answers its failures.
struct DialogCase {
    const char* name;
    std::function<QStringList(const QString&)> check;
};

// The row of a dialog its default constructor builds.
template <typename T>
DialogCase dialogCase(const char* name)
{
    return {name, [](const QString& n) {
                T dialog;
                return layoutFailures(dialog, n);
            }};
}

// Every row checked: the failures of all.
template <std::size_t N>
QStringList failuresOf(const DialogCase (&cases)[N])
{
    QStringList failures;
    for (const DialogCase& c : cases)
        failures << c.check(QString::fromLatin1(c.name));
    return failures;
}

} // namespace dialog_checks
