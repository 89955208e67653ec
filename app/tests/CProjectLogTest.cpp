// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CProjectLog.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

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

class ProjectSettingsGuard {
public:
    ProjectSettingsGuard() : m_saved(theProjectSettings()) {}
    ~ProjectSettingsGuard() { theProjectSettings() = m_saved; }

private:
    CProjectSettings m_saved;
};

} // namespace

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
    EXPECT_EQ(text.rfind("earlier entries", 0), 0u);
    EXPECT_NE(text.find("BLOCK LOAD\n    File Name: a.blk\n\n"), std::string::npos);
    EXPECT_NE(text.find("BLOCK EXPORT\n    File Name: b.blk"), std::string::npos);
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
    ASSERT_TRUE(CProjectLog::AppendText(log, "\n\nMODEL Estimation\n"));
    EXPECT_EQ(readFile(log), "\n\nMODEL Estimation\n");
}

TEST(CProjectLogTest, logFollowsTheProjectNameWithoutEverReplacingAFile)
{
    EXPECT_EQ(CProjectLog::LogNameForProject("/data/pit.qrd"), std::filesystem::path("/data/pit.txt"));
    EXPECT_EQ(CProjectLog::LocalLogPath(".\\Quarrix.txt"), std::filesystem::path("Quarrix.txt"));

    QTemporaryDir dir;
    const std::filesystem::path base(dir.path().toStdString());
    writeFile(base / "old.txt", "old log");
    EXPECT_TRUE(CProjectLog::MoveLog(base / "old.txt", base / "new.txt"));
    EXPECT_EQ(readFile(base / "new.txt"), "old log");
    EXPECT_FALSE(std::filesystem::exists(base / "old.txt"));

    writeFile(base / "a.txt", "log a");
    writeFile(base / "b.txt", "log b");
    EXPECT_FALSE(CProjectLog::MoveLog(base / "a.txt", base / "b.txt"));
    EXPECT_EQ(readFile(base / "a.txt"), "log a");
    EXPECT_EQ(readFile(base / "b.txt"), "log b");
    EXPECT_FALSE(CProjectLog::MoveLog(base / "missing.txt", base / "c.txt"));
}

TEST(CProjectLogTest, documentMovesTheLogWhenTheProjectIsStoredUnderANewName)
{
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
    EXPECT_EQ(theProjectSettings().m_strLogFile, (base / "pit.txt").string());
    EXPECT_NE(readFile(base / "pit.txt").find("COMPOSITE LOAD"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(base / "first.txt"));
    doc.UpdateLogName(); // unchanged name: nothing moves
    EXPECT_TRUE(std::filesystem::exists(base / "pit.txt"));

    // A log already at the new name is kept; later entries go there.
    writeFile(base / "other.txt", "other project's log");
    doc.SetPathName(QString::fromStdString((base / "other.qrd").string()));
    doc.UpdateLogName();
    EXPECT_EQ(theProjectSettings().m_strLogFile, (base / "other.txt").string());
    EXPECT_EQ(readFile(base / "other.txt"), "other project's log");
    EXPECT_TRUE(std::filesystem::exists(base / "pit.txt"));
}
