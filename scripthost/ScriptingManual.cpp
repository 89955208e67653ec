// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptingManual.h"

#include "scripthost/DesktopPage.h"
#include "scripthost/ScriptMessageBox.h"

#include "platform/DesktopOpener.h"

#include <QCoreApplication>

#include <filesystem>

namespace scriptel {

// Finds an HTML file beside the program and hands it as a local URL to an opener the caller
// supplies, showing an error message when that fails.
bool OpenDocumentationFile(const std::filesystem::path& file, const UrlOpener& open)
{
    // With the error code, a path that cannot be examined counts as no file instead of throwing.
    // The opener is tested before it is called, so an empty one gives false.
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec) && open
        && open(QUrl::fromLocalFile(QString::fromStdString(file.string())));
}

bool OpenScriptingManual(const std::string& programFolder, const UrlOpener& open)
{
    // The folder layout below the program folder is fixed here.
    return OpenDocumentationFile(std::filesystem::path(programFolder) / "scripting_manual" / "index.html", open);
}

namespace {

constexpr const char* kNotFound = "Documentation files not found.";

} // namespace

void SayDocumentationNotFound()
{
    showScriptMessage(kNotFound, MessageIcon::Error);
}

UrlOpener ManualOpener()
{
    return [](const QUrl& url) {
        return ShowOnDesktopWithin(url, platform::DesktopOpener::kWait, QString::fromLatin1(kNotFound));
    };
}

void OpenScriptingManualOrSay()
{
    if (!OpenScriptingManual(QCoreApplication::applicationDirPath().toStdString(), ManualOpener()))
        SayDocumentationNotFound();
}

} // namespace scriptel
