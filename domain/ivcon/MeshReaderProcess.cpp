// SPDX-License-Identifier: GPL-3.0-or-later
#include "MeshReaderProcess.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Reads a mesh file by starting a helper program and collecting its triangles through a pipe, so
// that a crash or hang stays in the child process. The limits on time and address space come from
// shared settings guarded by a mutex, or else from the file's size. The child is always waited for
// before its answer is judged: first how it ended, then the header and length of the data. The
// caller's faces change only when all of that holds.
extern char** environ;

namespace meshreader {

namespace {

constexpr const char* kProgramName = "quarrix-meshread";

std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers must hold settingsMutex while they use the reference.
Settings& current()
{
    static Settings settings;
    return settings;
}

// The helper beside the file that holds this code (the framework library),
// else beside the running program.
std::filesystem::path installedProgram()
{
    Dl_info info{};
    // The address of this very function tells which loaded file holds the code; canonical then
    // follows symbolic links to where that file really lies.
    if (::dladdr(reinterpret_cast<void*>(&installedProgram), &info) != 0 && info.dli_fname) {
        std::error_code ec;
        const std::filesystem::path beside =
            std::filesystem::canonical(info.dli_fname, ec).parent_path() / kProgramName;
        if (!ec && std::filesystem::exists(beside, ec))
            return beside;
    }
    std::error_code ec;
    // Not checked for existence: a missing helper shows when it is started.
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / kProgramName;
}

// Rounds up, so a single byte counts as 1 MB.
std::string megabytes(std::uint64_t bytes)
{
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

} // namespace

// One second for each started MiB, at least 5: a file of 3 MiB gets 5 s, one of 12.5 MiB gets 13
// s.
int secondsFor(std::uint64_t fileBytes)
{
    return static_cast<int>(std::max<std::uint64_t>(5, (fileBytes + (1u << 20) - 1) >> 20));
}

std::uint64_t addressSpaceFor(std::uint64_t fileBytes)
{
    constexpr std::uint64_t kFloor = std::uint64_t{1} << 30;
    // 64 times the file's size, at least 1 GiB; files up to 16 MiB get that floor. Dividing in the
    // test avoids an overflow.
    return fileBytes > kFloor / 64 ? fileBytes * 64 : kFloor;
}

void configure(const Settings& settings)
{
    std::lock_guard lock(settingsMutex());
    current() = settings;
}

bool read(const std::string& path, const std::string& format, std::vector<std::array<double, 9>>& faces,
          std::string& reason)
{
    Settings settings;
    {
        // Copied under the lock, which is then free while the helper runs.
        std::lock_guard lock(settingsMutex());
        settings = current();
    }
    const std::filesystem::path program = settings.program.empty() ? installedProgram() : settings.program;
    std::error_code sizeError;
    const std::uint64_t fileBytes = std::filesystem::file_size(path, sizeError);
    // A file whose size cannot be told counts as empty and gets the lowest limits.
    const int seconds = settings.seconds > 0 ? settings.seconds : secondsFor(sizeError ? 0 : fileBytes);
    const std::uint64_t addressSpace =
        settings.addressSpace > 0 ? settings.addressSpace : addressSpaceFor(sizeError ? 0 : fileBytes);
    // The helper takes the limit on itself before it reads; the limit set
    // from here as well holds a helper that would not.
    const std::string limitText = std::to_string(addressSpace);

    int out[2];
    // Close-on-exec keeps the pipe out of other programs started meanwhile; a write end left open
    // there would hold back the end of the answer. The copy made as standard output does not carry
    // the flag.
    if (::pipe2(out, O_CLOEXEC) != 0) {
        reason = std::string("cannot start the mesh reader: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string programText = program.string();
    std::vector<char*> argv{const_cast<char*>(programText.c_str()), const_cast<char*>(path.c_str()),
                            const_cast<char*>(format.c_str()), const_cast<char*>(limitText.c_str()), nullptr};
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, programText.c_str(), &actions, nullptr, argv.data(), environ);
    // The write end here must be closed too, or the read loop would never see the end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) {
        ::close(out[0]);
        reason = "cannot start the mesh reader " + programText + ": " + std::strerror(spawned);
        return false;
    }
#ifndef QUARRIX_ADDRESS_SANITIZER
    {
        const rlimit limit{static_cast<rlim_t>(addressSpace), static_cast<rlim_t>(addressSpace)};
        ::prlimit(child, RLIMIT_AS, &limit, nullptr);
    }
#endif

    // The answer is read as it comes, until the end or the time limit.
    std::string answer;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool timedOut = false;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd wait{out[0], POLLIN, 0};
        // Waits at most a second at a time, then the loop checks the deadline again.
        const int ready = ::poll(&wait, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 1000)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue;
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    // Must come before waitpid, which would otherwise wait for a hung child without end.
    if (timedOut)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) {
        reason = "reading the file took longer than " + std::to_string(seconds) + " s and was stopped";
        return false;
    }
    // Tested before the general exit check below, which would hide this reason.
    if (WIFEXITED(status) && WEXITSTATUS(status) == kOutOfMemoryExit) {
        reason = "reading the file needed more than the " + megabytes(addressSpace) + " of memory it may take";
        return false;
    }
    if (WIFSIGNALED(status)) {
        reason = std::string("the mesh library failed on the file (") + strsignal(WTERMSIG(status)) + ")";
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        reason = "the file could not be read";
        return false;
    }
    std::uint64_t count = 0;
    if (answer.size() < 12 || answer.compare(0, 4, "QMR1") != 0) {
        reason = "the mesh reader gave no answer";
        return false;
    }
    std::memcpy(&count, answer.data() + 4, sizeof count);
    // The division bounds count first, so the product cannot overflow. Two triangles need exactly
    // 12 + 2 * 72 = 156 bytes.
    if (count > (answer.size() - 12) / (9 * sizeof(double)) || answer.size() != 12 + count * 9 * sizeof(double)) {
        reason = "the mesh reader's answer is cut short";
        return false;
    }
    std::vector<std::array<double, 9>> read(count);
    if (count > 0)
        std::memcpy(read.data(), answer.data() + 12, count * 9 * sizeof(double));
    faces = std::move(read);
    return true;
}

} // namespace meshreader
