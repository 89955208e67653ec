// SPDX-License-Identifier: GPL-3.0-or-later
// "Figure Options" and "Envelope/Surface/Figure Settings": the pages each
// project calls for, Cancel leaving every record as it was, and what OK
// gives back.
#include "model/RecordChecks.h"
#include "view/ViewSceneFixture.h"

#include "shell/CQuarrixDoc.h"
#include "shell/options/COptionsFiguresPage.h"

#include "model/CEstimateEnvPriorityPage.h"
#include "model/CEstimateSeamPriorityPage.h"
#include "model/CEstimateSurfacePage.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "propsheet/CPropertySheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>

namespace {

// Two figures, surfaces T and B, envelopes A and B, seams S1 and S2 (the
// scene built); cones as each test wants.
class ObjectSettingsTest : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        theProjectSettings().m_bProjectInitialised = 1;
        FigureSet& figureSet = theFigureSet();
        figureSet.figures.assign(2, Figure{});
        figureSet.figures[0].name = "F1";
        figureSet.figures[1].name = "F2";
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
        theEnvelopeSet().priority = {1, 0, -1};
        for (const char* name : {"S1", "S2"}) {
            Seam s;
            s.name = name;
            theSeamSet().seams.push_back(s);
        }
        theSeamSet().count = 3;
        theSeamSet().priorities = {2, 1};
        doc.SetModifiedFlag(false);
    }
    void TearDown() override
    {
        ViewSceneTest::TearDown();
        theFigureSet() = m_figures;
        theConeSet() = m_cones;
    }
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
        return storedBytes(theFigureSet()) + "|" + storedBytes(theConeSet()) + "|" + storedBytes(theEnvelopeSet())
               + "|" + storedBytes(theSeamSet()) + "|" + storedBytes(theSurfaceSet());
    }
    // Runs a command with the sheet shown; the action answers it. The
    // captions of the sheet's pages.
    using Hook = std::function<bool(propsheet::CPropertySheet&)> CQuarrixDoc::*;
    std::vector<std::string> Run(Hook hook, void (CQuarrixDoc::*command)(), const char* title,
                                 const std::function<bool(propsheet::CPropertySheet&)>& action)
    {
        std::vector<std::string> captions;
        doc.*hook = [&](propsheet::CPropertySheet& sheet) {
            sheet.show();
            EXPECT_EQ(sheet.GetTitle(), title);
            captions = Captions(sheet);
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
    static bool ShowEveryPageAndCancel(propsheet::CPropertySheet& sheet)
    {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            sheet.SetActivePage(i);
        sheet.pressCancel();
        return false;
    }

    CQuarrixDoc doc;

private:
    FigureSet m_figures = theFigureSet();
    ConeSet m_cones = theConeSet();
};

} // namespace

TEST_F(ObjectSettingsTest, FigureOptionsPagesFollowTheProject)
{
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
    AddCone();
    EXPECT_EQ(RunObjectSettings(ShowEveryPageAndCancel),
              (std::vector<std::string>{"Figures", "Figure Groups", "Cone", "Envelope Priority", "Seam Priorities"}));
    // One envelope, one seam, no figures or cones.
    theEnvelopeSet().envelopes.resize(1);
    theEnvelopeSet().count = 1;
    theSeamSet().seams.resize(2);
    theSeamSet().count = 2;
    theFigureSet().figures.clear();
    theFigureSet().figureCount = 0;
    theConeSet().cones.clear();
    theConeSet().count = 0;
    EXPECT_EQ(RunObjectSettings(ShowEveryPageAndCancel), std::vector<std::string>{});
}

TEST_F(ObjectSettingsTest, CancelOnEitherSheetLeavesEveryRecord)
{
    AddCone();
    const std::string before = Records();
    RunFigureOptions([](propsheet::CPropertySheet& sheet) {
        auto* figures = dynamic_cast<COptionsFiguresPage*>(sheet.GetPage(0));
        sheet.SetActivePage(0);
        figures->m_dilution->setChecked(!figures->m_dilution->isChecked());
        auto* surfaces = dynamic_cast<CEstimateSurfacePage*>(sheet.GetPage(sheet.GetPageCount() - 1));
        sheet.SetActivePage(surfaces);
        surfaces->m_topList->setCurrentIndex(2);
        sheet.pressCancel();
        return false;
    });
    RunObjectSettings([](propsheet::CPropertySheet& sheet) {
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            if (auto* p = dynamic_cast<CEstimatePriorityPage*>(sheet.GetPage(i))) {
                sheet.SetActivePage(p);
                p->m_list->setCurrentRow(1);
                p->OnIncrease();
            }
        sheet.pressCancel();
        return false;
    });
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ObjectSettingsTest, FigureOptionsOkGivesBackTheSurfacesAndTheDilution)
{
    theFigureSet().useDilution = 0;
    RunFigureOptions([](propsheet::CPropertySheet& sheet) {
        sheet.SetActivePage(0);
        dynamic_cast<COptionsFiguresPage*>(sheet.GetPage(0))->m_dilution->setChecked(true);
        auto* surfaces = dynamic_cast<CEstimateSurfacePage*>(sheet.GetPage(sheet.GetPageCount() - 1));
        sheet.SetActivePage(surfaces);
        EXPECT_EQ(surfaces->m_topList->itemText(0), QStringLiteral("None"));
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
                EXPECT_EQ(p->m_list->item(0)->text(), p == sheet.GetPage(2) ? QStringLiteral("B") : QStringLiteral("S2"));
                p->m_list->setCurrentRow(1);
                p->OnIncrease();
            }
        return sheet.pressOk();
    });
    // The envelopes' outside marker stays last.
    EXPECT_EQ(theEnvelopeSet().priority, (std::vector<std::int32_t>{0, 1, -1}));
    EXPECT_EQ(theSeamSet().priorities, (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(doc.IsModified());
}
