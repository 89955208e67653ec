// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ModalHelper.h"
#include "../view/ViewSceneFixture.h"

#include "model/CEllipsoidDlg.h"

#include "shell/CQuarrixDoc.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

namespace {

// The scene built over a block model of 10 x 8 x 4 blocks of 5 m; the
// settings hold the ellipsoids each test names.
class EllipsoidDialogTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        // The centre of the first block is at (100, 200, 300), and the last indices 9, 7 and 3
        // give 10, 8 and 4 blocks.
        ASSERT_TRUE(theBlockModel().SetUpGrid(5, 5, 5, 100, 200, 300, 0, 0, 0, 9, 7, 3));
    }

    // Only the names are set here, so the ellipsoids keep the shape of a new one. The index picks
    // the one the estimation uses.
    static void setEllipsoids(const std::vector<std::string>& names, std::int32_t current)
    {
        CEstimationSettings& s = theEstimationSettings();
        s.m_ellipsoids.clear();
        for (const std::string& name : names) {
            Ellipsoid e;
            e.name = name;
            s.m_ellipsoids.push_back(e);
        }
        s.m_ellipsoidIndex = current;
    }
    static std::vector<std::string> storedNames()
    {
        std::vector<std::string> names;
        for (const Ellipsoid& e : theEstimationSettings().m_ellipsoids)
            names.push_back(e.name);
        return names;
    }
    // Counts what is drawn in the preview segment: 1 while the dialog shows an ellipsoid and 0
    // once it is flushed or closed.
    std::size_t previewItems() { return SceneItems(scene().findSegment("?Model/Ellipsoid")).size(); }

    // A dialog as the command opens it.
    CEllipsoidDlg* open()
    {
        CEllipsoidDlg* d = doc.OnSearchEllipsoids();
        dialogs.push_back(d);
        return d;
    }

    CQuarrixDoc doc;
    ProcessBlockModelGuard blocks;
    // A QPointer turns null when its dialog is destroyed, so TearDown can delete what is left
    // without deleting a dialog twice.
    std::vector<QPointer<CEllipsoidDlg>> dialogs;

    void TearDown() override
    {
        // The dialogs go before the base class tears down the scene and before doc is destroyed,
        // since it is a member of this class.
        for (auto& d : dialogs)
            delete d.data();
        ViewSceneTest::TearDown();
    }
};

} // namespace

TEST_F(EllipsoidDialogTest, AddUpdateOrdersTheRadiiAndOkStoresTheList)
{
    setEllipsoids({"default"}, 0);
    CEllipsoidDlg* d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Search Ellipsoid Parameters"));
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(previewItems(), 1u); // drawn as it opens
    d->m_names->setEditText("big");
    // The radii are typed out of order on purpose: 50, 200 and 100 have to be stored as major 200,
    // median 100 and minor 50, and the fields are rewritten to match.
    d->m_radiusEdit[0]->setText("50");
    d->m_radiusEdit[1]->setText("200");
    d->m_radiusEdit[2]->setText("100");
    ASSERT_TRUE(d->OnAddUpdate());
    ASSERT_EQ(d->m_ellipsoids.size(), 2u);
    const Ellipsoid& big = d->m_ellipsoids[1];
    EXPECT_EQ(big.name, "big");
    EXPECT_EQ(big.majorAxis, 200);
    EXPECT_EQ(big.medianAxis, 100);
    EXPECT_EQ(big.minorAxis, 50);
    EXPECT_EQ(d->m_radiusEdit[0]->text(), QStringLiteral("200"));
    // Nothing reaches the settings before OK.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"default"}));
    {
        // The answer has to be in place before OnOK, which does not return until its question is
        // answered.
        BoxAnswer yes(QMessageBox::Yes);
        d->OnOK();
        EXPECT_TRUE(yes.seen);
        EXPECT_EQ(yes.text, QStringLiteral("Save changes to ellipsoid big"));
    }
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"default", "big"}));
    // Adding an ellipsoid does not choose it; the estimation stays with the one at place 0.
    EXPECT_EQ(theEstimationSettings().m_ellipsoidIndex, 0);
    EXPECT_EQ(previewItems(), 0u);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(EllipsoidDialogTest, RefusalsAndTheMinusBeingTyped)
{
    setEllipsoids({"default"}, 0);
    CEllipsoidDlg* d = open();
    ModalAnswerer answer;
    // A radius not above 0 is refused at Add/Update and at OK.
    d->m_names->setEditText("flat");
    d->m_radiusEdit[2]->setText("0");
    EXPECT_FALSE(d->OnAddUpdate());
    d->OnOK();
    // Pending events run first, so that a close which was only queued would show up in the next
    // check.
    QApplication::processEvents();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->m_ellipsoids.size(), 1u);
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"default"}));
    // With a valid radius back in the field, the next refusal can only come from the blank name.
    d->m_radiusEdit[2]->setText("10");
    // No name: refused.
    d->m_names->setEditText("  ");
    EXPECT_FALSE(d->OnAddUpdate());
    // One message each for Add/Update with the zero radius, OK with the zero radius, and the blank
    // name.
    EXPECT_EQ(answer.messages.size(), 3);
    // "-" alone neither reads nor redraws; a number does both.
    scene().flushContents("?Model/Ellipsoid", "everything");
    d->m_dipEdit->setText("-");
    d->m_spinEdit->setText("-");
    EXPECT_EQ(previewItems(), 0u);
    EXPECT_EQ(answer.messages.size(), 3);
    d->m_spinEdit->setText("0");
    // The preview is emptied again because the valid spin may have redrawn it; the item found
    // below then belongs to the dip.
    scene().flushContents("?Model/Ellipsoid", "everything");
    d->m_dipEdit->setText("-30");
    EXPECT_EQ(d->m_dip, -30);
    EXPECT_EQ(previewItems(), 1u);
}

TEST_F(EllipsoidDialogTest, ALetterInAFieldIsToldWithTheFieldWhichGetsTheFocusBack)
{
    setEllipsoids({"default"}, 0);
    CEllipsoidDlg* d = open();
    // Focus can only be checked in an active window, and activation arrives as an event.
    d->activateWindow();
    QApplication::processEvents();
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* message;
    } cases[] = {
        {d->m_radiusEdit[0], "8o", "Please enter a number.\n\nMajor Axis: \"8o\""},
        {d->m_radiusEdit[2], "x", "Please enter a number.\n\nMinor Axis: \"x\""},
        {d->m_azimuthEdit, "400", "Please enter a number between 0 and 360.\n\nAzimuth: \"400\""},
    };
    // The buttons carry their command number as object name; this one is Add/Update.
    QPushButton* addUpdate = d->findChild<QPushButton*>(QStringLiteral("1003"));
    ASSERT_NE(addUpdate, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The old text goes back at the end of the turn, so that each case is refused for its own
        // field and not for one left over.
        const QString before = c.edit->text();
        c.edit->setFocus();
        c.edit->selectAll();
        // Every key typed stays: a letter is not told, nor selected, while
        // the user types.
        QTest::keyClicks(c.edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.edit->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(QApplication::focusWidget(), c.edit);
        {
            ModalAnswerer answer;
            QTest::mouseClick(addUpdate, Qt::LeftButton);
            ASSERT_EQ(answer.messages.size(), 1);
            EXPECT_EQ(answer.messages.front(), QString::fromUtf8(c.message));
        }
        // The field has the focus in the dialog, active again once the
        // message has gone, its entry selected: the next key replaces it.
        ASSERT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, 2000));
        ASSERT_EQ(QApplication::focusWidget(), c.edit);
        EXPECT_EQ(c.edit->selectedText(), QString::fromUtf8(c.typed));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5"));
        // If the entry were not selected, the 5 would join the old text instead of replacing it.
        EXPECT_EQ(c.edit->text(), QStringLiteral("5"));
        c.edit->setText(before);
    }
}

TEST_F(EllipsoidDialogTest, TwoDimensionalIntermediateSetsTheMinorAndBlockIndicesAreClamped)
{
    setEllipsoids({"default"}, 0);
    // The type is set before the dialog opens, because the label and the hidden fields are checked
    // straight after opening.
    theProjectSettings().m_nModelType = 1;
    CEllipsoidDlg* d = open();
    EXPECT_EQ(d->m_onBlock->text(), QStringLiteral("Centre On Block (IX,IY)"));
    EXPECT_TRUE(d->m_radiusEdit[2]->isHidden());
    EXPECT_TRUE(d->m_dipEdit->isHidden());
    d->m_radiusEdit[1]->setText("80");
    // In two dimensions the minor radius has no visible field of its own and follows the
    // intermediate one.
    EXPECT_EQ(d->m_radiusEdit[2]->text(), QStringLiteral("80"));
    EXPECT_EQ(d->m_minor, 80);
    theProjectSettings().m_nModelType = 0;

    const struct {
        int axis;
        const char* typed;
        // Block indices count from 1 and are held within the 10 x 8 x 4 grid: 999 becomes 10, 0
        // becomes 1, and 5 becomes 4 on the third axis.
        std::int32_t kept;
    } cases[] = {{0, "999", 10}, {1, "0", 1}, {2, "4", 4}, {2, "5", 4}};
    d->m_onBlock->click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        d->m_blockEdit[c.axis]->setText(c.typed);
        d->OnBlockIndexDone(c.axis);
        EXPECT_EQ(d->m_block[c.axis], c.kept);
        EXPECT_EQ(d->m_blockEdit[c.axis]->text().toInt(), c.kept);
    }
    // The centre of block (10, 1, 4) less the local origin (0).
    EXPECT_DOUBLE_EQ(d->m_centre[0], 9 * 5 + 100);
    EXPECT_DOUBLE_EQ(d->m_centre[1], 200);
    EXPECT_DOUBLE_EQ(d->m_centre[2], 3 * 5 + 300);
}

TEST_F(EllipsoidDialogTest, RemoveKeepsTheCurrentEllipsoidAndCancelKeepsEverything)
{
    // The current one removed is none, told, not the next one.
    const char* const toldNone =
        "Ellipsoids chosen in these settings were removed and are now none: Estimation Settings.";
    // The choice is kept by ellipsoid, not by place: with a removed from a, b and c, the index 2
    // has to become 1 to go on meaning c. Cancel leaves the stored list and the index alone.
    const struct {
        const char* what;
        std::vector<std::string> names;
        std::int32_t current;
        const char* removed;
        bool ok;
        std::vector<std::string> stored;
        std::string currentName;
        const char* told;
    } cases[] = {
        {"before the current", {"a", "b", "c"}, 2, "a", true, {"b", "c"}, "c", ""},
        {"the current", {"a", "b", "c"}, 1, "b", true, {"a", "c"}, "none", toldNone},
        {"after the current", {"a", "b", "c"}, 0, "c", true, {"a", "b"}, "a", ""},
        {"then Cancel", {"a", "b", "c"}, 2, "a", false, {"a", "b", "c"}, "c", ""},
        {"the last one", {"only"}, 0, "only", true, {"only"}, "only", "The last ellipsoid cannot be removed."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setEllipsoids(c.names, c.current);
        // The document is shared by the cases, so the flag left by the one before has to be
        // cleared.
        doc.SetModifiedFlag(false);
        CEllipsoidDlg* d = open();
        ModalAnswerer answer;
        d->m_names->setEditText(QString::fromUtf8(c.removed));
        d->OnRemove();
        QApplication::processEvents();
        // OK with no name asks nothing.
        d->m_names->setEditText("");
        if (c.ok)
            d->OnOK();
        else
            d->OnCancel();
        QApplication::processEvents();
        // The messages are joined, so an empty string also proves that none was shown.
        EXPECT_EQ(answer.messages.join("|").toStdString(), c.told);
        EXPECT_EQ(storedNames(), c.stored);
        const Ellipsoid* current = theEstimationSettings().ChosenEllipsoid();
        EXPECT_EQ(current ? current->name : "none", c.currentName);
        // OK marks the document modified even in the last case, where the removal was refused and
        // the list is unchanged.
        EXPECT_EQ(doc.IsModified(), c.ok);
        EXPECT_EQ(previewItems(), 0u);
    }
}

TEST_F(EllipsoidDialogTest, ClosingRedrawsTheViewWithoutThePreviewUnderTheSameCamera)
{
    // The view draws itself again whenever the scene tells it to: the last
    // picture it draws after the window closes must lack the preview.
    enum class Close { Ok, Cancel, Escape, CloseBox };
    for (const Close how : {Close::Ok, Close::Cancel, Close::Escape, Close::CloseBox}) {
        SCOPED_TRACE(static_cast<int>(how));
        setEllipsoids({"default"}, 0);
        const scene::Camera camera = scene().cameraOf("?Picture");
        // The pointer is checked after closing, when the dialog may be hidden or already
        // destroyed; both count as closed.
        QPointer<CEllipsoidDlg> d = open();
        d->show();
        std::vector<std::size_t> drawn;
        // Each scene update records how many preview items it found, so the last entry describes
        // the last picture drawn.
        const int listener = scene().addUpdateListener([this, &drawn] { drawn.push_back(previewItems()); });
        d->m_radiusEdit[0]->setText("80");
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back(), 1u);
        {
            // OK with the name of the stored ellipsoid asks to save it.
            BoxAnswer no(QMessageBox::No);
            switch (how) {
            case Close::Ok: d->OnOK(); break;
            case Close::Cancel: d->OnCancel(); break;
            case Close::Escape: QTest::keyClick(d, Qt::Key_Escape); break;
            case Close::CloseBox: d->close(); break;
            }
        }
        // Events run while the listener is still attached, so that a late redraw is recorded too.
        QApplication::processEvents();
        // The listener holds a reference to drawn, which ends with this turn of the loop, so it
        // must not stay registered.
        scene().removeUpdateListener(listener);
        EXPECT_FALSE(d && d->isVisible());
        EXPECT_EQ(previewItems(), 0u);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.back(), 0u);
        EXPECT_EQ(scene().cameraOf("?Picture"), camera);
    }
}

// A user picks an ellipsoid in the name box and presses Remove: the box then
// names another, and the fields show that one's shape, so that Apply and OK
// store only what the user typed, and OK asks about the ellipsoid shown.
TEST_F(EllipsoidDialogTest, AfterRemoveTheFieldsShowTheEllipsoidTheNameBoxNames)
{
    // After a removal the box names the ellipsoid that moved into the freed place, or the new last
    // one if the end was removed: mid after big, small after mid, and mid after small.
    const struct {
        const char* what;
        const char* picked;
        bool apply; // Apply before OK
        const char* shown;
        const char* radius;
        const char* asked;
        std::vector<double> stored; // the radii after OK
    } cases[] = {
        {"big, then OK", "big", false, "mid", "15", "Save changes to ellipsoid mid", {10, 15, 5}},
        {"big, then Apply and OK", "big", true, "mid", "15", "Save changes to ellipsoid mid", {10, 15, 5}},
        {"the last, small", "small", false, "mid", "15", "Save changes to ellipsoid mid", {10, 100, 15}},
        {"mid", "mid", false, "small", "5", "Save changes to ellipsoid small", {10, 100, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The estimation searches in default, which stays.
        setEllipsoids({"default", "big", "mid", "small"}, 0);
        std::vector<Ellipsoid>& stored = theEstimationSettings().m_ellipsoids;
        // Each ellipsoid gets its own radius, the same on all three axes, so any field tells which
        // one is shown.
        const double radii[] = {10, 100, 15, 5};
        for (std::size_t k = 0; k < stored.size(); ++k)
            stored[k].majorAxis = stored[k].medianAxis = stored[k].minorAxis = radii[k];
        CEllipsoidDlg* d = open();
        d->show();
        // Picked in the list with the keys, as a user does.
        QComboBox* names = d->m_names;
        const int target = names->findText(QString::fromUtf8(c.picked));
        ASSERT_GE(target, 0);
        // Four presses at most, so a box that ignores the keys fails the check below instead of
        // looping forever.
        for (int keys = 0; keys < 4 && names->currentIndex() != target; ++keys)
            QTest::keyClick(names, names->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(names->currentIndex(), target);
        EXPECT_EQ(d->m_radiusEdit[0]->text(), QString::number(radii[target]));
        // This is the Remove button, again found by its command number.
        QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("1004")), Qt::LeftButton);
        EXPECT_EQ(names->currentText(), QString::fromUtf8(c.shown));
        for (QLineEdit* edit : d->m_radiusEdit)
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.radius));
        if (c.apply)
            QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("50")), Qt::LeftButton);
        {
            BoxAnswer yes(QMessageBox::Yes);
            d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            EXPECT_EQ(yes.text, QString::fromUtf8(c.asked));
        }
        std::vector<double> after;
        for (const Ellipsoid& e : theEstimationSettings().m_ellipsoids)
            after.push_back(e.majorAxis);
        // Had the fields kept big's radius of 100, the confirmed save would have written 100 into
        // mid in place of its 15.
        EXPECT_EQ(after, c.stored);
    }
}
