// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/SaveFilePrompt.h"

#include <QFileDialog>

// Runs a modal save dialog and returns its first selected path as UTF-8; a cancel and an accepted
// dialog with nothing selected both give an empty string.
std::string AskSaveFileName(QWidget* parent, const QString& title, const QString& filter, const QString& suffix)
{
    QFileDialog dlg(parent, title, QString(), filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(suffix);
    dlg.setOption(QFileDialog::ReadOnly, false);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().front().toStdString();
}
