// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptingManual.h"

#include "scripthost/ScriptMessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>

#include <filesystem>

namespace scriptel {

bool OpenScriptingManual(const std::string& programFolder, const UrlOpener& open)
{
    const std::filesystem::path page = std::filesystem::path(programFolder) / "scripting_manual" / "index.html";
    std::error_code ec;
    return std::filesystem::is_regular_file(page, ec) && open
        && open(QUrl::fromLocalFile(QString::fromStdString(page.string())));
}

void OpenScriptingManualOrSay()
{
    if (!OpenScriptingManual(QCoreApplication::applicationDirPath().toStdString(),
                             [](const QUrl& url) { return QDesktopServices::openUrl(url); }))
        showScriptMessage("Documentation files not found.", MessageIcon::Error);
}

} // namespace scriptel
