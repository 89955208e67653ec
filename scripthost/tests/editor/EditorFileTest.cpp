// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestSupport.h"

#include "TestFiles.h"

#include "scripthost/editor/ScriptSourceFile.h"

#include <QAction>
#include <QTest>
#include <QUrl>

#include <filesystem>

using scriptel::CEditorDlg;
using scriptel::ScintillaWindow;
using tabulix_test::FileSizeLimit;
using tabulix_test::readAll;
using tabulix_test::TempFolder;
using tabulix_test::writeAll;

namespace {

// A script as a Windows editor leaves it, with a byte that is no UTF-8 and
// a zero byte: loaded and saved unchanged.
const std::string kWindowsScript =
    std::string("int main()\r\n{\r\n    return 0; // \xff\xfe") + std::string(1, '\0') + "\r\n}\r\n";

} // namespace

// Runs the File menu commands in a temporary folder, with the dialog's file chooser replaced by a
// callback. A test sets chosen, triggers a command and then compares the text, caption, path and
// files on disk with what it expects.
class EditorFileTest : public EditorFixture {
protected:
    void SetUp() override
    {
        // open() builds the dialog from the inherited engine and context, so the base set-up comes
        // first.
        EditorFixture::SetUp();
        open("start\n");
        // Installed after open(), which creates the dialog it belongs to; a second open() in a
        // test would drop it. The callback reads chosen when it is called, so a test can change
        // the answer between commands.
        dialog->m_chooseFile = [this](bool save) {
            chooserCalls.push_back(save);
            return chosen;
        };
    }

    TempFolder folder;
    // The path the chooser returns next; empty stands for a cancelled chooser.
    std::string chosen;
    // One entry for each call of the chooser, true when it asks for a name to save and false for a
    // file to open.
    std::vector<bool> chooserCalls;
};

// The rows share one dialog, so a refused file that changed the text, caption or path would also
// disturb the rows after it.
TEST_F(EditorFileTest, openShowsWhyAFileCannotBeLoadedAndKeepsTheText)
{
    struct Case {
        const char* name;
        const char* content; // null: no file; "/": a folder
        const char* output;
    };
    const Case cases[] = {
        {"missing.as", nullptr, "File does not exist"},
        {"empty.as", "", "File of zero length"},
        {"folder.as", "/", "Error opening file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chosen = folder.file(c.name);
        // The null check comes first because a std::string must not be built from a null pointer.
        // The missing file's row therefore creates nothing, while "" goes to writeAll and gives a
        // file of zero bytes.
        if (c.content && std::string(c.content) == "/")
            std::filesystem::create_directory(chosen);
        else if (c.content)
            writeAll(chosen, c.content);
        command(CEditorDlg::ID_FILE_OPEN);
        EXPECT_EQ(output(), c.output);
        EXPECT_EQ(editor().text(), "start\n");
        EXPECT_EQ(dialog->windowTitle(), "Script Editor");
        EXPECT_TRUE(dialog->filePath().empty());
    }
    // Cancelled: nothing happens.
    chosen.clear();
    command(CEditorDlg::ID_FILE_OPEN);
    EXPECT_EQ(editor().text(), "start\n");
}

TEST_F(EditorFileTest, filesLoadAndSaveTheirBytesUnchangedAndTheCaptionFollows)
{
    caretTo(1);
    key(Qt::Key_F9);
    const std::string path = folder.file("pit.as");
    writeAll(path, kWindowsScript);
    chosen = path;
    command(CEditorDlg::ID_FILE_OPEN);
    // Both sides are std::string, so the comparison runs past the zero byte to the last line.
    EXPECT_EQ(editor().text(), kWindowsScript);
    EXPECT_EQ(dialog->windowTitle(), "Script Editor - pit.as");
    EXPECT_FALSE(dialog->isModified());
    EXPECT_TRUE(markedLines().empty()) << "the last text's breakpoints go with it";

    // A truncated file, cut inside a character, loads as it is.
    const std::string truncated = kWindowsScript.substr(0, 20) + "\xc3";
    // The 20 bytes end after the r of return: 12 for the first line with its \r\n, 3 for the
    // second and 5 of the third. \xc3 opens a two-byte UTF-8 character whose second byte never
    // comes.
    writeAll(folder.file("cut.as"), truncated);
    chosen = folder.file("cut.as");
    command(CEditorDlg::ID_FILE_OPEN);
    EXPECT_EQ(editor().text(), truncated);
    chosen = path;
    command(CEditorDlg::ID_FILE_OPEN);

    // Typing marks the caption; Save writes the same path and clears it.
    editor().goToPosition(0);
    QTest::keyClicks(editor().view(), "x");
    EXPECT_EQ(dialog->windowTitle(), "Script Editor - pit.as*");
    // The three opens above have filled the list; emptied here, it shows whether Save asks for a
    // name.
    chooserCalls.clear();
    command(CEditorDlg::ID_FILE_SAVE);
    EXPECT_TRUE(chooserCalls.empty());
    EXPECT_EQ(readAll(path), "x" + kWindowsScript);
    EXPECT_EQ(dialog->windowTitle(), "Script Editor - pit.as");

    // Save As another name.
    chosen = folder.file("copy.as");
    command(CEditorDlg::ID_FILE_SAVE_AS);
    EXPECT_EQ(readAll(chosen), "x" + kWindowsScript);
    EXPECT_EQ(dialog->windowTitle(), "Script Editor - copy.as");
    EXPECT_EQ(dialog->filePath(), chosen);
}

TEST_F(EditorFileTest, aFailedWriteKeepsTheOldFileAndSaysWhy)
{
    const std::string path = folder.file("pit.as");
    writeAll(path, "old\n");
    chosen = path;
    command(CEditorDlg::ID_FILE_OPEN);

    struct Case {
        const char* what;
        std::string text;
        // Largest file size in bytes allowed during the save. RLIM_INFINITY sets no bound, so the
        // last row fails because of its path alone.
        rlim_t limit;
        std::string target;
        const char* output;
    };
    // The first text has 1,048,576 bytes against a limit of 4096, the second 25 bytes against 8.
    const Case cases[] = {
        // Larger than the stream's buffer: the write itself fails.
        {"write", std::string(1 << 20, 'a'), 4096, path, "Error while writing file"},
        // Small: the failure comes when the file is closed.
        {"close", "int main() { return 0; }\n", 8, path, "Error while writing file"},
        {"no folder", "int main() { return 0; }\n", RLIM_INFINITY, folder.file("none/pit.as"), "Error creating file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor().setText(c.text);
        chosen = c.target;
        {
            // The inner block ends the limit right after the command, so reading back and checking
            // run without it.
            FileSizeLimit limit(c.limit);
            command(CEditorDlg::ID_FILE_SAVE_AS);
        }
        EXPECT_EQ(output(), c.output);
        EXPECT_EQ(readAll(path), "old\n");
        EXPECT_EQ(dialog->filePath(), path);
        // The star stays because the new text has not reached any file.
        EXPECT_EQ(dialog->windowTitle(), "Script Editor - pit.as*");
        // pit.as is the one entry expected in the folder; a leftover beside it would make the
        // count 2.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.dir()),
                                std::filesystem::directory_iterator()),
                  1)
            << "no temporary file is left behind";
    }

    // An empty editor leaves an empty file and changes nothing else.
    editor().clearText();
    chosen = folder.file("empty.as");
    command(CEditorDlg::ID_FILE_SAVE_AS);
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_EQ(readAll(chosen), "");
    // Unlike a Save As with text in the editor, this one does not make the chosen name the
    // dialog's path.
    EXPECT_EQ(dialog->filePath(), path);
}

TEST_F(EditorFileTest, newOpenAndExitAskToSaveChangesAndSaveAfterNewAsksForAName)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    // A file saved under the bare name "Untitled" would land in the current folder, so that is
    // moved to where the test looks for it.
    std::filesystem::current_path(folder.dir());

    // New on a changed text: Yes saves; without a path Save asks for one.
    QTest::keyClicks(editor().view(), "y");
    questionAnswer = true;
    chosen = folder.file("kept.as");
    command(CEditorDlg::ID_FILE_NEW);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Do You Want to Save Your Changes?");
    EXPECT_EQ(messages[0].second, scriptel::MessageIcon::Question);
    // The caret stood at the start of the text, so the typed y comes before "start".
    EXPECT_EQ(readAll(chosen), "ystart\n");
    EXPECT_EQ(editor().text(), "");
    EXPECT_EQ(dialog->windowTitle(), "Script Editor - Untitled");

    // Save after New asks for a name instead of writing "Untitled" here.
    QTest::keyClicks(editor().view(), "z");
    chooserCalls.clear();
    chosen.clear();
    // With chosen empty the chooser is cancelled: the text stays unsaved and the caption keeps its
    // star.
    command(CEditorDlg::ID_FILE_SAVE);
    EXPECT_EQ(chooserCalls, std::vector<bool>{true});
    EXPECT_FALSE(std::filesystem::exists(folder.dir() / "Untitled"));
    EXPECT_EQ(dialog->windowTitle(), "Script Editor - Untitled*");

    // Open on a changed text: No discards.
    messages.clear();
    questionAnswer = false;
    writeAll(folder.file("other.as"), "other\n");
    chosen = folder.file("other.as");
    command(CEditorDlg::ID_FILE_OPEN);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(editor().text(), "other\n");
    // true comes from the cancelled Save above, false from this Open. Answering No adds no request
    // for a name to save under.
    EXPECT_EQ(chooserCalls, (std::vector<bool>{true, false}));

    // Unchanged: no question.
    messages.clear();
    command(CEditorDlg::ID_FILE_NEW);
    EXPECT_TRUE(messages.empty());
    std::filesystem::current_path(previous);
}

TEST_F(EditorFileTest, helpOpensThePageBesideTheProgramOrSaysItIsMissing)
{
    std::vector<QUrl> opened;
    // Records the address in place of opening it; returning true reports success to the dialog.
    dialog->m_openUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    key(Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_TRUE(opened[0].toLocalFile().endsWith(QStringLiteral("/scripting_manual/index.html")));
    EXPECT_TRUE(std::filesystem::exists(opened[0].toLocalFile().toStdString()));
    EXPECT_TRUE(messages.empty());

    // The temporary folder holds no manual, so the second F1 must show the error and leave opened
    // at one entry.
    dialog->setProgramFolder(folder.dir().string());
    key(Qt::Key_F1);
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].first, "Documentation files not found.");
    EXPECT_EQ(messages[0].second, scriptel::MessageIcon::Error);
}

// Checks the two write failures directly on writeScriptFile, without a dialog. It returns an empty
// string on success and the message otherwise. The sizes are 1,048,576 bytes against a limit of
// 4096, and 5 against 2. The last call, with no limit, shows that the target can still be replaced
// after the failures.
TEST(ScriptSourceFileTest, writeFailuresAtWriteAndAtCloseKeepTheTarget)
{
    TempFolder folder;
    const std::filesystem::path target = folder.dir() / "pit.as";
    writeAll(target, "old");
    for (const auto& [text, limit] : {std::pair{std::string(1 << 20, 'b'), rlim_t{4096}},
                                      std::pair{std::string("short"), rlim_t{2}}}) {
        std::string answer;
        {
            FileSizeLimit limited(limit);
            answer = scriptel::writeScriptFile(target, text);
        }
        EXPECT_EQ(answer, "Error while writing file");
        EXPECT_EQ(readAll(target), "old");
    }
    EXPECT_EQ(scriptel::writeScriptFile(target, "new"), "");
    EXPECT_EQ(readAll(target), "new");
}
