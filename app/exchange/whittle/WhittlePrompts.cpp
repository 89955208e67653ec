// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/WhittlePrompts.h"

#include "exchange/whittle/CWhittle4XBlockDataImportDialog.h"
#include "exchange/whittle/CWhittlePropertySheet.h"
#include "exchange/whittle/CWhittleSurfaceImportDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace {

// Answers whenever nothing is installed, so Current() has an object to return at any time.
WhittlePrompts programPrompts;
WhittlePrompts* installed = nullptr;
// A QPointer turns null when the window is destroyed, so a later dialog opens without a parent
// instead of using a dangling one.
QPointer<QWidget> parentWindow;

bool haveWidgets()
{
    // The cast gives null both without an application object and with a plain QCoreApplication.
    // The prompts then behave as if cancelled and messages are dropped, so a run without windows
    // does not block.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// "Text|pattern|Text|pattern||" as Qt's "Text;;Text": the texts carry
// their patterns.
QString qtFilter(const std::string& filter)
{
    // "A (*.res)|*.res|All (*.*)|*.*||" splits into six parts, the last two empty. The loop visits
    // 0, 2 and 4, drops the empty text at 4 and yields "A (*.res);;All (*.*)". A text without a
    // pattern after it is left out.
    const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
    QStringList texts;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        if (!parts[i].isEmpty())
            texts << parts[i];
    return texts.join(QStringLiteral(";;"));
}

std::string runFileDialog(const std::string& title, const std::string& filter, const std::string& extension,
                          bool save)
{
    if (!haveWidgets())
        return {};
    QFileDialog dlg(parentWindow, QString::fromStdString(title), QString(), qtFilter(filter));
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening demands a file that exists; saving must also accept a new name.
    if (!save)
        dlg.setFileMode(QFileDialog::ExistingFile);
    // Added by Qt to a name typed without a suffix. OpenFileName passes none.
    if (!extension.empty())
        dlg.setDefaultSuffix(QString::fromStdString(extension));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().front().toStdString();
}

} // namespace

std::string WhittlePrompts::SaveFileName(const std::string& title, const std::string& filter,
                                         const std::string& extension)
{
    return runFileDialog(title, filter, extension, true);
}

std::string WhittlePrompts::OpenFileName(const std::string& title, const std::string& filter)
{
    return runFileDialog(title, filter, {}, false);
}

bool WhittlePrompts::RunSettings(CWhittlePropertySheet& sheet)
{
    // The test comes first so that DoModal is not reached without a widget application; the caller
    // sees the same false as for Cancel.
    return haveWidgets() && sheet.DoModal() == QDialog::Accepted;
}

bool WhittlePrompts::RunSurfaceImport(CWhittleSurfaceImportDialog& dialog)
{
    return haveWidgets() && dialog.DoModal() == QDialog::Accepted;
}

bool WhittlePrompts::RunBlockDataImport(CWhittle4XBlockDataImportDialog& dialog)
{
    return haveWidgets() && dialog.DoModal() == QDialog::Accepted;
}

void WhittlePrompts::Warning(const std::string& text)
{
    if (haveWidgets())
        QMessageBox::warning(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text));
}

void WhittlePrompts::Information(const std::string& text)
{
    if (haveWidgets())
        QMessageBox::information(parentWindow, QStringLiteral("Quarrix"), QString::fromStdString(text));
}

WhittlePrompts& WhittlePrompts::Current()
{
    return installed ? *installed : programPrompts;
}

void WhittlePrompts::Install(WhittlePrompts* prompts)
{
    // Stored as a bare pointer, so the object must outlive its use or be replaced first.
    installed = prompts;
}

void WhittlePrompts::SetParent(QWidget* parent)
{
    parentWindow = parent;
}

QWidget* WhittlePrompts::Parent()
{
    return parentWindow;
}
