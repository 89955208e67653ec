// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorTestSupport.h"

#include "scripthost/PromptDialog.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The dialog was built on the engine and context of the base fixture, so it is destroyed before
// the base tears down.
void EditorFixture::TearDown()
{
    dialog.reset();
    ScriptFixture::TearDown();
}

scriptel::CEditorDlg& EditorFixture::open(const std::string& text)
{
    // A second call replaces the earlier dialog, so references and pointers taken from that one no
    // longer hold.
    dialog = std::make_unique<scriptel::CEditorDlg>(engine, context, text);
    dialog->show();
    dialog->activateWindow();
    // EXPECT and not ASSERT, since the fatal form cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    return *dialog;
}

void EditorFixture::command(int id)
{
    QAction* action = dialog->action(id);
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
}

void EditorFixture::key(int qtKey)
{
    // The keys are the window's shortcuts: they need it active, which a
    // closed prompt may not have given back.
    if (!dialog->isActiveWindow()) {
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    }
    QTest::keyClick(editor().view(), static_cast<Qt::Key>(qtKey));
}

void EditorFixture::caretTo(int line)
{
    editor().goToLine(line - 1);
}

void EditorFixture::select(const std::string& text)
{
    const size_t at = editor().text().find(text);
    ASSERT_NE(at, std::string::npos) << text;
    editor().setSelection(static_cast<int>(at), static_cast<int>(at + text.size()));
}

std::vector<int> EditorFixture::markedLines() const
{
    std::vector<int> lines;
    for (int line : editor().markedLines())
        lines.push_back(line + 1);
    return lines;
}

void EditorFixture::answerNextPrompt(const std::string& text)
{
    // The text is captured by value because the callback runs after this function has returned.
    onNextModal([text](QWidget* modal) {
        auto* prompt = dynamic_cast<scriptel::PromptDialog*>(modal);
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->labelControl()->text(), QStringLiteral("Condition:"));
        prompt->editControl()->setText(QString::fromStdString(text));
        prompt->okButton()->click();
    });
}
