// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Runs a check in a child process whose address space may grow by no more
// than a given number of bytes: a reader that sizes its tables from a count
// in a damaged file fails there with std::bad_alloc instead of taking the
// machine's memory. Under AddressSanitizer, which reserves terabytes of
// address space for itself, the check runs without the limit.

#include <cstdio>
#include <exception>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUARRIX_TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUARRIX_TEST_ADDRESS_SANITIZER 1
#endif
#endif

namespace quarrix_test {

// What check answers (empty when all is well), or why the child failed.
inline std::string underAddressSpaceLimit(std::size_t bytes, const std::function<std::string()>& check)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child < 0)
        return "no child process";
    if (child == 0) {
        ::close(channel[0]);
        std::string answer;
#ifndef QUARRIX_TEST_ADDRESS_SANITIZER
        long pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + bytes;
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            answer = "the address-space limit could not be set";
#else
        (void)bytes;
#endif
        if (answer.empty()) {
            try {
                answer = check();
            } catch (const std::exception& e) {
                answer = std::string("exception: ") + e.what();
            }
        }
        for (std::size_t done = 0; done < answer.size();) {
            const ssize_t n = ::write(channel[1], answer.data() + done, answer.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[512];
    for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the child process ended abnormally (" + std::to_string(status) + "): " + answer;
    return answer;
}

} // namespace quarrix_test
