// SPDX-License-Identifier: GPL-3.0-or-later
// A project opened and saved again with no change writes the same bytes, as
// often as that is done.
#include "shell/CMainFrame.h"
#include "shell/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/ProjectSnapshot.h"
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
#include "model/BlockFixture.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoKrigingThreaded.h"
#include "platform/CompoundFile.h"

#include "../../domain/tests/envelopes/TestFacesEnvelopes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::string contentsOf(const QString& path)
{
    return platform::readCompoundFile(path.toStdString()).streams.at(platform::kContentsStreamName);
}

::testing::AssertionResult sameBytes(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at "
                                         << i;
}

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
        CProjectSettings& ps = theProjectSettings();
        ASSERT_EQ(ps.m_bProjectInitialised, 1);
        BlockModel& blocks = theBlockModel();
        defineVariables(blocks, {{"Au"}, {0.0}, {-99.0}, {}, {}});
        // As the set-up's last step: the figure and cone tables follow the variables.
        theFigureSet().Reset();
        theConeSet().Reset();
        CompositeModel& composites = theCompositeModel();
        for (int i = 0; i < 6; ++i) {
            Composite c(composites.loadedCount, composites.calculatedCount);
            c.name = "DH" + std::to_string(i);
            c.x = 10.0 + 7.0 * i;
            c.y = 12.0 + 5.0 * i;
            c.z = 7.0 + 3.0 * i;
            c.values.at(0) = 0.5f + static_cast<float>(i);
            composites.composites.push_back(c);
        }
        composites.compositeCount = static_cast<std::int32_t>(composites.composites.size());
        ps.m_bCompositesLoaded = 1;
        ps.UpdateProjectExtents();
        ps.ApplyOriginRule();

        doc.m_runGridSettings = [](CGridSettingsDialog& d) {
            d.m_grid.size = {8, 8, 5};
            d.m_grid.origin = {8, 8, 5};
            d.m_grid.startIndex = {1, 1, 1};
            d.m_grid.endIndex = {6, 6, 4};
            d.m_grid.coordinatesFromIndices();
            return true;
        };
        {
            ModalAnswerer answers;
            doc.OnSetupBlockModel();
        }
        ASSERT_EQ(blocks.gridDefined, 1);
        for (std::int64_t n = 0; n < blocks.BlockCount(); n += 3) {
            Block b = numberedBlock(blocks, static_cast<float>(n));
            std::int32_t ix = 0, iy = 0, iz = 0;
            blocks.BlockNumberToIndices(n, ix, iy, iz);
            blocks.GetBlockCoordinates(ix, iy, iz, b.x, b.y, b.z);
            ASSERT_TRUE(blocks.PutBlock(n, b));
        }
        ps.m_bBlocksEstimated = 1;

        GeoKrigingThreaded& kriging = theKrigingObject();
        kriging.setAssayToEstimate("Au");
        kriging.setSearchParameters(0, 2, 12, 0, 0, 0);
        auto* cube = new GeoFacesEnvelope;
        addCube(*cube, 20, 20, 10, 15);
        std::string name = "pit";
        theGeoEnvelopesSet().add(cube, "stl", &name, "", "pit.stl", "");
        doc.SetModifiedFlag(true);
    }

    ProjectSnapshot saved;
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
    const std::string first = contentsOf(path);
    // Opened and saved twice over: counters and sections must not grow.
    for (int round = 1; round <= 2; ++round) {
        // The program's own window around it: its idle passes and scene
        // steps run as after a real opening.
        CQuarrixDoc reader;
        reader.m_askTrust = [](const QString&, const std::string&) { return true; };
        CMainFrame frame(&reader);
        InstallSceneWindow(frame);
        ASSERT_TRUE(reader.OnOpenDocument(path)) << round;
        frame.UpdateCommandUI();
        frame.UpdateCommandUI();
        ASSERT_TRUE(reader.OnSaveDocument(path)) << round;
        RemoveSceneWindow();
        EXPECT_TRUE(sameBytes(contentsOf(path), first)) << "round " << round;
    }
    EXPECT_TRUE(windows.isEmpty()) << windows.join("|").toStdString();
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
    const BlockModel& blocks = theBlockModel();
    // The first block's centre lies at the origin.
    EXPECT_EQ(blocks.minExtentX, 8.0);
    EXPECT_EQ(blocks.minExtentY, 8.0);
    EXPECT_EQ(blocks.minExtentZ, 5.0);
}
