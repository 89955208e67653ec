// SPDX-License-Identifier: GPL-3.0-or-later
#include "CProgressText.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

// Builds and runs a small window without caption, a text label over a bar, centred on the primary
// screen. The owner feeds it through setLine() and setProgress() and forces painting with
// redraw(). Escape goes to the callback and closes nothing; reject() and closeEvent() refuse to
// close as well, so the owner has to hide or delete the window.
CProgressText::CProgressText(std::function<void()> onEscape)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint), m_onEscape(std::move(onEscape))
{
    setObjectName(QStringLiteral("145"));
    m_text = new QLabel(QStringLiteral("progress description"), this);
    m_text->setObjectName(QStringLiteral("1150"));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("1037"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 1000);
    m_bar->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    // 240 by 30 dialog units at the usual 8-point font.
    resize(360, 50);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void CProgressText::setLine(const std::string& line)
{
    m_text->setText(QString::fromStdString(line));
}

std::string CProgressText::line() const
{
    return m_text->text().toStdString();
}

void CProgressText::setProgress(std::int32_t value)
{
    // QProgressBar ignores a value outside its range, so without the clamp 1200 would leave the
    // old position standing instead of a full bar.
    m_bar->setValue(std::clamp<std::int32_t>(value, 0, 1000));
}

void CProgressText::redraw()
{
    update();
    // update() only schedules a paint; repaint() paints before it returns.
    repaint();
}

void CProgressText::reject()
{
    // Escape belongs to the operation, not to the window.
}

void CProgressText::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Calling an empty std::function would throw.
        if (m_onEscape)
            m_onEscape();
        event->accept();
        return;
    }
    // The event is not passed to QDialog, so Enter does not press a default button here.
    event->ignore();
}

void CProgressText::closeEvent(QCloseEvent* event)
{
    // Only its thread closes it.
    event->ignore();
}
