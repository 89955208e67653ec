// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The floors the benchmarks print beside their figures, and the line that
// tells whether a figure meets its target.
//
// A floor is the least work on the same bytes in the same process: one
// sequential read or write of the same number of bytes (synced and renamed
// into place where the path writes through the safe writer), one pass over
// bytes in memory, a parse of the same text by the fastest parser in the
// tree, or a plain widget showing the same table. Each benchmark measures
// its floors in the same run as its figures, so that the ratio is what
// counts on a loaded machine.

#include "MachineLoad.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace bench_floor {

inline double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Prints a floor's definition, once a program for each name.
inline void define(const std::string& name, const std::string& definition)
{
    static std::set<std::string> printed;
    if (!printed.insert(name).second)
        return;
    std::printf("floor %s: %s\n", name.c_str(), definition.c_str());
    std::fflush(stdout);
}

// The target lines of the run, printed when the program ends: a benchmark
// that runs its function more than once to settle its iterations keeps the
// line of its last run.
class TargetLines {
public:
    static TargetLines& instance()
    {
        static TargetLines lines;
        return lines;
    }
    void set(const std::string& figure, const std::string& line)
    {
        for (auto& [name, text] : m_lines)
            if (name == figure) {
                text = line;
                return;
            }
        m_lines.emplace_back(figure, line);
    }
    ~TargetLines()
    {
        if (m_lines.empty())
            return;
        std::printf("Targets (the last run of each figure):\n");
        for (const auto& [name, text] : m_lines)
            std::printf("target %s: %s\n", name.c_str(), text.c_str());
        std::fflush(stdout);
    }

private:
    TargetLines() = default;
    std::vector<std::pair<std::string, std::string>> m_lines;
};

inline std::string formatted(const char* format, double a, double b = 0, double c = 0, double d = 0)
{
    char text[256];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Any other target of a figure, in its own words (met or not, and why).
inline void statedTarget(const std::string& figure, const std::string& line)
{
    TargetLines::instance().set(figure, line);
}

// The figure's ratio to its floor, with the floor and the load beside it in
// the counters, and a line telling whether the target is met: when it is
// not, by how much and why.
inline void target(benchmark::State& state, const std::string& figure, double seconds, double floorSeconds,
                   double targetRatio, const std::string& whyNot = {})
{
    const double ratio = floorSeconds > 0.0 ? seconds / floorSeconds : 0.0;
    const double load = machineLoad();
    state.counters["floor_s"] = floorSeconds;
    state.counters["x_floor"] = ratio;
    state.counters["load"] = load;
    if (ratio <= targetRatio)
        statedTarget(figure, formatted("met, %.2fx its floor (target %.1fx; load %.1f)", ratio, targetRatio, load));
    else
        statedTarget(figure, formatted("not met, %.2fx its floor, %.2fx over the %.1fx target (load %.1f): ", ratio,
                                       ratio / targetRatio, targetRatio, load)
                                 + (whyNot.empty() ? "not profiled" : whyNot));
}

// A figure that has a rate to reach instead of a ratio: met when the rate is
// at least the floor's.
inline void rateTarget(benchmark::State& state, const std::string& figure, double rate, double floorRate,
                       const std::string& whyNot = {})
{
    const double ratio = floorRate > 0.0 ? rate / floorRate : 0.0;
    const double load = machineLoad();
    state.counters["floor_rate"] = floorRate;
    state.counters["of_floor_rate"] = ratio;
    state.counters["load"] = load;
    if (ratio >= 1.0)
        statedTarget(figure, formatted("met, %.2fx the floor's rate (load %.1f)", ratio, load));
    else
        statedTarget(figure, formatted("not met, %.2fx the floor's rate, %.2fx short (load %.1f): ", ratio,
                                       1.0 / std::max(ratio, 1e-9), load)
                                 + (whyNot.empty() ? "not profiled" : whyNot));
}

// The least of a few runs of a floor: the machine's other work only ever
// adds to it.
inline double least(const std::function<double()>& run, int runs = 3)
{
    double best = run();
    for (int k = 1; k < runs; ++k)
        best = std::min(best, run());
    return best;
}

// Drops a file's pages from the cache, so that the next read comes from the
// disk (clean pages only, which a written and synced file has).
inline void evict(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// A buffer of n bytes whose pages are already the process's, so that a
// floor pays for the bytes moved and not for the memory they land in.
inline std::vector<char>& touchedBuffer(std::size_t n)
{
    static std::vector<char> buffer;
    if (buffer.size() < n) {
        buffer.assign(n, '\0');
    }
    return buffer;
}

// The bytes copied once into memory the process holds already: the least a
// path pays that writes them into memory.
inline double copyBytes(std::string_view bytes)
{
    std::vector<char>& buffer = touchedBuffer(bytes.size());
    return least([&] {
        return secondsOf([&] {
            std::memcpy(buffer.data(), bytes.data(), bytes.size());
            benchmark::DoNotOptimize(buffer.data());
        });
    });
}

// One pass reading the bytes where they lie in memory, word by word: the
// least a path pays that takes them from there.
inline double readBytes(std::string_view bytes)
{
    return least([&] {
        return secondsOf([&] {
            std::uint64_t sum = 0;
            std::size_t at = 0;
            for (; at + sizeof sum <= bytes.size(); at += sizeof sum) {
                std::uint64_t word = 0;
                std::memcpy(&word, bytes.data() + at, sizeof word);
                sum += word;
            }
            for (; at < bytes.size(); ++at)
                sum += static_cast<unsigned char>(bytes[at]);
            benchmark::DoNotOptimize(sum);
        });
    });
}

// One sequential read of the file's bytes into memory the process holds
// already; from the disk when asked (the pages dropped first, untimed). The
// least of three runs.
inline double readFile(const std::filesystem::path& path, bool fromDisk = false)
{
    std::error_code ec;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path, ec));
    if (ec)
        return 0.0;
    std::vector<char>& buffer = touchedBuffer(size);
    return least([&] {
        if (fromDisk)
            evict(path);
        return secondsOf([&] {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = ::read(fd, buffer.data() + done, size - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
        });
    });
}

// The bytes of a file, read untimed, for a floor that writes them again.
inline std::string fileBytes(const std::filesystem::path& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec)
        return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
    std::fclose(in);
    return bytes;
}

namespace detail {

inline bool writeAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

inline void syncFolder(const std::filesystem::path& dir)
{
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace detail

// One run of writeBytes.
inline double writeOnce(const std::filesystem::path& target, std::string_view bytes, bool sync)
{
    return secondsOf([&] {
        const std::filesystem::path temporary =
            sync ? std::filesystem::path(target.string() + ".floor-tmp") : target;
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        detail::writeAll(fd, bytes);
        if (sync)
            ::fsync(fd);
        ::close(fd);
        if (sync) {
            std::filesystem::rename(temporary, target);
            detail::syncFolder(target.parent_path());
        }
    });
}

// One sequential write of the bytes to the file: synced, under a temporary
// name renamed over the target and the folder synced, when the path writes
// through the safe writer (sync); else a plain write of a new file. The
// least of three runs; the file stays for the caller to remove.
inline double writeBytes(const std::filesystem::path& target, std::string_view bytes, bool sync)
{
    return least([&] { return writeOnce(target, bytes, sync); });
}

// The same number of bytes written (the bytes themselves do not count).
inline double writeSize(const std::filesystem::path& target, std::size_t size, bool sync)
{
    std::vector<char>& buffer = touchedBuffer(size);
    return writeBytes(target, std::string_view(buffer.data(), size), sync);
}

// Every file of a folder written again the same way, one after the other,
// into a sibling folder that is removed afterwards: the floor of a path that
// writes those files.
inline double writeFolder(const std::filesystem::path& dir, bool sync)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file())
            files.emplace_back(entry.path().filename().string(), fileBytes(entry.path()));
    const std::filesystem::path copy = dir.string() + ".floor";
    std::filesystem::create_directories(copy);
    const double seconds = least([&] {
        return secondsOf([&] {
            for (const auto& [name, bytes] : files)
                writeOnce(copy / name, bytes, sync);
        });
    });
    std::error_code ec;
    std::filesystem::remove_all(copy, ec);
    return seconds;
}

// A text shared out in equal parts of whole lines, one a thread.
inline std::vector<std::string_view> lineParts(std::string_view text, unsigned threads)
{
    threads = std::max(1u, threads);
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    for (unsigned t = 1; t <= threads; ++t) {
        std::size_t to = t == threads ? text.size() : text.size() * t / threads;
        while (to < text.size() && text[to - 1] != '\n')
            ++to;
        if (to > from)
            parts.push_back(text.substr(from, to - from));
        from = std::max(from, to);
    }
    return parts;
}

// The fastest parser in the tree on a text of fields: each line cut at the
// separators and every field read by the standard library's from_chars (as
// the flat-file readers read numbers), a number stored per field as a
// data-frame parser stores a column's value; the lines shared out over the
// given number of threads in equal parts, as a data-frame parser reads a
// large file. Separator ',' or, for fixed-width text, blanks.
inline double parseFields(std::string_view text, unsigned threads, std::size_t skipLines = 0)
{
    for (std::size_t i = 0; i < skipLines; ++i) {
        const std::size_t end = text.find('\n');
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    const std::vector<std::string_view> parts = lineParts(text, threads);
    std::vector<std::vector<double>> columns(parts.size());
    const auto parsePart = [&](std::size_t k) {
        std::vector<double>& out = columns[k];
        out.reserve(parts[k].size() / 4);
        const char* p = parts[k].data();
        const char* end = p + parts[k].size();
        while (p < end) {
            while (p < end && (*p == ' ' || *p == ',' || *p == '\r' || *p == '\n'))
                ++p;
            if (p >= end)
                break;
            double value = 0.0;
            const auto [next, error] = std::from_chars(p, end, value);
            if (error == std::errc()) {
                out.push_back(value);
                p = next;
            } else {
                while (p < end && *p != ',' && *p != '\n' && *p != ' ')
                    ++p;
                out.push_back(0.0);
            }
        }
    };
    return secondsOf([&] {
        std::vector<std::thread> pool;
        for (std::size_t k = 1; k < parts.size(); ++k)
            pool.emplace_back(parsePart, k);
        if (!parts.empty())
            parsePart(0);
        for (std::thread& t : pool)
            t.join();
        benchmark::DoNotOptimize(columns.data());
    });
}

// The file read once and parsed as above, each the least of three runs: the
// floor of a load.
inline double readAndParse(const std::filesystem::path& path, unsigned threads, std::size_t skipLines = 0)
{
    std::error_code ec;
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path, ec));
    if (ec)
        return 0.0;
    const double read = readFile(path);
    const std::vector<char>& buffer = touchedBuffer(0);
    return read + least([&] { return parseFields(std::string_view(buffer.data(), size), threads, skipLines); });
}

} // namespace bench_floor
