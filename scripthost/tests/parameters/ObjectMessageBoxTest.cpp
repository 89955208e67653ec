// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterTestSupport.h"

#include "scripthost/ScriptRunState.h"
#include "scripthost/controls/CHtmlMessageBox.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <vector>

using namespace AngelScript;
using scriptel::CHtmlMessageBoxTemplate;

namespace {

// One call of messageBox from a script: the names of the button set and the icon passed in, what
// the box must show, what the user does and what the script must get back.
struct BoxCase {
    const char* buttons;
    const char* icon;
    // The codes of the buttons the box shows, in order.
    std::vector<int32_t> shown;
    // Escape: 0 not pressed, 1 pressed and ignored (the set has no way
    // out), 2 pressed and answering. Then a click on this button, if any.
    int escape;
    // The box's own code of the button, which differs from the code the script receives: button 6
    // answers 214.
    int32_t click;
    int expected;
    bool iconShown;
};

class MessageBoxTest : public ObjectFixture, public ::testing::WithParamInterface<BoxCase> {};

// messageBox doesn't return to the script until the box is answered, so the user's part is
// registered before the script runs. The handler copies what it sees into locals of the test, and
// these are compared once the run has ended and the box is closed.
TEST_P(MessageBoxTest, answersTheCodeOfThePressedButton)
{
    const BoxCase& c = GetParam();
    std::vector<int32_t> shown;
    bool iconShown = false;
    bool onTop = false;
    bool inputHeld = false;
    std::string title;
    std::string message;
    onNextModal([&](QWidget* modal) {
        auto* box = dynamic_cast<CHtmlMessageBoxTemplate*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->buttonCodes();
        // isHidden tells whether the label itself was hidden, whatever the state of its parents,
        // which isVisible would mix in.
        iconShown = !box->iconLabel()->isHidden();
        onTop = box->windowFlags() & Qt::WindowStaysOnTopHint;
        // The flag must be set while the box waits and cleared once the script has finished, so it
        // is read here and again after the run.
        inputHeld = scriptel::runState().inputActive;
        title = box->windowTitle().toStdString();
        message = box->messageLabel()->text().toStdString();
        if (c.escape != 0)
            QTest::keyClick(box, Qt::Key_Escape);
        // Escape has already answered the box, so there is nothing left to click.
        if (c.escape == 2)
            return;
        // A failed assertion leaves just this handler, not the test.
        ASSERT_TRUE(box->isVisible()) << "Escape closed a box without a way out";
        ASSERT_NE(box->button(c.click), nullptr);
        box->button(c.click)->click();
    });
    const std::string script = std::string("int f() { Object o; return o.messageBox('Pit', 'Replace?', '") + c.buttons
        + "', '" + c.icon + "'); }";
    ASSERT_EQ(run(script, "int f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), c.expected);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(iconShown, c.iconShown);
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(inputHeld);
    EXPECT_FALSE(scriptel::runState().inputActive);
    EXPECT_EQ(title, "Pit");
    EXPECT_EQ(message, "Replace?");
}

// Two code systems meet here: shown and click use the box's button codes, expected uses the
// script's answer codes. In sets without OK alone or Cancel, such as Yes and No, Escape does
// nothing and the click decides. With a lone OK button Escape answers 202, the code of Cancel, and
// not the 209 that a click on OK gives. IC_NONE and an empty icon name both leave the icon hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxTest,
    ::testing::Values(BoxCase{"BU_YES_NO", "IC_QUESTION", {6, 7}, 1, 6, 214, true},
                      BoxCase{"BU_YES_NO", "IC_WARNING", {6, 7}, 1, 7, 207, true},
                      BoxCase{"BU_YES_ALL_NO_ALL_CANCEL", "IC_ERROR", {6, 19, 7, 20, 2}, 0, 19, 215, true},
                      BoxCase{"BU_YES_NO_ALL", "IC_INFORMATION", {6, 7, 20}, 1, 20, 208, true},
                      BoxCase{"BU_CANCEL_TRY_CONTINUE", "IC_NONE", {2, 10, 11}, 2, 0, 202, false},
                      BoxCase{"BU_CONTINUE_ABORT", "", {11, 3}, 1, 3, 201, false},
                      BoxCase{"BU_SKIP_ALL_CANCEL", "IC_QUESTION", {14, 15, 2}, 0, 15, 212, true},
                      BoxCase{"BU_IGNORE_ALL_CANCEL", "IC_QUESTION", {5, 16, 2}, 0, 16, 206, true},
                      BoxCase{"BU_ABORT_RETRY_IGNORE", "IC_QUESTION", {3, 4, 5}, 1, 4, 210, true},
                      BoxCase{"BU_OK", "IC_QUESTION", {1}, 2, 0, 202, true},
                      BoxCase{"BU_OK_CANCEL", "IC_QUESTION", {1, 2}, 0, 1, 209, true},
                      // A set outside the table gives an OK box.
                      BoxCase{"bu_ok", "IC_QUESTION", {1}, 0, 1, 209, true}));

TEST(MessageBoxAnswers, mapTheBoxAnswerToTheNamedCodes)
{
    // Answers without a code of their own, such as 0, 9 and 23, come back as 202, the same as
    // Cancel. The last value has 6 in its low bits and still gives 202 instead of 214, so the
    // whole number is compared and no bits are masked off.
    const std::pair<int32_t, int32_t> answers[] = {{1, 209}, {2, 202},   {3, 201},   {4, 210},
                                                   {5, 205}, {6, 214},   {7, 207},   {8, 203},
                                                   {9, 202}, {10, 213},  {11, 204},  {14, 211},
                                                   {15, 212}, {16, 206}, {19, 215},  {20, 208},
                                                   {0, 202}, {23, 202},  {0x02000006, 202}};
    for (const auto& [answer, code] : answers)
        EXPECT_EQ(ScriptObject::answerCode(answer), code) << answer;
}

TEST_F(ObjectFixture, captionsFollowTheLocale)
{
    struct Case {
        int locale;
        std::vector<std::string> captions; // Yes, No, Cancel
    };
    // Locales 3 and -1 have no captions of their own and show the English ones.
    const Case cases[] = {{0, {"Yes", "No", "Cancel"}},
                          {1, {"Oui", "Non", "Annuler"}},
                          {2, {"Sí", "No", "Cancelación"}},
                          {3, {"Yes", "No", "Cancel"}},
                          {-1, {"Yes", "No", "Cancel"}}};
    for (const Case& c : cases) {
        std::vector<std::string> captions;
        std::string moreCaption;
        // A handler serves the next modal box, so each round of the loop registers its own before
        // running the script.
        onNextModal([&](QWidget* modal) {
            auto* box = dynamic_cast<CHtmlMessageBoxTemplate*>(modal);
            ASSERT_NE(box, nullptr);
            for (const int32_t code : box->buttonCodes())
                captions.push_back(box->button(code)->text().toStdString());
            // The fifth argument of messageBox adds the button for more text, which comes last in
            // buttonCodes. It is taken off the list here so that captions holds just the three
            // buttons of the set.
            moreCaption = captions.back();
            captions.pop_back();
            // Any button of the set would do to close the box; the answer isn't checked here.
            box->button(2)->click();
        });
        const std::string script = "int f() { Object o; o.setLocale(" + std::to_string(c.locale)
            + "); return o.messageBox('c', 't', 'BU_YES_NO_CANCEL', 'IC_QUESTION', 'details'); }";
        ASSERT_EQ(run(script, "int f()"), asEXECUTION_FINISHED);
        EXPECT_EQ(captions, c.captions) << c.locale;
        EXPECT_EQ(moreCaption, c.locale == 1 ? "En detail >>" : c.locale == 2 ? "Más información >>" : "More >>");
    }
}

TEST_F(ObjectFixture, theExtraTextOpensUnderTheMessage)
{
    bool hiddenFirst = false;
    bool shownAfter = false;
    std::string openCaption;
    std::string extra;
    onNextModal([&](QWidget* modal) {
        auto* box = dynamic_cast<CHtmlMessageBoxTemplate*>(modal);
        ASSERT_NE(box, nullptr);
        // Both the box's own state and the label's real visibility are read, before and after the
        // click, so that one can't change without the other.
        hiddenFirst = !box->moreShown() && !box->moreLabel()->isVisible();
        // This click must not close the box: the label is still expected to be visible afterwards,
        // and the answer comes from the OK button below. Once open, the button is asked for under
        // kButtonMoreHide and has a different caption.
        box->button(scriptel::kButtonMoreShow)->click();
        shownAfter = box->moreShown() && box->moreLabel()->isVisible();
        openCaption = box->button(scriptel::kButtonMoreHide)->text().toStdString();
        extra = box->moreLabel()->text().toStdString();
        box->button(scriptel::kButtonOk)->click();
    });
    ASSERT_EQ(run("int f() { Object o; return o.messageBox('c', 't', 'BU_OK', 'IC_ERROR', '<b>why</b>'); }",
                  "int f()"),
              asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), 209);
    EXPECT_TRUE(hiddenFirst);
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(openCaption, "<< More");
    // The label keeps the text with its markup, as the script passed it.
    EXPECT_EQ(extra, "<b>why</b>");
}

TEST_F(ObjectFixture, aBoxHoldsTheRunTimeLimit)
{
    // The user answers after more than the default limit; the limit starts
    // again when the box closes.
    onNextModal([](QWidget* modal) {
        // Events are processed during the wait, so the box stays alive as it would for a slow
        // user.
        processEventsFor(1300);
        static_cast<CHtmlMessageBoxTemplate*>(modal)->button(scriptel::kButtonOk)->click();
    });
    // The loop keeps the script running for 400 more milliseconds after the box. If the time spent
    // in the box still counted, the limit would strike there and the run would not end as
    // finished.
    const std::string script = "int f() {\n"
                               "  Object o;\n"
                               "  int a = o.messageBox('c', 't', 'BU_OK', 'IC_ERROR');\n"
                               "  uint start = GetSystemTime();\n"
                               "  while (GetSystemTime() - start < 400) {}\n"
                               "  return a;\n"
                               "}\n";
    ASSERT_EQ(run(script, "int f()"), asEXECUTION_FINISHED);
    EXPECT_EQ(returnedInt(), 209);
}

} // namespace
