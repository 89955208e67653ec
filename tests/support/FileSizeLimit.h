// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A full disk made portable for the tests: while a FileSizeLimit lives, no
// file of this process can grow past the given size. A write past it fails
// with EFBIG (the signal the system would send is ignored), as a write to a
// full disk fails with ENOSPC.

#include <csignal>

#include <sys/resource.h>

namespace quarrix_test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace quarrix_test
