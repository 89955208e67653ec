// SPDX-License-Identifier: GPL-3.0-or-later
// Outlines digitized on the section: the order they are kept in, their
// plane and thickness, the last point taken back, and the end of a line
// into a figure or an envelope contour.
#include "../view/DigitizeFixture.h"
#include "../NameForms.h"

#include "view/OutlineDigitizing.h"

#include "exchange/WhittleExportSettings.h"
#include "model/NamesInUse.h"
#include "objects/SeamSet.h"
#include "project/CompositeTagSet.h"

namespace {

class OutlineDigitizingTest : public DigitizeTest {
protected:
    void SetUp() override
    {
        DigitizeTest::SetUp();
        figurePrompts.answer = false;
    }
    // A figure line of the clicks (world points), ended and named "F1".
    void digitizeFigure(const std::vector<DPoint3D>& clicks)
    {
        prompts.names = {"F1"};
        theFigureSet().DigitizeFigure(1);
        for (const DPoint3D& p : clicks)
            AddDigitizedPoint(p.x, p.y, p.z);
        theFigureSet().DigitizeFigure(2);
    }
    RecordedDigitizePrompts prompts;
};

TEST_F(OutlineDigitizingTest, AFigureKeepsAnAnticlockwiseOutlineAndReversesAClockwiseOne)
{
    struct Case {
        const char* what;
        float azimuth, dip;
        std::vector<DPoint3D> clicks;
        bool reversed;
        std::int32_t orientation;
        double thickness;
    } cases[] = {
        {"plan, anticlockwise", 0, -90, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, false, 0, 10},
        {"plan, clockwise", 0, -90, {{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}, true, 0, 10},
        {"facing north, clockwise on the screen", 0, 0, {{0, 0, 0}, {0, 0, 10}, {10, 0, 0}}, true, 2, 10},
        {"azimuth 45: constant X, Z thick", 45, 0, {{0, 0, 0}, {5, 5, 0}, {5, 5, 10}}, false, 1, 10},
    };
    theBlockModel().blockSizeY = 20.0; // tells the Y thickness apart
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theFigureSet() = FigureSet();
        showSection(c.azimuth, c.dip, 0, 0, 0);
        digitizeFigure(c.clicks);
        ASSERT_EQ(theFigureSet().figures.size(), 1u);
        const Figure& f = theFigureSet().figures[0];
        std::vector<DPoint3D> expected = c.clicks;
        if (c.reversed)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(f.outline, expected);
        EXPECT_EQ(f.name, "F1");
        EXPECT_EQ(f.orientation, c.orientation);
        EXPECT_EQ(f.thickness, c.orientation == 2 ? 20.0 : c.thickness);
        EXPECT_EQ(theFigureSet().currentFigure, 0);
        const DigitizeState& d = theViewInteraction().digitize;
        EXPECT_EQ(d.digitizing + d.clicksDigitize + d.figureMode, 0);
        EXPECT_TRUE(SceneItems(view().polygonSegmentKey).empty());
    }
}

TEST_F(OutlineDigitizingTest, ATwoDimensionalModelKeepsZAtZeroAndLevelZero)
{
    theProjectSettings().m_nModelType = 1;
    showSection(0, -90, 0, 0, 35);
    digitizeFigure({{0, 0, 35}, {10, 0, 35}, {0, 10, 35}});
    ASSERT_EQ(theFigureSet().figures.size(), 1u);
    for (const DPoint3D& p : theFigureSet().figures[0].outline)
        EXPECT_EQ(p.z, 0.0);
    EXPECT_EQ(theFigureSet().figures[0].level, 0);
}

TEST_F(OutlineDigitizingTest, UndoAndCancel)
{
    EXPECT_EQ(UndoDigitizedPoint(), 1); // outside a run
    theFigureSet().DigitizeFigure(1);
    EXPECT_EQ(UndoDigitizedPoint(), 0); // no point yet
    AddDigitizedPoint(1, 2, 0);
    AddDigitizedPoint(3, 4, 0);
    theViewInteraction().digitize.middleFirstHeld = 1;
    EXPECT_EQ(UndoDigitizedPoint(), 1);
    EXPECT_EQ(theViewInteraction().digitize.middleFirstHeld, 0);
    EXPECT_EQ(theViewInteraction().digitize.digitizing, 1);
    // Cancel in "Create Figure" discards the line and ends the run.
    prompts.names = {""};
    theFigureSet().DigitizeFigure(2);
    EXPECT_TRUE(theFigureSet().figures.empty());
    EXPECT_EQ(theViewInteraction().digitize.digitizing, 0);
    EXPECT_EQ(theViewInteraction().digitize.figureMode, 0);
    EXPECT_TRUE(SceneItems(view().polygonSegmentKey).empty());
}

TEST_F(OutlineDigitizingTest, AContourGoesToANewOrAnExistingEnvelopeAndTheLimitsAreOutOfDate)
{
    EnvelopeSet& set = theEnvelopeSet();
    Envelope e0;
    e0.name = "E0";
    e0.density = 3.1f;
    e0.red = 200;
    e0.contours = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}};
    e0.contourCount = 1;
    set.envelopes = {e0};
    set.count = 1;
    set.priority = {0};
    // The Whittle export's mining cost of E0, as the user set it.
    WhittleExportSettings& whittle = theWhittleExportSettings();
    whittle.variableNames = {"Au"};
    whittle.ResetForModel(1, 1);
    whittle.variableNames = {"Au"};
    whittle.envMiningCost = {7.0};
    struct Case {
        const char* what;
        std::int32_t choice;
        std::size_t envelopes;
        std::size_t contoursOfE0;
    } cases[] = {{"a new name", -1, 2, 1}, {"an existing envelope", 0, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set.limitsValid = 1;
        prompts.envelopeChoice = c.choice;
        set.DigitizeContour(5);
        for (const DPoint3D& p : {DPoint3D(0, 0, 0), DPoint3D(10, 0, 0), DPoint3D(0, 10, 0)})
            AddDigitizedPoint(p.x, p.y, p.z);
        set.DigitizeContour(6);
        EXPECT_EQ(set.envelopes.size(), c.envelopes);
        EXPECT_EQ(set.envelopes[0].contours.size(), c.contoursOfE0);
        EXPECT_EQ(set.envelopes[0].density, 3.1f); // an existing one keeps its own
        EXPECT_EQ(set.envelopes[0].red, 200);
        EXPECT_EQ(set.limitsValid, 0);
        EXPECT_EQ(theViewInteraction().digitize.envelopeMode, 0);
    }
    EXPECT_EQ(prompts.existingSeen, (std::vector<std::string>{"E0", "E-new"}));
    const Envelope& added = set.envelopes[1];
    EXPECT_EQ(added.name, "E-new");
    EXPECT_EQ(added.density, 3.25f);
    EXPECT_EQ(added.blue, 0);
    EXPECT_EQ(added.red, 255);
    EXPECT_EQ(set.priority, (std::vector<std::int32_t>{0, 1}));
    // What holds the envelopes by place came along: E0 keeps its cost, the
    // new one takes the default.
    EXPECT_EQ(whittle.envMiningCost, (std::vector<double>{7.0, 2.0}));
    EXPECT_EQ(whittle.envRecovery.at(0).size(), 2u);
    // A line whose points were all taken back stays open; Cancel ends it
    // with nothing stored.
    set.DigitizeContour(5);
    AddDigitizedPoint(5, 5, 0);
    EXPECT_EQ(UndoDigitizedPoint(), 1);
    set.DigitizeContour(6);
    EXPECT_EQ(theViewInteraction().digitize.digitizing, 1);
    AddDigitizedPoint(5, 5, 0);
    prompts.envelopeOk = false;
    set.DigitizeContour(6);
    EXPECT_EQ(theViewInteraction().digitize.digitizing, 0);
    EXPECT_EQ(set.envelopes.size(), 2u);
}

// A new envelope takes no name a seam or a user tag holds, blanks at the
// ends or not (a no-break space too): the user is told and asked again; an
// envelope's own name adds the contour to it. The name is made without its
// blanks.
TEST_F(OutlineDigitizingTest, ANewEnvelopeTakesNoNameASeamOrAUserTagHolds)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes.clear();
    set.count = 0;
    set.priority.clear();
    Seam seam;
    seam.name = "S1";
    theSeamSet().seams.push_back(seam);
    const struct TagsBack {
        CompositeTagSet saved = theCompositeTags();
        ~TagsBack() { theCompositeTags() = saved; }
    } back;
    CompositeTagSet& tags = theCompositeTags();
    tags.Reset();
    tags.m_aTags.emplace_back("T2", Tag::kManual);
    tags.SyncTags();
    // Whatever a user cannot see at its ends.
    prompts.envelopeNames.clear();
    for (const char* name : {"T2", "S1"})
        for (const NameForm& form : NameForms(name))
            prompts.envelopeNames.push_back(form.text);
    const std::size_t refused = prompts.envelopeNames.size() + 1;
    prompts.envelopeNames.insert(prompts.envelopeNames.end(), {"Outside Envelopes", "\xC2\xA0Lens "});
    set.DigitizeContour(5);
    for (const DPoint3D& p : {DPoint3D(0, 0, 0), DPoint3D(10, 0, 0), DPoint3D(0, 10, 0)})
        AddDigitizedPoint(p.x, p.y, p.z);
    set.DigitizeContour(6);
    EXPECT_EQ(prompts.messages, std::vector<std::string>(refused, kObjectNameTaken));
    EXPECT_EQ(set.Names(), std::vector<std::string>{"Lens"});
}

} // namespace
