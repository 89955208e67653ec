// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CFlatFilePrompts.h"

#include "flatfile/FlatFilePrompts.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

// Presses one button of the next message box, noting its title and text.
struct BoxPresser {
    explicit BoxPresser(QMessageBox::StandardButton b) : button(b) {}

    QMessageBox::StandardButton button;
    QString title, text;
    // Starts as no icon, so a test that expects one fails if no box was seen.
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    // Has to be called before the prompt, which blocks until its box closes; the timer then fires
    // inside the box's own event loop. The lambda keeps a pointer to this object, so the presser
    // must outlive the shot.
    void arm()
    {
        QTimer::singleShot(20, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failure here leaves only the lambda, not the test that armed it.
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            // Clicked last, because it ends the box whose title, text and icon are read above.
            box->button(button)->click();
        });
    }
};

} // namespace

TEST(CFlatFilePromptsTest, theProgramAnswersTheLibrarysPrompts)
{
    // The cast gives null if any other kind of prompts is current; the test installs none itself.
    EXPECT_NE(dynamic_cast<CFlatFilePrompts*>(&FlatFilePrompts::current()), nullptr);
}

TEST(CFlatFilePromptsTest, questionsAreAnsweredByTheUser)
{
    struct Case {
        QMessageBox::StandardButton press;
        FlatFilePrompts::Icon icon;
        QMessageBox::Icon shown;
        bool answer;
    };
    // The third case pairs the error icon with Yes, showing that the icon changes the picture and
    // not the meaning of the answer.
    const Case cases[] = {
        {QMessageBox::Yes, FlatFilePrompts::Icon::Question, QMessageBox::Question, true},
        {QMessageBox::No, FlatFilePrompts::Icon::Question, QMessageBox::Question, false},
        {QMessageBox::Yes, FlatFilePrompts::Icon::Error, QMessageBox::Critical, true},
    };
    for (const Case& c : cases) {
        // A new presser for each case, so that texts noted earlier cannot satisfy the checks.
        BoxPresser presser(c.press);
        presser.arm();
        EXPECT_EQ(FlatFilePrompts::current().askYesNo("Edit exported data?", "Export", c.icon), c.answer);
        EXPECT_EQ(presser.title, QStringLiteral("Export"));
        EXPECT_EQ(presser.text, QStringLiteral("Edit exported data?"));
        EXPECT_EQ(presser.icon, c.shown);
    }
}

TEST(CFlatFilePromptsTest, errorsShowUnderTheProgramsName)
{
    BoxPresser presser(QMessageBox::Ok);
    presser.arm();
    FlatFilePrompts::current().showError("Unable to open this file.");
    EXPECT_EQ(presser.title, QStringLiteral("Quarrix"));
    EXPECT_EQ(presser.text, QStringLiteral("Unable to open this file."));
    EXPECT_EQ(presser.icon, QMessageBox::Critical);
}

TEST(CFlatFilePromptsTest, waitCursorLastsWhileTheLibraryWorks)
{
    // Qt stacks override cursors, so one left over from elsewhere would spoil the null checks
    // below.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    {
        FlatFileWaitCursor wait;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The wait of a row inside a table's wait stacks no cursor of its
        // own: one restore ends the cursor.
        {
            FlatFileWaitCursor rowWait;
            QApplication::restoreOverrideCursor();
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            // Puts back the cursor just taken off, so that the outer wait has one to restore when
            // its scope ends.
            QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        // The inner wait has ended by now and must not have taken the outer cursor with it.
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
