// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <utility>
#include <vector>

// What an export changes of the project before its file is written (the
// column layouts its format page is copied into, the rotation, the choices
// of its first page), as it was: put back when the export ends without
// writing a file, refused, cancelled at a dialog or failed at the write, so
// that the next load reads the files written before as they were written.
class KeptUntilWritten {
public:
    KeptUntilWritten() = default;
    KeptUntilWritten(const KeptUntilWritten&) = delete;
    KeptUntilWritten& operator=(const KeptUntilWritten&) = delete;
    // Puts back, the last kept first, unless the file was written.
    ~KeptUntilWritten();

    template <class T>
    KeptUntilWritten& Keep(T& value)
    {
        m_back.push_back([&value, kept = value] { value = kept; });
        return *this;
    }
    // The file is written: what changed stays.
    void Written() { m_back.clear(); }

private:
    std::vector<std::function<void()>> m_back;
};
