// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ConePrompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

ConePrompts programPrompts;
ConePrompts* installed = nullptr;
QPointer<QWidget> parentWindow;

bool haveWidgets()
{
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
    QFileDialog dlg(parentWindow, QStringLiteral("Save Cone Report"), QString(),
                    QStringLiteral("Cone Report Files (*.txt);;All Files (*.*)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("txt"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().front().toStdString();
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
