// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/controls/BrowseForDirectory.h"

#include <QDir>
#include <QFileDialog>

namespace scriptel {

namespace {

std::string& title()
{
    static std::string text = "Choose a directory";
    return text;
}

} // namespace

void SetBrowseForDirectoryTitle(const std::string& text)
{
    title() = text;
}

const std::string& BrowseForDirectoryTitle()
{
    return title();
}

bool BrowseForDirectory(std::string& path, QWidget* owner)
{
    // Our own dialog rather than the desktop's, so that it behaves the same
    // everywhere and tests can answer it.
    QFileDialog dialog(owner, QString::fromStdString(title()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QString start = QString::fromStdString(path);
    if (!start.isEmpty())
        dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return false;
    path = QDir::toNativeSeparators(QDir(chosen.front()).absolutePath()).toStdString();
    return true;
}

} // namespace scriptel
