// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer over the view of the README's first model, moved as a user
// moves the mouse: the status bar's coordinates follow it at every step of
// the road that has data to show, without a click.
#include "../FirstModelAnswers.h"
#include "../FirstModelRoad.h"

#include "model/BlockModel.h"
#include "project/CProjectSettings.h"
#include "shell/CommandIds.h"
#include "view/CQuarrixView.h"
#include "view/ProcessScene.h"

#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <string>

using namespace CommandIds;

namespace {

// The coordinate pane after the pointer moved to a point of the view and
// the window had its idle pass.
QString paneAt(CMainFrame& frame, CQuarrixView& view, QPoint at)
{
    QTest::mouseMove(&view, at);
    QApplication::processEvents();
    frame.OnIdleUpdatePanes();
    return frame.coordinatePane()->text();
}

// Whether the pane follows the pointer to two places of the view.
::testing::AssertionResult tracks(CMainFrame& frame, const char* step)
{
    SCOPED_TRACE(step);
    auto* view = dynamic_cast<CQuarrixView*>(frame.centralWidget());
    if (!view)
        return ::testing::AssertionFailure() << "no view";
    const QPoint centre = view->rect().center();
    const QString first = paneAt(frame, *view, centre);
    const QString second = paneAt(frame, *view, centre + QPoint(120, -80));
    if (first.isEmpty() || first == second)
        return ::testing::AssertionFailure() << "the pane shows \"" << first.toStdString() << "\" then \""
                                             << second.toStdString() << "\"";
    return ::testing::AssertionSuccess() << "the pane shows \"" << first.toStdString() << "\" then \""
                                         << second.toStdString() << "\"";
}

} // namespace

TEST(ViewTracking, TheCoordinatesFollowThePointerAlongTheFirstModel)
{
    first_model::Program program;
    ASSERT_TRUE(first_model::Shown(program));
    CMainFrame& frame = *first_model::Program::frame();
    CQuarrixDoc& doc = *first_model::Program::doc();

    doc.m_runWizard = first_model::ProjectSetup;
    doc.m_runGridSettings = first_model::BlockGrid;
    {
        ModalAnswerer answers;
        ASSERT_TRUE(first_model::Run(frame, ID_FILE_NEW));
        ASSERT_TRUE(first_model::Run(frame, ID_SETUP_BLOCK_MODEL));
    }
    EXPECT_TRUE(tracks(frame, "a block model set up"));
    first_model::Composites(*program.loader, first_model::Examples() / "composites.csv");
    ASSERT_TRUE(first_model::Run(frame, ID_LOAD_COMPOSITES));
    EXPECT_TRUE(tracks(frame, "composites loaded"));

    // Blocks estimated and made the selectable kind: a double-click on one
    // picks it, and the information bar describes it.
    ASSERT_TRUE(first_model::SearchSphere(frame, 80.0));
    ModalAnswerer unexpected;
    doc.m_runEstimationSettings = [](EstimationSettingsSheet& s) { return first_model::InverseDistance(s, 10); };
    ASSERT_TRUE(first_model::Run(frame, ID_ESTIMATION_SETTINGS));
    ASSERT_TRUE(first_model::Run(frame, ID_ESTIMATE_BLOCKS));
    ASSERT_TRUE(first_model::Run(frame, ID_SELECT_BLOCKS));
    EXPECT_TRUE(tracks(frame, "blocks estimated"));
    auto* view = dynamic_cast<CQuarrixView*>(frame.centralWidget());
    ASSERT_NE(view, nullptr);
    // The pixel of a block of the top bench, where the user sees its marker.
    const BlockModel& m = theBlockModel();
    const CProjectSettings::Point& origin = theProjectSettings().m_ptOrigin;
    const std::int32_t i = (m.minIndexX + m.maxIndexX) / 2, j = (m.minIndexY + m.maxIndexY) / 2;
    const scene::Point3 centre{m.originX + i * m.blockSizeX - origin[0], m.originY + j * m.blockSizeY - origin[1],
                               m.originZ + m.maxIndexZ * m.blockSizeZ - origin[2]};
    scene::Point3 pixel;
    ASSERT_TRUE(theScene().computeCoordinates("?Picture", "world", centre, "outer pixels", pixel));
    QTest::mouseDClick(view, Qt::LeftButton, {}, QPoint(qRound(pixel.x), qRound(pixel.y)));
    QApplication::processEvents();
    frame.OnIdleUpdatePanes();
    EXPECT_TRUE(frame.infoEdit()->toPlainText().startsWith(QStringLiteral("Block  X:")))
        << frame.infoEdit()->toPlainText().toStdString();
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}

// "Fix Local Origin At Centre Of These Extents" left unticked: the block
// grid set up with nothing loaded drops the project's origin, and the
// coordinates stand still until the composites give it one again; ticked,
// they follow the pointer from the grid on.
TEST(ViewTracking, WithoutAFixedOriginTheCoordinatesStandStillFromTheGridToTheComposites)
{
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "fixed" : "not fixed");
        first_model::Program program;
        ASSERT_TRUE(first_model::Shown(program));
        CMainFrame& frame = *first_model::Program::frame();
        CQuarrixDoc& doc = *first_model::Program::doc();
        doc.m_runWizard = [fixed](CProjectSetupWizard& wizard) {
            const bool done = first_model::ProjectSetup(wizard);
            qobject_cast<CExtentsPage*>(wizard.page(2))->m_fixOrigin->setChecked(fixed);
            return done;
        };
        doc.m_runGridSettings = first_model::BlockGrid;
        {
            ModalAnswerer answers;
            ASSERT_TRUE(first_model::Run(frame, ID_FILE_NEW));
            ASSERT_TRUE(first_model::Run(frame, ID_SETUP_BLOCK_MODEL));
        }
        EXPECT_EQ(static_cast<bool>(tracks(frame, "a block model set up")), fixed);
        first_model::Composites(*program.loader, first_model::Examples() / "composites.csv");
        ASSERT_TRUE(first_model::Run(frame, ID_LOAD_COMPOSITES));
        EXPECT_TRUE(tracks(frame, "composites loaded"));
    }
}
