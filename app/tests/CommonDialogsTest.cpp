// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CMessageDlg.h"
#include "shell/CNameEntryDialog.h"
#include "shell/CProgressBar.h"
#include "shell/CProgressTextDlg.h"
#include "shell/CPromptComboDialog.h"
#include "shell/CPromptDlg.h"
#include "shell/OACDialog.h"
#include "project/UserBreak.h"

#include "ModalHelper.h"
#include "NameForms.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

// Delivers the deletions that deleteLater has posted. No event loop runs between the statements of
// a test, so without this call such an object would still exist when its QPointer is checked. The
// null receiver means that pending deletions of all objects in this thread are carried out.
void deleteDeferred()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Sends the key straight to the dialog, whichever widget has the focus. sendEvent is synchronous
// and takes no ownership, so the event can live on the stack and its effects can be checked as
// soon as this returns.
template <class Dialog>
void pressEscape(Dialog* dialog)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(dialog, &press);
}

} // namespace

TEST(CommonDialogsTest, progressWindowsTakeEscapeAsABreakAndDeleteThemselves)
{
    // The flag is global. It is cleared before each window, so that a 1 can only come from that
    // window's Escape, and again at the end so that no break is left for later tests.
    g_bUserBreak = 0;
    // Created with new because the window deletes itself; the QPointer turns null when that
    // happens, which is how the deletion is observed.
    QPointer<CProgressBar> bar = new CProgressBar;
    bar->show();
    bar->setWindowTitle(QStringLiteral("Processing Composites"));
    bar->m_ctlProgress->setRange(0, 10);
    bar->m_strMessage = QStringLiteral("Composite 3 of 10");
    // With false, the values go from the members to the controls; the label is read only after
    // this.
    bar->UpdateData(false);
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("1041"))->text(), QStringLiteral("Composite 3 of 10"));
    pressEscape(bar.data());
    EXPECT_EQ(g_bUserBreak, 1);
    EXPECT_TRUE(bar->isVisible()); // only its caller ends it
    bar->DestroyWindow();
    deleteDeferred();
    EXPECT_TRUE(bar.isNull());

    g_bUserBreak = 0;
    QPointer<CProgressTextDlg> text = new CProgressTextDlg;
    text->show();
    pressEscape(text.data());
    EXPECT_EQ(g_bUserBreak, 1);
    EXPECT_TRUE(text->isVisible());
    text->DestroyWindow();
    deleteDeferred();
    EXPECT_TRUE(text.isNull());
    g_bUserBreak = 0;
}

TEST(CommonDialogsTest, messageWindowShowsEachMessageAndGoesWithItsObject)
{
    // Declared outside the block so that it outlives the dialog and can show that the label was
    // destroyed with it.
    QPointer<QLabel> label;
    {
        CMessageDlg message;
        EXPECT_TRUE(message.isVisible());
        message.m_strMessage = QStringLiteral("Generating section 1");
        message.UpdateData(false);
        label = message.findChild<QLabel*>(QStringLiteral("1016"));
        EXPECT_EQ(label->text(), QStringLiteral("Generating section 1"));
    }
    EXPECT_TRUE(label.isNull());
}

// Both prompts get text with blanks around it. CPromptDlg hands back "  North pit  " unchanged,
// while CPromptComboDialog turns "  Stage 3 \t" into "Stage 3".
TEST(CommonDialogsTest, promptsReturnTheirTextTrimmedOnlyInTheComboForm)
{
    {
        CPromptDlg prompt;
        prompt.m_strPrompt = QStringLiteral("Enter New Map Profile Name");
        // The answerer has to exist before DoModal, which does not return until the dialog is
        // closed; the lambda fills in and accepts the dialog from within that call.
        ModalAnswerer answer([](QWidget* w) {
            w->findChild<QLineEdit*>(QStringLiteral("1020"))->setText(QStringLiteral("  North pit  "));
            static_cast<QDialog*>(w)->accept();
        });
        EXPECT_EQ(prompt.DoModal(), QDialog::Accepted);
        EXPECT_EQ(prompt.m_strValue, QStringLiteral("  North pit  "));
    }
    {
        CPromptComboDialog prompt;
        prompt.m_strPrompt = QStringLiteral("Enter Figure Group Name");
        prompt.m_aItems = {QStringLiteral("Stage 1"), QStringLiteral("Stage 2")};
        ModalAnswerer answer([](QWidget* w) {
            auto* combo = w->findChild<QComboBox*>(QStringLiteral("1545"));
            EXPECT_EQ(combo->count(), 2);
            EXPECT_EQ(combo->itemText(1), QStringLiteral("Stage 2"));
            // This text is not among the two items, so the combo must take a typed value as well
            // as a listed one.
            combo->setEditText(QStringLiteral("  Stage 3 \t"));
            static_cast<QDialog*>(w)->accept();
        });
        EXPECT_EQ(prompt.DoModal(), QDialog::Accepted);
        EXPECT_EQ(prompt.m_strValue, QStringLiteral("Stage 3"));
    }
}

// A prompt that offers a text opens with it selected and the cursor in its
// box: what the user types replaces it, as "Plan" over "unnamed".
TEST(CommonDialogsTest, promptsOfferTheirTextSelectedSoThatTypingReplacesIt)
{
    struct Case {
        const char* what;
        std::function<int()> run;
        // A function rather than a string, so that the value is read after run has returned and
        // not when the table is built.
        std::function<QString()> taken;
    };
    CPromptDlg prompt;
    prompt.m_strPrompt = QStringLiteral("Enter New Map Profile Name");
    prompt.m_strValue = QStringLiteral("unnamed");
    CPromptComboDialog combo;
    combo.m_strPrompt = QStringLiteral("Enter Figure Group Name");
    combo.m_aItems = {QStringLiteral("Stage 1"), QStringLiteral("Stage 2")};
    combo.m_strValue = QStringLiteral("Stage 1");
    CNameEntryDialog entry;
    entry.m_strPrompt = QStringLiteral("Enter a new name for the Cone");
    entry.m_strName = QStringLiteral("Cone 1");
    // The lambdas capture the three dialogs by reference, so these are declared first and outlive
    // the table.
    const Case cases[] = {
        {"prompt", [&] { return prompt.DoModal(); }, [&] { return prompt.m_strValue; }},
        {"prompt with a list", [&] { return combo.DoModal(); }, [&] { return combo.m_strValue; }},
        {"name entry", [&] { return entry.DoModal(); }, [&] { return entry.m_strName; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModalAnswerer answer([](QWidget* w) {
            // The keys go to whichever widget has the focus, not to a box looked up by name, so
            // the case fails if the dialog opens with the cursor elsewhere. If the offered text
            // were not selected, "Plan" would be added to it instead of replacing it.
            QWidget* typed = w->focusWidget();
            EXPECT_NE(typed, nullptr) << "no cursor in the box";
            if (typed) {
                QTest::keyClicks(typed, QStringLiteral("Plan"));
                QTest::keyClick(typed, Qt::Key_Return);
            }
            // If Return did not close the dialog, rejecting it lets DoModal come back, and the
            // test fails on the result instead of hanging.
            if (w->isVisible())
                static_cast<QDialog*>(w)->reject();
        });
        EXPECT_EQ(c.run(), QDialog::Accepted);
        EXPECT_EQ(c.taken(), QStringLiteral("Plan"));
    }
}

// Names are compared, and the name entered taken, without the blanks at
// their ends; a name in use held with a blank (from an older project) too.
TEST(CommonDialogsTest, nameEntryRefusesANameInUseButNotAnotherLetterCase)
{
    CNameEntryDialog entry;
    entry.m_strPrompt = QStringLiteral("Enter a new name for the Cone");
    entry.m_aNamesInUse = {QStringLiteral("Pit"), QStringLiteral("Ramp\t")};
    // The first three are refused: "Pit" as it stands, " Pit" once trimmed, and "Ramp" because the
    // held "Ramp\t" is compared without its tab. The last, " pit\t", becomes "pit", which differs
    // from "Pit" in case and is accepted.
    const QStringList typed = {QStringLiteral("Pit"), QStringLiteral(" Pit"), QStringLiteral("Ramp"),
                               QStringLiteral(" pit\t")};
    int attempts = 0;
    ModalAnswerer answer([&attempts, &typed](QWidget* w) {
        // The names in use are refused with a message, the dialog stays.
        auto* edit = w->findChild<QLineEdit*>(QStringLiteral("1020"));
        // value gives an empty string past the end of the list, so an unexpected extra attempt
        // does not index out of range.
        edit->setText(typed.value(attempts));
        ++attempts;
        // The accept is queued, so it runs after this callback has returned. With w as context,
        // the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, w, [w] { QMetaObject::invokeMethod(w, "accept"); });
    });
    EXPECT_EQ(entry.DoModal(), QDialog::Accepted);
    EXPECT_EQ(attempts, 4);
    EXPECT_EQ(answer.messages,
              QStringList(3, QStringLiteral("That name is in use already.\nPlease choose another.")));
    EXPECT_EQ(entry.m_strName, QStringLiteral("pit"));
}

// Every form of a name in use is refused, and a new name is taken without
// what cannot be seen at its ends; a name in use held with a no-break space
// (from an older project) is the name without it.
TEST(CommonDialogsTest, nameEntryTakesEveryFormOfANameAsTheName)
{
    for (const NameForm& form : NameForms("Pit")) {
        SCOPED_TRACE(form.what);
        CNameEntryDialog entry;
        // The bytes C2 A0 are the no-break space in UTF-8, which fromStdString decodes.
        entry.m_aNamesInUse = {QStringLiteral("Pit"), QString::fromStdString("Ramp\xC2\xA0")};
        // The first two entries must be refused. The third keeps whatever the form puts around
        // "Pit" but swaps the name for "Shaft", so it is new and must come back as plain "Shaft".
        const QStringList typed = {QString::fromStdString(form.text), QStringLiteral("Ramp"),
                                   QString::fromStdString(form.text).replace(QStringLiteral("Pit"),
                                                                             QStringLiteral("Shaft"))};
        int attempts = 0;
        ModalAnswerer answer([&attempts, &typed](QWidget* w) {
            w->findChild<QLineEdit*>(QStringLiteral("1020"))->setText(typed.value(attempts++));
            QTimer::singleShot(0, w, [w] { QMetaObject::invokeMethod(w, "accept"); });
        });
        EXPECT_EQ(entry.DoModal(), QDialog::Accepted);
        EXPECT_EQ(attempts, 3);
        EXPECT_EQ(answer.messages, QStringList(2, QStringLiteral("That name is in use already.\nPlease choose another.")));
        EXPECT_EQ(entry.m_strName, QStringLiteral("Shaft"));
    }
}

TEST(CommonDialogsTest, loadOptionsAnswersAppendOverwriteOrCancel)
{
    struct Case {
        const char* button; // null: the close box
        std::int32_t result;
        int code;
    };
    // Append and overwrite both end in Accepted, so only m_nResult tells them apart. The close box
    // must give the same pair as button "2".
    const Case cases[] = {{"1", OACDialog::kAppend, QDialog::Accepted},
                          {"1063", OACDialog::kOverwriteAll, QDialog::Accepted},
                          {"2", OACDialog::kCancel, QDialog::Rejected},
                          {nullptr, OACDialog::kCancel, QDialog::Rejected}};
    for (const Case& c : cases) {
        // A new dialog for each case, so no m_nResult is carried over from the one before.
        OACDialog options;
        options.m_strMessage = QStringLiteral("A Set of Composites is Already Loaded.");
        ModalAnswerer answer([&c](QWidget* w) {
            EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("1064"))->text(),
                      QStringLiteral("A Set of Composites is Already Loaded."));
            if (c.button)
                w->findChild<QPushButton*>(QString::fromLatin1(c.button))->click();
            else
                w->close();
        });
        EXPECT_EQ(options.DoModal(), c.code);
        EXPECT_EQ(options.m_nResult, c.result) << (c.button ? c.button : "close box");
    }
}
