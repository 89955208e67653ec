// SPDX-License-Identifier: GPL-3.0-or-later
// The script host's dialogs, each built as its caller builds it: it fits a
// 1280 x 800 screen and Tab walks its fields in reading order.
#include "DialogLayoutChecks.h"
#include "editor/EditorTestSupport.h"

#include "scripthost/CMessageDialog.h"
#include "scripthost/PromptDialog.h"
#include "scripthost/editor/CFindDlg.h"
#include "scripthost/editor/CGotoLineDlg.h"
#include "scripthost/editor/CReplaceDlg.h"
#include "scripthost/parameters/CListCtrlExDialog.h"

#include <gtest/gtest.h>

#include <QDialog>

#include <functional>

namespace {

using DialogFitTest = EditorFixture;

} // namespace

TEST_F(DialogFitTest, EveryDialogFitsTheSmallestScreenAndTabsInReadingOrder)
{
    using dialog_checks::DialogCase;
    using dialog_checks::dialogCase;
    const DialogCase cases[] = {
        dialogCase<scriptel::CGotoLineDlg>("Go To Line"),
        dialogCase<scriptel::PromptString>("Prompt String"),
        dialogCase<scriptel::PromptNumber<double>>("Prompt Number"),
        dialogCase<CMessageDialog>("Message"),
        dialogCase<CListCtrlExDialog>("List"),
    };
    QStringList failures = dialog_checks::failuresOf(cases);

    // The editor and the find and replace windows it opens.
    scriptel::CEditorDlg& editorDialog = open("int main() { return 0; }\n");
    editorDialog.hide();
    failures << dialog_checks::layoutFailures(editorDialog, QStringLiteral("Script Editor"));
    editorDialog.show();
    command(scriptel::CEditorDlg::ID_FIND);
    ASSERT_NE(editorDialog.findDialog(), nullptr);
    failures << dialog_checks::layoutFailures(*editorDialog.findDialog(), QStringLiteral("Find"));
    command(scriptel::CEditorDlg::ID_REPLACE);
    ASSERT_NE(editorDialog.replaceDialog(), nullptr);
    failures << dialog_checks::layoutFailures(*editorDialog.replaceDialog(), QStringLiteral("Replace"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
}
