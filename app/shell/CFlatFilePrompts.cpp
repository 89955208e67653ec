// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CFlatFilePrompts.h"

#include "shell/HelpCommands.h"

#include <QApplication>
#include <QMessageBox>
#include <QUrl>

namespace {

// Shows the flat-file library's messages as modal boxes over the active window and keeps the wait
// cursor balanced. showError and a failed openDocument both end in errorBox, while beginWait and
// endWait share m_waits, so each beginWait needs its own endWait.
void errorBox(const std::string& text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          QString::fromStdString(text), QMessageBox::Ok);
}

} // namespace

void CFlatFilePrompts::showError(const std::string& text)
{
    errorBox(text);
}

bool CFlatFilePrompts::askYesNo(const std::string& text, const std::string& caption, Icon icon)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.empty() ? QApplication::applicationName() : QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    box.setIcon(icon == Icon::Error      ? QMessageBox::Critical
                : icon == Icon::Question ? QMessageBox::Question
                                         : QMessageBox::Information);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    // Closing the box without pressing Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}

void CFlatFilePrompts::openDocument(const std::string& path)
{
    // A file the program itself wrote; it is handed to the desktop as a
    // local file, never to a shell.
    const std::string told = "The file " + path + " could not be shown: the desktop has no program for it.";
    if (!DesktopBrowser::Current().Open(QUrl::fromLocalFile(QString::fromStdString(path)),
                                        QString::fromStdString(told)))
        errorBox(told);
}

void CFlatFilePrompts::beginWait()
{
    // Qt stacks override cursors, so setting one per call would need as many restores.
    if (m_waits++ == 0)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CFlatFilePrompts::endWait()
{
    // An endWait without a beginWait is ignored, so the count does not go below zero.
    if (m_waits > 0 && --m_waits == 0)
        QApplication::restoreOverrideCursor();
}
