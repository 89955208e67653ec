// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/FigurePrompts.h"
#include "objects/SaveFilePrompt.h"

#include "shell/CPromptComboDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

// Puts the figure commands' questions to the user as modal Qt dialogs, or lets an installed object
// answer instead. Callers go through Current(), which prefers the installed object over the static
// default, and then call its virtual methods. The default methods first check that a widget
// application exists and otherwise give the declining answer or stay silent, so a run without
// windows does not block. The installed pointer and the parent window are shared by the whole
// process.
FigurePrompts programPrompts;
FigurePrompts* installed = nullptr;
// QPointer turns null by itself when the window is destroyed, so later dialogs open without a
// parent instead of using a dead one.
QPointer<QWidget> parentWindow;

// The cast gives null for a plain QCoreApplication and for no application at all; creating a
// widget in either case would abort the program.
bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

bool FigurePrompts::AskYesNo(const std::string& text)
{
    if (!haveWidgets())
        return false;
    return QMessageBox::question(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

FigurePrompts::Answer FigurePrompts::AskYesAllNoCancel(const std::string& text)
{
    // Cancel rather than No: it ends a run over many figures at its first question.
    if (!haveWidgets())
        return Answer::Cancel;
    switch (QMessageBox::question(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text),
                                  QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::YesToAll:
        return Answer::YesToAll;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel; // Escape and the close box too
    }
}

void FigurePrompts::Message(const std::string& text)
{
    if (haveWidgets())
        QMessageBox::warning(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text));
}

std::string FigurePrompts::ReportFileName()
{
    if (!haveWidgets())
        return {};
    return AskSaveFileName(parentWindow, QStringLiteral("Save Figure Report"),
                           QStringLiteral("Figure Report Files (*.txt);;All Files (*.*)"),
                           QStringLiteral("txt"));
}

std::string FigurePrompts::BlendFileName()
{
    if (!haveWidgets())
        return {};
    return AskSaveFileName(parentWindow, QStringLiteral("Save Figure Blend Output"),
                           QStringLiteral("Figure Blend Output Files (*.txt);;All Files (*.*)"),
                           QStringLiteral("txt"));
}

bool FigurePrompts::BlendGroupName(const std::vector<std::string>& groups, std::string& name)
{
    if (!haveWidgets())
        return false;
    CPromptComboDialog dlg(parentWindow);
    dlg.setWindowTitle(QStringLiteral("Quarrix"));
    dlg.m_strPrompt = QStringLiteral("Enter Figure Group Name");
    for (const std::string& g : groups)
        dlg.m_aItems << QString::fromStdString(g);
    if (dlg.DoModal() != QDialog::Accepted)
        return false;
    // Written only after acceptance, so the caller's string survives a cancel.
    name = dlg.m_strValue.toStdString();
    return true;
}

FigurePrompts& FigurePrompts::Current()
{
    return installed ? *installed : programPrompts;
}

void FigurePrompts::Install(FigurePrompts* prompts)
{
    // Only the pointer is kept, so nullptr must be installed before the object dies.
    installed = prompts;
}

void FigurePrompts::SetParent(QWidget* parent)
{
    parentWindow = parent;
}
