// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's drawing and editing commands: the snaps and the snap
// distance, the kind of the next line, the two-phase picks and Modify
// Figure's refusals.
#include "view/CContourCopyDialog.h"
#include "view/DigitizeFixture.h"
#include "NameForms.h"

#include "exchange/WhittleExportSettings.h"
#include "model/NamesInUse.h"
#include "shell/CommandIds.h"
#include "shell/DigitizeCommands.h"
#include "view/PickFilter.h"
#include "view/Snapping.h"

#include "ModalHelper.h"

#include <QAction>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QToolBar>

using namespace CommandIds;
using namespace InteractionModes;

namespace {

// Adds the drawing and editing commands to the digitizing fixture and runs them through the
// frame's actions. A refusal shows in the recorded prompts and in the digitizing state, since a
// command that starts and then refuses still counts as run.
class DigitizeCommandsTest : public DigitizeTest {
protected:
    void SetUp() override
    {
        DigitizeTest::SetUp();
        // These are the base fixture's figure prompts, apart from the drawing commands' own
        // `prompts` below; the two are answered separately.
        figurePrompts.answer = false;
        InstallDigitizeCommands(*frame);
        CProjectSettings& ps = theProjectSettings();
        ps.m_ptOrigin = {0.0, 0.0, 0.0};
        BlockModel& m = theBlockModel();
        m.gridDefined = 1;
        // A section of one block: no question about its slab.
        CSection& s = theSectionSet().currentSection;
        // 5 on each side of the section makes a slab of 10, and a block is 10 here: the refusal
        // test below counts 15 as 1.5 blocks.
        s.corridorMinus = s.corridorPlus = 5.0f;
    }
    // Runs a command as the menu does when its rule lets it.
    bool run(int id)
    {
        // The enabled state is brought up to date first, so the answer reflects the state the test
        // has just set up. False means that the action is missing or disabled; true says that it
        // was triggered, not that the command went through.
        frame->UpdateCommandUI();
        QAction* a = frame->action(id);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }
    RecordedDigitizePrompts prompts;
};

TEST_F(DigitizeCommandsTest, SnapCommandsToggleTheirModeAndCoordinateTurnsTheOtherSnapsOff)
{
    DigitizeState& d = theViewInteraction().digitize;
    // A reference into the settings, so it shows what the commands write without being read again.
    std::int32_t& mode = theProjectSettings().m_nSnapMode;
    EXPECT_FALSE(run(ID_SNAP_BLOCK)); // no line being digitized
    d.digitizing = 1;
    struct Case {
        std::vector<int> commands;
        std::int32_t mode;
    } cases[] = {{{ID_SNAP_BLOCK, ID_SNAP_BLOCK}, 1}, {{ID_SNAP_BLOCK, ID_SNAP_GRID}, 2}, {{ID_SNAP_SIDE}, 6},
                 {{ID_SNAP_FIGURE}, 5}, {{ID_SNAP_ENVELOPE}, 9}};
    for (const Case& c : cases) {
        // Each case starts from mode 1. Block pressed twice comes back to 1, which shows the
        // toggle; Block and then Grid ends at 2, which shows that a new snap replaces the old one.
        mode = 1;
        for (const int id : c.commands)
            EXPECT_TRUE(run(id));
        EXPECT_EQ(mode, c.mode);
        // A case that ends at mode 1 has switched its snap off again, so its action is not
        // required to be checked.
        EXPECT_TRUE(frame->action(c.commands.back())->isChecked() || c.mode == 1);
    }
    // Block leaves the two-click snaps; Middle and Distance exclude each other.
    EXPECT_TRUE(run(ID_SNAP_MIDDLE));
    EXPECT_EQ(theProjectSettings().m_strPickPrompt, "Select first point");
    EXPECT_TRUE(run(ID_SNAP_BLOCK));
    EXPECT_EQ(d.snapMiddle, 1);
    EXPECT_TRUE(run(ID_SNAP_DISTANCE));
    EXPECT_EQ(d.snapMiddle, 0);
    EXPECT_EQ(d.snapDistance, 1);
    EXPECT_EQ(theProjectSettings().m_strPickPrompt, "Select base point");
    // Coordinate turns both off (its window cancelled).
    d.snapMiddle = 1;
    // Distance is still on from the step above and Middle was just set by hand, so both flags are
    // 1 here, a pair the commands do not produce. The sum of 0 below therefore needs both to be
    // cleared.
    mode = 1;
    // Closes the coordinate window as it opens, without which the command would wait for input.
    // The mode changes even so.
    ModalAnswerer cancel([](QWidget* w) { w->close(); });
    EXPECT_TRUE(run(ID_SNAP_COORDINATE));
    EXPECT_EQ(mode, SnapModes::kCoordinate);
    EXPECT_EQ(d.snapMiddle + d.snapDistance, 0);
}

TEST_F(DigitizeCommandsTest, TheSnapDistanceIsReadWhenItBeginsWithANumber)
{
    auto* edit = frame->digitizeBar()->findChild<QLineEdit*>(QStringLiteral("32869"));
    ASSERT_NE(edit, nullptr);
    struct Case {
        const char* text;
        // The value in the settings after the edit is read. A text that does not begin with a
        // number leaves the old value, so "abc" still shows the 12 of the case before it and ""
        // the 2.5: the order of the cases matters.
        double value;
    } cases[] = {{"12abc", 12.0}, {"abc", 12.0}, {" 2.5", 2.5}, {"", 2.5}};
    theProjectSettings().m_dSnapValue = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        edit->setText(QString::fromLatin1(c.text));
        EXPECT_TRUE(run(ID_SNAP_EDIT_PLACE));
        EXPECT_EQ(theProjectSettings().m_dSnapValue, c.value);
    }
}

TEST_F(DigitizeCommandsTest, BothCreateCommandsChooseTheKind)
{
    DigitizeState& d = theViewInteraction().digitize;
    EXPECT_TRUE(run(ID_CREATE_ENVELOPE));
    EXPECT_EQ(d.chosenEnvelope, 1);
    EXPECT_EQ(d.chosenFigure, 0);
    EXPECT_EQ(d.kindChosen, 1);
    // Cleared so that the second command has to set it again itself; the 1 left by the first would
    // hide a failure.
    d.kindChosen = 0;
    EXPECT_TRUE(run(ID_CREATE_FIGURE));
    EXPECT_EQ(d.chosenFigure, 1);
    EXPECT_EQ(d.kindChosen, 1);
    // The check marks follow the state at an update, so one is run before they are read.
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->action(ID_CREATE_FIGURE)->isChecked());
    EXPECT_FALSE(frame->action(ID_CREATE_ENVELOPE)->isChecked());
    // A line starts on the plan and ends as a figure.
    prompts.names = {"F1"};
    // The kind chosen above is taken up here: figureMode is set along with digitizing.
    EXPECT_TRUE(run(ID_START_LINE));
    EXPECT_EQ(d.digitizing, 1);
    EXPECT_EQ(d.figureMode, 1);
    // Pixel (400, 300) is the model's origin at one pixel to a unit, with y growing upwards, so
    // the clicks give (0, 0), (20, 0) and (0, 20).
    for (const QPoint& at : {QPoint(400, 300), QPoint(420, 300), QPoint(400, 280)})
        press(at.x(), at.y());
    EXPECT_TRUE(run(ID_FINISH_LINE));
    ASSERT_EQ(theFigureSet().figures.size(), 1u);
    // Three clicks, three points: the outline does not repeat its first point to close itself.
    EXPECT_EQ(theFigureSet().figures[0].outline.size(), 3u);
    EXPECT_EQ(d.digitizing + d.figureMode + d.kindChosen, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DigitizeCommandsTest, LinesStartOnEveryPlanTheSectionDialogMakesAndNowhereElse)
{
    DigitizeState& d = theViewInteraction().digitize;
    struct Case {
        float azimuth, dip;
        std::int32_t orientation; // -1: refused
    } cases[] = {
        {0.0f, -90.0f, 0}, {45.0f, -90.0f, 0}, {300.0f, 90.0f, 0}, // plans, turned or seen from below
        {0.0f, 0.0f, 2},   {180.0f, 0.0f, 2},  {360.0f, 0.0f, 2},  // facing north or south
        {90.0f, 0.0f, 1},  {270.0f, 0.0f, 1},                      // facing east or west
        {45.0f, 0.0f, -1}, {0.0f, -60.0f, -1}, {180.0f, 30.0f, -1}, // oblique
    };
    EXPECT_TRUE(run(ID_CREATE_FIGURE));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "azimuth " << c.azimuth << ", dip " << c.dip);
        CSection& s = theSectionSet().currentSection;
        s.azimuth = c.azimuth;
        s.dip = c.dip;
        prompts.messages.clear();
        // An accepted case leaves its line in progress, so the state is put back by hand to that
        // of a figure just chosen and not yet begun.
        d.digitizing = d.figureMode = 0;
        d.kindChosen = 1;
        d.chosenFigure = 1;
        // True for the refused views as well: the command is enabled there and refuses with a
        // message once it runs.
        EXPECT_TRUE(run(ID_START_LINE));
        if (c.orientation < 0) {
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0],
                      "Cannot create figures that are not on a plane.\nSwitch to a Plan, East-West, or North-South View");
            EXPECT_EQ(d.digitizing, 0);
            continue;
        }
        EXPECT_TRUE(prompts.messages.empty());
        EXPECT_EQ(d.digitizing, 1);
        // Snapping and the new outline read the same plane.
        EXPECT_EQ(ViewOrientation(), c.orientation);
    }
    // The loop ends on an oblique view, so the section is turned back to the plan and the line
    // state cleared.
    d.digitizing = d.figureMode = 0;
    theSectionSet().currentSection.azimuth = 0.0f;
    theSectionSet().currentSection.dip = -90.0f;
}

TEST_F(DigitizeCommandsTest, TwoPhaseCommandsWaitForTheirPick)
{
    addFigure(0, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    EnvelopeSet& set = theEnvelopeSet();
    // The envelope is written straight into the set, so its count has to be set and its contour
    // drawn by hand before a pick can find it.
    set.envelopes.resize(1);
    set.envelopes[0].contours = {{{50, 0, 0}, {70, 0, 0}, {70, 20, 0}}};
    set.count = 1;
    view().envelopeKeys.clear();
    set.DrawEnvelope(0);
    // The figure and envelope commands are run through their enabling rules, so the project has to
    // say that both kinds are loaded.
    theProjectSettings().m_bFiguresLoaded = 1;
    theProjectSettings().m_bEnvelopesLoaded = 1;
    struct Case {
        int id;
        std::int32_t callback, type;
        const char* prompt;
    } cases[] = {
        {ID_MODIFY_FIGURE, 1, PickTypes::kFigureOutlines, "Select A Figure"},
        {ID_MODIFY_ENVELOPE, 2, PickTypes::kEnvelopes, "Select An Envelope Contour to Modify"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        EXPECT_TRUE(run(c.id));
        EXPECT_EQ(mode(), kPick);
        EXPECT_EQ(window->pickCallback, c.callback);
        EXPECT_EQ(window->pickType, c.type);
        EXPECT_EQ(theProjectSettings().m_strPickPrompt, c.prompt);
        EXPECT_EQ(frame->infoEdit()->toPlainText().toStdString(), c.prompt);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // A real key event sent to the window, which also covers the way from the keyboard to the
        // pick. sendEvent() delivers it before returning, so the mode can be checked on the next
        // line.
        QApplication::sendEvent(window, &escape);
        EXPECT_EQ(mode(), kIdle);
    }
    // Modify Figure through: the pick, the question, the edit.
    EXPECT_TRUE(run(ID_MODIFY_FIGURE));
    // Pixel (410, 300) is (10, 0), the middle of the figure's lower side.
    press(410, 300);
    EXPECT_EQ(prompts.questions.back(), "Modify figure named F0");
    DigitizeState& d = theViewInteraction().digitize;
    EXPECT_EQ(d.editingFigure, 1);
    EXPECT_EQ(d.vertexEditActive, 1);
    EXPECT_EQ(mode(), kIdle);
    // Select Anchor waits for the edited polyline.
    EXPECT_TRUE(run(ID_SELECT_ANCHOR));
    EXPECT_EQ(window->pickCallback, 4);
    EXPECT_EQ(window->pickType, PickTypes::kEditedPolyline);
    EXPECT_EQ(theProjectSettings().m_strPickPrompt, "Select a Vertex");
    press(420, 280); // vertex 2, (20, 20)
    EXPECT_EQ(d.currentVertex, 2);
    EXPECT_EQ(mode(), kIdle);
    // "Edit Contour" comes and goes with its command, and goes with the edit.
    const auto shown = [this] {
        // Pending events are handled first, so a window that closes with a delay is seen as
        // closed. A dialog that is hidden and one that is gone both give null.
        QApplication::processEvents();
        auto* dialog = frame->findChild<CContourCopyDialog*>();
        return dialog && dialog->isVisible() ? dialog : nullptr;
    };
    EXPECT_TRUE(run(ID_MODIFY_CONTOUR));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->pointCount, 4);
    // The same command closes the dialog when it is open, so the runs alternate between shown and
    // hidden. The third opens it again for Cancel Changes to close.
    EXPECT_TRUE(run(ID_MODIFY_CONTOUR));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(run(ID_MODIFY_CONTOUR));
    EXPECT_NE(shown(), nullptr);
    EXPECT_TRUE(run(ID_CANCEL_CHANGES));
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(d.editingFigure + d.vertexEditActive, 0);
}

TEST_F(DigitizeCommandsTest, ModifyFigureRefusesOutlinesOffTheSectionAndSlantedViews)
{
    struct Case {
        const char* what;
        double z;
        float azimuth;
        const char* message;
    } cases[] = {
        {"1.5 blocks above", 15.0, 0.0f,
         "The current view section does not match the selected contour.\nSwitch to a view section with the same Z "
         "origin as the figure before editing."},
        {"1.5 blocks below", -15.0, 0.0f,
         "The current view section does not match the selected contour.\nSwitch to a view section with the same Z "
         "origin as the figure before editing."},
        // Within a tenth of a block for the section but off the picture's plane.
        {"half a metre off", 0.5, 0.0f, "The item to modify does not lie on\nthe current section plane"},
        {"azimuth 45", 0.0, 45.0f,
         "Must be on a planar view to edit figures.\nSwitch to a Plan, East-West, or North-South View"},
    };
    theProjectSettings().m_bFiguresLoaded = 1;
    // A slab of four blocks shows the outlines above and below (its
    // question answered Yes).
    theSectionSet().currentSection.corridorMinus = theSectionSet().currentSection.corridorPlus = 20.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.messages.clear();
        // Clears what the case before left in the interaction, so that each refusal is judged from
        // an idle start.
        theViewInteraction().Reset();
        CSection& s = theSectionSet().currentSection;
        s.azimuth = c.azimuth;
        s.dip = c.azimuth == 0.0f ? -90.0f : -60.0f;
        view().UpdateView();
        addFigure(0, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, c.z);
        EXPECT_TRUE(run(ID_MODIFY_FIGURE));
        // A view that is refused as the command starts never reaches the pick. The other refusals
        // come after the click, when the outline is known.
        if (mode() == kPick) {
            // The outline shows where the plan looks from above.
            window->PickClick(410, 300, CQuarrixView::KeyNone);
        }
        ASSERT_EQ(prompts.messages.size(), 1u);
        // A tenth of a block is 1. An outline 15 away is beyond that and gets the section's
        // message; one 0.5 away is within it and is caught by the later check against the plane.
        EXPECT_EQ(prompts.messages[0], c.message);
        const DigitizeState& d = theViewInteraction().digitize;
        // A refusal must leave no edit half begun, whichever step it came from.
        EXPECT_EQ(d.editingFigure + d.vertexEditActive + d.digitizing, 0);
        EXPECT_EQ(mode(), kIdle);
        s.azimuth = 0.0f;
        s.dip = -90.0f;
    }
}

TEST_F(DigitizeCommandsTest, DeleteContourSavesTheEditThenTakesTheContourOut)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes.resize(1);
    set.envelopes[0].contours = {{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}}, {{50, 0, 0}, {70, 0, 0}, {70, 20, 0}}};
    // Held apart from the contours, so it is set to match the two given above; the delete has to
    // lower it to 1 with them.
    set.envelopes[0].contourCount = 2;
    set.count = 1;
    set.DrawEnvelope(0);
    theProjectSettings().m_bEnvelopesLoaded = 1;
    EXPECT_TRUE(run(ID_MODIFY_ENVELOPE));
    // Pixel (460, 300) is (60, 0), on the lower side of the second triangle and 40 away from the
    // first.
    press(460, 300); // contour 1
    ASSERT_EQ(theViewInteraction().digitize.editingContour, 1);
    EXPECT_EQ(prompts.questions.back(), "Modify envelope , Plan Orientation(coord: 0.0)");
    // Marked valid by hand, so that the 0 checked after the delete can only come from the command.
    set.limitsValid = 1;
    prompts.answer = false;
    EXPECT_TRUE(run(ID_DELETE_CONTOUR));
    EXPECT_EQ(set.envelopes[0].contours.size(), 2u); // No keeps it, still edited
    EXPECT_EQ(theViewInteraction().digitize.editingContour, 1);
    prompts.answer = true;
    EXPECT_TRUE(run(ID_DELETE_CONTOUR));
    ASSERT_EQ(set.envelopes[0].contours.size(), 1u);
    EXPECT_EQ(set.envelopes[0].contourCount, 1);
    // Point 1 of the first triangle is (20, 0, 0); in the deleted one it was (70, 0, 0). This
    // shows that the right contour went.
    EXPECT_EQ(set.envelopes[0].contours[0][1], DPoint3D(20, 0, 0));
    EXPECT_EQ(set.limitsValid, 0);
    EXPECT_EQ(theViewInteraction().digitize.editingContour + theViewInteraction().digitize.vertexEditActive, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DigitizeCommandsTest, RetagMovesTheEditedContourToANewOrAnExistingEnvelope)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes.resize(1);
    set.envelopes[0].name = "A";
    // Kept apart as the yardstick: after each retag, the contour found at the edited place must
    // still have exactly these points.
    const Envelope::Contour moved{{50, 0, 0}, {70, 0, 0}, {70, 20, 0}};
    set.envelopes[0].contours = {{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}}, moved};
    set.envelopes[0].contourCount = 2;
    set.count = 1;
    set.priority = {0};
    set.DrawEnvelope(0);
    theProjectSettings().m_bEnvelopesLoaded = 1;
    // The Whittle export's mining cost of A, as the user set it.
    WhittleExportSettings& whittle = theWhittleExportSettings();
    whittle.variableNames = {"Au"};
    whittle.ResetForModel(1, 1);
    whittle.variableNames = {"Au"};
    // Set after the reset, so that 7 is what A holds when the retag runs. It differs from the
    // default of 2 that B gets, so a mix-up of the two places would show.
    whittle.envMiningCost = {7.0};
    EXPECT_TRUE(run(ID_MODIFY_ENVELOPE));
    press(460, 300); // contour 1
    ASSERT_EQ(theViewInteraction().digitize.editingContour, 1);
    struct Case {
        const char* what;
        // createNew picks between a new envelope and the one at index `existing`, which is why the
        // first case can leave `existing` at 0.
        std::int32_t createNew, existing;
        std::size_t envelopes, contoursOfA;
        // Where the edit must stand afterwards. The contour starts as A's second, becomes contour
        // 0 of B (envelope 1), and returns to A as contour 1 behind the one that stayed. Each case
        // starts where the last one ended, so the order is fixed.
        std::int32_t editEnvelope, editContour;
    } cases[] = {
        {"to a new envelope", 1, 0, 2, 1, 1, 0},
        {"back to A as its last contour", 0, 0, 2, 2, 0, 1},
        {"to the envelope it is in: nothing", 0, 0, 2, 2, 0, 1},
    };
    // The name that is accepted in the end, after the taken ones queued below have been turned
    // down.
    prompts.retag.newName = "B";
    prompts.retag.density = 2.9;
    // A new envelope of A's name, blanks at its ends or not (a no-break
    // space too), is refused, told, and asked again.
    prompts.retagNames.clear();
    for (const NameForm& form : NameForms("A"))
        prompts.retagNames.push_back(form.text);
    // Counted before the commands run, since the queue is used up as the names are tried.
    const std::size_t refused = prompts.retagNames.size();
    prompts.messages.clear();
    prompts.answer = false; // B, left empty, is kept
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set.limitsValid = 1;
        prompts.retag.createNew = c.createNew;
        prompts.retag.existingIndex = c.existing;
        EXPECT_TRUE(run(ID_RETAG_CONTOUR));
        EXPECT_EQ(set.envelopes.size(), c.envelopes);
        EXPECT_EQ(set.envelopes[0].contours.size(), c.contoursOfA);
        EXPECT_EQ(set.editEnvelope, c.editEnvelope);
        EXPECT_EQ(set.editContour, c.editContour);
        EXPECT_EQ(set.envelopes[static_cast<std::size_t>(c.editEnvelope)].contours.at(
                      static_cast<std::size_t>(c.editContour)),
                  moved);
    }
    // One message for each taken name and none besides, so the two moves back to A told the user
    // nothing.
    EXPECT_EQ(prompts.messages, std::vector<std::string>(refused, kObjectNameTaken));
    EXPECT_EQ(set.envelopes[1].name, "B");
    // Moving the contour back emptied B, and the answer No kept it in the list.
    EXPECT_TRUE(set.envelopes[1].contours.empty());
    EXPECT_TRUE(set.envelopes[1].blockRuns.empty());
    EXPECT_EQ(set.priority, (std::vector<std::int32_t>{0, 1}));
    // What holds the envelopes by place came along: A keeps its cost, B
    // takes the default.
    EXPECT_EQ(whittle.envMiningCost, (std::vector<double>{7.0, 2.0}));
    // The recoveries have grown to one entry for each of the two envelopes as well.
    EXPECT_EQ(whittle.envRecovery.at(0).size(), 2u);
    EXPECT_EQ(theViewInteraction().digitize.editingContour, 1); // the edit goes on
    EXPECT_EQ(prompts.questions.back(), "The envelope \"B\" has no contour left.\nDo you want to remove it?");
}

TEST_F(DigitizeCommandsTest, RetaggingAnEnvelopesOnlyContourRemovesTheEnvelopeOnceAsked)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes.resize(3);
    const char* names[] = {"A", "B", "C"};
    for (std::size_t i = 0; i < 3; ++i) {
        set.envelopes[i].name = names[i];
        // The triangles start at x = 0, 50 and 100 and are 20 wide, so a click on one cannot touch
        // its neighbour.
        const double x = 50.0 * static_cast<double>(i);
        set.envelopes[i].contours = {{{x, 0, 0}, {x + 20, 0, 0}, {x + 20, 20, 0}}};
        set.envelopes[i].contourCount = 1;
    }
    set.count = 3;
    // Indices in order of precedence: C, then A, then B.
    set.priority = {2, 0, 1};
    for (std::int32_t i = 0; i < 3; ++i)
        set.DrawEnvelope(i);
    theProjectSettings().m_bEnvelopesLoaded = 1;
    EXPECT_TRUE(run(ID_MODIFY_ENVELOPE));
    press(410, 300); // A's contour
    ASSERT_EQ(theViewInteraction().digitize.editingContour, 1);
    ASSERT_EQ(set.editEnvelope, 0);
    // Drops the question asked at the pick, so the list compared below holds what the retag asked
    // and nothing else.
    prompts.questions.clear();
    prompts.answer = true;
    prompts.retag.createNew = 0;
    // The index as it stands before the removal; once A is gone, C is found at 1.
    prompts.retag.existingIndex = 2; // to C
    EXPECT_TRUE(run(ID_RETAG_CONTOUR));
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"The envelope \"A\" has no contour left.\nDo you want to remove it?"});
    ASSERT_EQ(set.envelopes.size(), 2u);
    EXPECT_EQ(set.count, 2);
    EXPECT_EQ(set.envelopes[0].name, "B");
    EXPECT_EQ(set.envelopes[1].name, "C");
    EXPECT_EQ(set.envelopes[1].contours.size(), 2u);
    // C, now second, comes first still; A's entry is gone.
    EXPECT_EQ(set.priority, (std::vector<std::int32_t>{1, 0}));
    // The edit goes on with the contour in C.
    EXPECT_EQ(set.editEnvelope, 1);
    // The moved contour was added behind the one C already had, so it is number 1.
    EXPECT_EQ(set.editContour, 1);
    EXPECT_EQ(theViewInteraction().digitize.editingContour, 1);
}

TEST_F(DigitizeCommandsTest, FiguresAreDeletedOrRecalculatedByPickAndAllAtOnce)
{
    addFigure(0, {{0, 0}, {20, 0}, {20, 20}, {0, 20}});
    addFigure(1, {{50, 0}, {70, 0}, {70, 20}, {50, 20}});
    FigureSet& set = theFigureSet();
    struct Case {
        int id;
        std::int32_t callback;
        const char* prompt;
    } cases[] = {{ID_RECALCULATE_ONE_FIGURE, 5, "Select a figure to recalculate"},
                 {ID_DELETE_ONE_FIGURE, 3, "Select a figure to delete"}};
    // Recalculate has to come before delete: both cases click the side of figure 1, which the
    // delete takes away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        figurePrompts.questions.clear();
        EXPECT_TRUE(run(c.id));
        EXPECT_EQ(window->pickCallback, c.callback);
        EXPECT_EQ(theProjectSettings().m_strPickPrompt, c.prompt);
        // Pixel (460, 300) is (60, 0), the middle of that figure's lower side.
        press(460, 300); // figure 1's side
        EXPECT_EQ(mode(), kIdle);
        EXPECT_EQ(theProjectSettings().m_bPickPromptShown, 0);
    }
    // Recalculate asked about figure 1 (answered No); delete took it.
    EXPECT_EQ(prompts.questions.back(), "delete Figure F1 ?");
    ASSERT_EQ(set.figures.size(), 1u);
    EXPECT_EQ(set.figures[0].name, "F0");
    // The view's keys must shrink along with the set, as they are matched to the figures by place.
    EXPECT_EQ(view().figureKeys.size(), 1u);
    // 0 means that no segment has this name, so the figure has left the scene as well as the set.
    EXPECT_EQ(scene().findSegment("?Model/figures/fig1"), 0);
    // The only figure deleted: the figure commands are off.
    EXPECT_TRUE(run(ID_DELETE_ALL_FIGURES));
    EXPECT_TRUE(set.figures.empty());
    EXPECT_EQ(set.figureCount, 0);
    EXPECT_EQ(scene().findSegment("?Model/figures/fig0"), 0);
    for (const int id : {ID_MODIFY_FIGURE, ID_DELETE_ONE_FIGURE, ID_RECALCULATE_ONE_FIGURE, ID_DELETE_ALL_FIGURES}) {
        // The enabled state is brought up to date before it is read, as it follows the emptied set
        // at the next update.
        frame->UpdateCommandUI();
        EXPECT_FALSE(frame->action(id)->isEnabled()) << id;
    }
}

} // namespace
