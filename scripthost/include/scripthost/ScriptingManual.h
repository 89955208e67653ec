// SPDX-License-Identifier: GPL-3.0-or-later
// The scripting manual beside the program ("scripting_manual/index.html"),
// opened by the script editor's Help and the message box's Help button.
#pragma once

#include <QUrl>

#include <filesystem>
#include <functional>
#include <string>

namespace scriptel {

using UrlOpener = std::function<bool(const QUrl& url)>;

// Opens a documentation file through the opener; false when the file is
// missing or could not be opened.
bool OpenDocumentationFile(const std::filesystem::path& file, const UrlOpener& open);

// Opens the page of the program folder; false when the page is missing or
// could not be opened (the caller says "Documentation files not found.").
bool OpenScriptingManual(const std::string& programFolder, const UrlOpener& open);

// The same for the running program through the desktop, saying so in a
// message when it fails, at once or, for an opener that fails after its
// wait, later.
void OpenScriptingManualOrSay();

// "Documentation files not found.", in a message.
void SayDocumentationNotFound();

// The desktop's opener for the manual: an opener that fails after its wait
// says so in a box that stops nothing (scriptel::ShowOnDesktopWithin), as
// one that fails at once is told by its caller (SayDocumentationNotFound).
UrlOpener ManualOpener();

} // namespace scriptel
