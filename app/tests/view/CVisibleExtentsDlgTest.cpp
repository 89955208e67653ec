// SPDX-License-Identifier: GPL-3.0-or-later
// "Visible Model Extents": the boxes kept in step, clamped to the model and
// to each other, and the command that applies them.
#include "view/CVisibleExtentsDlg.h"

#include "../ModalHelper.h"
#include "../model/BlockFixture.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

using Dlg = CVisibleExtentsDlg;

// Ten blocks of 10 m on each axis, block 1 centred on 5: the model runs
// from 5 to 95, indices 1 to 10.
class CVisibleExtentsDlgTest : public ::testing::Test {
protected:
    // Sets only the dialog's fields; the boxes show them once OnInitDialog has run, so a test can
    // change fields in between. With these numbers block i is centred on 5 + (i - 1) * 10, so
    // index 3 reads 25 and index 8 reads 75.
    void SetUp() override
    {
        for (std::size_t a = 0; a < 3; ++a) {
            dialog.m_dBlockSize[a] = 10.0;
            dialog.m_dOrigin[a] = 5.0;
            dialog.m_dModelStart[a] = 5.0;
            dialog.m_dModelEnd[a] = 95.0;
            dialog.m_nModelStart[a] = 1;
            dialog.m_nModelEnd[a] = 10;
            dialog.m_nVisibleStart[a] = 1;
            dialog.m_nVisibleEnd[a] = 10;
        }
    }
    QString text(int id) const { return dialog.edit(id)->text(); }
    // Types into a visible box and leaves it.
    bool typeAndLeave(int id, const QString& typed)
    {
        // setText does not move the focus, so the handler for leaving the box is called by hand.
        // Its result is true when the entry was accepted, which includes entries it had to clamp.
        dialog.edit(id)->setText(typed);
        return dialog.OnKillFocus(id);
    }

    Dlg dialog;
};

} // namespace

TEST_F(CVisibleExtentsDlgTest, OpeningClampsTheVisibleIndicesAndShowsTheirBlockCentres)
{
    // Must come before OnInitDialog, which does the clamping. X tries an end past the model, Y an
    // end below its start, and Z a valid range that has to come through unchanged: index 4 gives 5
    // + 3 * 10 = 35.
    dialog.m_nVisibleEnd = {12, 5, 4};
    dialog.m_nVisibleStart = {3, 8, 1};
    dialog.OnInitDialog();
    // X: the end beyond the model comes back to it.
    EXPECT_EQ(text(Dlg::IDC_VISIBLE_END_INDEX), "10");
    EXPECT_EQ(text(Dlg::IDC_VISIBLE_END), "95");
    EXPECT_EQ(text(Dlg::IDC_VISIBLE_START), "25");
    // Y: an end below the start is raised to it (the ends go first).
    EXPECT_EQ(text(Dlg::IDC_VISIBLE_END_INDEX + 1), "8");
    EXPECT_EQ(text(Dlg::IDC_VISIBLE_START_INDEX + 1), "8");
    EXPECT_EQ(text(Dlg::IDC_VISIBLE_START + 1), "75");
    EXPECT_EQ(text(Dlg::IDC_VISIBLE_END + 1), "75");
    EXPECT_EQ(text(Dlg::IDC_VISIBLE_END + 2), "35");
    EXPECT_EQ(text(Dlg::IDC_MODEL_START), "5");
    EXPECT_EQ(text(Dlg::IDC_MODEL_END_INDEX + 2), "10");
    EXPECT_TRUE(dialog.edit(Dlg::IDC_MODEL_END)->isReadOnly());
    EXPECT_FALSE(dialog.edit(Dlg::IDC_VISIBLE_END)->isReadOnly());
    EXPECT_EQ(dialog.windowTitle(), "Visible Model Extents");
}

// Runs a table of entries on the X axis, checking both the box typed into and its partner, the
// index for a coordinate or the coordinate for an index. An index is found by counting whole block
// sizes from the first centre: 14 gives (14 - 5) / 10 = 0.9, hence index 1, and 47.5 gives 4.25,
// hence index 5. A coordinate inside the model is kept as typed and not moved to a block centre,
// while an index sets its partner to the exact centre.
TEST_F(CVisibleExtentsDlgTest, LeavingAVisibleBoxClampsItAndSetsItsPartner)
{
    const struct {
        const char* what;
        int id;           // the box typed into (X axis)
        // The id is written as a plain number and parsed at run time, so it has to be kept equal
        // to the dialog's own constant by hand.
        const char* before; // another box set first ("id=value"), or empty
        const char* typed;
        const char* kept;   // what the box shows afterwards
        int partner;
        const char* partnerText;
    } cases[] = {
        {"end beyond the model", Dlg::IDC_VISIBLE_END, "", "200", "95", Dlg::IDC_VISIBLE_END_INDEX, "10"},
        {"o + 0.9 s lies in block 1", Dlg::IDC_VISIBLE_END, "", "14", "14", Dlg::IDC_VISIBLE_END_INDEX, "1"},
        {"end within a block", Dlg::IDC_VISIBLE_END, "", "47.5", "47.5", Dlg::IDC_VISIBLE_END_INDEX, "5"},
        {"start before the model", Dlg::IDC_VISIBLE_START, "", "-100", "5", Dlg::IDC_VISIBLE_START_INDEX, "1"},
        {"start coordinate above the end", Dlg::IDC_VISIBLE_START, "1082=45", "60", "45",
         Dlg::IDC_VISIBLE_START_INDEX, "5"},
        {"end coordinate below the start", Dlg::IDC_VISIBLE_END, "1076=45", "30", "45", Dlg::IDC_VISIBLE_END_INDEX,
         "5"},
        {"end index beyond the model", Dlg::IDC_VISIBLE_END_INDEX, "", "15", "10", Dlg::IDC_VISIBLE_END, "95"},
        {"start index above the end", Dlg::IDC_VISIBLE_START_INDEX, "1085=5", "8", "5", Dlg::IDC_VISIBLE_START,
         "45"},
        {"end index below the start", Dlg::IDC_VISIBLE_END_INDEX, "1079=4", "2", "4", Dlg::IDC_VISIBLE_END, "35"},
        {"start index within the model", Dlg::IDC_VISIBLE_START_INDEX, "", "3", "3", Dlg::IDC_VISIBLE_START, "25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one dialog, so the fields and then the boxes are put back first;
        // otherwise a limit narrowed by one case could clamp the next.
        SetUp();
        dialog.OnInitDialog();
        const QString before = QString::fromLatin1(c.before);
        if (!before.isEmpty()) {
            const QStringList parts = before.split('=');
            ASSERT_TRUE(typeAndLeave(parts[0].toInt(), parts[1]));
        }
        ASSERT_TRUE(typeAndLeave(c.id, QString::fromLatin1(c.typed)));
        EXPECT_EQ(text(c.id), c.kept);
        EXPECT_EQ(text(c.partner), c.partnerText);
        // The other axes stay.
        EXPECT_EQ(text(Dlg::IDC_VISIBLE_START_INDEX + 1), "1");
        EXPECT_EQ(text(Dlg::IDC_VISIBLE_END_INDEX + 1), "10");
        EXPECT_EQ(text(Dlg::IDC_VISIBLE_END + 2), "95");
    }
}

TEST_F(CVisibleExtentsDlgTest, ATwoDimensionalModelHidesTheZBoxesAndHeads)
{
    for (bool twoD : {false, true}) {
        SCOPED_TRACE(twoD);
        dialog.m_b2D = twoD;
        dialog.OnInitDialog();
        int hidden = 0;
        for (int id = Dlg::IDC_FIRST; id <= Dlg::IDC_LAST; ++id) {
            // Ids run in groups of three, X, Y, Z, so remainder 2 picks the Z box. Eight groups
            // give the 8 hidden boxes expected below.
            const bool z = (id - Dlg::IDC_FIRST) % 3 == 2;
            // isHidden reports an explicit hide, so it works here although the dialog is never
            // shown; isVisible would be false for every box.
            EXPECT_EQ(dialog.edit(id)->isHidden(), twoD && z) << id;
            hidden += dialog.edit(id)->isHidden() ? 1 : 0;
        }
        EXPECT_EQ(hidden, twoD ? 8 : 0);
        // The two Z heads have no id constant and are looked up by Qt object name.
        for (const char* head : {"1398", "1411"}) {
            auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(head));
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), "Z");
            EXPECT_EQ(label->isHidden(), twoD);
        }
    }
}

// Input that cannot be read as a number, or lies outside the fixed limits of its box, is refused
// with a message, unlike a readable value outside the model, which is clamped quietly.
TEST_F(CVisibleExtentsDlgTest, BadInputGivesTheMessageAndKeepsTheFocus)
{
    dialog.OnInitDialog();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {Dlg::IDC_VISIBLE_END, "abc", "Please enter a number."},
        {Dlg::IDC_VISIBLE_START + 1, "2e9", "Please enter a number between -1000000000 and 1000000000."},
        {Dlg::IDC_VISIBLE_START_INDEX, "0", "Please enter an integer between 1 and 1000000000."},
        {Dlg::IDC_VISIBLE_END_INDEX + 2, "4.5", "Please enter an integer."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Refills the boxes, since the previous case left its bad text behind. That text would
        // otherwise be checked again when the focus moves on the next line, or when OK is pressed.
        dialog.OnInitDialog();
        // The focus starts in a box that no case uses, so finding it in the tested box afterwards
        // proves that the handler moved it there.
        dialog.edit(Dlg::IDC_VISIBLE_END + 1)->setFocus();
        QLineEdit* box = dialog.edit(c.id);
        box->setText(QString::fromLatin1(c.typed));
        // Has to exist before the event is sent, because the message appears while sendEvent is
        // still running. A new one per case keeps the message count at one.
        ModalAnswerer answer;
        // Leaving the box as a click elsewhere in the dialog would.
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(box, &out);
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_EQ(answer.messages[0], c.message);
        EXPECT_EQ(dialog.focusWidget(), box);
        EXPECT_EQ(box->text(), c.typed); // nothing written back
        // OK is refused the same way.
        dialog.accept();
        EXPECT_EQ(dialog.result(), 0);
        // This is the check that shows the refusal: 0 is also QDialog::Rejected, so the result
        // alone could not tell a refused OK from a closed dialog.
        EXPECT_TRUE(dialog.isVisible());
    }
    dialog.hide();
}

TEST_F(CVisibleExtentsDlgTest, LeavingForCancelOrAnotherWindowChecksNothing)
{
    dialog.OnInitDialog();
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QLineEdit* box = dialog.edit(Dlg::IDC_VISIBLE_END);
    box->setFocus();
    box->setText(QStringLiteral("abc"));
    ModalAnswerer answer;
    // This reason means that the whole window lost activation, not that the user went to another
    // box, so the bad text must pass without a message.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(box, &away);
    EXPECT_TRUE(answer.messages.isEmpty());
    // A click on Cancel closes the dialog whatever the box holds.
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(answer.messages.isEmpty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(box->text(), "abc");
}

namespace {

class VisibleExtentsCommandTest : public ::testing::Test {
protected:
    // The model is shared by the whole process, so it is built afresh for each test. Its indices
    // are 0-based: Y runs from 10 to 10 + 9 * 20 = 190, and Z from 2.5 to 2.5 + 3 * 5 = 17.5.
    void SetUp() override
    {
        resetCollections();
        ASSERT_TRUE(theBlockModel().SetUpGrid(10, 20, 5, 5, 10, 2.5, 0, 0, 0, 9, 9, 3));
    }
    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
    CQuarrixDoc doc;
};

} // namespace

TEST_F(VisibleExtentsCommandTest, OkStoresTheVisibleIndicesAndMarksTheDocument)
{
    // Set up before the command is triggered, because the dialog is modal and this callback is
    // what fills it in and closes it.
    ModalAnswerer answer([](QWidget* w) {
        auto* dialog = qobject_cast<Dlg*>(w);
        if (!dialog)
            return;
        // What the command filled in, 1-based.
        EXPECT_EQ(dialog->edit(Dlg::IDC_MODEL_END_INDEX + 2)->text(), "4");
        EXPECT_EQ(dialog->edit(Dlg::IDC_MODEL_END + 1)->text(), "190");
        EXPECT_EQ(dialog->edit(Dlg::IDC_VISIBLE_END + 2)->text(), "17.5");
        dialog->edit(Dlg::IDC_VISIBLE_START_INDEX)->setText("3");
        dialog->OnKillFocus(Dlg::IDC_VISIBLE_START_INDEX);
        dialog->edit(Dlg::IDC_VISIBLE_END + 1)->setText("101");
        dialog->OnKillFocus(Dlg::IDC_VISIBLE_END + 1);
        dialog->accept();
    });
    // Through the menu command, enabled by the block model.
    CMainFrame frame(&doc);
    // Refreshes the enabled state first; trigger() does nothing on a disabled action, and the
    // dialog would then never open.
    frame.UpdateCommandUI();
    QAction* command = frame.action(CommandIds::ID_VISIBLE_EXTENTS);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    const BlockModel& m = theBlockModel();
    // The dialog's 1-based indices are stored 0-based: 3 becomes 2, and the untouched end of 10
    // becomes 9. For Y, (101 - 10) / 20 = 4.55 drops to 4.
    EXPECT_EQ(m.visibleMinIndexX, 2);
    EXPECT_EQ(m.visibleMaxIndexX, 9);
    EXPECT_EQ(m.visibleMinIndexY, 0);
    EXPECT_EQ(m.visibleMaxIndexY, 4); // 101 lies in the fifth row
    EXPECT_EQ(m.visibleMaxIndexZ, 3);
    EXPECT_TRUE(doc.IsModified());
}

// The edit is accepted by its box before the dialog is rejected, so this shows that leaving a box
// does not write to the model; the start index stays 0 instead of becoming 2.
TEST_F(VisibleExtentsCommandTest, CancelChangesNothing)
{
    ModalAnswerer answer([](QWidget* w) {
        if (auto* dialog = qobject_cast<Dlg*>(w)) {
            dialog->edit(Dlg::IDC_VISIBLE_START_INDEX)->setText("3");
            dialog->OnKillFocus(Dlg::IDC_VISIBLE_START_INDEX);
            dialog->reject();
        }
    });
    doc.OnModelVisibleExtents();
    EXPECT_EQ(theBlockModel().visibleMinIndexX, 0);
    EXPECT_FALSE(doc.IsModified());
}
