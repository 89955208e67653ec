// SPDX-License-Identifier: GPL-3.0-or-later
// "&Seam Dialog...": the seam list rebuilt from "Define Seams", the seam
// priorities kept in step, and the blocks cleared only after the question
// when the new seams need more room than the block model has.
#include "ModalHelper.h"
#include "model/BlockFixture.h"
#include "model/RecordChecks.h"

#include "shell/CQuarrixDoc.h"
#include "project/CompositeTagSet.h"

#include "objects/CSeamDefineDialog.h"

#include "FileSizeLimit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace {

Seam NamedSeam(const std::string& name, std::int32_t top, std::int32_t bottom)
{
    Seam s;
    s.name = name;
    s.topSurface = top;
    s.bottomSurface = bottom;
    s.specificGravity = 2.0;
    return s;
}

// Surfaces T, M and B; seams S1 (T-M) and S2 (M-B) in a block model with
// room for two seams and every block of a 4 x 3 x 2 grid stored; the seam
// priorities S2 before S1.
class SeamCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCollections();
        theProjectSettings().m_bProjectInitialised = 1;
        for (const char* name : {"T", "M", "B"}) {
            theSurfaceSet().surfaces.emplace_back();
            theSurfaceSet().surfaces.back().name = name;
        }
        theSurfaceSet().count = 3;
        SeamSet& seams = theSeamSet();
        seams.seams.push_back(NamedSeam("S1", 0, 1));
        seams.seams.push_back(NamedSeam("S2", 1, 2));
        seams.count = 3;
        seams.priorities = {2, 1};
        BlockModel& blocks = theBlockModel();
        defineVariables(blocks, {{"Au"}, {0.0}, {-1.0}, {}, {}});
        blocks.seamEntryCount = 3;
        ASSERT_TRUE(blocks.SetUpGrid(10, 10, 5, 5, 5, 2.5, 0, 0, 0, 3, 2, 1));
        for (std::int64_t n = 0; n < blocks.BlockCount(); ++n)
            ASSERT_TRUE(blocks.PutBlock(n, numberedBlock(blocks, static_cast<float>(n))));
        doc.SetModifiedFlag(false);
    }
    void TearDown() override { theCompositeTags() = m_tags; }

    // Runs the command; the dialog's seams become the given ones on OK.
    void Run(bool ok, const std::vector<Seam>& result)
    {
        doc.m_runSeamDialog = [&](CSeamDefineDialog& dialog) {
            EXPECT_EQ(dialog.surfaceNames, (std::vector<std::string>{"T", "M", "B"}));
            EXPECT_EQ(dialog.seams.size(), theSeamSet().seams.size() - 1);
            EXPECT_EQ(dialog.seamRoom, theBlockModel().seamEntryCount - 1);
            // The tags are brought up to date first: the seams' names are taken.
            EXPECT_NE(std::find(dialog.takenNames.begin(), dialog.takenNames.end(), "S1"), dialog.takenNames.end());
            dialog.seams = result;
            return ok;
        };
        doc.OnSeamDialog();
    }
    static std::vector<std::string> SeamNames()
    {
        std::vector<std::string> out;
        for (const Seam& s : theSeamSet().seams)
            out.push_back(s.name);
        return out;
    }
    static std::string Records() { return storedBytes(theSeamSet()) + "|" + storedBytes(theBlockModel()); }

    ProcessWideGuard guard;
    ProcessBlockModelGuard blockGuard;
    CompositeTagSet m_tags = theCompositeTags();
    CQuarrixDoc doc;
};

} // namespace

TEST_F(SeamCommandTest, CancelChangesNothing)
{
    const std::string before = Records();
    Run(false, {});
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SeamCommandTest, FewerSeamsLeaveThePrioritiesAndKeepTheBlocks)
{
    const std::int32_t stored = theBlockModel().storedBlockCount;
    Run(true, {NamedSeam("S1", 0, 1)});
    EXPECT_EQ(SeamNames(), (std::vector<std::string>{"Outside All Seams", "S1"}));
    EXPECT_EQ(theSeamSet().count, 2);
    EXPECT_EQ(theSeamSet().seams[0].topSurface, -1);
    EXPECT_EQ(theSeamSet().priorities, (std::vector<std::int32_t>{1}));
    EXPECT_EQ(theBlockModel().seamEntryCount, 3) << "the room stays";
    EXPECT_EQ(theBlockModel().storedBlockCount, stored);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SeamCommandTest, SeamsBeyondTheRoomClearTheBlocksOnlyAfterOk)
{
    const std::vector<Seam> three{NamedSeam("S1", 0, 1), NamedSeam("S2", 1, 2), NamedSeam("S3", 0, 2)};
    QStringList asked;
    doc.m_askClearBlocks = [&] {
        asked << QStringLiteral("asked");
        return false;
    };
    const std::string before = Records();
    Run(true, three);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(Records(), before) << "Cancel keeps seams and blocks";
    EXPECT_FALSE(doc.IsModified());

    doc.m_askClearBlocks = [] { return true; };
    Run(true, three);
    EXPECT_EQ(SeamNames(), (std::vector<std::string>{"Outside All Seams", "S1", "S2", "S3"}));
    EXPECT_EQ(theBlockModel().seamEntryCount, 4);
    EXPECT_EQ(theBlockModel().storedBlockCount, 0);
    // The new seam joins the priority order at its end.
    EXPECT_EQ(theSeamSet().priorities, (std::vector<std::int32_t>{2, 1, 3}));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(SeamCommandTest, WithoutStoredBlocksTheRoomGrowsWithoutAQuestion)
{
    theBlockModel().InitializeBlocks();
    doc.m_askClearBlocks = [] {
        ADD_FAILURE() << "nothing to clear";
        return false;
    };
    Run(true, {NamedSeam("S1", 0, 1), NamedSeam("S2", 1, 2), NamedSeam("S3", 0, 2)});
    EXPECT_EQ(theSeamSet().count, 4);
    EXPECT_EQ(theBlockModel().seamEntryCount, 4);
}

TEST_F(SeamCommandTest, SeamsTheBlocksCannotHoldAreRefusedBeforeAnythingChanges)
{
    const std::string before = Records();
    // 100 loaded variables leave room for two seam entries only.
    theCompositeModel().loadedCount = 100;
    doc.m_askClearBlocks = [] {
        ADD_FAILURE() << "refused before the question";
        return true;
    };
    ModalAnswerer answers;
    Run(true, {NamedSeam("S1", 0, 1), NamedSeam("S2", 1, 2)});
    EXPECT_EQ(answers.messages.size(), 1);
    theCompositeModel().loadedCount = 1;
    EXPECT_EQ(Records(), before);
    EXPECT_FALSE(doc.IsModified());
}

// The priority order keeps its seams, wherever they move, and new seams
// join it at its end.
TEST_F(SeamCommandTest, ThePriorityOrderKeepsItsSeams)
{
    theBlockModel().InitializeBlocks();
    theBlockModel().seamEntryCount = 5;
    struct Case {
        const char* what;
        std::vector<std::string> seams; // after "Outside All Seams"
        std::vector<std::int32_t> priorities;
    } cases[] = {
        // Thick, Low, Cap without Low: Thick, Cap.
        {"Low removed", {"Cap", "Thick"}, {2, 1}},
        {"a seam added", {"Low", "Cap", "Thick", "New"}, {3, 1, 2, 4}},
        {"Low removed and a seam added", {"Cap", "Thick", "New"}, {2, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SeamSet& seams = theSeamSet();
        seams.Reset();
        for (const char* name : {"Low", "Cap", "Thick"})
            seams.seams.push_back(NamedSeam(name, 0, 1));
        seams.count = 4;
        seams.priorities = {3, 1, 2};
        doc.m_runSeamDialog = [&c](CSeamDefineDialog& dialog) {
            dialog.seams.clear();
            for (const std::string& name : c.seams)
                dialog.seams.push_back(NamedSeam(name, 0, 1));
            return true;
        };
        ModalAnswerer answers;
        doc.OnSeamDialog();
        EXPECT_EQ(theSeamSet().priorities, c.priorities);
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
}

TEST_F(SeamCommandTest, BlocksThatCannotFollowTheirSeamsAreTold)
{
    BlockModel& blocks = theBlockModel();
    ASSERT_TRUE(blocks.Store().flush());
    ModalAnswerer answers;
    {
        // No file may grow past 256 bytes: neither a new store nor the
        // records past it can be written.
        quarrix_test::FileSizeLimit full(256);
        Run(true, {NamedSeam("S2", 1, 2)});
    }
    QApplication::processEvents();
    EXPECT_EQ(SeamNames(), (std::vector<std::string>{"Outside All Seams", "S2"}));
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages.front().startsWith(
        QStringLiteral("The values of some blocks could not be moved with their seams: ")))
        << answers.messages.front().toStdString();
    EXPECT_TRUE(answers.messages.front().endsWith(QStringLiteral("\nEstimate the blocks again.")));
    blocks.Store().clearError();
}

// A seam whose stored name ends in what cannot be seen (a no-break space)
// and that is given new values under the name typed without it is that
// seam: its values and choices go with it, and nothing is told as removed.
TEST_F(SeamCommandTest, ASeamReplacedUnderItsNameTypedWithoutItsBlanksStaysItself)
{
    BlockModel& blocks = theBlockModel();
    SeamSet& seams = theSeamSet();
    seams.seams[1].name = "S1\xC2\xA0";
    seams.seams[1].estimate = 1;
    Block before = numberedBlock(blocks, 0.0f);
    ASSERT_TRUE(blocks.GetBlock(0, before, false, false, false, false, 0));
    std::optional<ModalAnswerer> told;
    doc.m_runSeamDialog = [&told](CSeamDefineDialog& d) {
        d.m_name->setText(QStringLiteral("S1"));
        d.m_top->setCurrentIndex(0);
        d.m_bottom->setCurrentIndex(2);
        d.m_gravity->setText(QStringLiteral("3"));
        BoxAnswer replace(QMessageBox::Ok);
        d.m_add->click();
        EXPECT_EQ(replace.text, QStringLiteral("Replace existing seam named S1"));
        told.emplace();
        return true;
    };
    doc.OnSeamDialog();
    QApplication::processEvents();
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->messages.isEmpty()) << told->messages.join("|").toStdString();
    EXPECT_EQ(SeamNames(), (std::vector<std::string>{"Outside All Seams", "S2", "S1"}));
    EXPECT_EQ(seams.seams[2].estimate, 1);
    EXPECT_EQ(seams.seams[2].specificGravity, 3.0);
    Block after = numberedBlock(blocks, 0.0f);
    ASSERT_TRUE(blocks.GetBlock(0, after, false, false, false, false, 0));
    EXPECT_EQ(after.values.at(2), before.values.at(1)) << "S1's values moved with it";
    EXPECT_EQ(after.values.at(1), before.values.at(2));
}
