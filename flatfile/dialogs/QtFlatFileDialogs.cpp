// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtFlatFileDialogs.h"

#include "FlatFileWindows.h"

#include "flatfile/CFileExportDialog.h"
#include "flatfile/FlatFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace flatfile_dialogs {
namespace {

// "Label (*.dat;*.blk)" as Qt reads a filter: its patterns apart by blanks.
QString qtFilter(const std::pair<std::string, std::string>& filter)
{
    const QString label = QString::fromStdString(filter.first);
    const int open = label.indexOf('(');
    const QString patterns = QString::fromStdString(filter.second).replace(';', ' ');
    // The label is cut at its first parenthesis and the patterns are put in its place: "Text
    // (*.txt)" with "*.txt;*.csv" gives "Text (*.txt *.csv)", and "All" with "*.*" gives "All
    // (*.*)".
    return (open < 0 ? label + " " : label.left(open)) + "(" + patterns + ")";
}

// Keeps the order of the input, so a position in the result is also the position of the file type;
// the callers convert between the two.
QStringList qtFilters(const std::vector<std::pair<std::string, std::string>>& filters)
{
    QStringList out;
    for (const auto& f : filters)
        out << qtFilter(f);
    return out;
}

// Each choose or run method blocks in exec and returns true only when the user confirmed. The
// class has no fields: whatever the user enters ends up in the choice or state object passed in by
// the caller.
class QtDialogs : public FlatFileDialogs {
public:
    bool chooseFileToOpen(FileOpenChoice& choice) override
    {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(choice.title),
                           QString::fromStdString(choice.initialFolder));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QStringList filters = qtFilters(choice.filters);
        dialog.setNameFilters(filters);
        // typeIndex counts from 1, so 2 selects filters[1]. An index outside the list leaves the
        // dialog's own preselection.
        if (choice.typeIndex >= 1 && choice.typeIndex <= filters.size())
            dialog.selectNameFilter(filters[static_cast<int>(choice.typeIndex - 1)]);
        if (!choice.initialName.empty())
            dialog.selectFile(QString::fromStdString(choice.initialName));
        // On cancel the function leaves here, before chosenPath or typeIndex is written.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        choice.chosenPath = dialog.selectedFiles().front().toStdString();
        // Back to counting from 1; a filter that is not found gives -1 + 1 = 0.
        choice.typeIndex = filters.indexOf(dialog.selectedNameFilter()) + 1;
        return true;
    }

    bool chooseFileToSave(CFileExportDialog& state) override
    {
        QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(state.title()));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Unlike ExistingFile, this accepts a name that does not exist yet.
        dialog.setFileMode(QFileDialog::AnyFile);
        const QStringList filters = qtFilters(state.filters());
        dialog.setNameFilters(filters);
        if (state.typeIndex() >= 1 && state.typeIndex() <= filters.size())
            dialog.selectNameFilter(filters[static_cast<int>(state.typeIndex() - 1)]);
        const QFileInfo initial(QString::fromStdString(state.fileName()));
        // A bare name such as "out.csv" has the path ".", which sets no folder. For
        // "/data/out.csv" the dialog starts in "/data" if that folder exists, and only "out.csv"
        // goes into the name box.
        if (initial.path() != "." && QFileInfo(initial.path()).isDir())
            dialog.setDirectory(initial.path());
        dialog.selectFile(initial.fileName());
        // "fileNameEdit" is the name box inside Qt's own file dialog. Where it is not found, as
        // with a native dialog, the state is still told the type, with an empty name, and the
        // renamed text is dropped. The captured locals outlive exec, during which this runs.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
            auto* nameBox = dialog.findChild<QLineEdit*>("fileNameEdit");
            const std::string name = nameBox ? nameBox->text().toStdString() : std::string();
            const std::string renamed = state.OnTypeChange(static_cast<int>(filters.indexOf(filter)), name);
            if (nameBox)
                nameBox->setText(QString::fromStdString(renamed));
        });
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        // Stored first because the call below passes it as the name; the renamed text which that
        // call returns is not used.
        state.chosenPath = dialog.selectedFiles().front().toStdString();
        // The type confirmed, also where the dialog did not report a change.
        state.OnTypeChange(static_cast<int>(filters.indexOf(dialog.selectedNameFilter())), state.chosenPath);
        return true;
    }

    bool runImportCol(DialogImportCol& state) override
    {
        ImportColWindow window(state, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    }

    bool runImportCsv(DialogImportCsv& state) override
    {
        ImportCsvWindow window(state, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    }

    bool runImportAccess(DialogImportAccess& state) override
    {
        // The type of state picks the constructor: this one builds the form without source kinds,
        // the Excel one below with them.
        ImportTableWindow window(state, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    }

    bool runImportExcel(DialogImportExcel& state) override
    {
        ImportTableWindow window(state, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    }

    bool runColumnsSelector(DialogColumnsSelector& state) override
    {
        ColumnsSelectorWindow window(state, QApplication::activeWindow());
        return window.exec() == QDialog::Accepted;
    }

    void showWarning(const std::string& text) override
    {
        QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationName(),
                             QString::fromStdString(text));
    }
};

} // namespace

FlatFileDialogs* qtDialogs()
{
    // A plain QCoreApplication or QGuiApplication does not pass, since widgets need a
    // QApplication. The test is repeated on every call.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    // Made on the first call that gets this far and shared by later ones; callers must not delete
    // it.
    static QtDialogs dialogs;
    return &dialogs;
}

} // namespace flatfile_dialogs
