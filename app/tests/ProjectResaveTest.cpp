// SPDX-License-Identifier: GPL-3.0-or-later
// A project opened and saved again with no change writes the same bytes, as
// often as that is done.
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "WholeProjectSnapshot.h"
#include "shell/options/CGridSettingsDialog.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"
#include "model/ModelSources.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "view/SceneWindow.h"
#include "view/ViewSettings.h"

#include "ModalHelper.h"
#include "GeologistProject.h"
#include "ProjectContents.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoKrigingThreaded.h"
#include "platform/CompoundFile.h"

#include "../../domain/tests/envelopes/TestFacesEnvelopes.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class ProjectResaveTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ResetFrameworkObjects();
        saved.Restore();
    }

    // A project as a geologist leaves it after a first kriging: set up with
    // its extents, composites of Au loaded, a block grid of 8 x 8 x 5 m over
    // them with estimated blocks, kriging settings and an imported solid.
    void BuildProject()
    {
        InstallModelSources();
        doc.m_runWizard = [](CProjectSetupWizard&) { return true; };
        {
            ModalAnswerer answers;
            doc.NewProject();
        }
        ASSERT_EQ(theProjectSettings().m_bProjectInitialised, 1);
        geologist::LoadComposites(6, {10, 12, 7}, {7, 5, 3});
        doc.m_runGridSettings = geologist::GridAnswer({8, 8, 5}, {8, 8, 5}, {6, 6, 4});
        {
            ModalAnswerer answers;
            doc.OnSetupBlockModel();
        }
        ASSERT_EQ(theBlockModel().gridDefined, 1);
        geologist::StoreEstimatedBlocks(3);

        GeoKrigingThreaded& kriging = theKrigingObject();
        kriging.setAssayToEstimate("Au");
        kriging.setSearchParameters(0, 2, 12, 0, 0, 0);
        auto* cube = new GeoFacesEnvelope;
        addCube(*cube, 20, 20, 10, 15);
        std::string name = "pit";
        theGeoEnvelopesSet().add(cube, "stl", &name, "", "pit.stl", "");
        doc.SetModifiedFlag(true);
    }

    WholeProjectSnapshot saved;
    QTemporaryDir dir;
    CQuarrixDoc doc;
};

} // namespace

TEST_F(ProjectResaveTest, OpenAndSaveWithoutAChangeWritesTheSameBytes)
{
    QStringList windows;
    ModalAnswerer unexpected([&windows](QWidget* w) {
        windows << w->windowTitle();
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
    });
    BuildProject();
    const QString path = dir.filePath(QStringLiteral("pit.qrd"));
    ASSERT_TRUE(doc.OnSaveDocument(path)) << unexpected.messages.join("|").toStdString();
    doc.m_askTrust = [](const QString&, const std::string&) { return true; };
    const std::string first = projectContents(path);
    // Opened and saved twice over: counters and sections must not grow.
    for (int round = 1; round <= 2; ++round) {
        // The program's own window around it: its idle passes and scene
        // steps run as after a real opening.
        CQuarrixDoc reader;
        reader.m_askTrust = [](const QString&, const std::string&) { return true; };
        CMainFrame frame(&reader);
        InstallSceneWindow(frame);
        ASSERT_TRUE(reader.OnOpenDocument(path)) << round;
        // Shown, painted and resized as a user's window is.
        frame.show();
        QCoreApplication::processEvents();
        frame.resize(1024, 700);
        QCoreApplication::processEvents();
        frame.UpdateCommandUI();
        frame.UpdateCommandUI();
        ASSERT_TRUE(reader.OnSaveDocument(path)) << round;
        RemoveSceneWindow();
        EXPECT_TRUE(sameBytes(projectContents(path), first)) << "round " << round;
    }
    EXPECT_TRUE(windows.isEmpty()) << windows.join("|").toStdString();
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    const BlockModel& blocks = theBlockModel();
    // The first block's centre lies at the origin.
    EXPECT_EQ(blocks.minExtentX, 8.0);
    EXPECT_EQ(blocks.minExtentY, 8.0);
    EXPECT_EQ(blocks.minExtentZ, 5.0);
}
