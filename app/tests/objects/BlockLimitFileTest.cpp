// SPDX-License-Identifier: GPL-3.0-or-later
#include "LimitsFixture.h"

#include "objects/BlockLimitFile.h"
#include "objects/BlockLimitPrompts.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"

#include "domain/envelopes/GeoL3d.h"
#include "domain/framework/GeoProgressBlock.h"

#include "FileSizeLimit.h"

#include <QAction>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Answers the command's questions and notes its messages.
class AnsweringPrompts : public BlockLimitPrompts {
public:
    // Installs itself for as long as it lives; the destructor takes it out again so that no later
    // command calls a destroyed object.
    AnsweringPrompts() { Install(this); }
    ~AnsweringPrompts() override { Install(nullptr); }
    int SelectEnvelope(const std::vector<std::string>& names) override
    {
        // The names are kept so that a test can check what was offered. The answer is an index
        // into them, or -1 for Cancel.
        offered = names;
        return envelope;
    }
    std::string SaveFileName() override
    {
        // Counting the questions lets a test prove that a refusal came before the file was asked
        // for. An empty path stands for Cancel.
        ++asked;
        return path;
    }
    void Message(const std::string& text) override { messages.push_back(text); }

    int envelope = 0;
    std::string path;
    int asked = 0;
    std::vector<std::string> offered;
    std::vector<std::string> messages;
};

// Reads in binary so that the CR LF line ends can be compared byte for byte. A file that cannot be
// opened gives an empty string.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Two envelopes of given runs over 4 benches of 8 rows of 20 columns; the
// limits count as computed.
class BlockLimitFileTest : public LimitsTest {
protected:
    void SetUp() override
    {
        LimitsTest::SetUp();
        grid(20, 8, 4);
        add("A", {});
        add("B", {});
        EnvelopeSet& set = theEnvelopeSet();
        // Neither envelope has contours, so the runs are planted by hand, indexed by bench and
        // then row, both from zero.
        for (Envelope& e : set.envelopes)
            e.benchRuns.assign(4, std::vector<std::vector<std::int32_t>>(8));
        set.envelopes[0].benchRuns[3][7] = {0, 4, 10, 12};
        set.envelopes[0].benchRuns[0][0] = {2, 2};
        set.envelopes[1].benchRuns[1][2] = {19, 19};
        // Marks the planted runs as current, so that saving takes them instead of computing limits
        // from envelopes without contours.
        set.limitsValid = 1;
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("quarrix-l3d-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        prompts.path = (dir / "a.l3d").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    AnsweringPrompts prompts;
};

} // namespace

TEST_F(BlockLimitFileTest, oneLinePerRowWithRunsInFixedColumnsAndCrLf)
{
    FrameworkProgressTexts progress;
    ASSERT_EQ(theEnvelopeSet().SaveBlockLimitFile("A"), 1);
    // Bench, row and columns are written counted from 1: the runs {0, 4, 10, 12} at bench 3, row 7
    // become 4, 8, 1, 5, 11, 13. The bench takes five characters and each later number three. Rows
    // without runs get no line.
    EXPECT_EQ(contents(prompts.path), "    1  1  3  3\r\n"
                                      "    4  8  1  5 11 13\r\n");
    EXPECT_TRUE(prompts.messages.empty());
    ASSERT_EQ(progress.texts.size(), 4u);
    EXPECT_EQ(progress.texts.front(), "Block Limit File Save Progress|1 Benches Saved");
    EXPECT_EQ(progress.texts.back(), "Block Limit File Save Progress|4 Benches Saved");

    // The framework's reader takes the file as written.
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0, 0, 0, 1, 1, 1, 20, 8, 4);
    GeoL3d read(grid);
    ASSERT_TRUE(read.loadL3d(prompts.path));
    // The reader takes the row first and then the bench, both counted from 1.
    EXPECT_EQ(read.getX(8, 4), (std::vector<std::int32_t>{1, 5, 11, 13}));
    EXPECT_EQ(read.getX(1, 1), (std::vector<std::int32_t>{3, 3}));
    // B has a run in exactly this row, so an empty answer also shows that only A was written.
    EXPECT_TRUE(read.getX(3, 2).empty());
}

TEST_F(BlockLimitFileTest, whatCannotBeWrittenLeavesTheOldFileWhole)
{
    const fs::path target = prompts.path;
    const std::string old = "  1  1  1  1\r\n";
    std::ofstream(target, std::ios::binary) << old;

    // An index of 1000 would run into the next field: refused before the
    // file is asked for.
    theEnvelopeSet().envelopes[0].benchRuns[2][5] = {3, 999};
    EXPECT_EQ(theEnvelopeSet().SaveBlockLimitFile("A"), 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The indexes 2 and 5 are reported counted from 1, as in the file.
    EXPECT_NE(prompts.messages[0].find("Bench 3, row 6"), std::string::npos) << prompts.messages[0];
    EXPECT_EQ(prompts.asked, 0);
    EXPECT_EQ(contents(target), old);
    // Takes the bad run out again, so that the failures below come from writing and not from this
    // check.
    theEnvelopeSet().envelopes[0].benchRuns[2][5].clear();

    // A full disk early and at the last byte, a device that takes nothing.
    struct Case {
        // Largest file size in bytes, with 0 for no limit. The whole file would take 38 bytes, so
        // 4 stops it in the first line and 35 in the second.
        rlim_t limit;
        std::string path;
    } cases[] = {{4, target.string()}, {35, target.string()}, {0, "/dev/full"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        prompts.messages.clear();
        prompts.path = c.path;
        {
            // Held in an optional so that the limit is set only when asked for, and lifted at the
            // end of the block before anything else is checked.
            std::optional<quarrix_test::FileSizeLimit> full;
            if (c.limit)
                full.emplace(c.limit);
            EXPECT_EQ(theEnvelopeSet().SaveBlockLimitFile("A"), 0);
        }
        // The command's message, then the system's reason.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0],
                  "The block limit file could not be written.\n" +
                      (c.limit ? "Cannot write " + target.string() + ": the data could not be written (File too large)"
                               : std::string("Cannot create /dev/full: it is not a regular file")));
        EXPECT_EQ(contents(target), old);
    }
    // A file larger than the stream's buffer fails at a write, not at the
    // close: told the same way.
    BlockRuns many(10, std::vector<std::vector<std::int32_t>>(100));
    // Ten benches of 100 rows with 100 single-column runs each. At three characters an index a row
    // takes about 600 bytes, so the whole is far beyond the 4096 allowed below.
    for (auto& rows : many)
        for (auto& runs : rows)
            for (std::int32_t k = 0; k < 100; ++k)
                runs.insert(runs.end(), {2 * k, 2 * k});
    {
        quarrix_test::FileSizeLimit full(4096);
        GeoProgressBlock progress;
        try {
            // Called directly, without the command around it, so the failure arrives as an
            // exception instead of a message.
            BlockLimitFile::Write(target, many, 0, 0, progress);
            ADD_FAILURE() << "written past the limit";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write " + target.string() + ": the data could not be written (File too large)");
        }
    }
    EXPECT_EQ(contents(target), old);
    // The old file must be the only entry left in the directory, so a failed save may not leave a
    // partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1); // no leftovers

    // Escape in the progress window, and Cancel at the file: nothing said.
    prompts.messages.clear();
    prompts.path = target.string();
    {
        FrameworkProgressTexts progress;
        // Breaks off once the second bench is reported, when writing has already begun; the old
        // file must survive that too.
        progress.breakAt = "2 Benches Saved";
        EXPECT_EQ(theEnvelopeSet().SaveBlockLimitFile("A"), 0);
    }
    prompts.path.clear();
    EXPECT_EQ(theEnvelopeSet().SaveBlockLimitFile("A"), 0);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(contents(target), old);
}

TEST_F(BlockLimitFileTest, theCommandWritesTheChosenEnvelopeUnderItsRule)
{
    CQuarrixDoc doc;
    CMainFrame frame(&doc);
    QAction* command = frame.action(CommandIds::ID_EXPORT_BLOCK_LIMITS);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("Block &Limits (L3D)"));
    CommandState state;
    // A project and a block grid are not enough: the command stays disabled until envelopes are
    // loaded as well.
    state.project = state.blockGrid = true;
    frame.UpdateCommandUI(state);
    EXPECT_FALSE(command->isEnabled()); // no envelopes loaded
    state.envelopes = true;
    frame.UpdateCommandUI(state);
    ASSERT_TRUE(command->isEnabled());

    // Cancel at "Select Envelope": nothing written, nothing changed.
    prompts.envelope = -1;
    command->trigger();
    EXPECT_EQ(prompts.offered, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(fs::exists(prompts.path));
    EXPECT_FALSE(doc.IsModified());

    prompts.envelope = 1;
    command->trigger();
    // The index 1 chose B, whose only run is column 19 at bench 1, row 2. Unlike the cancelled
    // attempt, this one marks the document as modified.
    EXPECT_EQ(contents(prompts.path), "    2  3 20 20\r\n");
    EXPECT_TRUE(doc.IsModified());
}
