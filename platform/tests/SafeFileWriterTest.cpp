// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SafeFileWriter.h"

#include "FileSizeLimit.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

using Folder = platform_test::TestFolder;

mode_t modeOf(const fs::path& p)
{
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(SafeFileWriterTest, targetChangesOnlyOnCommit)
{
    Folder dir;
    const fs::path target = dir.path / "report.txt";
    platform::writeFileAtomically(target, "old\n");
    {
        platform::SafeFileWriter w(target);
        w.stream() << "half";
        EXPECT_TRUE(fs::exists(w.temporaryPath()));
        EXPECT_EQ(w.temporaryPath().parent_path(), dir.path);
        // no commit: an interrupted write
    }
    EXPECT_EQ(readAll(target), "old\n");
    {
        platform::SafeFileWriter w(target);
        w.stream() << "new\n";
        w.commit();
    }
    EXPECT_EQ(readAll(target), "new\n");
    EXPECT_EQ(dir.entries(), 1u);
}

TEST(SafeFileWriterTest, missingFolderIsReported)
{
    EXPECT_THROW(platform::writeFileAtomically("/nonexistent-quarrix-dir/x.txt", "x"), std::runtime_error);
}

// A disk that fills while the data is written, or only when the last of it is
// flushed at commit: the error is raised with the system's reason and the
// old file stays whole.
TEST(SafeFileWriterTest, aFailedWriteLeavesTheOldFile)
{
    struct Case {
        const char* when;
        std::size_t size;
        rlim_t limit;
    };
    const Case cases[] = {
        {"at write", 1 << 20, 64 * 1024},
        {"at close", 100, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        Folder dir;
        const fs::path target = dir.path / "report.txt";
        platform::writeFileAtomically(target, "old\n");
        try {
            quarrix_test::FileSizeLimit full(c.limit);
            platform::writeFileAtomically(target, std::string(c.size, 'n'));
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write " + target.string() + ": the data could not be written (File too large)");
        }
        EXPECT_EQ(readAll(target), "old\n");
        EXPECT_EQ(dir.entries(), 1u);
    }

    // A caller's own write to the stream that failed is told the same way.
    Folder dir;
    const fs::path target = dir.path / "table.txt";
    platform::writeFileAtomically(target, "old\n");
    {
        quarrix_test::FileSizeLimit full(4096);
        platform::SafeFileWriter writer(target);
        writer.stream() << std::string(1 << 16, 'n');
        ASSERT_FALSE(writer.stream());
        try {
            writer.failWrite();
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot write " + target.string() + ": the data could not be written (File too large)");
        }
    }
    EXPECT_EQ(readAll(target), "old\n");
    EXPECT_EQ(dir.entries(), 1u);
}

// A process killed in the middle of a save leaves its temporary file; the
// next save of the same target removes it once it has lain untouched ten
// minutes (a save of another machine may still write it), and only it.
TEST(SafeFileWriterTest, aKilledWritersTemporaryGoesAtTheNextSave)
{
    Folder dir;
    const fs::path target = dir.path / "project.qrd";
    platform::writeFileAtomically(target, "old\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::SafeFileWriter writer(target);
        writer.stream() << std::string(4096, 'x') << std::flush;
        ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(dir.entries(), 2u);
    fs::path left;
    for (const auto& entry : fs::directory_iterator(dir.path))
        if (entry.path() != target)
            left = entry.path();
    // Left alone: another target's, one without a process id, and one of a
    // process that still runs.
    const std::string kept[] = {".other.qrd." + std::to_string(child) + ".abcdef", ".project.qrd.abcdef",
                                ".project.qrd." + std::to_string(::getppid()) + ".abcdef"};
    for (const std::string& name : kept)
        std::ofstream(dir.path / name) << "x";

    // Just left, it stays.
    platform::writeFileAtomically(target, "newer\n");
    EXPECT_EQ(dir.entries(), 5u);
    for (const std::string& name : kept)
        fs::last_write_time(dir.path / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    fs::last_write_time(left, fs::file_time_type::clock::now() - std::chrono::minutes(11));

    platform::writeFileAtomically(target, "new\n");
    EXPECT_EQ(readAll(target), "new\n");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_EQ(dir.entries(), 4u);
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(dir.path / name)) << name;
}

TEST(SafeFileWriterTest, onlyAWritableFileIsReplaced)
{
    Folder dir;
    const fs::path folder = dir.path / "folder.txt";
    fs::create_directory(folder);
    const fs::path readOnly = dir.path / "locked.txt";
    platform::writeFileAtomically(readOnly, "kept\n");
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // A device or a pipe is no file to replace: renaming over it would put
    // a plain file in its place (as root, even over /dev/full).
    const fs::path pipe = dir.path / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    for (const fs::path& target : {folder, readOnly, pipe}) {
        SCOPED_TRACE(target.string());
        try {
            platform::SafeFileWriter w(target);
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Cannot create " + target.string(), 0), 0u) << e.what();
        }
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(readAll(readOnly), "kept\n");
    EXPECT_EQ(modeOf(readOnly), 0444u);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(dir.entries(), 3u);
}

TEST(SafeFileWriterTest, aReplacedFileKeepsItsModeAndALinkIsFollowed)
{
    Folder dir;
    const fs::path secret = dir.path / "secret.txt";
    platform::writeFileAtomically(secret, "old\n");
    fs::permissions(secret, fs::perms::owner_read | fs::perms::owner_write);
    platform::writeFileAtomically(secret, "new\n");
    EXPECT_EQ(readAll(secret), "new\n");
    EXPECT_EQ(modeOf(secret), 0600u);

    fs::create_directory(dir.path / "real");
    const fs::path real = dir.path / "real" / "data.txt";
    platform::writeFileAtomically(real, "old\n");
    const fs::path link = dir.path / "link.txt";
    fs::create_symlink(fs::path("real") / "data.txt", link);
    platform::SafeFileWriter w(link);
    EXPECT_EQ(w.target(), real);
    w.stream() << "through the link\n";
    w.commit();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(real), "through the link\n");
}

// Two files of a pair: a full disk while either is written, or a second
// rename that fails, leaves both old files (the first put back, or removed
// when it was new); the reason names the file and what the system said.
TEST(SafeFileWriterTest, aPairIsReplacedTogetherOrNotAtAll)
{
    const auto write = [](platform::SafeFileWriter& w, const std::string& text) { w.stream() << text; };
    for (const bool firstExisted : {true, false}) {
        SCOPED_TRACE(firstExisted ? "the first file existed" : "the first file is new");
        Folder dir;
        const fs::path first = dir.path / "pit.rsv";
        const fs::path second = dir.path / "pit.dig";
        if (firstExisted)
            platform::writeFileAtomically(first, "old reserves\n");
        platform::writeFileAtomically(second, "old outlines\n");
        const auto unchanged = [&] {
            EXPECT_EQ(fs::exists(first), firstExisted);
            if (firstExisted) {
                EXPECT_EQ(readAll(first), "old reserves\n");
            }
            EXPECT_EQ(readAll(second), "old outlines\n");
            EXPECT_EQ(dir.entries(), firstExisted ? 2u : 1u);
        };
        // The disk fills on the second file: nothing is renamed.
        try {
            platform::SafeFileWriter a(first), b(second);
            write(a, "new reserves\n");
            quarrix_test::FileSizeLimit full(64 * 1024);
            write(b, std::string(1 << 20, 'n'));
            platform::commitPair(a, b);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("File too large"), std::string::npos) << e.what();
        }
        unchanged();
        // The second rename fails (its name is taken by a folder meanwhile).
        try {
            platform::SafeFileWriter a(first), b(second);
            write(a, "new reserves\n");
            write(b, "new outlines\n");
            fs::rename(second, dir.path / "aside");
            fs::create_directories(second / "inside");
            platform::commitPair(a, b);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("pit.dig"), std::string::npos) << e.what();
        }
        fs::remove_all(second);
        fs::rename(dir.path / "aside", second);
        unchanged();
        // Both whole: both new.
        platform::SafeFileWriter a(first), b(second);
        write(a, "new reserves\n");
        write(b, "new outlines\n");
        platform::commitPair(a, b);
        EXPECT_EQ(readAll(first), "new reserves\n");
        EXPECT_EQ(readAll(second), "new outlines\n");
        EXPECT_EQ(dir.entries(), 2u);
    }
}

// A writer that must not replace anything: it takes a free name, leaves a
// taken one as it was (also one taken while it wrote), and a disk that fills
// at write or at close leaves no file behind.
TEST(SafeFileWriterTest, commitIfNewNeverReplacesAFile)
{
    Folder dir;
    const fs::path target = dir.path / "copy.txt";
    {
        platform::SafeFileWriter w(target);
        w.stream() << "first\n";
        EXPECT_TRUE(w.commitIfNew());
    }
    EXPECT_EQ(readAll(target), "first\n");
    {
        platform::SafeFileWriter w(target);
        w.stream() << "second\n";
        EXPECT_FALSE(w.commitIfNew());
    }
    EXPECT_EQ(readAll(target), "first\n");
    EXPECT_EQ(dir.entries(), 1u);
    const fs::path late = dir.path / "late.txt";
    {
        platform::SafeFileWriter w(late);
        w.stream() << "mine\n";
        std::ofstream(late) << "someone else's\n";
        EXPECT_FALSE(w.commitIfNew());
    }
    EXPECT_EQ(readAll(late), "someone else's\n");
    EXPECT_EQ(dir.entries(), 2u);

    struct Case {
        const char* when;
        std::size_t size;
        rlim_t limit;
    } cases[] = {{"at write", 1 << 20, 64 * 1024}, {"at close", 100, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const fs::path cut = dir.path / "cut.txt";
        try {
            quarrix_test::FileSizeLimit full(c.limit);
            platform::SafeFileWriter w(cut);
            w.stream() << std::string(c.size, 'n');
            w.commitIfNew();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("File too large"), std::string::npos) << e.what();
        }
        EXPECT_FALSE(fs::exists(cut));
        EXPECT_EQ(dir.entries(), 2u);
    }
}
