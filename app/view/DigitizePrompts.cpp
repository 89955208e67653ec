// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/DigitizePrompts.h"

#include "objects/CContourRetagDialog.h"
#include "objects/CCreateEnvelopeDialog.h"
#include "objects/CCreateFigureDlg.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

DigitizePrompts programPrompts;
DigitizePrompts* installed = nullptr;
QPointer<QWidget> parentWindow;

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
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    name = dialog.name.toStdString();
    group = dialog.group.toStdString();
    type = dialog.figureType;
    return true;
}

bool DigitizePrompts::CreateEnvelope(std::string& name, float& density, std::uint32_t& colour,
                                     const std::vector<std::string>& existing, std::int32_t& chosen)
{
    if (!haveWidgets())
        return false;
    CCreateEnvelopeDialog dialog(parentWindow);
    dialog.name = QString::fromStdString(name);
    dialog.density = density;
    dialog.colour = QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                           static_cast<int>((colour >> 16) & 0xFF));
    for (const std::string& n : existing)
        dialog.existingNames << QString::fromStdString(n);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    name = dialog.name.toStdString();
    density = dialog.density;
    colour = static_cast<std::uint32_t>(dialog.colour.red()) | static_cast<std::uint32_t>(dialog.colour.green()) << 8 |
        static_cast<std::uint32_t>(dialog.colour.blue()) << 16;
    chosen = dialog.selectedIndex;
    return true;
}

bool DigitizePrompts::RetagContour(const std::vector<std::string>& existing, Retag& answer)
{
    if (!haveWidgets())
        return false;
    CContourRetagDialog dialog(parentWindow);
    for (const std::string& n : existing)
        dialog.existingNames << QString::fromStdString(n);
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    answer.createNew = dialog.createNew;
    answer.existingIndex = dialog.existingIndex;
    answer.newName = dialog.newName.toStdString();
    answer.density = dialog.density;
    answer.colour = static_cast<std::uint32_t>(dialog.colour.red()) |
        static_cast<std::uint32_t>(dialog.colour.green()) << 8 | static_cast<std::uint32_t>(dialog.colour.blue()) << 16;
    return true;
}

bool DigitizePrompts::AskYesNo(const std::string& text)
{
    if (!haveWidgets())
        return false;
    return QMessageBox::question(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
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
