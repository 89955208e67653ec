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
#include "RecordChecks.h"

#include <gtest/gtest.h>

// A new project empties the process-wide model objects, whether or not the
// set-up is then finished.
TEST(ProjectResetTest, newProjectResetsTheModelObjects)
{
    const CProjectSettings savedSettings = theProjectSettings();
    const CColorTable savedTables = theColorTable();
    const std::string savedScript = theProjectScript();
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

    CQuarrixDoc doc;
    doc.m_runWizard = [](CProjectSetupWizard&) { return false; };
    {
        ModalAnswerer answer;
        doc.NewProject();
    }
    EXPECT_EQ(composites.loadedCount, 0);
    EXPECT_TRUE(composites.composites.empty());
    EXPECT_TRUE(composites.compiledFormulas.empty());
    CEstimationSettings freshEstimation;
    EXPECT_EQ(storedBytes(estimation), storedBytes(freshEstimation));
    EXPECT_TRUE(classification.definedClasses.empty());
    EXPECT_EQ(report.settingsConfirmed, 0);

    theProjectSettings() = savedSettings;
    theColorTable() = savedTables;
    theProjectScript() = savedScript;
}
