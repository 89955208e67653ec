// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/OptionPagePrompts.h"

#include "shell/CNameEntryDialog.h"
#include "shell/CRetagCompositesDialog.h"
#include "controls/CStaticColorControl.h"

#include <QColorDialog>
#include <QMessageBox>

namespace {

// Puts the option pages' questions to the user through Qt message boxes and the program's own
// dialogs, behind virtual methods that a replacement can override. Callers go through Current(),
// which returns the object given to Install or else a built-in one. The methods that return a
// value write it to the caller's reference only after acceptance, so a cancel leaves that value
// untouched. The installed pointer is not owned: its object must stay alive until another Install
// call takes it out.
OptionPagePrompts* g_installed = nullptr;

} // namespace

OptionPagePrompts& OptionPagePrompts::Current()
{
    static OptionPagePrompts program;
    return g_installed ? *g_installed : program;
}

void OptionPagePrompts::Install(OptionPagePrompts* prompts)
{
    g_installed = prompts;
}

bool OptionPagePrompts::AskYesNo(QWidget* parent, const std::string& text)
{
    // Any result other than Yes counts as a no.
    return QMessageBox::question(parent, QStringLiteral("Quarrix"), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes;
}

void OptionPagePrompts::Message(QWidget* parent, const std::string& text, bool information)
{
    QMessageBox box(information ? QMessageBox::Information : QMessageBox::NoIcon, QStringLiteral("Quarrix"),
                    QString::fromStdString(text), QMessageBox::Ok, parent);
    box.exec();
}

bool OptionPagePrompts::ChooseColour(QWidget* parent, std::uint32_t& colour)
{
    const QColor chosen = QColorDialog::getColor(Qt::black, parent);
    // Qt reports a cancelled colour dialog as an invalid colour.
    if (!chosen.isValid())
        return false;
    colour = CStaticColorControl::FromQColor(chosen);
    return true;
}

bool OptionPagePrompts::EnterName(QWidget* parent, std::string& name, const std::string& prompt,
                                  const std::vector<std::string>& namesInUse)
{
    CNameEntryDialog dialog(parent);
    dialog.m_strName = QString::fromStdString(name);
    // An empty prompt leaves the text that the dialog set for itself.
    if (!prompt.empty())
        dialog.m_strPrompt = QString::fromStdString(prompt);
    for (const std::string& used : namesInUse)
        dialog.m_aNamesInUse << QString::fromStdString(used);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    name = dialog.m_strName.toStdString();
    return true;
}

bool OptionPagePrompts::Retag(QWidget* parent, const std::string& source, std::string& target,
                              const std::vector<std::string>& names)
{
    CRetagCompositesDialog dialog(parent);
    dialog.m_strSource = source;
    dialog.m_strTarget = target;
    dialog.m_aNames = names;
    if (dialog.exec() != QDialog::Accepted)
        return false;
    target = dialog.m_strTarget;
    return true;
}
