// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/BlockClassification.h"
#include "model/CEstimationSettings.h"
#include "model/CompositeModel.h"
#include "model/ResourceReport.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/ProjectScript.h"
#include "shell/CQuarrixDoc.h"

#include "../ModalHelper.h"
#include "../StoredSurfaceChoiceFields.h"
#include "RecordChecks.h"

#include <gtest/gtest.h>

namespace {

// "New" run and its set-up cancelled; the settings, the colour tables and
// the script are put back afterwards.
class ProjectResetTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        theProjectSettings() = m_settings;
        theColorTable() = m_tables;
        theProjectScript() = m_script;
    }

    static void NewProjectCancelled()
    {
        CQuarrixDoc doc;
        doc.m_runWizard = [](CProjectSetupWizard&) { return false; };
        ModalAnswerer answer;
        doc.NewProject();
    }

    CProjectSettings m_settings = theProjectSettings();
    CColorTable m_tables = theColorTable();
    std::string m_script = theProjectScript();
};

} // namespace

// A new project empties the process-wide model objects, whether or not the
// set-up is then finished.
TEST_F(ProjectResetTest, newProjectResetsTheModelObjects)
{
    CompositeModel& composites = theCompositeModel();
    CEstimationSettings& estimation = theEstimationSettings();
    BlockClassificationSettings& classification = theClassificationSettings();
    ResourceReport& report = theResourceReport();

    composites.UpdateLoadedVariables({"Cu"});
    composites.compiledFormulas.push_back(Rpns{});
    composites.composites.emplace_back(1, 0);
    estimation.m_assays = {0};
    estimation.m_ellipsoids.push_back(Ellipsoid());
    classification.definedClasses.push_back(BlockClassification());
    report.settingsConfirmed = 1;

    NewProjectCancelled();
    EXPECT_EQ(composites.loadedCount, 0);
    EXPECT_TRUE(composites.composites.empty());
    EXPECT_TRUE(composites.compiledFormulas.empty());
    CEstimationSettings freshEstimation;
    EXPECT_EQ(storedBytes(estimation), storedBytes(freshEstimation));
    EXPECT_TRUE(classification.definedClasses.empty());
    EXPECT_EQ(report.settingsConfirmed, 0);
}

// A new project has no surface: no stored choice names one, those of the
// block export and the resource report included, which a new project used
// to keep and the next project's first surfaces would have taken.
TEST_F(ProjectResetTest, newProjectLeavesNoSurfaceChosen)
{
    StoredSurfaceChoicesGuard choices;
    for (const StoredSurfaceChoiceField& f : StoredSurfaceChoiceFields())
        *f.surface = 1;
    NewProjectCancelled();
    for (const StoredSurfaceChoiceField& f : StoredSurfaceChoiceFields())
        EXPECT_EQ(*f.surface, -1) << f.owner;
}
