// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlatFileWindows.h"
#include "WindowTestSupport.h"
#include "DialogLayoutChecks.h"

#include "flatfile/CFileExportDialog.h"
#include "flatfile/DialogColumnsSelector.h"
#include "flatfile/DialogImportAccess.h"
#include "flatfile/DialogImportCol.h"
#include "flatfile/DialogImportCsv.h"
#include "flatfile/DialogImportExcel.h"
#include "flatfile/FlatFileDialogs.h"
#include "flatfile/FlatFileExport.h"
#include "flatfile/ColFileReader.h"
#include "flatfile/FlatFileImport.h"
#include "platform/CodePage1252.h"

#include "../TestFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QTest>

using namespace flatfile_dialogs;
using tabulix_test::screenshot;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// Finds a descendant of the window by its type and object name, so the names in these tests must
// match those the windows give their widgets. EXPECT does not stop a test: a name that is not
// found is reported by name, and null is still returned to the caller.
template <typename T>
T* child(QWidget& window, const char* name)
{
    T* found = window.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Collects the texts in display order, so one comparison with a list checks the number of entries,
// their wording and their order.
QStringList items(QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList items(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

TEST(FlatFileWindowsTest, fixedWidthWindowTakesTheSelectedColumnsOfThePreview)
{
    TempFolder temp;
    const std::string path = temp.file("blocks.dat");
    // In the data rows IX fills characters 1 to 4, AU 5 to 12 and the elevation 13 to 19, which
    // match the positions 1, 5 and 13 given below.
    writeAll(path, "  IX      AU      ELEVATION\n   1   0.525  101.0\n   2   1.250  102.5\n");
    // The width 0 marks Elevation as not yet laid out. The state is declared before its window, so
    // it is destroyed after it; the window writes its changes into this object.
    DialogImportCol state(path, {"IX (Column)", "Au", "Elevation"}, {1, 5, 13}, {4, 8, 0});
    ImportColWindow window(state);
    EXPECT_EQ(window.windowTitle(), "File Format");
    auto* fields = child<QComboBox>(window, "fieldList");
    EXPECT_EQ(items(fields), (QStringList{"IX (Column)", "Au", "Elevation"}));
    auto* preview = child<QPlainTextEdit>(window, "preview");
    EXPECT_TRUE(preview->isReadOnly());
    EXPECT_TRUE(preview->font().fixedPitch());
    // Blocks count from 0. Blocks 0 and 1 are the ruler above the file's text, and block 1 repeats
    // the last digit of each column number, so columns 10, 11 and 12 read 0, 1, 2.
    EXPECT_EQ(preview->document()->findBlockByNumber(1).text().left(12), "123456789012");
    EXPECT_EQ(child<QSpinBox>(window, "width")->value(), 4);

    // Characters 11 to 18 of the fourth line.
    fields->setCurrentIndex(2);
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the test
    // emits it itself to act as the user.
    emit fields->activated(2);
    // Block 3 is the first data row, after two ruler lines and the header. Ten steps to the right
    // put the anchor before character 11, and eight more with the anchor kept select up to
    // character 18.
    QTextCursor cursor(preview->document()->findBlockByNumber(3));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 10);
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 8);
    preview->setTextCursor(cursor);
    child<QPushButton>(window, "select")->click();
    EXPECT_EQ(child<QSpinBox>(window, "position")->value(), 11);
    EXPECT_EQ(child<QSpinBox>(window, "width")->value(), 8);
    EXPECT_TRUE(screenshot(&window, "import-fixed-width"));

    // A required column without a width keeps the window open.
    child<QSpinBox>(window, "width")->setValue(0);
    // Must exist before accept(), since it answers the message box that the refusal opens and
    // keeps its text in messages.
    ModalAnswerer answers;
    window.accept();
    EXPECT_EQ(answers.messages, QStringList{"Elevation must have length > 0"});
    EXPECT_NE(window.result(), QDialog::Accepted);
    child<QSpinBox>(window, "width")->setValue(7);
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The first two widths come through untouched, and the 7 typed for the third has reached the
    // state.
    EXPECT_EQ(state.widths(), (std::vector<long>{4, 8, 7}));
}

// The preview shows each character of the file as one, in a UTF-8 file and
// in a Latin-1 one alike ("SÃO-1", not two characters for "Ã", nor a mark
// for a byte that is not UTF-8), a character beyond 16 bits as one too, so
// that the columns selected there are those the fixed-width reader reads:
// the northing selected in a line reads whole, in either file.
TEST(FlatFileWindowsTest, fixedWidthPreviewCountsTheCharactersTheReaderCounts)
{
    TempFolder temp;
    const std::string path = temp.file("holes.dat");
    // Each name is padded to ten characters, not bytes, so the northing is at characters 11 to 19
    // in each line. In UTF-8 it starts at byte 12 in the first two lines and at byte 14 in the
    // third. The second literal is split because the "a" of "asco" is a hex digit and would
    // otherwise be taken into the escape before it.
    const std::string lines[] = {"S\xC3\x83O-1     414095.85", "Pe\xC3\xB1" "asco   414120.50",
                                 "\xF0\x9F\x98\x80-3       414133.00"};
    const double northings[] = {414095.85, 414120.5, 414133};
    for (const bool latin1 : {false, true}) {
        SCOPED_TRACE(latin1 ? "Latin-1" : "UTF-8");
        // Code page 1252 has no laughing face: Latin-1 has the first two lines.
        const std::size_t count = latin1 ? 2 : 3;
        std::string text;
        for (std::size_t l = 0; l < count; ++l)
            text += lines[l] + "\n";
        // The second pass overwrites the same file with one byte per character, so the same layout
        // must now come from different bytes.
        writeAll(path, latin1 ? platform::utf8ToCp1252(text) : text);
        // Northing starts with no width, so the layout the reader gets further down must come from
        // the selection made in the preview.
        DialogImportCol state(path, {"Name", "Northing"}, {1, 1}, {10, 0});
        ImportColWindow window(state);
        auto* preview = child<QPlainTextEdit>(window, "preview");
        auto* fields = child<QComboBox>(window, "fieldList");
        fields->setCurrentIndex(1);
        emit fields->activated(1);
        for (std::size_t l = 0; l < count; ++l) {
            SCOPED_TRACE(lines[l]);
            // Below the two ruler lines.
            const QTextBlock block = preview->document()->findBlockByNumber(static_cast<int>(l) + 2);
            EXPECT_EQ(block.text(), QString::fromStdString(lines[l]));
            // Characters 11 to 19.
            QTextCursor cursor(block);
            // A cursor step passes over a whole character, even one that QString stores as two
            // units. In the third line ten steps cover eleven units, yet the position must still
            // come out as 11, not 12.
            cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 10);
            cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 9);
            preview->setTextCursor(cursor);
            child<QPushButton>(window, "select")->click();
            EXPECT_EQ(child<QSpinBox>(window, "position")->value(), 11);
            EXPECT_EQ(child<QSpinBox>(window, "width")->value(), 9);
        }
        window.accept();
        // Stops the test here if the window refused, as the reader below depends on the accepted
        // positions and widths.
        ASSERT_EQ(window.result(), QDialog::Accepted);
        ColFileReader reader(path.c_str(), state.positions().data(), state.widths().data(), 2);
        for (std::size_t l = 0; l < count; ++l) {
            ASSERT_TRUE(reader.readLine());
            // The reader hands out fields in order, so the name has to be taken first for
            // getDouble to reach the northing. The -999 equals none of the expected values and so
            // cannot pass for one.
            reader.getString();
            EXPECT_EQ(reader.getDouble(-999), northings[l]) << lines[l];
        }
    }
}

TEST(FlatFileWindowsTest, delimitedWindowOffersTheTitlesOfTheFile)
{
    TempFolder temp;
    const std::string path = temp.file("assays.csv");
    writeAll(path, "HOLE\tAU\tAG\nDH1\t0.5\t3\n");
    DialogImportCsv::Values values;
    values.path = path;
    FlatFileImport::previewText(path, false, values.preview);
    values.names = {"Hole", "Au", "Ag"};
    // "GOLD" is deliberately not a title in the file, while "HOLE" is; the second field therefore
    // has a peer that the list cannot show.
    values.peers = {"HOLE", "GOLD", ""};
    values.hint = "Hole\tAu\tAg";
    values.header = true;
    values.readMethod = 0;
    values.delimiter = '\t';
    DialogImportCsv state(values);
    ImportCsvWindow window(state);
    // A tab would be invisible in the edit box, so it is shown as the letter T.
    EXPECT_EQ(child<QLineEdit>(window, "delimiter")->text(), "T");
    auto* titles = child<QComboBox>(window, "titles");
    // "Not used" comes first, so the titles of the file are shifted by one: AU, the second title,
    // is at index 2.
    EXPECT_EQ(items(titles), (QStringList{"Not used", "HOLE", "AU", "AG"}));
    EXPECT_FALSE(titles->isEnabled()); // in order
    child<QRadioButton>(window, "byName")->click();
    EXPECT_TRUE(titles->isEnabled());
    auto* fields = child<QComboBox>(window, "fieldList");
    fields->setCurrentIndex(1);
    emit fields->activated(1);
    // The peer "GOLD" matches no title, and the box shows question marks instead of silently
    // choosing another one.
    EXPECT_EQ(titles->currentText(), "???");
    titles->setCurrentIndex(2);
    // Emitted by hand for the same reason as activated above; the choice goes into the state at
    // once, without accept().
    emit titles->textActivated("AU");
    EXPECT_EQ(state.peers()[1], "AU");
    EXPECT_TRUE(screenshot(&window, "import-delimited"));

    EXPECT_EQ(child<QCheckBox>(window, "header")->text(), "First line contains column titles");
    // Without a title line there is nothing to match by name, so the choice is disabled and the
    // read method falls back from by name to 0, in order.
    child<QCheckBox>(window, "header")->setChecked(false);
    EXPECT_FALSE(child<QRadioButton>(window, "byName")->isEnabled());
    EXPECT_FALSE(fields->isEnabled());
    EXPECT_EQ(state.readMethod(), 0);
}

TEST(FlatFileWindowsTest, databaseAndWorkbookWindowsNeedAName)
{
    DialogImportAccess access({"Hole", "Au"}, {"HOLE_ID", ""}, "", 0);
    ImportTableWindow accessWindow(access);
    EXPECT_EQ(accessWindow.windowTitle(), "Import  Data from Access Database");
    auto* peer = child<QLineEdit>(accessWindow, "peer");
    EXPECT_EQ(peer->text(), "HOLE_ID");
    EXPECT_FALSE(peer->isEnabled());
    child<QRadioButton>(accessWindow, "byName")->click();
    EXPECT_TRUE(peer->isEnabled());
    // Typed as key presses, which add to the end of the existing text, so "HOLE_ID" becomes
    // "HOLE_IDX" in the state while the window is still open.
    QTest::keyClicks(peer, "X");
    EXPECT_EQ(access.peers()[0], "HOLE_IDX");
    // The table name is still empty, so the window must stay open; the same call succeeds once
    // "Collars" has been entered.
    accessWindow.accept();
    EXPECT_NE(accessWindow.result(), QDialog::Accepted);
    child<QLineEdit>(accessWindow, "tableName")->setText("Collars");
    EXPECT_TRUE(screenshot(&accessWindow, "import-access"));
    accessWindow.accept();
    EXPECT_EQ(accessWindow.result(), QDialog::Accepted);
    EXPECT_EQ(access.tableName(), "Collars");

    DialogImportExcel excel({"Hole", "Au"}, {"", ""}, "Assays", 0, 1);
    ImportTableWindow excelWindow(excel);
    EXPECT_EQ(excelWindow.windowTitle(), "Import  Data from Excel workbooks");
    EXPECT_TRUE(child<QRadioButton>(excelWindow, "sourceKind0")->isChecked());
    // The digit in the button's object name is the value that the state reports for it.
    child<QRadioButton>(excelWindow, "sourceKind2")->click();
    EXPECT_EQ(excel.sourceKind(), 2);
    EXPECT_TRUE(screenshot(&excelWindow, "import-excel"));
}

TEST(FlatFileWindowsTest, columnSelectorMovesColumnsAndRefusesOverlaps)
{
    DialogColumnsSelector::Values values;
    values.title = "Select columns to export";
    values.fileType = 1;
    values.separators = 1;
    // The last number is the start. With width 5 and one separator, A takes 1 to 5, B 7 to 11 and
    // C 13 to 17. D would start at 3, inside A, but begins among the columns not exported.
    values.columns = {{"A", 0, 1, 0, 5, 1}, {"B", 1, 2, 0, 5, 7}, {"C", 2, 3, 2, 5, 13}, {"D", -1, 3, 2, 5, 3}};
    values.columns[3].perm = -1;
    DialogColumnsSelector state(values);
    ColumnsSelectorWindow window(state);
    EXPECT_EQ(window.windowTitle(), "Select columns to export");
    auto* exported = child<QListWidget>(window, "exported");
    auto* notExported = child<QListWidget>(window, "notExported");
    EXPECT_EQ(items(exported), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(items(notExported), QStringList{"D"});
    EXPECT_FALSE(child<QPushButton>(window, "moveUp")->isEnabled());
    EXPECT_FALSE(child<QSpinBox>(window, "start")->isEnabled());
    // The window is never shown by this point, so isVisible() would be false for each widget;
    // isVisibleTo tells whether it would appear along with the window.
    EXPECT_TRUE(child<QSpinBox>(window, "start")->isVisibleTo(&window));
    EXPECT_FALSE(child<QLineEdit>(window, "tableName")->isVisibleTo(&window));

    exported->setCurrentRow(2);
    EXPECT_TRUE(child<QSpinBox>(window, "decimals")->isEnabled());
    child<QPushButton>(window, "moveUp")->click();
    // The second click needs no new selection, because the selection follows C as it moves up.
    child<QPushButton>(window, "moveUp")->click();
    EXPECT_EQ(items(exported), (QStringList{"C", "A", "B"}));
    // Moving a column lays out the starts again: C gets 1, A moves from 1 to 7 and B goes to 13.
    EXPECT_EQ(child<QSpinBox>(window, "start")->value(), 1);
    exported->setCurrentRow(1);
    EXPECT_EQ(child<QSpinBox>(window, "start")->value(), 7);
    exported->setCurrentRow(2);
    EXPECT_FALSE(child<QSpinBox>(window, "decimals")->isEnabled()); // B is a long

    notExported->item(0)->setSelected(true);
    EXPECT_TRUE(child<QPushButton>(window, "moveRight")->isEnabled());
    child<QPushButton>(window, "moveRight")->click();
    // D keeps its own start of 3, which falls between C at 1 and A at 7, so it is inserted there
    // and not at the end.
    EXPECT_EQ(items(exported), (QStringList{"C", "D", "A", "B"})); // by start
    EXPECT_TRUE(screenshot(&window, "export-columns-fixed-width"));

    ModalAnswerer answers;
    // D covers 3 to 7 and so overlaps both C, 1 to 5, and A, 7 to 11. The refusal also puts D back
    // among the columns not exported, so the second accept() succeeds without further changes.
    window.accept();
    EXPECT_EQ(answers.messages, QStringList{"Invalid positions."});
    EXPECT_NE(window.result(), QDialog::Accepted);
    EXPECT_EQ(items(notExported), QStringList{"D"});
    window.accept();
    EXPECT_EQ(window.result(), QDialog::Accepted);

    DialogColumnsSelector::Values table = values;
    table.fileType = 6;
    table.tableName = "DATA";
    DialogColumnsSelector tableState(table);
    ColumnsSelectorWindow tableWindow(tableState);
    auto* name = child<QLineEdit>(tableWindow, "tableName");
    EXPECT_TRUE(name->isVisibleTo(&tableWindow));
    EXPECT_FALSE(child<QSpinBox>(tableWindow, "decimals")->isVisibleTo(&tableWindow));
    name->selectAll();
    // Deleting the selected text would leave the name empty, and the window puts the previous one
    // back.
    QTest::keyClick(name, Qt::Key_Delete);
    EXPECT_EQ(name->text(), "DATA"); // cannot be emptied
    EXPECT_TRUE(screenshot(&tableWindow, "export-columns-workbook"));

    DialogColumnsSelector::Values delimited = values;
    // This type has a delimiter and decimals but no start, as its columns have no fixed place in a
    // line.
    delimited.fileType = 2;
    delimited.delimiter = '\t';
    DialogColumnsSelector delimitedState(delimited);
    ColumnsSelectorWindow delimitedWindow(delimitedState);
    EXPECT_EQ(child<QLineEdit>(delimitedWindow, "delimiter")->text(), "T");
    EXPECT_TRUE(child<QSpinBox>(delimitedWindow, "decimals")->isVisibleTo(&delimitedWindow));
    EXPECT_FALSE(child<QSpinBox>(delimitedWindow, "start")->isVisibleTo(&delimitedWindow));
    EXPECT_TRUE(screenshot(&delimitedWindow, "export-columns-delimited"));
}

TEST(FlatFileWindowsTest, theSaveDialogRenamesTheFileWithItsType)
{
    TempFolder temp;
    CFileExportDialog state("Export Blocks File", FlatFileExport::labelText("blk"), "", 2);
    QString shown;
    // chooseFileToSave blocks while its dialog is open, so the work on the dialog is done in this
    // callback. An ASSERT that fails inside it leaves only the callback, not the test.
    ModalAnswerer answers([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        shown = dialog->windowTitle();
        dialog->setDirectory(QString::fromStdString(temp.dir().string()));
        // These are the object names of the widgets in Qt's own file dialog; a native dialog of
        // the platform would not have them.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText("survey.csv");
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(types, nullptr);
        // Type numbers count from 1 and the combo box from 0: type 2 is entry 1 here, and entry 3
        // comes back as type 4 at the end.
        EXPECT_EQ(types->currentIndex(), 1);
        EXPECT_EQ(types->itemText(0), "Fixed Length Columns (*.dat *.blk)");
        types->setCurrentIndex(3);
        emit types->activated(3);
        emit types->textActivated(types->itemText(3));
        EXPECT_EQ(name->text(), "survey.accdb");
        screenshot(dialog, "export-file");
        // Queued, so that the dialog closes from its own event loop after this callback has
        // returned.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    });
    ASSERT_TRUE(FlatFileDialogs::current().chooseFileToSave(state));
    EXPECT_EQ(shown, "Export Blocks File");
    EXPECT_EQ(state.typeIndex(), 4);
    EXPECT_EQ(std::filesystem::path(state.chosenPath).filename(), "survey.accdb");
}

TEST(FlatFileWindowsTest, everyWindowFitsTheSmallestScreenAndTabsInReadingOrder)
{
    TempFolder temp;
    const std::string path = temp.file("blocks.dat");
    writeAll(path, "  IX      AU      ELEVATION\n   1   0.525  101.0\n   2   1.250  102.5\n");
    // Failures from all the windows are gathered and checked once at the end, so one run reports
    // each window that needs work.
    QStringList failures;

    DialogImportCol fixed(path, {"IX (Column)", "Au", "Elevation"}, {1, 5, 13}, {4, 8, 0});
    ImportColWindow fixedWindow(fixed);
    failures << dialog_checks::layoutFailures(fixedWindow, "File Format (fixed)");

    DialogImportCsv::Values csvValues;
    csvValues.path = path;
    // The file has no tabs, so it does not fit the delimiter set below; only the layout of the
    // window is examined here, not its titles.
    FlatFileImport::previewText(path, false, csvValues.preview);
    csvValues.names = {"Hole", "Au", "Ag"};
    csvValues.peers = {"HOLE", "GOLD", ""};
    csvValues.hint = "Hole\tAu\tAg";
    csvValues.header = true;
    csvValues.delimiter = '\t';
    DialogImportCsv delimited(csvValues);
    ImportCsvWindow delimitedWindow(delimited);
    failures << dialog_checks::layoutFailures(delimitedWindow, "File Format (delimited)");

    DialogImportAccess access({"Hole", "Au"}, {"HOLE_ID", ""}, "", 0);
    ImportTableWindow accessWindow(access);
    failures << dialog_checks::layoutFailures(accessWindow, "Access");
    DialogImportExcel excel({"Hole", "Au"}, {"", ""}, "Assays", 0, 1);
    ImportTableWindow excelWindow(excel);
    failures << dialog_checks::layoutFailures(excelWindow, "Excel");

    DialogColumnsSelector::Values columns;
    columns.title = "Select columns to export";
    columns.fileType = 1;
    columns.separators = 1;
    columns.columns = {{"A", 0, 1, 0, 5, 1}, {"B", 1, 2, 0, 5, 7}, {"C", 2, 3, 2, 5, 13}};
    DialogColumnsSelector selector(columns);
    ColumnsSelectorWindow selectorWindow(selector);
    failures << dialog_checks::layoutFailures(selectorWindow, "Columns");
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}
