// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/DxfLoadPrompts.h"

#include "exchange/CDxfLoadDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

// Answers the import's questions with modal Qt dialogs over the active window. A cancelled file
// dialog comes back as an empty path, and a cancelled properties dialog as false.
std::string QtDxfLoadPrompts::AskFile()
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Open DXF Datafile"), QString(),
                                        QStringLiteral("DXF Files (*.dxf);;All Files (*.*)"))
        .toStdString();
}

bool QtDxfLoadPrompts::AskProperties(const std::vector<std::string>& names, Properties& properties)
{
    CDxfLoadDialog dialog(QApplication::activeWindow());
    dialog.m_names = names;
    // Returning here leaves properties untouched.
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    properties.name = dialog.m_strName;
    properties.red = dialog.m_red;
    properties.green = dialog.m_green;
    properties.blue = dialog.m_blue;
    // An index into names as passed in, so the caller's objects must stay in that order until the
    // merge.
    properties.mergeIndex = dialog.m_nMergeIndex;
    return true;
}

void QtDxfLoadPrompts::Warning(const std::string& text)
{
    QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Quarrix"), QString::fromStdString(text));
}
