// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's cone commands given up at their picks: the figures' visibility
// and selectability come back as they were, whatever the way out.
#include "controls/CSpinButtonCtrl.h"
#include "view/CFigureConeCreateDialog.h"
#include "view/DigitizeFixture.h"

#include "objects/ConePrompts.h"
#include "objects/ConeSet.h"
#include "shell/CommandIds.h"
#include "model/BlockModel.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace CommandIds;
using namespace InteractionModes;
using scene::GeometryClass;

namespace {

// Routes the cone questions and messages to the test for as long as it lives: the constructor
// installs this object and the destructor installs null. Copying is deleted because a copy going
// out of scope would install null while the first object was still in use.
class AnsweredConePrompts : public ConePrompts {
public:
    AnsweredConePrompts() { Install(this); }
    ~AnsweredConePrompts() override { Install(nullptr); }
    AnsweredConePrompts(const AnsweredConePrompts&) = delete;
    AnsweredConePrompts& operator=(const AnsweredConePrompts&) = delete;
    bool AskYesNo(const std::string& text) override
    {
        questions.push_back(text);
        // The hook runs after the question is recorded and before the answer goes back, so a test
        // can look at the panes while the command still waits for its reply.
        if (onQuestion)
            onQuestion();
        return answer;
    }
    void Message(const std::string& text) override { messages.push_back(text); }
    // No by default: a test that goes past the pick to the dialog has to set it to true first.
    bool answer = false;
    std::vector<std::string> questions, messages;
    std::function<void()> onQuestion;
};

class ConeCommandsTest : public DigitizeTest {
protected:
    void SetUp() override
    {
        DigitizeTest::SetUp();
        // m_cones copied the set when the fixture was constructed, which comes before SetUp(), so
        // emptying it here loses nothing.
        theConeSet() = ConeSet();
        // A plan figure at pixels (400..420, 280..300), shown and selectable.
        addFigure(0, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
        ViewSettings& v = view();
        v.figuresVisible = 1;
        v.figuresSelectable = 1;
        v.conesSelectable = 0;
        v.UpdateFigureSegments();
        v.ApplySelectability();
    }
    void TearDown() override
    {
        // topLevelWidgets() returns a list of its own, so deleting a dialog does not disturb the
        // one being walked. Hidden dialogs go too: those closed by Cancel need not have been
        // destroyed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CFigureConeCreateDialog*>(w))
                delete d;
        theConeSet() = m_cones;
        DigitizeTest::TearDown();
    }

    // One cone of one level (key 1 picks it).
    static void addCone()
    {
        FigureCone cone;
        cone.name = "C1";
        Figure level(0);
        // Naming the type of the first pair is enough: the list's element type is deduced from it
        // and the braced pairs follow. The corners make a 40 by 40 square at height 0.
        for (const auto& [x, y] : {std::pair{100.0, 100.0}, {140.0, 100.0}, {140.0, 140.0}, {100.0, 140.0}})
            level.outline.emplace_back(x, y, 0.0);
        // The count is held apart from the outline and has to match the corners pushed above.
        level.pointCount = 4;
        cone.levels.push_back(level);
        theConeSet().cones.push_back(cone);
    }

    void trigger(int id)
    {
        QAction* a = frame->action(id);
        ASSERT_NE(a, nullptr);
        // A disabled QAction ignores trigger(), so it is enabled by hand and the command runs
        // whatever the frame's own rule says. A failed ASSERT above leaves this helper alone, not
        // the test that called it, hence the tests' own check of the mode afterwards.
        a->setEnabled(true);
        a->trigger();
    }

    // Reads the scene, not the setting, so it shows what was really applied to the figure. A
    // figure without a draw entry counts as not shown.
    bool figureShown() const
    {
        const scene::DrawEntry* e = const_cast<ConeCommandsTest*>(this)->entry(view().figureKeys.at(0));
        return e && e->attributes.visible(GeometryClass::Lines);
    }
    // Selectability is read from the segment that holds the figures, where figureShown() reads the
    // first figure's own entry.
    bool figuresSelectable() const
    {
        const scene::DrawEntry* e = const_cast<ConeCommandsTest*>(this)->entry(view().figuresSegmentKey);
        return e && e->attributes.selectable(GeometryClass::Lines);
    }

    void escape() { window->PickClick(-1, -1, CQuarrixView::KeyEscape); }
    void clickOnNothing()
    {
        // Far from the figure at 400..420, 280..300, so the click can hit none of its sides.
        window->PickClick(790, 10, CQuarrixView::KeyNone);
        EXPECT_EQ(mode(), kPick); // a miss keeps waiting
    }
    // The cone picked as a click on it resumes the command.
    void pickTheCone()
    {
        // The key is set by hand and the command resumed directly, so the test does not depend on
        // where the cone is drawn.
        window->pickedKey = 1;
        EXPECT_TRUE(window->ResumePickedCommand());
    }

    // Taken while the fixture is constructed; TearDown() puts it back so that the shared set
    // leaves the test as it came.
    ConeSet m_cones = theConeSet();
    // Each test gets a fresh fixture, so the recorded questions and messages start empty.
    AnsweredConePrompts conePrompts;
};

TEST_F(ConeCommandsTest, EveryWayOutOfModifyConeShowsAndSelectsTheFiguresAsBefore)
{
    addCone();
    // The answer is what the prompt returns once the cone is picked: No leaves the command there,
    // Yes opens the dialog, which then has to be left by its Cancel button.
    struct Way {
        const char* what;
        bool answer;
        std::function<void()> out;
    } ways[] = {
        {"Escape", false, [this] { escape(); }},
        {"a click on nothing, then Escape", false,
         [this] {
             clickOnNothing();
             escape();
         }},
        {"the cone refused", false, [this] { pickTheCone(); }},
        {"the dialog's Cancel", true,
         [this] {
             pickTheCone();
             CFigureConeCreateDialog* dialog = nullptr;
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (auto* d = qobject_cast<CFigureConeCreateDialog*>(w); d && d->isVisible())
                     dialog = d;
             // An ASSERT inside the lambda returns from the lambda alone; the checks after
             // way.out() still run and report what state was left.
             ASSERT_NE(dialog, nullptr);
             auto* buttons = dialog->findChild<QDialogButtonBox*>();
             ASSERT_NE(buttons, nullptr);
             buttons->button(QDialogButtonBox::Cancel)->click();
             EXPECT_FALSE(dialog->isVisible());
         }},
    };
    // The ways run one after another in the same fixture, so each also proves that the one before
    // left the command ready to start again.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        conePrompts.answer = way.answer;
        trigger(ID_MODIFY_CONE);
        ASSERT_EQ(mode(), kPick);
        // Hidden and unselectable while the cone is picked...
        EXPECT_EQ(view().figuresVisible, 0);
        // The setting and the scene are both checked, since a changed setting that never reached
        // the figure's entry would still leave it on screen.
        EXPECT_FALSE(figureShown());
        EXPECT_FALSE(figuresSelectable());
        way.out();
        // ...and as before once the command is left.
        EXPECT_EQ(mode(), kIdle);
        EXPECT_EQ(view().figuresVisible, 1);
        EXPECT_TRUE(figureShown());
        EXPECT_TRUE(figuresSelectable());
    }
    // Neither refusing nor cancelling may add a cone or drop the one there was.
    EXPECT_EQ(theConeSet().cones.size(), 1u);
}

TEST_F(ConeCommandsTest, GenerateConeGivenUpLeavesTheSelectabilityAsItWas)
{
    // Only the figures are offered for the base...
    view().figuresSelectable = 0;
    // SetUp() made the figures selectable. Starting from the opposite state shows that the command
    // itself switches them on for the pick and that Escape switches them off again.
    view().ApplySelectability();
    trigger(ID_GENERATE_CONE);
    ASSERT_EQ(mode(), kPick);
    EXPECT_TRUE(figuresSelectable());
    clickOnNothing();
    escape();
    // ...and Escape puts the settings' selectability back.
    EXPECT_EQ(mode(), kIdle);
    EXPECT_FALSE(figuresSelectable());
    // Unlike Modify Cone, this command needs the figures on screen, as one of them is to be the
    // base.
    EXPECT_TRUE(figureShown());
    EXPECT_TRUE(conePrompts.questions.empty());
}

} // namespace

namespace {

TEST_F(ConeCommandsTest, GenerateConeAsksInTheStatusBarUntilThePickEnds)
{
    const QString prompt = QStringLiteral("Select A Figure to use for the Cone base");
    QLabel* status = frame->messagePane();
    // What the panes show while the command asks its question.
    QString statusAtQuestion, infoAtQuestion;
    // The hook refers to locals of this test, so no question may be asked after the body returns.
    // It updates the panes itself before copying them.
    conePrompts.onQuestion = [&] {
        frame->OnIdleUpdatePanes();
        statusAtQuestion = status->text();
        infoAtQuestion = frame->infoEdit()->toPlainText();
    };
    struct Way {
        const char* what;
        std::function<void()> out;
        bool asked;
    } ways[] = {
        {"Escape", [this] { escape(); }, false},
        {"a click on nothing, then Escape",
         [this] {
             clickOnNothing();
             escape();
         },
         false},
        {"the base picked and refused",
         [this] {
             // The base is handed over by name, where the cone of the other test is handed over by
             // key.
             window->pickedName = "fig0";
             EXPECT_TRUE(window->ResumePickedCommand());
         },
         true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        conePrompts.questions.clear();
        statusAtQuestion.clear();
        infoAtQuestion.clear();
        trigger(ID_GENERATE_CONE);
        ASSERT_EQ(mode(), kPick);
        // Asked at once, and still while the pick waits.
        EXPECT_EQ(status->text(), prompt);
        // An idle update must not put "Ready" over the prompt while the pick is still open.
        frame->OnIdleUpdatePanes();
        EXPECT_EQ(status->text(), prompt);
        way.out();
        EXPECT_EQ(mode(), kIdle);
        EXPECT_EQ(conePrompts.questions.size(), way.asked ? 1u : 0u);
        if (way.asked) {
            // The cleared strings would pass these two checks as well; the count of one question
            // above is what shows that the hook ran and filled them.
            EXPECT_NE(statusAtQuestion, prompt);
            EXPECT_NE(infoAtQuestion, prompt);
        }
        // Gone once the pick is over, from both panes.
        frame->OnIdleUpdatePanes();
        EXPECT_EQ(status->text(), QStringLiteral("Ready"));
        EXPECT_NE(frame->infoEdit()->toPlainText(), prompt);
    }
}

} // namespace

namespace {

// "Figure Cone Generation" as the command opens it on a picked base.
CFigureConeCreateDialog* shownConeDialog()
{
    // Closed dialogs may still be among the top-level widgets, so visibility decides; null means
    // that none is open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CFigureConeCreateDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

TEST_F(ConeCommandsTest, TheFinishBenchSpinStepsThroughTheModelsBenches)
{
    // Benches 1 to 6; the base lies on bench 1.
    theBlockModel().minIndexZ = 0;
    // The model's indices count from 0 and the spin from 1, so 0..5 becomes the range 1..6 checked
    // below.
    theBlockModel().maxIndexZ = 5;
    conePrompts.answer = true;
    trigger(ID_GENERATE_CONE);
    window->pickedName = "fig0";
    ASSERT_TRUE(window->ResumePickedCommand());
    CFigureConeCreateDialog* dialog = shownConeDialog();
    ASSERT_NE(dialog, nullptr);
    auto* spin = dialog->findChild<CSpinButtonCtrl*>(QStringLiteral("1529"));
    auto* finish = dialog->findChild<QLineEdit*>(QStringLiteral("1528"));
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(spin->isVisible());
    EXPECT_EQ(spin->GetBuddy(), finish);
    EXPECT_EQ(std::pair(spin->Lower(), spin->Upper()), std::pair(1, 6));

    // The arrows step the typed number and stop at the model's ends; the
    // Up and Down keys in the edit do the same.
    struct Step {
        const char* typed;
        // A pointer to the member that returns the arrow, so one loop can click either button.
        QToolButton* (CSpinButtonCtrl::*arrow)() const;
        int clicks;
        const char* shown;
    } steps[] = {
        {"2", &CSpinButtonCtrl::upButton, 1, "3"},
        {"5", &CSpinButtonCtrl::upButton, 3, "6"},
        {"2", &CSpinButtonCtrl::downButton, 4, "1"},
        {"40", &CSpinButtonCtrl::downButton, 1, "6"},
    };
    // From "5" three clicks up give 6, 6, 6. From "40" one click down gives 6: the step to 39 is
    // held to the upper end, whereas holding 40 to 6 first and then stepping would give 5.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed);
        finish->setText(QString::fromLatin1(s.typed));
        for (int i = 0; i < s.clicks; ++i)
            (spin->*s.arrow)()->click();
        EXPECT_EQ(finish->text(), QString::fromLatin1(s.shown));
    }
    finish->setText(QStringLiteral("3"));
    QTest::keyClick(finish, Qt::Key_Up);
    QTest::keyClick(finish, Qt::Key_Up);
    // 3 goes to 4, to 5 and back to 4, which is also where the next click of the arrow starts.
    QTest::keyClick(finish, Qt::Key_Down);
    EXPECT_EQ(finish->text(), QStringLiteral("4"));

    // Generate builds the cone to the bench the spin shows.
    dialog->m_startAzimuth->setText(QStringLiteral("0"));
    dialog->m_endAzimuth->setText(QStringLiteral("360"));
    dialog->m_coneAngle->setText(QStringLiteral("45"));
    dialog->findChild<QPushButton*>(QStringLiteral("1003"))->click();
    spin->downButton()->click();
    dialog->findChild<QPushButton*>(QStringLiteral("1533"))->click();
    EXPECT_TRUE(conePrompts.messages.empty());
    // The click down took the edit from 4 to 3. Bench 3 counted from 1 is index 2, and benches 1,
    // 2 and 3 make three levels.
    EXPECT_EQ(dialog->working.finishBench, 2);
    EXPECT_EQ(dialog->working.levels.size(), 3u);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(mode(), kIdle);
}

} // namespace
