// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/DigitizePrompts.h"

#include "objects/CCreateFigureDlg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

DigitizePrompts programPrompts;
DigitizePrompts* installed = nullptr;
// A QPointer turns null when its window is destroyed, so a later box opens without a parent
// instead of over a dangling pointer.
QPointer<QWidget> parentWindow;

// False when there is no application object or only a QCoreApplication, since widgets need a
// QApplication.
bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void DigitizePrompts::Message(const std::string& text)
{
    if (haveWidgets())
        QMessageBox::warning(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text));
}

bool DigitizePrompts::CreateFigure(std::string& name, std::string& group, std::int32_t& type)
{
    if (!haveWidgets())
        return false;
    CCreateFigureDlg dialog(parentWindow);
    dialog.name = QString::fromStdString(name);
    dialog.group = QString::fromStdString(group);
    // Cancel leaves name, group and type as the caller passed them, because they are written only
    // after this test.
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    name = dialog.name.toStdString();
    group = dialog.group.toStdString();
    type = dialog.figureType;
    return true;
}

DigitizePrompts& DigitizePrompts::Current()
{
    return installed ? *installed : programPrompts;
}

void DigitizePrompts::Install(DigitizePrompts* prompts)
{
    installed = prompts;
}

void DigitizePrompts::SetParent(QWidget* parent)
{
    parentWindow = parent;
}
