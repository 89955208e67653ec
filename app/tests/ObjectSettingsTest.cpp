// SPDX-License-Identifier: GPL-3.0-or-later
// "Figure Options" and "Envelope/Surface/Figure Settings": the pages each
// project calls for, Cancel leaving every record as it was, and what OK
// gives back.
#include "ModalHelper.h"
#include "model/RecordChecks.h"
#include "options/ScriptedPagePrompts.h"
#include "view/ViewSceneFixture.h"

#include "shell/CQuarrixDoc.h"
#include "project/CompositeTagSet.h"
#include "shell/options/COptionsEnvelopesPage.h"
#include "shell/options/COptionsFiguresPage.h"
#include "shell/options/COptionsSurfacePage.h"
#include "shell/options/COptionsTaggingDialog.h"

#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateSeamPriorityPage.h"
#include "model/CEstimateSurfacePage.h"
#include "model/BlockModel.h"
#include "exchange/DxfSet.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "propsheet/CPropertySheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <array>
#include <map>
#include <numeric>

namespace {

// Two figures, surfaces T and B, envelopes A and B, seams S1 and S2, one
// DXF object D, the composite tags of the envelopes and seams and a user
// tag "U" (the scene built); cones as each test wants.
class ObjectSettingsTest : public ViewSceneTest {
protected:
    // The order matters: the base fixture comes first because view() and scene() are used below,
    // the envelopes and seams are filled before the tags are built from them, and the modified
    // flag is cleared last so that a test sees just the changes its own commands make.
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        theProjectSettings().m_bProjectInitialised = 1;
        FigureSet& figureSet = theFigureSet();
        figureSet.figures.assign(2, Figure{});
        figureSet.figures[0].name = "F1";
        figureSet.figures[1].name = "F2";
        // The sets keep a count beside their vector, and nothing here updates it by itself.
        // Whoever adds or removes an item in this fixture has to change the count with it.
        figureSet.figureCount = 2;
        view().figureKeys = {scene().createSegment("?Model/figures/fig0"),
                             scene().createSegment("?Model/figures/fig1")};
        for (const char* name : {"T", "B"}) {
            theSurfaceSet().surfaces.emplace_back();
            theSurfaceSet().surfaces.back().name = name;
        }
        theSurfaceSet().count = 2;
        for (const char* name : {"A", "B"}) {
            Envelope e;
            e.name = name;
            theEnvelopeSet().envelopes.push_back(e);
        }
        theEnvelopeSet().count = 2;
        // The priority holds envelope positions, the first one ranking highest: B (1), then A (0),
        // then -1 for the blocks outside all envelopes. It differs from the list order on purpose
        // of the checks, so a page that showed list order instead would be noticed.
        theEnvelopeSet().priority = {1, 0, -1};
        for (const char* name : {"S1", "S2"}) {
            Seam s;
            s.name = name;
            theSeamSet().seams.push_back(s);
        }
        // Three for two seams pushed, because position 0 is already taken by the entry "Outside
        // All Seams". S1 is therefore at 1 and S2 at 2, and the priorities {2, 1} put S2 before
        // S1.
        theSeamSet().count = 3;
        theSeamSet().priorities = {2, 1};
        theDxfSet().objects.assign(1, DxfObject{});
        theDxfSet().objects[0].name = "D";
        CompositeTagSet& tags = theCompositeTags();
        tags.Reset();
        tags.m_aTags.emplace_back("U", Tag::kManual);
        // Adds a tag for each envelope and seam after the user tag, which gives the order U, A, B,
        // S1, S2 that later tests compare against.
        tags.SyncTags();
        doc.SetModifiedFlag(false);
    }
    // Puts back the four sets from the copies the fixture took when it was constructed. A test
    // that changes a further process-wide object has to see to its restoring elsewhere.
    void TearDown() override
    {
        ViewSceneTest::TearDown();
        theFigureSet() = m_figures;
        theConeSet() = m_cones;
        theDxfSet() = m_dxf;
        theCompositeTags() = m_tags;
    }
    // Replaces the whole list instead of appending, so a test may call it again and still have
    // exactly one cone.
    static void AddCone()
    {
        theConeSet().cones.assign(1, FigureCone{});
        theConeSet().cones[0].name = "C1";
        theConeSet().count = 1;
    }
    static std::vector<std::string> Captions(const propsheet::CPropertySheet& sheet)
    {
        std::vector<std::string> out;
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            out.push_back(sheet.GetPage(i)->caption());
        return out;
    }
    // Every record the two sheets may change.
    static std::string Records()
    {
        // The DXF objects are written out field by field, while the other sets go in as their
        // stored bytes. If a page starts to change another DXF field, add it here, or the Cancel
        // test will not see it.
        std::string dxf;
        for (const DxfObject& o : theDxfSet().objects)
            dxf += o.name + "," + std::to_string(o.visible) + "," + std::to_string(o.renderMode) + ","
                   + std::to_string(o.red) + "," + std::to_string(o.transparency) + ";";
        return storedBytes(theFigureSet()) + "|" + storedBytes(theConeSet()) + "|" + storedBytes(theEnvelopeSet())
               + "|" + storedBytes(theSeamSet()) + "|" + storedBytes(theSurfaceSet()) + "|"
               + storedBytes(theCompositeTags()) + "|" + dxf;
    }
    static std::vector<std::string> TagNames()
    {
        std::vector<std::string> out;
        for (const Tag& t : theCompositeTags().m_aTags)
            out.push_back(t.m_strName);
        return out;
    }
    static std::vector<std::string> EnvelopeNames()
    {
        std::vector<std::string> out;
        for (const Envelope& e : theEnvelopeSet().envelopes)
            out.push_back(e.name);
        return out;
    }
    // Goes by dynamic_cast, so a page derived from Page matches too and the first match in sheet
    // order wins. Gives null when the sheet has no such page.
    template <typename Page>
    static Page* Find(propsheet::CPropertySheet& sheet)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (auto* p = dynamic_cast<Page*>(sheet.GetPage(i)))
                return p;
        return nullptr;
    }
    // The page of that kind shown.
    template <typename Page>
    static Page& Show(propsheet::CPropertySheet& sheet)
    {
        // The sheet must have a page of this kind, since the pointer is dereferenced after the
        // check. The check is an EXPECT because a fatal assertion can stand only in a function
        // returning void.
        Page* page = Find<Page>(sheet);
        EXPECT_NE(page, nullptr);
        sheet.SetActivePage(page);
        return *page;
    }
    // Envelope "A" deleted on its page.
    static void DeleteEnvelopeA(propsheet::CPropertySheet& sheet)
    {
        // Setting the index from code is followed by a direct call of the page's handler, so that
        // the page has taken up the selection before the delete. Callers set prompts.yes first to
        // confirm the deletion.
        auto& page = Show<COptionsEnvelopesPage>(sheet);
        page.m_list->setCurrentIndex(0);
        page.OnSelectionChange();
        page.OnDelete();
    }
    // The tag "U" renamed "V" on the tagging page.
    void RenameUserTag(propsheet::CPropertySheet& sheet)
    {
        auto& page = Show<COptionsTaggingDialog>(sheet);
        const QList<QTreeWidgetItem*> rows = page.m_list->findItems(QStringLiteral("U"), Qt::MatchExactly);
        // A failed ASSERT leaves this helper and not the test that called it. It also means that
        // "U" must still have its first name: a second call on a project whose rename was kept by
        // OK fails here.
        ASSERT_EQ(rows.size(), 1);
        rows.front()->setSelected(true);
        // The new name is scripted before OnRename runs, because the page asks for it during that
        // call.
        prompts.newName = "V";
        page.OnRename();
    }
    // Runs a command with the sheet shown; the action answers it. The
    // captions of the sheet's pages.
    using Hook = std::function<bool(propsheet::CPropertySheet&)> CQuarrixDoc::*;
    // The hook and the command must belong together: the command opens the sheet and hands it to
    // the hook. If the command opens no sheet, the action does not run and the captions come back
    // empty.
    std::vector<std::string> Run(Hook hook, void (CQuarrixDoc::*command)(), const char* title,
                                 const std::function<bool(propsheet::CPropertySheet&)>& action)
    {
        std::vector<std::string> captions;
        // The lambda refers to locals and parameters of Run, so it is good only until the command
        // below returns. Issue further sheet commands through Run as well, which installs a fresh
        // hook each time.
        doc.*hook = [&](propsheet::CPropertySheet& sheet) {
            sheet.show();
            EXPECT_EQ(sheet.GetTitle(), title);
            // Read before the action, so the result tells which pages the command built, whatever
            // the action does to the sheet afterwards.
            captions = Captions(sheet);
            // The answer goes back to the command: actions return what pressOk gave, or false
            // after pressCancel.
            return action(sheet);
        };
        (doc.*command)();
        return captions;
    }
    std::vector<std::string> RunFigureOptions(const std::function<bool(propsheet::CPropertySheet&)>& action)
    {
        return Run(&CQuarrixDoc::m_runFigureSettings, &CQuarrixDoc::OnFigureSettings, "Figure Options", action);
    }
    std::vector<std::string> RunObjectSettings(const std::function<bool(propsheet::CPropertySheet&)>& action)
    {
        return Run(&CQuarrixDoc::m_runObjectSettings, &CQuarrixDoc::OnObjectSettings,
                   "Envelope/Surface/Figure Settings", action);
    }
    // Activates each page in turn before cancelling, so that whatever a page does on being shown
    // has run too.
    static bool ShowEveryPageAndCancel(propsheet::CPropertySheet& sheet)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            sheet.SetActivePage(i);
        sheet.pressCancel();
        return false;
    }

    CQuarrixDoc doc;
    ScriptedPagePrompts prompts;

private:
    // These copies are made while the fixture is constructed, ahead of SetUp, and so hold the sets
    // as they were before the test filled them.
    FigureSet m_figures = theFigureSet();
    ConeSet m_cones = theConeSet();
    DxfSet m_dxf = theDxfSet();
    CompositeTagSet m_tags = theCompositeTags();
};

} // namespace

TEST_F(ObjectSettingsTest, FigureOptionsPagesFollowTheProject)
{
    // A cone adds its page between "Figure Groups" and "Assays"; model type 1 takes away
    // "Surfaces", although the fixture's two surfaces are still there.
    const struct {
        bool cone;
        std::int32_t modelType;
        std::vector<std::string> pages;
    } cases[] = {
        {false, 0, {"Figures", "Figure Groups", "Assays", "Surfaces"}},
        {true, 0, {"Figures", "Figure Groups", "Cone", "Assays", "Surfaces"}},
        {true, 1, {"Figures", "Figure Groups", "Cone", "Assays"}},
    };
    for (const auto& c : cases) {
        // The cone of the preceding case is removed first, since the cases share one project.
        theConeSet().cones.clear();
        theConeSet().count = 0;
        if (c.cone)
            AddCone();
        theProjectSettings().m_nModelType = c.modelType;
        EXPECT_EQ(RunFigureOptions(ShowEveryPageAndCancel), c.pages) << c.cone << c.modelType;
    }
}

TEST_F(ObjectSettingsTest, ObjectSettingsPagesFollowTheProject)
{
    // The cases below change one project step by step and nothing is put back between them. The
    // model type 1 set for "two dimensions" still holds for the two cases after it, so reordering
    // the table changes what they test.
    AddCone();
    const auto none = [] {};
    const auto twoD = [] { theProjectSettings().m_nModelType = 1; };
    // One envelope, one seam and nothing else.
    const auto few = [] {
        // Resizing keeps the front of each list. One envelope leaves A, but the seams need two
        // entries to leave S1, because position 0 is the one for outside all seams.
        theEnvelopeSet().envelopes.resize(1);
        theEnvelopeSet().count = 1;
        theSeamSet().seams.resize(2);
        theSeamSet().count = 2;
        theSurfaceSet().surfaces.clear();
        theSurfaceSet().count = 0;
        theFigureSet().figures.clear();
        theFigureSet().figureCount = 0;
        theConeSet().cones.clear();
        theConeSet().count = 0;
        theDxfSet().objects.clear();
    };
    // Takes the envelopes away on top of what few() removes. The seam S1 that few() keeps is still
    // there, and so is the "Composites" page.
    const auto nothing = [few] {
        few();
        theEnvelopeSet().envelopes.clear();
        theEnvelopeSet().count = 0;
    };
    const struct {
        const char* project;
        std::function<void()> make;
        std::vector<std::string> pages;
    } cases[] = {
        {"everything",
         none,
         {"Envelopes", "Surfaces", "Composites", "Figures", "Figure Groups", "Cone", "DXF Objects", "Envelope Priority",
          "Seam Priorities"}},
        {"two dimensions",
         twoD,
         {"Envelopes", "Composites", "Figures", "Figure Groups", "Cone", "DXF Objects", "Envelope Priority"}},
        {"one envelope and one seam", few, {"Envelopes", "Composites"}},
        {"nothing", nothing, {"Composites"}},
    };
    for (const auto& c : cases) {
        c.make();
        EXPECT_EQ(RunObjectSettings(ShowEveryPageAndCancel), c.pages) << c.project;
    }
}

TEST_F(ObjectSettingsTest, CancelOnEitherSheetLeavesEveryRecord)
{
    AddCone();
    // Taken after the cone is added, so that the cone belongs to the state both cancelled sheets
    // must leave alone.
    const std::string before = Records();
    RunFigureOptions([](propsheet::CPropertySheet& sheet) {
        auto* figures = dynamic_cast<COptionsFiguresPage*>(sheet.GetPage(0));
        sheet.SetActivePage(0);
        // Flips whatever state the box has, so this is a real edit with either starting value.
        figures->m_dilution->setChecked(!figures->m_dilution->isChecked());
        // The surfaces page is the last one for model type 0. Its list begins with "None", so
        // index 2 below is the second surface, B.
        auto* surfaces = dynamic_cast<CEstimateSurfacePage*>(sheet.GetPage(sheet.GetPageCount() - 1));
        sheet.SetActivePage(surfaces);
        surfaces->m_topList->setCurrentIndex(2);
        sheet.pressCancel();
        return false;
    });
    RunObjectSettings([this](propsheet::CPropertySheet& sheet) {
        // Edits on every page that keeps them until OK.
        for (int i = 0; i < sheet.GetPageCount(); ++i) {
            sheet.SetActivePage(i);
            // The two base classes cover both priority pages and the display pages alike; a page
            // of neither kind is just shown. Row 1 is raised because raising the top row would
            // change nothing.
            if (auto* p = dynamic_cast<CEstimatePriorityPage*>(sheet.GetPage(i))) {
                p->m_list->setCurrentRow(1);
                p->OnIncrease();
            } else if (auto* p = dynamic_cast<CObjectDisplayPage*>(sheet.GetPage(i))) {
                p->m_list->setCurrentIndex(0);
                p->OnSelectionChange();
                p->m_visible->click();
                // Steps to the next rendering and wraps at the end, so the choice differs from the
                // present one whenever there are at least two: with three entries, index 2 goes to
                // 0.
                p->m_rendering->setCurrentIndex((p->m_rendering->currentIndex() + 1) % p->m_rendering->count());
                p->OnRenderingChange();
            }
        }
        // The tagging page is of neither kind handled in the loop, so its edit is made separately,
        // before the same Cancel.
        RenameUserTag(sheet);
        sheet.pressCancel();
        return false;
    });
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(doc.IsModified());
}

// Composites at columns 0, 2 and 5 of row 0, bench 0: in A (columns 0 and
// 1), in B (2 and 3), in neither.
TEST_F(ObjectSettingsTest, AnEnvelopeDeletedOnItsPageRetagsTheComposites)
{
    ProcessBlockModelGuard blockModel;
    BlockModel& m = theBlockModel();
    // With the origin at 0 and blocks of size 1, a composite's x is also its column: 2.0 falls in
    // column 2 and 5.0 in column 5.
    m.gridDefined = 1;
    m.originX = m.originY = m.originZ = 0.0;
    m.blockSizeX = m.blockSizeY = m.blockSizeZ = 1.0;
    m.minIndexX = m.minIndexY = m.minIndexZ = 0;
    EnvelopeSet& set = theEnvelopeSet();
    // The pair is a first and a last column, both included, and not a start and a length: {2, 3}
    // covers columns 2 and 3.
    set.envelopes[0].blockRuns = {{{0, 1}}};
    set.envelopes[1].blockRuns = {{{2, 3}}};
    CompositeModel& model = theCompositeModel();
    model.composites.assign(3, Composite{});
    model.composites[1].x = 2.0;
    model.composites[2].x = 5.0;
    model.compositeCount = 3;
    // The tags are envelope positions, with -1 for none. OK marks the document modified even where
    // nothing was edited, as the first case shows; Cancel leaves the flag clear.
    const struct {
        bool remove;
        bool ok;
        std::vector<std::string> envelopes;
        std::vector<std::int32_t> tags;
        bool modified;
    } cases[] = {
        {false, true, {"A", "B"}, {0, 1, -1}, true},
        {false, false, {"A", "B"}, {0, 1, -1}, false},
        // B takes A's place; the composite of A is in none.
        {true, true, {"B"}, {-1, 0, -1}, true},
        // The deletion waits for OK.
        {true, false, {"A", "B"}, {0, 1, -1}, false},
    };
    // Copied after the runs are filled in, as each case starts from it. The variable set is a
    // reference, so the assignment in the loop restores the process-wide envelopes themselves.
    const EnvelopeSet envelopes = set;
    for (const auto& c : cases) {
        set = envelopes;
        // The envelope tags sit in the composites and are not restored with the envelopes. They
        // are worked out anew here, or the case after a deletion would start from {-1, 0, -1}
        // instead of {0, 1, -1}.
        model.TagCompositesByEnvelope();
        doc.SetModifiedFlag(false);
        prompts.yes = true;
        RunObjectSettings([&](propsheet::CPropertySheet& sheet) {
            if (c.remove)
                DeleteEnvelopeA(sheet);
            if (c.ok)
                return sheet.pressOk();
            sheet.pressCancel();
            return false;
        });
        std::vector<std::int32_t> tags;
        // Deleting A moves B from position 1 to 0. The composite in column 2 must follow from 1 to
        // 0, while the one in column 0 drops from 0 to -1.
        for (const Composite& comp : model.composites)
            tags.push_back(comp.envelopeTag);
        EXPECT_EQ(EnvelopeNames(), c.envelopes) << c.remove << c.ok;
        EXPECT_EQ(tags, c.tags) << c.remove << c.ok;
        EXPECT_EQ(doc.IsModified(), c.modified) << c.remove << c.ok;
    }
}

TEST_F(ObjectSettingsTest, OkGivesTheTagPagesCopyBack)
{
    // The cases run on from one another without a reset, which is why the last one expects "V"
    // although it does not rename the user tag itself.
    const std::vector<std::string> before = TagNames();
    const struct {
        const char* edit;
        std::function<void(propsheet::CPropertySheet&)> act;
        std::vector<std::string> tags;
        std::vector<std::string> envelopes;
        std::vector<std::int32_t> priority;
    } cases[] = {
        {"nothing", [](propsheet::CPropertySheet&) {}, before, {"A", "B"}, {1, 0, -1}},
        {"user tag renamed",
         [this](propsheet::CPropertySheet& sheet) { RenameUserTag(sheet); },
         {"V", "A", "B", "S1", "S2"},
         {"A", "B"},
         {1, 0, -1}},
        // Renamed at once on its page after the tag and priority pages were
        // shown: its tag follows in its place and it keeps its priority.
        {"envelope renamed after the tags were shown",
         [this](propsheet::CPropertySheet& sheet) {
             // Both pages are shown before the rename so that they have already taken up the old
             // name. The priority is kept as positions, so {1, 0, -1} stays right when the
             // envelope at 1 becomes "B2".
             Show<COptionsTaggingDialog>(sheet);
             Show<CEstimateEnvPriorityPage>(sheet);
             auto& page = Show<COptionsEnvelopesPage>(sheet);
             page.m_list->setCurrentIndex(1);
             page.OnSelectionChange();
             prompts.newName = "B2";
             page.OnRename();
         },
         {"V", "A", "B2", "S1", "S2"},
         {"A", "B2"},
         {1, 0, -1}},
    };
    // The first case compares the tags with this same list, so without this check it would accept
    // any starting order.
    ASSERT_EQ(before, (std::vector<std::string>{"U", "A", "B", "S1", "S2"}));
    for (const auto& c : cases) {
        RunObjectSettings([&](propsheet::CPropertySheet& sheet) {
            c.act(sheet);
            return sheet.pressOk();
        });
        EXPECT_EQ(TagNames(), c.tags) << c.edit;
        EXPECT_EQ(EnvelopeNames(), c.envelopes) << c.edit;
        EXPECT_EQ(theEnvelopeSet().priority, c.priority) << c.edit;
    }
}

TEST_F(ObjectSettingsTest, FigureOptionsOkGivesBackTheSurfacesAndTheDilution)
{
    // Starts from 0 so that the 1 expected after OK can have come only from the page.
    theFigureSet().useDilution = 0;
    RunFigureOptions([](propsheet::CPropertySheet& sheet) {
        sheet.SetActivePage(0);
        dynamic_cast<COptionsFiguresPage*>(sheet.GetPage(0))->m_dilution->setChecked(true);
        auto* surfaces = dynamic_cast<CEstimateSurfacePage*>(sheet.GetPage(sheet.GetPageCount() - 1));
        sheet.SetActivePage(surfaces);
        EXPECT_EQ(surfaces->m_topList->itemText(0), QStringLiteral("None"));
        // "None" takes index 0 of these lists, so an index is one more than the surface's
        // position: 1 gives topSurface 0 and 2 gives bottomSurface 1.
        surfaces->m_topList->setCurrentIndex(1);
        surfaces->m_bottomList->setCurrentIndex(2);
        return sheet.pressOk();
    });
    const FigureSet& figureSet = theFigureSet();
    EXPECT_EQ(figureSet.useDilution, 1);
    EXPECT_EQ(figureSet.topSurface, 0);
    EXPECT_EQ(figureSet.bottomSurface, 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ObjectSettingsTest, PrioritiesFollowTheNamesLeftOnTheirPages)
{
    RunObjectSettings([](propsheet::CPropertySheet& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (auto* p = dynamic_cast<CEstimatePriorityPage*>(sheet.GetPage(i))) {
                sheet.SetActivePage(p);
                // Shown in the stored order: B before A, S2 before S1.
                EXPECT_EQ(p->m_list->item(0)->text(), dynamic_cast<CEstimateEnvPriorityPage*>(p) ? QStringLiteral("B")
                                                                                                  : QStringLiteral("S2"));
                // Raising the second of two rows swaps them. The envelopes go from {1, 0, -1} to
                // {0, 1, -1}, the seams from {2, 1} to {1, 2}.
                p->m_list->setCurrentRow(1);
                p->OnIncrease();
            }
        return sheet.pressOk();
    });
    // The envelopes' outside marker stays last.
    EXPECT_EQ(theEnvelopeSet().priority, (std::vector<std::int32_t>{0, 1, -1}));
    // Seam positions start at 1, since 0 is the outside entry, and that entry has no place in this
    // list.
    EXPECT_EQ(theSeamSet().priorities, (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(doc.IsModified());
}

// What one page of the sheet did another shows and does not undo: the
// pages share one copy of the envelopes, seams, tags and priorities, and OK
// applies one change a list. Each tag keeps the choices of its envelope or
// seam (estimation, classification, export), the priorities keep their
// items, and the project saved and opened again holds the same.
TEST_F(ObjectSettingsTest, WhatOnePageDidAnotherShowsAndDoesNotUndo)
{
    using Sheet = propsheet::CPropertySheet;
    // Picks the envelope by its position in the list, since the names change during a case; the
    // tag page's helper below searches by name instead.
    const auto renameEnvelope = [this](Sheet& sheet, int position, const char* name) {
        auto& page = Show<COptionsEnvelopesPage>(sheet);
        page.m_list->setCurrentIndex(position);
        page.OnSelectionChange();
        prompts.newName = name;
        page.OnRename();
    };
    const auto renameTag = [this](Sheet& sheet, const char* from, const char* to) {
        auto& page = Show<COptionsTaggingDialog>(sheet);
        const QList<QTreeWidgetItem*> rows = page.m_list->findItems(QString::fromLatin1(from), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << from;
        page.m_list->setCurrentItem(rows.front());
        prompts.newName = to;
        page.OnRename();
    };
    // Goes through a third name so that no two envelopes share a name at any step: A B, then tmp
    // B, then tmp A, then B A.
    const auto swapEnvelopes = [renameEnvelope](Sheet& sheet) {
        renameEnvelope(sheet, 0, "tmp");
        renameEnvelope(sheet, 1, "A");
        renameEnvelope(sheet, 0, "B");
    };
    using Read = std::map<std::string, std::string>;
    // The state as short readable text. The three digits after a tag are its three choices in
    // field order, different for each tag, so a tag that took another one's choices shows in the
    // comparison.
    const Read before{{"envelopes", "A B"},
                      {"tags", "U=011 A=100 B=001 S1=010 S2=110"},
                      {"envelope priority", "B A"},
                      {"seams", "S1 S2"},
                      {"seam priority", "S2 S1"}};
    // A and B swapped: each tag, and each place in the priority, goes with
    // its envelope.
    const Read swapped{{"envelopes", "B A"},
                       {"tags", "U=011 B=100 A=001 S1=010 S2=110"},
                       {"envelope priority", "A B"},
                       {"seams", "S1 S2"},
                       {"seam priority", "S2 S1"}};
    const struct {
        const char* edit;
        std::function<void(Sheet&)> act;
        Read after;
    } cases[] = {
        {"the tag page shown, then A and B swap names on the envelope page",
         [&](Sheet& sheet) {
             Show<COptionsTaggingDialog>(sheet);
             swapEnvelopes(sheet);
         },
         swapped},
        {"the envelope priority shown, then A and B swap names",
         [&](Sheet& sheet) {
             Show<CEstimateEnvPriorityPage>(sheet);
             swapEnvelopes(sheet);
         },
         swapped},
        {"S1 and S2 swap names on the tag page with the seam priority shown",
         [&](Sheet& sheet) {
             Show<CEstimateSeamPriorityPage>(sheet);
             // The positions stay and the names move: the seam at 2 still ranks first, but is now
             // called S1, so the priority reads "S1 S2". The choices 010 stay with the first seam,
             // now S2.
             renameTag(sheet, "S1", "tmp");
             renameTag(sheet, "S2", "S1");
             renameTag(sheet, "tmp", "S2");
         },
         {{"envelopes", "A B"},
          {"tags", "U=011 A=100 B=001 S2=010 S1=110"},
          {"envelope priority", "B A"},
          {"seams", "S2 S1"},
          {"seam priority", "S1 S2"}}},
        {"B renamed on the tag page after the envelope page was shown",
         [&](Sheet& sheet) {
             Show<COptionsEnvelopesPage>(sheet);
             renameTag(sheet, "B", "B2");
         },
         {{"envelopes", "A B2"},
          {"tags", "U=011 A=100 B2=001 S1=010 S2=110"},
          {"envelope priority", "B2 A"},
          {"seams", "S1 S2"},
          {"seam priority", "S2 S1"}}},
        {"B deleted, then A renamed B on the envelope page",
         [&](Sheet& sheet) {
             // The name B is free again once its envelope is gone. The renamed envelope must keep
             // its own choices, 100, and not pick up the 001 of the deleted one.
             auto& page = Show<COptionsEnvelopesPage>(sheet);
             page.m_list->setCurrentIndex(1);
             page.OnSelectionChange();
             prompts.yes = true;
             page.OnDelete();
             renameEnvelope(sheet, 0, "B");
         },
         {{"envelopes", "B"},
          {"tags", "U=011 B=100 S1=010 S2=110"},
          {"envelope priority", "B"},
          {"seams", "S1 S2"},
          {"seam priority", "S2 S1"}}},
        {"A raised on the priority page, then renamed on the envelope page",
         [&](Sheet& sheet) {
             // The page lists B, then A, so row 1 is A, and raising it gives A, B. The rename on
             // the other page then has to show as "Z B", with the new order kept.
             auto& priority = Show<CEstimateEnvPriorityPage>(sheet);
             priority.m_list->setCurrentRow(1);
             priority.OnIncrease();
             renameEnvelope(sheet, 0, "Z");
         },
         {{"envelopes", "Z B"},
          {"tags", "U=011 Z=100 B=001 S1=010 S2=110"},
          {"envelope priority", "Z B"},
          {"seams", "S1 S2"},
          {"seam priority", "S2 S1"}}},
    };

    // Each tag's choices tell it apart.
    const std::map<std::string, std::array<std::int32_t, 3>> choices{
        {"U", {0, 1, 1}}, {"A", {1, 0, 0}}, {"B", {0, 0, 1}}, {"S1", {0, 1, 0}}, {"S2", {1, 1, 0}}};
    // Looked up by name with at(), which throws for a tag that has no entry in the table. This has
    // to come before the tags are copied below, because each case starts from that copy.
    for (Tag& tag : theCompositeTags().m_aTags) {
        const std::array<std::int32_t, 3>& c = choices.at(tag.m_strName);
        tag.m_nReserved1 = c[0], tag.m_nReserved2 = c[1], tag.m_nReserved3 = c[2];
    }
    const auto read = [] {
        // The items by their places; the entry of the blocks outside all
        // envelopes, which a project file does not keep, aside.
        const auto names = [](const std::vector<std::string>& list, const std::vector<std::int32_t>& places) {
            // Negative places are left out, and a place past the end of the list is written as
            // "?". A priority still pointing at a deleted item thus shows up in the text instead
            // of reading outside the list.
            std::string out;
            for (const std::int32_t p : places)
                if (p >= 0)
                    out += (out.empty() ? "" : " ")
                         + (static_cast<std::size_t>(p) < list.size() ? list[static_cast<std::size_t>(p)] : "?");
            return out;
        };
        std::string tags;
        for (const Tag& t : theCompositeTags().m_aTags)
            tags += (tags.empty() ? "" : " ") + t.m_strName + "=" + std::to_string(t.m_nReserved1)
                  + std::to_string(t.m_nReserved2) + std::to_string(t.m_nReserved3);
        const std::vector<std::string> envelopes = theEnvelopeSet().Names();
        const std::vector<std::string> seams = theSeamSet().Names();
        // The envelopes are listed by running through the places 0 to n-1. The seams use the fixed
        // places 1 and 2 further down, which passes over the outside entry.
        std::vector<std::int32_t> places(envelopes.size());
        std::iota(places.begin(), places.end(), 0);
        return Read{{"envelopes", names(envelopes, places)},
                    {"tags", tags},
                    {"envelope priority", names(envelopes, theEnvelopeSet().priority)},
                    {"seams", names(seams, {1, 2})},
                    {"seam priority", names(seams, theSeamSet().priorities)}};
    };
    const EnvelopeSet envelopes = theEnvelopeSet();
    const SeamSet seams = theSeamSet();
    const CompositeTagSet tags = theCompositeTags();
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("sheet.qrd"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        // Restores the three sets a case can change, so unlike in the tests above the cases here
        // do not depend on their order. The ASSERT that follows stops the test if anything else
        // leaked through.
        theEnvelopeSet() = envelopes;
        theSeamSet() = seams;
        theCompositeTags() = tags;
        ASSERT_EQ(read(), before);
        prompts.messages.clear();
        RunObjectSettings([&](Sheet& sheet) {
            c.act(sheet);
            return sheet.pressOk();
        });
        EXPECT_EQ(read(), c.after);
        EXPECT_EQ(prompts.messages, std::vector<std::string>{});

        // Stands by while the project is saved and opened: a message box that came up would be
        // accepted and its text noted, so the test fails on the list below instead of waiting for
        // a user.
        ModalAnswerer answer;
        ASSERT_TRUE(doc.OnSaveDocument(project));
        // The starting sets go back in between saving and opening. Otherwise the edited state
        // would still be in memory, and the second comparison would pass even if the file had kept
        // none of it.
        theEnvelopeSet() = envelopes;
        theSeamSet() = seams;
        theCompositeTags() = tags;
        ASSERT_TRUE(doc.OnOpenDocument(project));
        EXPECT_EQ(answer.messages, QStringList{});
        EXPECT_EQ(read(), c.after);
    }
}

// A surface deleted on its page takes the seams on it at once; the sheet's
// copy of the seams follows, so that OK gives the seam left the name given
// to it on the tag page, with its tag and its place in the priority.
TEST_F(ObjectSettingsTest, TheSeamsASurfaceTakesLeaveTheSheetsCopyToo)
{
    SeamSet& seams = theSeamSet();
    seams.seams[1].topSurface = 0; // S1 lies on T
    seams.seams[1].bottomSurface = 1;
    // S2 has B (position 1) on both sides, so deleting T takes S1 alone.
    seams.seams[2].topSurface = 1;
    seams.seams[2].bottomSurface = 1;
    CompositeTagSet& tags = theCompositeTags();
    // Marks the tag of S2, so that the last check can tell whether the tag left at the end is the
    // same one under a new name.
    tags.m_aTags.at(static_cast<std::size_t>(tags.Find("S2"))).m_nReserved1 = 1;
    prompts.yes = true;
    RunObjectSettings([this](propsheet::CPropertySheet& sheet) {
        auto& tagging = Show<COptionsTaggingDialog>(sheet);
        const QList<QTreeWidgetItem*> rows = tagging.m_list->findItems(QStringLiteral("S2"), Qt::MatchExactly);
        EXPECT_EQ(rows.size(), 1);
        // The lambda returns a bool, so a fatal assertion cannot be used; this check leaves before
        // front() is called on an empty list.
        if (rows.size() != 1)
            return false;
        tagging.m_list->setCurrentItem(rows.front());
        prompts.newName = "Deep";
        tagging.OnRename();
        auto& surfaces = Show<COptionsSurfacePage>(sheet);
        // Index 0 is T, the surface that S1 has as its top.
        surfaces.m_list->setCurrentIndex(0);
        surfaces.OnSelectionChange();
        surfaces.OnDelete();
        // The tag page shows the seam left under its new name.
        Show<COptionsTaggingDialog>(sheet);
        EXPECT_EQ(tagging.m_list->findItems(QStringLiteral("S1"), Qt::MatchExactly).size(), 0);
        EXPECT_EQ(tagging.m_list->findItems(QStringLiteral("Deep"), Qt::MatchExactly).size(), 1);
        return sheet.pressOk();
    });
    EXPECT_EQ(seams.Names(), (std::vector<std::string>{"Outside All Seams", "Deep"}));
    // With S1 gone the seam left moves from position 2 to 1, so the priorities {2, 1} must become
    // {1}: the deleted seam's entry drops out and the other is renumbered.
    EXPECT_EQ(seams.priorities, std::vector<std::int32_t>{1});
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"U", "A", "B", "Deep"}));
    EXPECT_EQ(tags.m_aTags.back().m_nReserved1, 1);
}
