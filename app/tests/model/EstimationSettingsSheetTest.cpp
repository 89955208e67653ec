// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"
#include "RecordChecks.h"

#include "../ModalHelper.h"

#include "model/EstimationSettingsSheet.h"
#include "model/FrameworkObjects.h"
#include "model/PageControls.h"
#include "model/ResourceReport.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The estimation fixture's project with surfaces, envelopes and seams that
// each test chooses, and the command run through an action that works on
// the shown sheet.
class EstimationSettingsSheetTest : public EstimationFixture {
protected:
    // The base SetUp runs first because the report copied here is the one TearDown restores. Both
    // project flags are set because the command needs a loaded project: with m_bCompositesLoaded
    // at 0 it is disabled. The modified flag is cleared last, so a later IsModified() tells only
    // what the test itself did.
    void SetUp() override
    {
        EstimationFixture::SetUp();
        m_report = theResourceReport();
        theProjectSettings().m_bProjectInitialised = 1;
        theProjectSettings().m_bCompositesLoaded = 1;
        doc.SetModifiedFlag(false);
    }

    // Gives the envelope the same triangle once per contour. With contours at 0 the vector stays
    // empty, which makes an envelope that the sheet does not count when it picks its pages. The
    // set keeps its size twice, in the vector and in count, so count is rewritten after each push.
    static void addEnvelope(const std::string& name, std::int32_t contours = 1)
    {
        Envelope e;
        e.name = name;
        e.contourCount = contours;
        e.contours.assign(static_cast<std::size_t>(contours), Envelope::Contour{{0, 0, 5}, {10, 0, 5}, {0, 10, 5}});
        EnvelopeSet& set = theEnvelopeSet();
        set.envelopes.push_back(e);
        set.count = static_cast<std::int32_t>(set.envelopes.size());
    }
    // The seam set already holds an entry at index 0, which stands for the area outside the seams
    // or for the entire model. The first seam added therefore gets index 1 and the second index 2,
    // and count includes the reserved entry.
    static void addSeam(const std::string& name)
    {
        Seam s;
        s.name = name;
        SeamSet& set = theSeamSet();
        set.seams.push_back(s);
        set.count = static_cast<std::int32_t>(set.seams.size());
    }
    static void addSurface(const std::string& name)
    {
        SurfaceSet& set = theSurfaceSet();
        set.surfaces.emplace_back();
        set.surfaces.back().name = name;
        set.count = static_cast<std::int32_t>(set.surfaces.size());
    }
    // Surfaces T and B, envelopes A and B with contours, seams S1 and S2,
    // every tag in step, full priority orders and the assay count in step
    // with the assays: a project that an untouched OK leaves as it is.
    static void fullProject()
    {
        addSurface("T");
        addSurface("B");
        addEnvelope("A");
        addEnvelope("B");
        addSeam("S1");
        addSeam("S2");
        theEnvelopeSet().envelopes[0].estimationSelected = 1;
        // Orders hold indices, highest rank first: {1, 0} lists B before A. The seam order {2, 1}
        // below lists S2 before S1, because seam indices start at 1.
        theEnvelopeSet().priority = {1, 0};
        theSeamSet().priorities = {2, 1};
        theSeamSet().seams[0].estimate = 0; // in step with the outside switch
        theSeamSet().seams[2].estimate = 1;
        // This must come after the envelopes and seams are added. The sheet adds tags that are
        // lacking, so a stale tag set would make an untouched OK change the records.
        theCompositeTags().SyncTags();
        CEstimationSettings& s = theEstimationSettings();
        s.m_assayCount = static_cast<std::int32_t>(s.m_assays.size());
        s.m_topSurface = 0;
        s.m_bottomSurface = 1;
        // The report's extents as the estimation's.
        ResourceReport& report = theResourceReport();
        report.minColumn = s.m_firstX;
        report.minRow = s.m_firstY;
        report.minBench = s.m_firstZ;
        report.maxColumn = s.m_lastX;
        report.maxRow = s.m_lastY;
        report.maxBench = s.m_lastZ;
    }

    // Every stored form the sheet may change, in one text.
    static std::string records()
    {
        const BlockModel& m = theBlockModel();
        const EnvelopeSet& e = theEnvelopeSet();
        return storedBytes(theEstimationSettings()) + "|" + storedBytes(theEnvelopeSet()) + "|"
               + storedBytes(theSeamSet()) + "|" + storedBytes(theCompositeTags()) + "|"
               + storedBytes(theResourceReport()) + "|" + storedBytes(theCompositeModel()) + "|"
               + std::to_string(m.discretisationX) + std::to_string(m.discretisationY)
               + std::to_string(m.discretisationZ) + "|" + std::to_string(e.estimationLimit.selected)
               + e.estimationLimit.name + std::to_string(e.estimationScreen.selected) + e.estimationScreen.name;
    }

    // Runs the command: the action works on the shown sheet and answers it.
    void Run(const std::function<bool(EstimationSettingsSheet&)>& action)
    {
        doc.m_runEstimationSettings = [&](EstimationSettingsSheet& settings) {
            settings.sheet.show();
            EXPECT_EQ(settings.sheet.GetTitle(), "Estimation Settings");
            return action(settings);
        };
        doc.OnEstimationSettings();
    }

    static std::vector<std::string> captions(const propsheet::CPropertySheet& sheet)
    {
        std::vector<std::string> list;
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            list.push_back(sheet.GetPage(i)->caption());
        return list;
    }

    // Visits the pages in tab order so that each is shown once, then returns to the first.
    // ASSERT_TRUE needs a function returning void, and on failure it leaves just this helper, not
    // the calling test.
    static void showEveryPage(EstimationSettingsSheet& s)
    {
        for (int i = 0; i < s.sheet.GetPageCount(); ++i)
            ASSERT_TRUE(s.sheet.SetActivePage(i)) << s.sheet.GetPage(i)->caption();
        s.sheet.SetActivePage(0);
    }

    // Makes the entry current, as a click would, so that the page's button handlers have something
    // to act on. A missing text fails the test but returns only from this helper, so the caller's
    // next step still runs.
    static void select(QListWidget* list, const char* text)
    {
        const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text;
        list->setCurrentItem(found.front());
    }

    // Undoes SetUp in reverse: the report is a global that outlives the test, so it is put back
    // before the base class cleans up.
    void TearDown() override
    {
        theResourceReport() = m_report;
        EstimationFixture::TearDown();
    }

    CQuarrixDoc doc;
    ResourceReport m_report;
};

} // namespace

TEST_F(EstimationSettingsSheetTest, PagesFollowTheProject)
{
    const std::vector<std::string> all = {"Estimation", "Extents",   "Assays", "Surfaces",       "Envelopes",
                                          "Envelope Priority", "Composites", "Seams", "Seam Priorities"};
    // Each row gives the project's contents and the captions expected in tab order. The priority
    // pages need at least two things to rank, so one envelope and one seam bring neither. A
    // two-dimensional project drops the surface and seam pages even when the project holds
    // surfaces and seams.
    const struct {
        const char* what;
        bool twoD;
        int surfaces, contourEnvelopes, seams;
        std::vector<std::string> expected;
    } cases[] = {
        {"bare project", false, 0, 0, 0, {"Estimation", "Extents", "Assays", "Composites"}},
        {"everything", false, 1, 2, 2, all},
        {"one envelope, one seam", false, 1, 1, 1,
         {"Estimation", "Extents", "Assays", "Surfaces", "Envelopes", "Composites", "Seams"}},
        {"two-dimensional", true, 1, 2, 2,
         {"Estimation", "Extents", "Assays", "Envelopes", "Envelope Priority", "Composites"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sets are global, so without these resets a case would inherit the surfaces,
        // envelopes and seams of the one before.
        theSurfaceSet().Reset();
        theEnvelopeSet().Reset();
        theSeamSet().Reset();
        theProjectSettings().m_nModelType = c.twoD ? 1 : 0;
        // Every case has this extra envelope. In the bare project it must not bring up the
        // Envelopes page, and beside one real envelope it must not bring up Envelope Priority,
        // although the set then holds two.
        addEnvelope("no contours", 0); // never counts
        for (int i = 0; i < c.surfaces; ++i)
            addSurface("T" + std::to_string(i));
        for (int i = 0; i < c.contourEnvelopes; ++i)
            addEnvelope("E" + std::to_string(i));
        for (int i = 0; i < c.seams; ++i)
            addSeam("S" + std::to_string(i));
        Run([&](EstimationSettingsSheet& s) {
            EXPECT_EQ(captions(s.sheet), c.expected);
            EXPECT_EQ(s.sheet.GetActivePage(), &s.estimate);
            s.sheet.pressCancel();
            return false;
        });
    }
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(EstimationSettingsSheetTest, UntouchedOkLeavesTheProjectAsItWas)
{
    // The project is built so that OK has nothing to correct. The page checks confirm that the
    // stored orders and switches were really read: {1, 0} shows as B, A, and the estimate mark on
    // seam 2 shows as S2.
    fullProject();
    const std::string before = records();
    const CompositeFilter filter = theCompositeModel().estimationFilter;
    Run([](EstimationSettingsSheet& s) {
        EXPECT_EQ(s.sheet.GetPageCount(), 9);
        showEveryPage(s);
        EXPECT_EQ(s.extents.m_box->title(), QStringLiteral("Extents to Estimate"));
        EXPECT_EQ(ListTexts(s.envelopePriority.m_list), (std::vector<std::string>{"B", "A"}));
        EXPECT_EQ(ListTexts(s.seams.m_chosenList), (std::vector<std::string>{"S2"}));
        return s.sheet.pressOk();
    });
    EXPECT_EQ(records(), before);
    EXPECT_EQ(theCompositeModel().estimationFilter, filter);
    // OK marks the document as modified even when no record changed, because the command goes by
    // the accepted sheet and does not compare contents.
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(EstimationSettingsSheetTest, UntouchedOkRebuildsAShortPriorityOrderAndTheAssayCount)
{
    addEnvelope("A");
    addEnvelope("B");
    addEnvelope("C");
    EnvelopeSet& set = theEnvelopeSet();
    set.estimateOutside = 1;
    // A stored order written before envelopes came and went.
    set.priority = {2, -1, 7};
    theEstimationSettings().m_assayCount = 0;
    Run([](EstimationSettingsSheet& s) {
        showEveryPage(s);
        EXPECT_EQ(ListTexts(s.envelopePriority.m_list), (std::vector<std::string>{"C", "A", "B"}));
        return s.sheet.pressOk();
    });
    // In the stored order -1 stands for the area outside the envelopes. It is written last because
    // estimateOutside is on, though the page's list does not show it.
    EXPECT_EQ(set.priority, (std::vector<std::int32_t>{2, 0, 1, -1}));
    EXPECT_EQ(theEstimationSettings().m_assayCount, 1);
}

TEST_F(EstimationSettingsSheetTest, CancelAfterEditsOnEveryPageChangesNothing)
{
    fullProject();
    // Replaces the chooser with one that answers "X" at once, so OnSelectExternal needs no user.
    // The chooser is global and is cleared again after the run.
    SetExternalEnvelopeChooser([](const std::vector<std::string>&) { return std::vector<std::string>{"X"}; });
    const std::string before = records();
    Run([](EstimationSettingsSheet& s) {
        showEveryPage(s);
        s.estimate.m_maxSamplesEdit->setText("50");
        // Setting the text from code does not move the focus, so the handler that normally follows
        // leaving the field is called by hand. The index edits below do the same.
        s.estimate.OnKillFocusMaxSamples();
        s.extents.m_startIndexEdit[0]->setText("3");
        s.extents.OnStartIndex(0);
        s.assays.m_powerEdit->setText("3");
        s.assays.OnAddUpdate();
        s.surfaces.m_topList->setCurrentIndex(0);
        select(s.envelopes.m_chosenList, "A");
        s.envelopes.OnRemove();
        s.envelopes.m_external.check->setChecked(true);
        s.envelopes.OnSelectExternal();
        // Row 1 is the second entry, A in the order B, A. The first row has no higher place to
        // move to.
        s.envelopePriority.m_list->setCurrentRow(1);
        s.envelopePriority.OnIncrease();
        s.composites.m_tagList->setCurrentItem(s.composites.m_tagList->topLevelItem(0));
        s.composites.OnToggle();
        s.composites.m_betweenSurfacesCheck->setChecked(true);
        select(s.seams.m_otherList, "S1");
        s.seams.OnEstimate();
        s.seamPriority.m_list->setCurrentRow(1);
        s.seamPriority.OnIncrease();
        s.sheet.pressCancel();
        return false;
    });
    SetExternalEnvelopeChooser({});
    EXPECT_EQ(records(), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(EstimationSettingsSheetTest, OkWritesTheChoicesBack)
{
    fullProject();
    addSurface("O");
    // O is the third surface, so its index is 2. It starts as a valid overburden, which makes the
    // later -1 a result of the edit.
    theEstimationSettings().m_overburdenSurface = 2;
    Run([](EstimationSettingsSheet& s) {
        showEveryPage(s);
        // "None" as top takes the overburden with it.
        s.sheet.SetActivePage(&s.surfaces);
        // The list starts with "None", so its positions are one above the surface indices, and
        // position 0 is stored as -1.
        s.surfaces.m_topList->setCurrentIndex(0);
        EXPECT_FALSE(s.surfaces.m_overburdenList->isEnabled());
        // Outside all seams and S2 chosen.
        s.sheet.SetActivePage(&s.seams);
        select(s.seams.m_otherList, SeamSet::kOutsideAllSeams);
        s.seams.OnEstimate();
        return s.sheet.pressOk();
    });
    const CEstimationSettings& settings = theEstimationSettings();
    EXPECT_EQ(settings.m_topSurface, -1);
    EXPECT_EQ(settings.m_overburdenSurface, -1);
    EXPECT_EQ(settings.m_bottomSurface, 1);
    const SeamSet& seams = theSeamSet();
    // Choosing the outside sets both estimateOutside and the mark on entry 0, and adds index 0 at
    // the end of the order, turning {2, 1} into {2, 1, 0}.
    EXPECT_EQ(seams.seams[0].estimate, 1);
    EXPECT_EQ(seams.seams[1].estimate, 0);
    EXPECT_EQ(seams.seams[2].estimate, 1);
    EXPECT_EQ(seams.estimateOutside, 1);
    EXPECT_EQ(seams.estimateEntireModel, 0);
    EXPECT_EQ(seams.priorities, (std::vector<std::int32_t>{2, 1, 0}));

    // Nothing chosen: the page shows "Entire Model", which stands for the
    // whole model in the first seam.
    Run([](EstimationSettingsSheet& s) {
        s.sheet.SetActivePage(&s.seams);
        for (const char* name : {"S2", SeamSet::kOutsideAllSeams}) {
            select(s.seams.m_chosenList, name);
            s.seams.OnRemove();
        }
        EXPECT_EQ(ListTexts(s.seams.m_chosenList), (std::vector<std::string>{"Entire Model"}));
        // The three entries are S1, never chosen, and S2 and the outside, both just removed.
        EXPECT_EQ(s.seams.m_otherList->count(), 3);
        return s.sheet.pressOk();
    });
    // Entry 0 is marked here too, but with estimateOutside at 0 and estimateEntireModel at 1. The
    // mark alone does not tell the outside from the whole model; the two switches do.
    EXPECT_EQ(seams.estimateEntireModel, 1);
    EXPECT_EQ(seams.seams[0].estimate, 1);
    EXPECT_EQ(seams.seams[2].estimate, 0);
    EXPECT_EQ(seams.estimateOutside, 0);
}

TEST_F(EstimationSettingsSheetTest, EnvelopesNamedAlikeAreChosenAndRankedTogether)
{
    addEnvelope("Ore");
    addEnvelope("Ore");
    Run([](EstimationSettingsSheet& s) {
        s.sheet.SetActivePage(&s.envelopes);
        select(s.envelopes.m_otherList, "Ore");
        s.envelopes.OnEstimate();
        return s.sheet.pressOk();
    });
    const EnvelopeSet& set = theEnvelopeSet();
    EXPECT_EQ(set.envelopes[0].estimationSelected, 1);
    EXPECT_EQ(set.envelopes[1].estimationSelected, 1);
    // Names are matched rather than indices, so one choice marks both envelopes. Each of the two
    // equal names yields the pair 0, 1 in the order, which can therefore be longer than the set
    // and hold an index twice.
    EXPECT_EQ(set.priority, (std::vector<std::int32_t>{0, 1, 0, 1}));
}

TEST_F(EstimationSettingsSheetTest, ExtentsGoToTheSettingsAndTheReport)
{
    // Blocks measure 10 on each axis, start at 0 and have indices 0 to 11. The page counts from 1,
    // so start 3 is stored as 2 and shows the coordinate 2 x 10 = 20, and end 10 is stored as 9.
    ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 11, 11, 11));
    Run([](EstimationSettingsSheet& s) {
        s.sheet.SetActivePage(&s.extents);
        for (int a = 0; a < 3; ++a) {
            s.extents.m_endIndexEdit[a]->setText("10");
            s.extents.OnEndIndex(a);
            s.extents.m_startIndexEdit[a]->setText("3");
            s.extents.OnStartIndex(a);
        }
        EXPECT_EQ(s.extents.m_startEdit[0]->text(), QStringLiteral("20"));
        return s.sheet.pressOk();
    });
    const CEstimationSettings& settings = theEstimationSettings();
    const ResourceReport& report = theResourceReport();
    EXPECT_EQ((std::vector<std::int32_t>{settings.m_firstX, settings.m_firstY, settings.m_firstZ, settings.m_lastX,
                                         settings.m_lastY, settings.m_lastZ}),
              (std::vector<std::int32_t>{2, 2, 2, 9, 9, 9}));
    EXPECT_EQ((std::vector<std::int32_t>{report.minColumn, report.minRow, report.minBench, report.maxColumn,
                                         report.maxRow, report.maxBench}),
              (std::vector<std::int32_t>{2, 2, 2, 9, 9, 9}));
}

TEST_F(EstimationSettingsSheetTest, CompositeSelectionBecomesTheEstimationFilter)
{
    addEnvelope("A");
    addEnvelope("B");
    addSeam("S1");
    theCompositeTags().m_aTags.emplace_back("manual", Tag::kManual);
    Run([](EstimationSettingsSheet& s) {
        s.sheet.SetActivePage(&s.composites);
        QTreeWidget* tags = s.composites.m_tagList;
        // The manual tag, then A, B and S1 added.
        if (tags->topLevelItemCount() != 4) {
            // ASSERT macros return without a value, which a lambda returning bool cannot do, so
            // the failure is added by hand and the run ends as a cancel.
            ADD_FAILURE() << tags->topLevelItemCount() << " tags";
            return false;
        }
        // Rows 0, 2 and 3 are the manual tag, B and S1. A at row 1 is left out, so that the filter
        // must show a gap.
        for (int row : {0, 2, 3}) {
            tags->setCurrentItem(tags->topLevelItem(row));
            s.composites.OnSelect();
        }
        s.composites.m_noManualTagCheck->setChecked(false);
        s.composites.m_notInEnvelopeCheck->setChecked(true);
        return s.sheet.pressOk();
    });
    const CompositeFilter& filter = theCompositeModel().estimationFilter;
    // The -1 comes from the "not in envelope" box and the 1 is B's index. The seam tag 1 is S1,
    // since seam index 0 is reserved, and the user tag 0 is the first manual tag.
    EXPECT_EQ(filter.envelopeTags, (std::vector<std::int32_t>{-1, 1}));
    EXPECT_EQ(filter.seamTags, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(filter.userTags, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(theEnvelopeSet().envelopes[1].estimationTagSelected, 1);
    EXPECT_EQ(theEnvelopeSet().envelopes[0].estimationTagSelected, 0);
    EXPECT_EQ(theSeamSet().seams[1].estimateMark, 1);
    EXPECT_EQ(theEnvelopeSet().estimationOutsideTagSelected, 1);
    EXPECT_EQ(theCompositeTags().m_nSwitch[CompositeTagSet::kEstimationNotInEnvelope], 1);
    EXPECT_EQ(theCompositeTags().m_nSwitch[CompositeTagSet::kEstimationNoManualTag], 0);
}

TEST_F(EstimationSettingsSheetTest, CommandFollowsTheRuleAndTheEstimatorReadsWhatOkWrote)
{
    CMainFrame frame(&doc);
    QAction* command = frame.action(CommandIds::ID_ESTIMATION_SETTINGS);
    ASSERT_NE(command, nullptr);
    // The command's state is refreshed only by UpdateCommandUI, so it is called after each change
    // of the flag.
    theProjectSettings().m_bCompositesLoaded = 0;
    frame.UpdateCommandUI();
    EXPECT_FALSE(command->isEnabled());
    theProjectSettings().m_bCompositesLoaded = 1;
    frame.UpdateCommandUI();
    ASSERT_TRUE(command->isEnabled());

    // Only columns 3 to 5 are estimated, with the sample limit raised.
    doc.m_runEstimationSettings = [](EstimationSettingsSheet& s) {
        s.sheet.show();
        s.sheet.SetActivePage(&s.extents);
        s.extents.m_startIndexEdit[0]->setText("3");
        s.extents.OnStartIndex(0);
        s.sheet.SetActivePage(&s.estimate);
        // No focus handler is called this time: pressing OK must itself take up the text still in
        // the edit.
        s.estimate.m_maxSamplesEdit->setText("30");
        return s.sheet.pressOk();
    };
    command->trigger();
    EXPECT_EQ(theEstimationSettings().m_firstX, 2);
    EXPECT_EQ(theEstimationSettings().m_maxSamples, 30);
    EXPECT_TRUE(doc.IsModified());
    setComposites(benchLayer(10, [](int i, int j) { return static_cast<float>(i + j); }));
    RecordingProgress progress;
    doc.OnEstimateBlocks();
    const auto blocks = storedBlocks();
    // The 45 blocks are 3 estimated columns times 15 rows over all benches. The remainder by 5
    // gives the column counted from 0: block 7 is in column 2 and allowed, block 6 in column 1 and
    // not.
    EXPECT_EQ(blocks.size(), 45u);
    // Columns count fastest in a block's number: five to a row.
    for (const auto& entry : blocks)
        EXPECT_GE(entry.first % 5, 2) << entry.first;
}

TEST_F(EstimationSettingsSheetTest, ExternalEnvelopesTravelBackHiddenAndResolved)
{
    std::string name = "Pit";
    theGeoEnvelopesSet().newBool(&name);
    EnvelopeSet& set = theEnvelopeSet();
    // One switched-on screen names an envelope that exists, and one switched-off limit names an
    // envelope that does not. The first must resolve to the envelope, while the second must keep
    // its name and resolve to null.
    set.estimationScreen = {1, name};
    set.estimationLimit = {0, "Gone"};
    Run([](EstimationSettingsSheet& s) {
        s.sheet.SetActivePage(&s.composites);
        // This sheet offers no external envelope.
        EXPECT_TRUE(s.composites.m_external.check->isHidden());
        // The stored switch still stands in for the tags.
        EXPECT_TRUE(s.composites.m_tagList->isHidden());
        return s.sheet.pressOk();
    });
    EXPECT_EQ(set.estimationScreen.selected, 1);
    EXPECT_EQ(set.estimationScreen.name, name);
    ASSERT_NE(set.estimationScreen.getEnvelope(), nullptr);
    // The run reaches the set's envelope itself, as the set holds it.
    EXPECT_EQ(static_cast<GeoElement*>(set.estimationScreen.getEnvelope()), theGeoEnvelopesSet().getElement(name));
    EXPECT_EQ(set.estimationLimit.selected, 0);
    EXPECT_EQ(set.estimationLimit.name, "Gone");
    EXPECT_EQ(set.estimationLimit.getEnvelope(), nullptr);
    // The envelope set is global, so the test takes its own envelope out again.
    theGeoEnvelopesSet().remove(name, true);
}

TEST_F(EstimationSettingsSheetTest, ExtentsNobodyChoseAreTheWholeModelAndChosenOnesAreKept)
{
    // A model of 12 x 12 x 12 blocks; what the page offers as the sheet opens.
    ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 11, 11, 11));
    // Returns the three start indices followed by the three end indices, counted from 1 as on the
    // page. The action answers false, so looking at the offer stores nothing.
    auto offered = [this] {
        std::vector<std::int32_t> box;
        Run([&box](EstimationSettingsSheet& s) {
            for (int a = 0; a < 3; ++a)
                box.push_back(s.extents.m_startIndex[a]);
            for (int a = 0; a < 3; ++a)
                box.push_back(s.extents.m_endIndex[a]);
            return false;
        });
        return box;
    };
    // The box typed on the page; OK stores it.
    auto choose = [this](const char* first, const char* last) {
        Run([first, last](EstimationSettingsSheet& s) {
            s.sheet.SetActivePage(&s.extents);
            for (int a = 0; a < 3; ++a) {
                s.extents.m_endIndexEdit[a]->setText(QString::fromLatin1(last));
                s.extents.OnEndIndex(a);
                s.extents.m_startIndexEdit[a]->setText(QString::fromLatin1(first));
                s.extents.OnStartIndex(a);
            }
            return s.sheet.pressOk();
        });
    };
    const std::vector<std::int32_t> whole{1, 1, 1, 12, 12, 12};
    CEstimationSettings& settings = theEstimationSettings();

    // A new project: the extents were never set, whatever they hold.
    settings.Reset();
    EXPECT_EQ(offered(), whole);
    // An OK that never showed the page stores the whole model, still as
    // nobody's choice.
    Run([](EstimationSettingsSheet& s) { return s.sheet.pressOk(); });
    EXPECT_EQ(settings.m_lastX, 11);
    EXPECT_EQ(offered(), whole);

    struct Case {
        const char* first;
        const char* last;
        std::vector<std::int32_t> kept;
    } cases[] = {{"3", "5", {3, 3, 3, 5, 5, 5}}, {"1", "1", {1, 1, 1, 1, 1, 1}}};
    // A choice of 1 to 1 is stored as 0 to 0, the same numbers that count as never chosen when
    // read from a record. It must still be offered as 1 to 1, so the settings in memory have to
    // know more than the numbers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + std::string("..") + c.last);
        settings.Reset();
        choose(c.first, c.last);
        EXPECT_EQ(offered(), c.kept);
    }

    // A project read back: its stored extents are the user's, but for the
    // first values, which no user chose.
    for (const auto& [first, kept] : {std::pair{2, std::vector<std::int32_t>{3, 3, 3, 12, 12, 12}},
                                      std::pair{0, whole}}) {
        SCOPED_TRACE(first);
        CEstimationSettings written;
        written.m_firstX = written.m_firstY = written.m_firstZ = first;
        written.m_lastX = written.m_lastY = written.m_lastZ = first == 0 ? 0 : 11;
        settings.Reset();
        readRecord(settings, storedBytes(written));
        EXPECT_EQ(offered(), kept);
    }
}

// The Envelopes page, its external envelope hidden: the two lists fill the
// page under their titles, the buttons beside their top.
TEST_F(EstimationSettingsSheetTest, EnvelopeListsFillTheirPage)
{
    fullProject();
    // The sheet is built directly, without the command, so Fill must be called here before it is
    // shown.
    EstimationSettingsSheet s;
    s.Fill();
    s.sheet.resize(640, 480);
    s.sheet.show();
    ASSERT_TRUE(s.sheet.SetActivePage(&s.envelopes));
    // Lets the pending layout work finish; sizes read earlier could be those from before the
    // resize.
    QApplication::processEvents();
    const int page = s.envelopes.height();
    // Controls are found by their number, kept as the object name. On a page 400 high, a list must
    // start above 50 and be taller than 300, and the button must start above 100.
    for (const int id : {1075, 1111}) {
        const auto* list = s.envelopes.findChild<QListWidget*>(QString::number(id));
        ASSERT_NE(list, nullptr);
        EXPECT_LT(list->y(), page / 8) << "list " << id << " starts under an empty area";
        EXPECT_GT(list->height(), page * 3 / 4) << "list " << id << " is squeezed";
    }
    const auto* remove = s.envelopes.findChild<QPushButton*>(QStringLiteral("1108"));
    ASSERT_NE(remove, nullptr);
    EXPECT_LT(remove->y(), page / 4);
}
