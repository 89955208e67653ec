// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/BlockLimitPrompts.h"
#include "objects/SaveFilePrompt.h"

#include "shell/CIntersectionDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPointer>

namespace {

BlockLimitPrompts programPrompts;
// Null means that programPrompts answers. The pointer does not own its object, so whoever installs
// prompts must restore nullptr before destroying them.
BlockLimitPrompts* installed = nullptr;
// Becomes null by itself when the widget is destroyed, so later dialogs open without a parent
// instead of using a dangling pointer.
QPointer<QWidget> parentWindow;

// False with no application object or with a plain QCoreApplication. The questions then answer as
// if cancelled and messages are dropped, since creating a widget without a QApplication would
// abort.
bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

int BlockLimitPrompts::SelectEnvelope(const std::vector<std::string>& names)
{
    if (!haveWidgets())
        return -1;
    CIntersectionDlg dlg(parentWindow);
    dlg.m_aEnvelopeNames = names;
    if (dlg.exec() != QDialog::Accepted)
        return -1;
    return dlg.envelopeList()->currentIndex();
}

std::string BlockLimitPrompts::SaveFileName()
{
    if (!haveWidgets())
        return {};
    return AskSaveFileName(parentWindow, QStringLiteral("Save Block Limit File"),
                           QStringLiteral("Block Limit Files (*.l3d);;All Files (*.*)"),
                           QStringLiteral("l3d"));
}

void BlockLimitPrompts::Message(const std::string& text)
{
    if (haveWidgets())
        QMessageBox::warning(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text));
}

BlockLimitPrompts& BlockLimitPrompts::Current()
{
    return installed ? *installed : programPrompts;
}

void BlockLimitPrompts::Install(BlockLimitPrompts* prompts)
{
    installed = prompts;
}

void BlockLimitPrompts::SetParent(QWidget* parent)
{
    parentWindow = parent;
}
