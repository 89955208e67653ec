// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main stream of a saved project, and a comparison of two of them that
// tells where they part rather than printing them whole.

#include "platform/CompoundFile.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <sstream>
#include <string>

inline std::string projectContents(const QString& path)
{
    return platform::readCompoundFile(path.toStdString()).streams.at(platform::kContentsStreamName);
}

inline ::testing::AssertionResult sameBytes(const std::string& a, const std::string& b)
{
    if (a == b)
        return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i])
        ++i;
    // A few bytes of each around the place, in hex.
    auto around = [i](const std::string& s) {
        std::ostringstream out;
        for (std::size_t k = i >= 8 ? i - 8 : 0; k < std::min(s.size(), i + 8); ++k)
            out << std::hex << static_cast<unsigned>(static_cast<unsigned char>(s[k])) << ' ';
        return out.str();
    };
    return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at "
                                         << i << ": " << around(a) << "| " << around(b);
}
