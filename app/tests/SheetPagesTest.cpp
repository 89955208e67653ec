// SPDX-License-Identifier: GPL-3.0-or-later
// The tabbed sheets of the program as a user meets them: every command of
// the main window run in a project that calls for all their pages (blocks,
// two surfaces with two seams, two envelopes, figures), and each sheet that
// comes up shown with every page activated in turn. Each page shows its
// controls, and nothing a sheet made for its pages lies outside them. And
// the Seams page of "Estimation Settings" worked by hand.
#include "FirstModelRoad.h"
#include "GeologistProject.h"
#include "ModalHelper.h"
#include "RecordingBrowser.h"

#include "model/BlockFixture.h"

#include "model/PageControls.h"
#include "model/ResourceReport.h"
#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"
#include "sections/CGenMapProfiles.h"
#include "sections/MapProfileDef.h"
#include "propsheet/CPropertyPage.h"
#include "propsheet/CPropertySheet.h"
#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "view/ViewInteraction.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

using namespace CommandIds;

// What the walk met: each sheet by its title with its pages, and what was
// wrong on them.
struct Met {
    std::map<QString, QStringList> sheets;
    QStringList failures;
};

// A control a user can see on a page: a visible widget inside it.
bool ShowsAControl(const QWidget* page)
{
    for (const QWidget* w : page->findChildren<QWidget*>())
        if (w->isVisible())
            return true;
    return false;
}

// The sheet shown, each page activated by a click on its tab: the page
// comes to the front and shows controls. Then no control made while the
// sheet opened sits in a window no one sees (what a page made and does not
// show). Cancel closes it.
void WalkSheet(propsheet::CPropertySheet& sheet, const QSet<QWidget*>& before, Met& met)
{
    QApplication::processEvents();
    const QString title = sheet.windowTitle();
    QStringList& pages = met.sheets[title];
    auto* tabs = sheet.findChild<QTabBar*>();
    for (int p = 0; tabs && p < tabs->count(); ++p) {
        const QString tab = tabs->tabText(p);
        pages << tab;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(p).center());
        QApplication::processEvents();
        const propsheet::CPropertyPage* page = sheet.GetActivePage();
        if (sheet.GetActiveIndex() != p || !page || !page->isVisible()) {
            met.failures << title + " / " + tab + ": the page did not come to the front";
            continue;
        }
        if (!ShowsAControl(page))
            met.failures << title + " / " + tab + ": the page shows nothing";
    }
    for (QWidget* w : QApplication::allWidgets()) {
        if (before.contains(w) || w->isWindow())
            continue;
        const QWidget* window = w->window();
        if (window != &sheet && !window->parentWidget() && !window->isVisible())
            met.failures << title + ": a " + w->metaObject()->className() + " \"" + w->objectName() +
                                "\" made with the sheet is in no window shown";
    }
    sheet.pressCancel();
}

class SheetPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.started);
        frame = first_model::Program::frame();
        doc = first_model::Program::doc();
        ASSERT_TRUE(first_model::NewModelWithComposites(program));
        // Figures, loaded as the road loads them.
        first_model::Figures(*program.loader);
        {
            ModalAnswerer unexpected;
            ASSERT_TRUE(first_model::Run(*frame, ID_LOAD_FIGURES));
        }
        program.loader->openPaths.clear();
        program.loader->datasetPages.clear();
        // Two flat surfaces across the grid and two seams between them, one
        // above the other; two envelopes with a contour each; every fifth
        // block stored as estimated; the report set up.
        BlockModel& m = theBlockModel();
        SurfaceStd top = flatSurface(m, 90.0f), middle = flatSurface(m, 50.0f), bottom = flatSurface(m, 10.0f);
        top.name = "top";
        middle.name = "middle";
        bottom.name = "bottom";
        setSurfaces({top, middle, bottom});
        setSeams({{0, 1}, {1, 2}}, {1, 2}, 2.5);
        theSeamSet().seams[1].name = "Ore";
        theSeamSet().seams[2].name = "Lower";
        m.seamEntryCount = 3;
        for (const char* name : {"North", "South"}) {
            Envelope e;
            e.name = name;
            e.contourCount = 1;
            e.contours.assign(1, Envelope::Contour{{140, 140, 50}, {160, 140, 50}, {150, 160, 50}});
            theEnvelopeSet().envelopes.push_back(e);
        }
        theEnvelopeSet().count = static_cast<std::int32_t>(theEnvelopeSet().envelopes.size());
        CProjectSettings& ps = theProjectSettings();
        ps.m_bSurfacesLoaded = 1;
        ps.m_bEnvelopesLoaded = 1;
        geologist::StoreEstimatedBlocks(5);
        theResourceReport().settingsConfirmed = 1;
        // A map profile, which "Map Profiles" edits in its own sheet.
        MapProfileDef plan;
        plan.name = "Plan";
        MapProfiles() = {plan};
    }

    first_model::Program program;
    CMainFrame* frame = nullptr;
    CQuarrixDoc* doc = nullptr;
};

// "Estimation Settings" through the main window, its windows answered by
// the action.
void EstimationSettings(CMainFrame& frame, const std::function<void(propsheet::CPropertySheet&)>& action)
{
    ModalAnswerer answer([&action](QWidget* modal) {
        if (auto* sheet = qobject_cast<propsheet::CPropertySheet*>(modal))
            action(*sheet);
        else
            modal->close();
    });
    EXPECT_TRUE(first_model::Run(frame, ID_ESTIMATION_SETTINGS));
}

} // namespace

TEST_F(SheetPagesTest, EveryPageOfEverySheetTheCommandsOpenShowsItsControls)
{
    // The commands that leave the program, reach outside it or start over.
    static const std::set<int> outside{ID_APP_EXIT,       ID_CHECK_FOR_UPDATE, ID_OPEN_PROJECT_LOG,
                                       ID_OPEN_DEBUG_LOG, ID_FULL_SCREEN,      ID_FILE_PRINT,
                                       ID_FILE_NEW,       ID_FILE_OPEN};
    // Help Topics hands the manual to this browser, not to the desktop,
    // whose opener could answer long after the walk has gone on.
    RecordingBrowser browser;
    Met met;
    std::map<int, QAction*> commands;
    for (QAction* a : frame->findChildren<QAction*>())
        if (a->objectName().startsWith(QStringLiteral("ID_")))
            commands[a->data().toInt()] = a;
    for (const auto& [id, action] : commands) {
        frame->UpdateCommandUI();
        if (!action->isEnabled() || outside.count(id))
            continue;
        SCOPED_TRACE(action->objectName().toStdString());
        const QList<QWidget*> all = QApplication::allWidgets();
        const QSet<QWidget*> before(all.begin(), all.end());
        std::set<const QWidget*> answered;
        ModalAnswerer answer([&](QWidget* modal) {
            if (!answered.insert(modal).second)
                return;
            if (auto* sheet = qobject_cast<propsheet::CPropertySheet*>(modal)) {
                WalkSheet(*sheet, before, met);
                return;
            }
            // The profile sheet opens from the profiles' list: the first
            // profile picked and "Edit".
            if (qobject_cast<CGenMapProfiles*>(modal)) {
                EXPECT_TRUE(
                    first_model::typing::Pick(modal, CGenMapProfiles::IDC_PROFILE_LIST, QStringLiteral("Plan")));
                // This answer waits for Edit to come back: the sheet is
                // answered from a timer of its own.
                QTimer::singleShot(50, modal, [&] {
                    auto* sheet = qobject_cast<propsheet::CPropertySheet*>(QApplication::activeModalWidget());
                    if (!sheet)
                        return;
                    answered.insert(sheet);
                    WalkSheet(*sheet, before, met);
                });
                EXPECT_TRUE(first_model::typing::Press(modal, CGenMapProfiles::IDC_EDIT));
            }
            modal->close();
        });
        action->trigger();
        theViewInteraction().InteractionMode = InteractionModes::kIdle;
        QWhatsThis::leaveWhatsThisMode();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible())
                w->close();
    }
    EXPECT_TRUE(met.failures.isEmpty()) << met.failures.join("\n").toStdString();
    EXPECT_EQ(browser.asked.size(), 1) << "Help Topics asked for the manual once";
    // The walk met the sheets with seams pages, and their pages.
    QStringList seen;
    for (const auto& [title, pages] : met.sheets)
        seen << title + ": " + pages.join(", ");
    const std::string walked = seen.join("\n").toStdString();
    for (const char* title : {"Estimation Settings", "Classification Settings", "Resource Reporting"}) {
        const auto found = met.sheets.find(QString::fromUtf8(title));
        ASSERT_NE(found, met.sheets.end()) << title << " not met; met:\n" << walked;
        EXPECT_TRUE(found->second.contains(QStringLiteral("Seams"))) << walked;
    }
    EXPECT_TRUE(met.sheets.at(QStringLiteral("Estimation Settings")).contains(QStringLiteral("Seam Priorities")))
        << walked;
    EXPECT_EQ(met.sheets.count(QStringLiteral("Section Map Profile")), 1u) << walked;
}

// The Seams page of "Estimation Settings", worked by hand: it shows the
// seams, a seam chosen there with "<< Estimate" is what OK stores, and the
// sheet shows it chosen when it opens again.
TEST_F(SheetPagesTest, TheSeamsPageShowsTheSeamsAndOkStoresTheChoiceMadeThere)
{
    using first_model::typing::Shown;
    // Nothing chosen yet: the whole model is estimated.
    SeamSet& seams = theSeamSet();
    seams.estimateEntireModel = 1;
    for (Seam& seam : seams.seams)
        seam.estimate = 0;
    EstimationSettings(*frame, [](propsheet::CPropertySheet& sheet) {
        EXPECT_TRUE(first_model::typing::Tab(&sheet, QStringLiteral("Seams")));
        QListWidget* chosen = Shown<QListWidget>(&sheet, 1075);
        QListWidget* other = Shown<QListWidget>(&sheet, 1111);
        if (!chosen || !other) {
            ADD_FAILURE() << "the Seams page shows no lists";
            sheet.pressCancel();
            return;
        }
        EXPECT_EQ(ListTexts(chosen), std::vector<std::string>{"Entire Model"});
        EXPECT_EQ(ListTexts(other), (std::vector<std::string>{"Outside All Seams", "Ore", "Lower"}));
        EXPECT_TRUE(first_model::typing::Pick(&sheet, 1111, QStringLiteral("Ore")));
        EXPECT_TRUE(first_model::typing::Press(&sheet, 1109));
        EXPECT_EQ(ListTexts(chosen), std::vector<std::string>{"Ore"});
        EXPECT_TRUE(first_model::typing::Click(&sheet, QStringLiteral("OK")));
    });
    EXPECT_EQ(seams.estimateEntireModel, 0);
    EXPECT_EQ(seams.estimateOutside, 0);
    EXPECT_EQ(seams.seams.at(0).estimate, 0);
    EXPECT_EQ(seams.seams.at(1).estimate, 1);
    EXPECT_EQ(seams.seams.at(2).estimate, 0);
    EstimationSettings(*frame, [](propsheet::CPropertySheet& sheet) {
        EXPECT_TRUE(first_model::typing::Tab(&sheet, QStringLiteral("Seams")));
        QListWidget* chosen = Shown<QListWidget>(&sheet, 1075);
        EXPECT_TRUE(chosen && ListTexts(chosen) == std::vector<std::string>{"Ore"});
        sheet.pressCancel();
    });
}
