// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProjectLog.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FileSizeLimit.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace {

// Checks the project log: how entries are laid out and appended, and how the log is moved or
// copied when it gets a new name. Files are written to temporary directories, and the tests
// compare each reported result with what is then on disk. Two rules run through the transfer
// tests: a file already at the new name is never replaced, and a refused or failed transfer leaves
// the source log as it was. The document test ties this to CQuarrixDoc, which keeps the log's name
// in the process-wide project settings.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any earlier content. The stream is a temporary that closes at the end of the statement,
// so the text is in the file before the caller goes on.
void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// tm counts years from 1900 and months from 0, so March 2009 is stored as 109 and 2. With tm_isdst
// at -1, mktime works out daylight saving itself, which keeps the expected hour right in any time
// zone.
std::time_t localTime(int year, int month, int day, int hour, int minute)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Copies the global settings on construction and puts them back on destruction, so they are
// restored even when a failed ASSERT leaves the test early.
class ProjectSettingsGuard {
public:
    ProjectSettingsGuard() : m_saved(theProjectSettings()) {}
    ~ProjectSettingsGuard() { theProjectSettings() = m_saved; }

private:
    CProjectSettings m_saved;
};

} // namespace

// The date is written day first with two digits for each part, so 7 March 2009, 14:05 becomes
// "07/03/2009, 14h05". Extra text follows the file line unchanged.
TEST(CProjectLogTest, entryHasTheDateLineTheTitleInCapitalsAndTheFileLine)
{
    EXPECT_EQ(CProjectLog::FormatEntry(localTime(2009, 3, 7, 14, 5), "Composite load", "/data/holes.csv"),
              "\n\n07/03/2009, 14h05         COMPOSITE LOAD\n    File Name: /data/holes.csv");
    EXPECT_EQ(CProjectLog::FormatEntry(localTime(2024, 12, 31, 0, 0), "MODEL ESTIMATION", "blocks.txt",
                                       "\n    Variable: Au"),
              "\n\n31/12/2024, 00h00         MODEL ESTIMATION\n    File Name: blocks.txt\n    Variable: Au");
}

TEST(CProjectLogTest, entriesAreAppendedAndAnUnwritableLogOnlyLosesTheEntry)
{
    QTemporaryDir dir;
    const std::filesystem::path log = std::filesystem::path(dir.path().toStdString()) / "pit.txt";
    writeFile(log, "earlier entries");
    ASSERT_TRUE(CProjectLog::AppendEntry(log, "BLOCK LOAD", "a.blk"));
    ASSERT_TRUE(CProjectLog::AppendEntry(log, "BLOCK EXPORT", "b.blk"));
    const std::string text = readFile(log);
    // rfind with position 0 can match only at the very start, so this checks that the earlier
    // content still comes first.
    EXPECT_EQ(text.rfind("earlier entries", 0), 0u);
    // The two line breaks after a.blk are the start of the next entry, so this also proves that
    // the second entry follows the first directly.
    EXPECT_NE(text.find("BLOCK LOAD\n    File Name: a.blk\n\n"), std::string::npos);
    EXPECT_NE(text.find("BLOCK EXPORT\n    File Name: b.blk"), std::string::npos);
    // The parent directories do not exist; the call has to report false, not create them.
    EXPECT_FALSE(CProjectLog::AppendEntry(std::filesystem::path(dir.path().toStdString()) / "no" / "such" / "log.txt",
                                          "BLOCK LOAD", "a.blk"));
}

TEST(CProjectLogTest, headingsAndTextAsTheyStandAndAFullDiskFails)
{
    EXPECT_EQ(CProjectLog::FormatHeading(localTime(2009, 3, 7, 14, 5), "MODEL CLASSIFICATION"),
              "\n\n07/03/2009, 14h05         MODEL CLASSIFICATION");
    // The text goes out as it stands; a full disk shows when the file closes.
    EXPECT_FALSE(CProjectLog::AppendText("/dev/full", "\n\nentry"));
    QTemporaryDir dir;
    const std::filesystem::path log = std::filesystem::path(dir.path().toStdString()) / "pit.txt";
    // The file does not exist yet and is created. The mixed case survives, whereas FormatEntry
    // puts its title in capitals.
    ASSERT_TRUE(CProjectLog::AppendText(log, "\n\nMODEL Estimation\n"));
    EXPECT_EQ(readFile(log), "\n\nMODEL Estimation\n");
}

TEST(CProjectLogTest, logFollowsTheProjectNameWithoutEverReplacingAFile)
{
    EXPECT_EQ(CProjectLog::LogNameForProject("/data/pit.qrd"), std::filesystem::path("/data/pit.txt"));
    // A relative path with a backslash loses its leading ".\" and becomes a plain file name.
    EXPECT_EQ(CProjectLog::LocalLogPath(".\\Quarrix.txt"), std::filesystem::path("Quarrix.txt"));

    QTemporaryDir dir;
    const std::filesystem::path base(dir.path().toStdString());
    writeFile(base / "old.txt", "old log");
    EXPECT_EQ(CProjectLog::MoveLog(base / "old.txt", base / "new.txt"), CProjectLog::Transfer::Done);
    EXPECT_EQ(readFile(base / "new.txt"), "old log");
    EXPECT_FALSE(std::filesystem::exists(base / "old.txt"));

    writeFile(base / "a.txt", "log a");
    writeFile(base / "b.txt", "log b");
    // The name is taken, so the move is refused and both files keep their content.
    EXPECT_EQ(CProjectLog::MoveLog(base / "a.txt", base / "b.txt"), CProjectLog::Transfer::NameTaken);
    EXPECT_EQ(readFile(base / "a.txt"), "log a");
    EXPECT_EQ(readFile(base / "b.txt"), "log b");
    EXPECT_EQ(CProjectLog::MoveLog(base / "missing.txt", base / "c.txt"), CProjectLog::Transfer::NoLog);
}

TEST(CProjectLogTest, documentMovesTheLogWhenTheProjectIsStoredUnderANewName)
{
    // The test changes the log name in the global settings and does not use the fixture of the
    // frame tests.
    ProjectSettingsGuard guard;
    QTemporaryDir dir;
    const std::filesystem::path base(dir.path().toStdString());
    CQuarrixDoc doc;

    theProjectSettings().m_strLogFile = (base / "first.txt").string();
    ASSERT_TRUE(doc.AppendLogEntry("COMPOSITE LOAD", "holes.csv"));
    doc.UpdateLogName(); // no path name yet: the log keeps its name
    EXPECT_EQ(theProjectSettings().m_strLogFile, (base / "first.txt").string());

    doc.SetPathName(QString::fromStdString((base / "pit.qrd").string()));
    doc.UpdateLogName();
    // The log takes the project's directory and base name, pit.qrd giving pit.txt, and the file
    // moves along with the setting.
    EXPECT_EQ(theProjectSettings().m_strLogFile, (base / "pit.txt").string());
    EXPECT_NE(readFile(base / "pit.txt").find("COMPOSITE LOAD"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(base / "first.txt"));
    doc.UpdateLogName(); // unchanged name: nothing moves
    EXPECT_TRUE(std::filesystem::exists(base / "pit.txt"));

    // A log already at the new name is kept; later entries go there.
    writeFile(base / "other.txt", "other project's log");
    doc.SetPathName(QString::fromStdString((base / "other.qrd").string()));
    doc.UpdateLogName();
    // The setting changes although no file was moved: the old entries stay in pit.txt.
    EXPECT_EQ(theProjectSettings().m_strLogFile, (base / "other.txt").string());
    EXPECT_EQ(readFile(base / "other.txt"), "other project's log");
    EXPECT_TRUE(std::filesystem::exists(base / "pit.txt"));
}

TEST(CProjectLogTest, aCopyIsWholeOrNothingAndNeverReplacesAFile)
{
    QTemporaryDir dir;
    const std::filesystem::path base(dir.path().toStdString());
    // 1 MiB is far above the 64 KiB limit used below, so that copy fails while it is still
    // writing. The 100-byte log with a limit of 10 is small enough to wait in a buffer, and its
    // failure shows only at close.
    const std::string bigLog(1 << 20, 'x');
    struct Case {
        const char* what;
        std::string log;           // the log copied; empty: none
        const char* there;         // a file at the new name already
        rlim_t limit;              // a disk that fills (0: room enough)
        CProjectLog::Transfer expected;
    } cases[] = {
        {"copied", "entries\n", nullptr, 0, CProjectLog::Transfer::Done},
        {"no log", "", nullptr, 0, CProjectLog::Transfer::NoLog},
        {"a file at the name", "entries\n", "another log", 0, CProjectLog::Transfer::NameTaken},
        {"full at write", bigLog, nullptr, 64 * 1024, CProjectLog::Transfer::Failed},
        {"full at close", std::string(100, 'e'), nullptr, 10, CProjectLog::Transfer::Failed},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path from = base / ("from" + std::to_string(n) + ".txt");
        // n is raised only here, after both names are built, so each case gets a matching pair
        // such as from0.txt and to0.txt.
        const std::filesystem::path to = base / ("to" + std::to_string(n++) + ".txt");
        if (!c.log.empty())
            writeFile(from, c.log);
        if (c.there)
            writeFile(to, c.there);
        // Counted before the copy, so the later counts also reveal a temporary file left behind
        // under an unexpected name.
        const auto entries = std::distance(std::filesystem::directory_iterator(base), {});
        std::string error;
        CProjectLog::Transfer result;
        {
            // Optional because a limit of 0 means none is set. The block ends the limit before the
            // files are read back and the next case writes its own.
            std::optional<quarrix_test::FileSizeLimit> full;
            if (c.limit)
                full.emplace(c.limit);
            result = CProjectLog::CopyLog(from, to, error);
        }
        EXPECT_EQ(result, c.expected);
        // The log copied stays as it was; a file at the name too.
        if (!c.log.empty()) {
            EXPECT_EQ(readFile(from), c.log);
        }
        if (c.there) {
            EXPECT_EQ(readFile(to), c.there);
        }
        if (c.expected == CProjectLog::Transfer::Done) {
            EXPECT_EQ(readFile(to), c.log);
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base), {}), entries + 1);
        } else {
            // Nothing half-written is left behind, under any name.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base), {}), entries);
        }
        if (c.expected == CProjectLog::Transfer::Failed) {
            // The system's text for a write beyond the file size limit; finding it shows that the
            // cause of the failure reaches the caller.
            EXPECT_NE(error.find("File too large"), std::string::npos) << error;
        }
    }
}

TEST(CProjectLogTest, aMoveOntoAnotherFileSystemCopiesTheLogThenRemovesIt)
{
    QTemporaryDir here;
    QTemporaryDir there(QStringLiteral("/dev/shm/quarrix-log-XXXXXX"));
    struct stat a {}, b {};
    // A rename cannot cross file systems, so the copy path runs only if the two directories are on
    // different devices. Where they are not, or the second directory could not be made, the test
    // is skipped.
    if (!there.isValid() || ::stat(here.path().toLocal8Bit().constData(), &a) != 0 ||
        ::stat(there.path().toLocal8Bit().constData(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system to move onto";
    const std::filesystem::path from = std::filesystem::path(there.path().toStdString()) / "Quarrix.txt";
    const std::filesystem::path to = std::filesystem::path(here.path().toStdString()) / "pit.txt";
    writeFile(from, "untitled entries");
    std::string error;
    EXPECT_EQ(CProjectLog::MoveLog(from, to, error), CProjectLog::Transfer::Done) << error;
    EXPECT_EQ(readFile(to), "untitled entries");
    EXPECT_FALSE(std::filesystem::exists(from));
    // Taken at the new name: the log stays where it was.
    writeFile(from, "more");
    // The target still holds the log moved above, so the ban on replacing a file is tested across
    // file systems too.
    EXPECT_EQ(CProjectLog::MoveLog(from, to, error), CProjectLog::Transfer::NameTaken);
    EXPECT_EQ(readFile(from), "more");
    EXPECT_EQ(readFile(to), "untitled entries");
}
