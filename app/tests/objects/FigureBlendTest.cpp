// SPDX-License-Identifier: GPL-3.0-or-later
// "Figure Blending": figures chosen in the list, as a group or picked in the
// view; the blend's totals and grades; hatching; the group; the text file.
#include "../view/DigitizeFixture.h"

#include "FileSizeLimit.h"

#include "shell/CommandIds.h"
#include "shell/FigureCommands.h"
#include "view/CFigureBlendDialog.h"
#include "view/PickFilter.h"

#include "scene/Scene.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

using namespace InteractionModes;
using namespace std::string_literals;

namespace {

// Figures stored as measured: volume, total, ore, waste, overburden,
// gravity, area, then the loaded grades and the calculated value.
struct Stored {
    double volume, total, ore, waste, overburden, gravity, area;
    // One grade for each loaded variable, in the order Cu, Thk, SG that SetUp defines.
    std::vector<double> grades;
    // Twice the Cu grade in the rows below, to agree with the Eq formula.
    double calculated;
};

// Reads in binary so that line ends and NUL bytes compare exactly. A file that cannot be opened
// gives an empty string.
std::string slurp(const std::filesystem::path& path)
{
    std::stringstream s;
    s << std::ifstream(path, std::ios::binary).rdbuf();
    return s.str();
}

// Right-justified in width, as a printf field.
std::string R(std::size_t width, const std::string& text)
{
    // The comparison comes before the subtraction because the sizes are unsigned: text longer than
    // the field would otherwise wrap to a huge count. R(10, "2.5000") puts four spaces in front.
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// Gives the tests five figures, F0 to F4, with known measurements, and keeps track of the blend
// windows they open so that TearDown can delete those still alive.
class FigureBlendTest : public DigitizeTest {
protected:
    void SetUp() override
    {
        DigitizeTest::SetUp();
        // Cu by ore tonnage, Thk by area, SG by volume; Eq = 2 Cu.
        defineVariables(theBlockModel(), {{"Cu", "Thk", "SG"}, {0, 0, 0}, {-1, -1, -1}, {{"Eq", "cu * 2"}}, {0}});
        CProjectSettings& ps = theProjectSettings();
        // These settings are indices into the variable names above: 1 is Thk and 2 is SG. They
        // select the weighting by area and by volume; Cu, named by neither, is weighted by ore.
        ps.m_nThicknessVariable = 1;
        ps.m_nSGVariable = 2;
        ps.m_bVariableSG = 1;
        const Stored stored[] = {
            {1000, 2500, 2000, 500, 0, 2.5, 100, {1.0, 10.0, 2.5}, 2.0},
            {400, 1200, 600, 400, 200, 3.0, 50, {3.0, 8.0, 3.0}, 6.0},
            {100, 260, 260, 0, 0, 2.6, 20, {0.5, 5.0, 2.6}, 1.0},
            {0.1, 5, 4, 1, 0, 2.0, 10, {2.0, 1.0, 3.0}, 4.0},   // no volume to speak of
            {10, 25, 0, 25, 0, 2.5, 5, {7.0, 2.0, 2.5}, 14.0},  // no ore
        };
        for (std::size_t i = 0; i < std::size(stored); ++i) {
            // Squares 20 wide start 30 apart, so they never touch: F0 spans x -100 to -80, F1 -70
            // to -50, and F3 -10 to 10. The picking test relies on these positions.
            const double x0 = 30.0 * static_cast<double>(i) - 100.0;
            addFigure(i, {{x0, 0}, {x0 + 20, 0}, {x0 + 20, 20}, {x0, 20}});
            Figure& f = theFigureSet().figures[i];
            const Stored& s = stored[i];
            // The measurements are written straight into the figure and need not match its
            // outline: the square covers 400, yet F0 stores an area of 100. The expected totals
            // follow from the stored numbers alone.
            f.volume = s.volume, f.totalTonnage = s.total, f.oreTonnage = s.ore, f.wasteTonnage = s.waste;
            f.overburdenTonnage = s.overburden, f.specificGravity = s.gravity, f.area = s.area;
            f.grades = s.grades;
            f.calculatedValues = {s.calculated};
        }
    }
    // The windows go before the base fixture is torn down. A window that has already deleted
    // itself left a null QPointer, and deleting null does nothing.
    void TearDown() override
    {
        for (const QPointer<CFigureBlendDialog>& d : dialogs)
            delete d.data();
        DigitizeTest::TearDown();
    }

    // Opens the window through the shell's own command function and records it for TearDown.
    CFigureBlendDialog* open()
    {
        CFigureBlendDialog* d = OnFigureBlending(*frame);
        dialogs.emplace_back(d);
        return d;
    }
    // Chooses the entry of "Figures/Groups in Model" and presses the button.
    static void press(CFigureBlendDialog& d, QPushButton* button, const std::string& entry)
    {
        const int i = d.m_inModel->findText(QString::fromStdString(entry), Qt::MatchExactly);
        // A fatal assertion only leaves this helper, not the calling test, but it does stop the
        // button from being clicked with the wrong entry selected.
        ASSERT_GE(i, 0) << entry;
        d.m_inModel->setCurrentIndex(i);
        button->click();
    }
    // The names in the window's blend list, top to bottom, added and subtracted figures together.
    static std::vector<std::string> shown(const CFigureBlendDialog& d)
    {
        std::vector<std::string> out;
        for (int i = 0; i < d.m_inBlend->count(); ++i)
            out.push_back(d.m_inBlend->itemText(i).toStdString());
        return out;
    }
    // The second column of the totals tree, as displayed text, so rounding to one or four decimals
    // is part of what the tests compare.
    static std::vector<std::string> values(const CFigureBlendDialog& d)
    {
        std::vector<std::string> out;
        for (int i = 0; i < d.m_totals->topLevelItemCount(); ++i)
            out.push_back(d.m_totals->topLevelItem(i)->text(1).toStdString());
        return out;
    }
    // Looks the figure's segment up by its key in the view settings and closes it again after
    // reading. A segment with no face pattern of its own is reported as Solid.
    static scene::FacePattern pattern(std::size_t figure)
    {
        scene::Scene& s = theScene();
        EXPECT_TRUE(s.openSegmentByKey(theViewSettings().figureKeys.at(figure)));
        const auto p = s.attributes().facePattern;
        s.closeSegment();
        return p.value_or(scene::FacePattern::Solid);
    }

    // QPointer rather than a plain pointer, because a closed window may be destroyed while its
    // entry stays here.
    std::vector<QPointer<CFigureBlendDialog>> dialogs;
};

// Plays short sequences of add and subtract on a cleared blend and compares the two name lists
// with the list on screen. Cancelling an earlier entry removes the name from its list but leaves
// it shown: subtracting F1 and then adding it ends with both lists empty and F1 still displayed.
TEST_F(FigureBlendTest, AddingAndSubtractingKeepTheNamesShown)
{
    using V = std::vector<std::string>;
    struct Step {
        bool add;
        const char* name;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        V added, subtracted, shown, messages;
    } cases[] = {
        {"adding a subtracted figure cancels its subtraction", {{false, "F1"}, {true, "F1"}}, {}, {}, {"F1"}, {}},
        {"subtracting an added figure takes it out", {{true, "F0"}, {false, "F0"}}, {}, {}, {"F0"}, {}},
        {"subtracting twice takes the subtraction back", {{false, "F2"}, {false, "F2"}}, {}, {}, {"F2"}, {}},
        {"added twice is told", {{true, "F0"}, {true, "F0"}}, {"F0"}, {}, {"F0"},
         {"Figure F0 is already added to the  Blend"}},
        {"in the order they entered", {{true, "F2"}, {false, "F1"}, {true, "F0"}}, {"F2", "F0"}, {"F1"},
         {"F2", "F1", "F0"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        figurePrompts.messages.clear();
        CFigureBlendDialog* d = open();
        // The lists outlive a window in the figure set, so without this the blend of the previous
        // case would carry over.
        d->OnClearBlend();
        for (const Step& s : c.steps)
            press(*d, s.add ? d->m_add : d->m_subtract, s.name);
        EXPECT_EQ(d->blend.addedNames, c.added);
        EXPECT_EQ(d->blend.subtractedNames, c.subtracted);
        EXPECT_EQ(shown(*d), c.shown);
        EXPECT_EQ(figurePrompts.messages, c.messages);
        EXPECT_EQ(d->m_inModel->currentIndex(), 0); // back on the blank entry
        d->OnOK();
    }
}

// Puts names straight into the figure set's blend lists, opens a window and reads the totals it
// displays. Subtracted figures count negatively in the sums and in the weights: ore is 2000 + 600
// - 260 = 2340, and Cu is (2000 x 1 + 600 x 3 - 260 x 0.5) / 2340 = 1.5684.
TEST_F(FigureBlendTest, TotalsAndGradesOfTheBlend)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        V added, subtracted;
        V shown; // total, ore, waste, overburden, volume, gravity, Cu, Thk, SG, Eq
    } cases[] = {
        // Area 130, volume 1300, volume x gravity 3440, Cu by ore 3670 / 2340,
        // Thk by area 1300 / 130, SG by volume 3440 / 1300, Eq = 2 Cu.
        {"two added, one subtracted", {"F0", "F1"}, {"F2"},
         {"3440.0", "2340.0", "900.0", "200.0", "1300.0", "2.6462", "1.5684", "10.0000", "2.6462", "3.1368"}},
        {"a name no figure bears is passed over", {"F0", "gone", "F1"}, {"F2", "lost"},
         {"3440.0", "2340.0", "900.0", "200.0", "1300.0", "2.6462", "1.5684", "10.0000", "2.6462", "3.1368"}},
        // Volume 0.1: gravity, Thk and SG 0; Cu still by ore (total 5).
        {"volume at most 0.1", {"F3"}, {},
         {"5.0", "4.0", "1.0", "0.0", "0.1", "0.0000", "2.0000", "0.0000", "0.0000", "4.0000"}},
        // Total 25 but no ore: Cu 0, not infinite.
        {"no ore", {"F4"}, {},
         {"25.0", "0.0", "25.0", "0.0", "10.0", "2.5000", "0.0000", "2.0000", "2.5000", "0.0000"}},
        {"empty", {}, {}, {"0.0", "0.0", "0.0", "0.0", "0.0", "0.0000", "0.0000", "0.0000", "0.0000", "0.0000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the window opens, since the window takes its blend from these lists.
        theFigureSet().blendAdded = c.added;
        theFigureSet().blendSubtracted = c.subtracted;
        CFigureBlendDialog* d = open();
        EXPECT_EQ(values(*d), c.shown);
        d->OnOK();
    }
    // A figure deleted while the window is open drops out of the totals.
    theFigureSet().blendAdded = {"F0", "F1"};
    theFigureSet().blendSubtracted.clear();
    CFigureBlendDialog* open1 = open();
    FigureSet& set = theFigureSet();
    set.figures.erase(set.figures.begin() + 1);
    // The count is kept beside the vector and has to be lowered by hand after the erase.
    set.figureCount = static_cast<std::int32_t>(set.figures.size());
    set.DrawAllFigures();
    press(*open1, open1->m_add, "F2");
    // The name F1 stays in the list although its figure is gone; only the sums pass over it.
    EXPECT_EQ(open1->blend.addedNames, (V{"F0", "F1", "F2"}));
    EXPECT_EQ(values(*open1)[0], "2760.0"); // 2500 + 260
    open1->OnOK();

    // The rows' names.
    CFigureBlendDialog* d = open();
    std::vector<std::string> fields;
    for (int i = 0; i < d->m_totals->topLevelItemCount(); ++i)
        fields.push_back(d->m_totals->topLevelItem(i)->text(0).toStdString());
    EXPECT_EQ(fields, (V{"Total Tonnage", "Ore Tonnage", "Waste Tonnage", "Ovbd Tonnage", "Volume", "Spec Grav", "Cu",
                         "Thk", "SG", "Eq"}));
}

// Adding a group goes through its figures in order and ends at the first one already in the blend.
// With F1 present, "pit" adds F0, reports F1 and never reaches F2.
TEST_F(FigureBlendTest, AGroupStopsAtItsFigureAlreadyInTheBlend)
{
    FigureSet& set = theFigureSet();
    for (std::size_t i : {0u, 1u, 2u})
        set.figures[i].group = "pit";
    set.figures[3].group = "dump";
    CFigureBlendDialog* d = open();
    // Blank, five figures, then each group once in the figures' order.
    ASSERT_EQ(d->m_inModel->count(), 8);
    EXPECT_EQ(d->m_inModel->itemText(0), QString());
    EXPECT_EQ(d->m_inModel->itemText(6), QStringLiteral("[Group] pit"));
    EXPECT_EQ(d->m_inModel->itemText(7), QStringLiteral("[Group] dump"));
    press(*d, d->m_add, "F1");
    press(*d, d->m_add, "[Group] pit");
    EXPECT_EQ(d->blend.addedNames, (std::vector<std::string>{"F1", "F0"}));
    EXPECT_EQ(figurePrompts.messages, std::vector<std::string>{"Figure F1 is already added to the  Blend"});
    // Subtracting the group takes out what was added and subtracts the rest.
    press(*d, d->m_subtract, "[Group] pit");
    EXPECT_TRUE(d->blend.addedNames.empty());
    // F0 and F1 had been added and are merely taken out; F2 had not, so it becomes a subtraction.
    EXPECT_EQ(d->blend.subtractedNames, std::vector<std::string>{"F2"});
}

// Follows a blend through closing and reopening. The hatching belongs to the open window, Checker
// for added and Diagonal for subtracted figures, while the two name lists stay in the figure set
// and bring the same blend back.
TEST_F(FigureBlendTest, ANewWindowShowsTheSameBlendHatched)
{
    // Brings the enabled state of the commands up to date before the action is checked and
    // triggered.
    frame->UpdateCommandUI();
    QAction* command = frame->action(CommandIds::ID_FIGURE_BLENDING);
    ASSERT_TRUE(command && command->isEnabled());
    command->trigger();
    const auto windows = frame->findChildren<CFigureBlendDialog*>();
    ASSERT_EQ(windows.size(), 1);
    QPointer<CFigureBlendDialog> d = windows.front();
    dialogs.emplace_back(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Figure Blending"));
    EXPECT_TRUE(d->isVisible());
    press(*d, d->m_add, "F0");
    press(*d, d->m_subtract, "F1");
    using scene::FacePattern;
    const std::vector<FacePattern> hatched{FacePattern::Checker, FacePattern::Diagonal, FacePattern::Solid,
                                           FacePattern::Solid, FacePattern::Solid};
    const auto patterns = [] {
        std::vector<FacePattern> out;
        for (std::size_t i = 0; i < 5; ++i)
            out.push_back(pattern(i));
        return out;
    };
    EXPECT_EQ(patterns(), hatched);
    // Cleared only now, after the presses, so that the check further down shows that closing
    // itself marks the document as modified.
    doc.SetModifiedFlag(false);
    d->m_close->click();
    // No event loop runs here, so the deferred deletion of the closed window has to be delivered
    // by hand before the pointer can read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(patterns(), std::vector<FacePattern>(5, FacePattern::Solid));
    EXPECT_EQ(theFigureSet().blendAdded, std::vector<std::string>{"F0"});
    EXPECT_EQ(theFigureSet().blendSubtracted, std::vector<std::string>{"F1"});
    EXPECT_TRUE(doc.IsModified());

    CFigureBlendDialog* again = open();
    EXPECT_EQ(shown(*again), (std::vector<std::string>{"F0", "F1"}));
    EXPECT_EQ(patterns(), hatched);
    EXPECT_EQ(values(*again)[0], "1300.0"); // 2500 - 1200
    // Escape ends it as Close does: nothing stays hatched, the lists kept.
    again->OnClearBlend();
    press(*again, again->m_add, "F2");
    again->reject();
    EXPECT_EQ(patterns(), std::vector<FacePattern>(5, FacePattern::Solid));
    EXPECT_EQ(theFigureSet().blendAdded, std::vector<std::string>{"F2"});
    EXPECT_TRUE(theFigureSet().blendSubtracted.empty());
}

// Pressing a button while the blank entry is chosen starts a pick in the view, and the figure
// clicked there joins the blend. The cases share one window, so the second still expects F3 from
// the first.
TEST_F(FigureBlendTest, APickedFigureJoinsTheBlend)
{
    CFigureBlendDialog* d = open();
    struct Case {
        const char* what;
        // A pointer to member, so that a case can name its button before being tied to a
        // particular window.
        QPushButton* CFigureBlendDialog::*button;
        // The pick's callback number tells the two uses apart: 8 while adding, 9 while
        // subtracting. It returns to -1 once the pick is over.
        std::int32_t callback;
        const char* status;
        int x;
        std::vector<std::string> added, subtracted;
    } cases[] = {
        {"add F3", &CFigureBlendDialog::m_add, 8, "Select a Figure to Add to the Blend", 400 - 100 + 90 + 10, {"F3"}, {}},
        {"subtract F0", &CFigureBlendDialog::m_subtract, 9, "Select a Figure to Subtract from the Blend",
         400 - 100 + 10, {"F3"}, {"F0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (d->*c.button)->click(); // the blank entry is chosen
        EXPECT_EQ(d->m_status->text().toStdString(), c.status);
        EXPECT_EQ(mode(), kPick);
        EXPECT_EQ(window->pickCallback, c.callback);
        EXPECT_EQ(window->pickType, PickTypes::kFigureOutlines);
        // While the pick waits the buttons do nothing.
        const std::size_t before = d->blend.addedNames.size();
        press(*d, d->m_add, "F4");
        EXPECT_EQ(d->blend.addedNames.size(), before);
        // The ignored press left F4 chosen in the list. Back on the blank entry, the next case's
        // click starts a pick instead of acting on F4.
        d->m_inModel->setCurrentIndex(0);
        // Qualified because this fixture's own press hides the mouse press of the base class. The
        // x values hit the middle of the bottom sides: 400 for F3 and 310 for F0, at x 0 and -90
        // in the model.
        DigitizeTest::press(c.x, 300); // on the outline's bottom side
        EXPECT_EQ(d->blend.addedNames, c.added);
        EXPECT_EQ(d->blend.subtractedNames, c.subtracted);
        EXPECT_EQ(mode(), kIdle);
        EXPECT_EQ(window->pickCallback, -1);
        EXPECT_EQ(window->blendFlag, 0);
        EXPECT_TRUE(d->m_status->text().isEmpty());
    }
    EXPECT_EQ(pattern(3), scene::FacePattern::Checker);
    EXPECT_EQ(pattern(0), scene::FacePattern::Diagonal);
    EXPECT_TRUE(figurePrompts.messages.empty());

    // A picked name past the collection.
    d->m_add->click();
    // Stands in for a mouse pick by filling the window's pick fields and calling the handler
    // directly. Only five figures exist, so index 77 is refused with a message, the blend stays as
    // it was and the mode still returns to idle.
    window->pickedName = "fig77";
    window->blendFlag = 1;
    d->OnAddFigureToBlend();
    EXPECT_EQ(figurePrompts.messages, std::vector<std::string>{"Invalid Figure Selected"});
    EXPECT_EQ(theFigureSet().currentFigure, 0);
    EXPECT_EQ(d->blend.addedNames, std::vector<std::string>{"F3"});
    EXPECT_EQ(mode(), kIdle);

    // Escape gives the pick up; closing a window ends the pick it began.
    d->m_add->click();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(window, &escape);
    EXPECT_EQ(mode(), kIdle);
    EXPECT_TRUE(d->m_status->text().isEmpty());
    d->m_subtract->click();
    // Closed while the pick is still waiting: the mode and the callback must be reset, or the view
    // would go on picking for a window that has ended.
    d->OnOK();
    EXPECT_EQ(mode(), kIdle);
    EXPECT_EQ(window->pickCallback, -1);
}

// Gives the figures of the blend a common group name, subtracted ones included: F0 is added and F2
// subtracted, and both end up in "east". An empty blend never gets as far as the prompt.
TEST_F(FigureBlendTest, TheBlendBecomesAGroup)
{
    theFigureSet().figures[4].group = "old";
    CFigureBlendDialog* d = open();
    doc.SetModifiedFlag(false);
    d->m_group->click(); // nothing in the blend: nothing asked
    EXPECT_TRUE(figurePrompts.groupsOffered.empty());
    press(*d, d->m_add, "F0");
    press(*d, d->m_subtract, "F2");
    // The name is already filled in when the prompt is cancelled, so the check on F0 shows that
    // the answer counts and not the text.
    figurePrompts.groupName = "east";
    figurePrompts.groupOk = false; // Cancel
    d->m_group->click();
    // The prompt is offered the groups in use, here only the one given to F4.
    EXPECT_EQ(figurePrompts.groupsOffered, std::vector<std::string>{"old"});
    EXPECT_EQ(theFigureSet().figures[0].group, "");
    figurePrompts.groupOk = true;
    d->m_group->click();
    std::vector<std::string> groups;
    for (const Figure& f : theFigureSet().figures)
        groups.push_back(f.group);
    EXPECT_EQ(groups, (std::vector<std::string>{"east", "", "east", "", "old"}));
    EXPECT_EQ(d->m_inModel->itemText(d->m_inModel->count() - 1), QStringLiteral("[Group] east"));
    EXPECT_EQ(theFigureSet().groups.back(), "east");
    EXPECT_TRUE(doc.IsModified());
    const auto groupsKept = theFigureSet().groups.size();
    d->m_group->click(); // the same group again adds no entry
    EXPECT_EQ(theFigureSet().groups.size(), groupsKept);
    // findText returns the first match, so finding it at the last index also proves that there is
    // no earlier duplicate.
    EXPECT_EQ(d->m_inModel->findText(QStringLiteral("[Group] east")), d->m_inModel->count() - 1);
}

// Cu and Eq only: the blend of F0 and F1 less F2, F1 entered first.
class FigureBlendExportTest : public FigureBlendTest {
protected:
    void SetUp() override
    {
        FigureBlendTest::SetUp();
        defineVariables(theBlockModel(), {{"Cu"}, {0}, {-1}, {{"Eq", "cu * 2"}}, {0}});
        CProjectSettings& ps = theProjectSettings();
        // With -1 no variable is the thickness or the gravity, as Cu is now the only one loaded.
        ps.m_nThicknessVariable = -1;
        ps.m_nSGVariable = -1;
        ps.m_bVariableSG = 0;
        for (Figure& f : theFigureSet().figures)
            f.grades.resize(1);
        // F1 comes first on purpose: the expected file still lists F0 before F1.
        theFigureSet().blendAdded = {"F1", "F0"};
        theFigureSet().blendSubtracted = {"F2"};
        // The process id keeps test processes running side by side out of each other's directory.
        dir = std::filesystem::temp_directory_path() / ("quarrix-blend-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
        FigureBlendTest::TearDown();
    }
    std::filesystem::path dir;
};

// Builds the expected file by hand and compares it byte for byte. The name part is 37 characters
// wide in all the rows: 2 + 34 + 1 for F0, 2 + 22 + 13 for the marked F2 and 19 + 18 for the
// totals.
TEST_F(FigureBlendExportTest, TheFileListsAddedThenSubtractedFiguresAndTheTotals)
{
    const std::string row0 = "F0" + std::string(34, ' ') + " " + R(14, "1000.0") + " " + R(14, "2500.0") + " " +
                             R(14, "2000.0") + " " + R(14, "500.0") + " " + R(14, "0.0") + " " + R(10, "2.5000") +
                             R(12, "1.0000") + " " + R(12, "2.0000") + " ";
    const std::string row1 = "F1" + std::string(34, ' ') + " " + R(14, "400.0") + " " + R(14, "1200.0") + " " +
                             R(14, "600.0") + " " + R(14, "400.0") + " " + R(14, "200.0") + " " + R(10, "3.0000") +
                             R(12, "3.0000") + " " + R(12, "6.0000") + " ";
    // A subtracted figure has its volume and tonnages negated but not its gravity or grades.
    // Negating a zero gives "-0.0", and the file keeps that sign.
    const std::string row2 = "F2" + std::string(22, ' ') + "[SUBTRACTED] " + R(14, "-100.0") + " " + R(14, "-260.0") +
                             " " + R(14, "-260.0") + " " + R(14, "-0.0") + " " + R(14, "-0.0") + " " +
                             R(10, "2.6000") + R(12, "0.5000") + " " + R(12, "1.0000") + " ";
    // Volume 1300, gravity 3440 / 1300, Cu 3670 / 2340, Eq twice that.
    const std::string totals = "TOTAL BLEND RESULTS" + std::string(18, ' ') + R(14, "1300.0") + " " +
                               R(14, "3440.0") + " " + R(14, "2340.0") + " " + R(14, "900.0") + " " +
                               R(14, "200.0") + " " + R(10, "2.6462") + R(12, "1.5684") + " " + R(12, "3.1368") + " ";
    // The rule is 122 wide for the fixed columns (37 for the name, five of 14 plus a space, 10 for
    // gravity) and 26 for two value columns of 12 plus a space. No newline follows the totals.
    const std::string expected =
        "\n  Figure                                     Volume  Total Tonnage    Tonnage Ore     Ton. Waste      "
        "Ton. Ovbd   SpecGrav" + R(12, "Cu") + " " + R(12, "Eq") + " \n" +
        std::string(122 + 26, '=') + "\n" + row0 + "\n" + row1 + "\n" + row2 + "\n\n" + totals;

    CFigureBlendDialog* d = open();
    const std::filesystem::path path = dir / "blend.txt";
    figurePrompts.blendPath = path.string();
    d->m_export->click();
    EXPECT_EQ(slurp(path), expected);
    EXPECT_TRUE(figurePrompts.messages.empty());

    // Cancel writes nothing and says nothing.
    std::filesystem::remove(path);
    figurePrompts.blendPath.clear();
    d->m_export->click();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(figurePrompts.messages.empty());
}

// Makes the export fail in four ways and checks after each that one message gives a reason and
// that the earlier file is unchanged.
TEST_F(FigureBlendExportTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    namespace fs = std::filesystem;
    const fs::path path = dir / "blend.txt";
    // The s suffix keeps the text after the NUL; a plain literal would end the string there.
    const std::string old = "an earlier blend\r\n\0kept"s;
    std::ofstream(path, std::ios::binary) << old;
    CFigureBlendDialog* d = open();
    // The full length of the export, so that a limit one byte lower lets all but the last byte
    // through and fails only at the very end.
    const auto size = static_cast<rlim_t>(d->blend.ExportText(theFigureSet()).size());
    struct Case {
        rlim_t limit;
        std::string path;
    } cases[] = {{4, path.string()}, {size - 1, path.string()}, {0, "/dev/full"}, {0, (dir / "no" / "b.txt").string()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.limit) + " " + c.path);
        figurePrompts.messages.clear();
        figurePrompts.blendPath = c.path;
        {
            // Lives only for the click, so the limit is gone before the checks read files and
            // report results.
            std::optional<quarrix_test::FileSizeLimit> full;
            if (c.limit)
                full.emplace(c.limit);
            d->m_export->click();
        }
        ASSERT_EQ(figurePrompts.messages.size(), 1u);
        const std::string head = "The figure blend could not be written.\n";
        // A match at position 0 means that the message starts with this text; being longer than it
        // shows that a reason follows.
        EXPECT_EQ(figurePrompts.messages[0].rfind(head, 0), 0u) << figurePrompts.messages[0];
        EXPECT_GT(figurePrompts.messages[0].size(), head.size());
        // Reads the original file even when the case wrote to another path.
        EXPECT_EQ(slurp(path), old);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no temporary left
}

} // namespace
