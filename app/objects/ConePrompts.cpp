// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ConePrompts.h"
#include "objects/SaveFilePrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

// Answers the questions of the cone commands through one replaceable object: the installed prompts
// if there are some, otherwise the program's own message boxes. Without a widget application the
// program's prompts show nothing and answer No or an empty path.
ConePrompts programPrompts;
ConePrompts* installed = nullptr;
// Becomes null by itself when the window is destroyed, so a later box opens without a parent.
QPointer<QWidget> parentWindow;

bool haveWidgets()
{
    // The cast gives null both when no application exists and when it is a QCoreApplication
    // without widgets.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

bool ConePrompts::AskYesNo(const std::string& text)
{
    if (!haveWidgets())
        return false;
    return QMessageBox::question(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void ConePrompts::Message(const std::string& text)
{
    if (haveWidgets())
        QMessageBox::information(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text));
}

std::string ConePrompts::ReportFileName()
{
    if (!haveWidgets())
        return {};
    return AskSaveFileName(parentWindow, QStringLiteral("Save Cone Report"),
                           QStringLiteral("Cone Report Files (*.txt);;All Files (*.*)"),
                           QStringLiteral("txt"));
}

ConePrompts& ConePrompts::Current()
{
    return installed ? *installed : programPrompts;
}

void ConePrompts::Install(ConePrompts* prompts)
{
    installed = prompts;
}

void ConePrompts::SetParent(QWidget* parent)
{
    parentWindow = parent;
}
