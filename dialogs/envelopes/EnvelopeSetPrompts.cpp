// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/envelopes/EnvelopeSetPrompts.h"

#include "dialogs/DialtrixResources.h"
#include "dialogs/FileFilters.h"
#include "dialogs/envelopes/DialogGrid.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>

namespace dialtrix {

namespace {

// Puts questions to the user in modal windows and turns Qt's answers into the program's own: ID
// codes for messages, an optional path with its filter for files, and a flag for the grid. A
// message for the main window is owned by the first visible one found; failing that, and for other
// owners, the active window is used, which may be null. Callers without prompts of their own share
// the instance from standard().
QWidget* ownerWindow(MessageOwner owner)
{
    if (owner == MessageOwner::MainWindow) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(widget) && widget->isVisible())
                return widget;
    }
    return QApplication::activeWindow();
}

} // namespace

EnvelopeSetPrompts::~EnvelopeSetPrompts() = default;

// Blocks until the dialog closes and returns its result. askGrid goes through here too, while
// message and askFile call exec themselves.
int EnvelopeSetPrompts::runModal(QDialog& dialog)
{
    return dialog.exec();
}

int EnvelopeSetPrompts::message(const std::string& title, const std::string& text, MessageIcon icon,
                                MessageButtons buttons, MessageOwner owner)
{
    QMessageBox box(ownerWindow(owner));
    box.setWindowTitle(QString::fromStdString(title));
    box.setText(QString::fromStdString(text));
    switch (icon) {
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageIcon::None:
        break;
    }
    switch (buttons) {
    case MessageButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MessageButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    // Ok arrives here, along with a box that was closed without a button.
    default:
        // The close box of a box without Cancel answers its only button.
        return buttons == MessageButtons::OkCancel && box.clickedButton() == nullptr ? IDCANCEL : IDOK;
    }
}

// Returns nothing when the user cancels or no file is selected, so an answer that is present has a
// path.
std::optional<FileAnswer> EnvelopeSetPrompts::askFile(const FileRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QString::fromStdString(request.title));
    dialog.setWindowIcon(icon(152));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening may not.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    QStringList filters;
    for (const std::string& filter : nameFilters(request.filter))
        filters << QString::fromStdString(filter);
    dialog.setNameFilters(filters);
    // Qt adds this suffix to a name typed without one.
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileAnswer answer;
    answer.path = dialog.selectedFiles().front().toStdString();
    // Filters count from 1, so the third gives 3. A filter name not found in the list gives -1,
    // then 0, and is raised to 1.
    answer.filterIndex = std::max(1, static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
    return answer;
}

// The dialog works on its own copy, into which DialogGrid::done stores the page before runModal
// returns. The caller's grid changes only on acceptance.
bool EnvelopeSetPrompts::askGrid(GeoBlocksGrid& grid)
{
    DialogGrid dialog(grid, QApplication::activeWindow());
    if (runModal(dialog) != QDialog::Accepted)
        return false;
    grid = dialog.grid();
    return true;
}

EnvelopeSetPrompts& EnvelopeSetPrompts::standard()
{
    // Made on first use and kept until the program ends, so its address can be held without owning
    // it.
    static EnvelopeSetPrompts prompts;
    return prompts;
}

} // namespace dialtrix
