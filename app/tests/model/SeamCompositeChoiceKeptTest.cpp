// SPDX-License-Identifier: GPL-3.0-or-later
// The estimation's and the classification's choice of the composites that
// are in no seam, kept with the project.
#include "EstimationFixture.h"

#include "../ModalHelper.h"
#include "../NewProcess.h"
#include "../WholeProjectSnapshot.h"

#include "model/ClassificationSettingsSheet.h"
#include "model/EstimationSettingsSheet.h"
#include "objects/SeamSet.h"
#include "shell/CQuarrixDoc.h"

#include <QTemporaryDir>

namespace {

// Drives the estimation and classification settings sheets through hooks on the document, which
// stand in for the user: a hook edits or reads the sheet, and its return value is OK (true) or
// Cancel (false). The choice passes from a sheet's composites page into the shared seam set on OK,
// and from there into the project file on save. The test checks both ends after each step, through
// the reopened sheets and directly in the seam set.
class SeamCompositeChoiceKeptTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_bCompositesLoaded = 1;
        setComposites(benchLayer(10, [](int i, int j) { return static_cast<float>(1 + i + j); }));
        doc.m_askTrust = [](const QString&, const std::string&) { return true; };
    }
    void TearDown() override
    {
        // The snapshot is taken when the fixture is constructed, before SetUp changes the
        // process-wide state, and goes back last, after the base class has torn down.
        EstimationFixture::TearDown();
        snapshot.Restore();
    }

    // "Use Composites that are not in any Seams" as the composites pages of
    // the two sheets show it, then cancelled.
    std::string shown()
    {
        std::string text;
        ModalAnswerer answers;
        doc.m_runEstimationSettings = [&text](EstimationSettingsSheet& s) {
            text += "estimation " + std::to_string(s.composites.m_notInSeam);
            return false;
        };
        doc.OnEstimationSettings();
        doc.m_runClassificationSettings = [&text](ClassificationSettingsSheet& s) {
            text += ", classification " + std::to_string(s.composites.m_notInSeam);
            return false;
        };
        doc.OnClassificationSettings();
        // The hooks hold a reference to the local text, so they must be cleared before it goes out
        // of scope.
        doc.m_runEstimationSettings = {};
        doc.m_runClassificationSettings = {};
        return text;
    }

    WholeProjectSnapshot snapshot;
    QTemporaryDir files;
    CQuarrixDoc doc;
};

} // namespace

TEST_F(SeamCompositeChoiceKeptTest, BothPagesShowTheChoiceAsSavedInANewProcessAndAnotherProjectHasItsOwn)
{
    const QString plain = files.filePath(QStringLiteral("plain.qrd"));
    // Saved while both choices are still 0, so that this file can later show whether opening a
    // project replaces choices of 1.
    ASSERT_TRUE(doc.OnSaveDocument(plain));
    ASSERT_EQ(shown(), "estimation 0, classification 0");
    {
        ModalAnswerer answers;
        doc.m_runEstimationSettings = [](EstimationSettingsSheet& s) {
            s.composites.m_notInSeam = 1;
            return true;
        };
        doc.OnEstimationSettings();
        doc.m_runClassificationSettings = [](ClassificationSettingsSheet& s) {
            s.composites.m_notInSeam = 1;
            return true;
        };
        doc.OnClassificationSettings();
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
    // Reopening the sheets shows that OK stored the choice outside the pages, since the hooks that
    // set it have been replaced by reading ones.
    ASSERT_EQ(shown(), "estimation 1, classification 1");
    EXPECT_EQ(theSeamSet().estimationOutsideTagSelected, 1);
    EXPECT_EQ(theSeamSet().classificationOutsideTagSelected, 1);

    const QString chosen = files.filePath(QStringLiteral("chosen.qrd"));
    ASSERT_TRUE(doc.OnSaveDocument(chosen));
    // Stands for the new process: the 1s expected below have to come from the file.
    freshProject();
    {
        ModalAnswerer answers;
        ASSERT_TRUE(doc.OnOpenDocument(chosen));
    }
    EXPECT_EQ(shown(), "estimation 1, classification 1") << "in a new process";
    EXPECT_EQ(theSeamSet().estimationOutsideTagSelected, 1);
    EXPECT_EQ(theSeamSet().classificationOutsideTagSelected, 1);

    // The project saved before the choice, opened in the same process.
    {
        // Both choices are 1 in memory at this point, so a load that left them alone would show 1
        // here instead of the saved 0.
        ModalAnswerer answers;
        ASSERT_TRUE(doc.OnOpenDocument(plain));
    }
    EXPECT_EQ(shown(), "estimation 0, classification 0") << "another project";
    EXPECT_EQ(theSeamSet().estimationOutsideTagSelected, 0);
    EXPECT_EQ(theSeamSet().classificationOutsideTagSelected, 0);
}
