// SPDX-License-Identifier: GPL-3.0-or-later
// The document's smaller commands reached from the frame: "Clear
// Classi&fications", the tool-bar "Select Envelope" and "Project Staus",
// and the tool-bar commands that do nothing.
#include "ModalHelper.h"
#include "model/BlockFixture.h"
#include "model/RecordChecks.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"

#include "propsheet/CPropertySheet.h"

#include <QAction>
#include <QComboBox>

using namespace CommandIds;

namespace {

// A 3 x 2 x 2 block model of "Au" with every block stored and classified,
// two envelopes, a project set up; the frame with the document's commands.
class DocumentCommandsTest : public ::testing::Test {
protected:
    // Runs before each test and fills the process-wide project, block model and envelope set that
    // the commands read. A failed ASSERT here ends the set-up, and the test body is then not run.
    void SetUp() override
    {
        resetCollections();
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_bBlocksLoaded = 1;
        BlockModel& blocks = theBlockModel();
        defineVariables(blocks, {{"Au"}, {0.0}, {-1.0}, {}, {}});
        // The last six arguments are the first and last block index on each axis, both ends
        // included: 0..2, 0..1 and 0..1 give 3 * 2 * 2 = 12 blocks, the 12 the classification test
        // expects.
        ASSERT_TRUE(blocks.SetUpGrid(10, 10, 5, 5, 5, 2.5, 0, 0, 0, 2, 1, 1));
        for (std::int64_t n = 0; n < blocks.BlockCount(); ++n)
            ASSERT_TRUE(blocks.PutBlock(n, numberedBlock(blocks, static_cast<float>(n), Block::kLoaded, 1)));
        blocks.classified = 1;
        for (const char* name : {"Pit", "Dump"}) {
            Envelope e;
            e.name = name;
            theEnvelopeSet().envelopes.push_back(e);
        }
        // The count is held apart from the vector, so it has to be set to match the two envelopes
        // pushed above.
        theEnvelopeSet().count = 2;
        ps.m_bEnvelopesLoaded = 1;
        // Cleared last, so that a modified flag seen in a test comes from the command it ran and
        // not from this set-up.
        doc.SetModifiedFlag(false);
    }

    // Reads the class index of each block back from the model, in block order, so a test compares
    // what is stored.
    std::vector<std::int32_t> Classes()
    {
        std::vector<std::int32_t> out;
        BlockModel& blocks = theBlockModel();
        Block b(theCompositeModel().loadedCount, theCompositeModel().calculatedCount, blocks.seamEntryCount);
        for (std::int64_t n = 0; n < blocks.BlockCount(); ++n) {
            blocks.GetBlock(n, b, false, false, false, false, 0);
            out.push_back(b.classIndex);
        }
        return out;
    }

    // Members are destroyed in reverse order: the frame goes before the document it points to, and
    // both go before the guards.
    ProcessWideGuard guard;
    ProcessBlockModelGuard blockGuard;
    CQuarrixDoc doc;
    CMainFrame frame{&doc};
};

} // namespace

TEST_F(DocumentCommandsTest, ClearClassificationsUnclassifiesEveryBlockAndMarksTheProject)
{
    ASSERT_EQ(Classes(), std::vector<std::int32_t>(12, 1));
    frame.UpdateCommandUI();
    QAction* command = frame.action(ID_CLEAR_CLASSIFICATIONS);
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    // -1 is the class index of an unclassified block; the model's own flag has to drop to 0 along
    // with the blocks.
    EXPECT_EQ(Classes(), std::vector<std::int32_t>(12, -1));
    EXPECT_EQ(theBlockModel().classified, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentCommandsTest, SelectEnvelopeOffersTheEnvelopesAndItsOkChangesNothing)
{
    const std::string before = storedBytes(theEnvelopeSet()) + storedBytes(theBlockModel());
    QStringList titles, names;
    {
        // The handler answers the dialog while RunCommand is still inside it, so it must exist
        // before the command runs. A dialog without a combo box leaves names empty, which fails
        // the comparison below.
        ModalAnswerer answer([&](QWidget* w) {
            titles << w->windowTitle();
            if (auto* list = w->findChild<QComboBox*>())
                for (int i = 0; i < list->count(); ++i)
                    names << list->itemText(i);
            static_cast<QDialog*>(w)->accept();
        });
        const CommandState s = CommandState::current();
        ASSERT_TRUE(frame.IsCommandEnabled(ID_SELECT_ENVELOPE, s));
        frame.RunCommand(ID_SELECT_ENVELOPE);
    }
    // Comparing the whole list also shows that exactly one dialog opened.
    EXPECT_EQ(titles, QStringList{QStringLiteral("Select Envelope")});
    EXPECT_EQ(names, (QStringList{QStringLiteral("Pit"), QStringLiteral("Dump")}));
    EXPECT_EQ(storedBytes(theEnvelopeSet()) + storedBytes(theBlockModel()), before);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(DocumentCommandsTest, ProjectStausOpensProjectStatusAndTheEmptyCommandsChangeNothing)
{
    std::string title;
    // The hook receives the sheet in place of a user, notes its title and returns false.
    doc.m_runProjectStatus = [&title](propsheet::CPropertySheet& sheet) {
        title = sheet.GetTitle();
        return false;
    };
    frame.RunCommand(ID_PROJECT_STATUS_BAR);
    EXPECT_EQ(title, "Project Status");

    const std::string before = storedBytes(theEnvelopeSet()) + storedBytes(theBlockModel())
                               + storedBytes(theProjectSettings()) + storedBytes(theSeamSet());
    // The handler is checked first, since an id with no handler would also change nothing and pass
    // unnoticed.
    for (int id : {ID_VISIBLE_ENVELOPES, ID_SELECT_SEAM, ID_VISIBLE_SEAMS, ID_CHANGE_SETTINGS}) {
        ASSERT_TRUE(frame.HasCommandHandler(id)) << id;
        frame.RunCommand(id);
    }
    EXPECT_EQ(storedBytes(theEnvelopeSet()) + storedBytes(theBlockModel()) + storedBytes(theProjectSettings())
                  + storedBytes(theSeamSet()),
              before);
    EXPECT_FALSE(doc.IsModified());
}
