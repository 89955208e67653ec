// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileSizeLimit.h"
#include "ModalHelper.h"

#include "shell/CQuarrixDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// What a reader of a stream kept beside the project's records refuses: the
// stream cut to every shorter size, then the damaged forms given, each with
// what it is.
inline std::vector<std::pair<std::string, std::string>> RefusedStreams(
    const std::string& whole, std::initializer_list<std::pair<std::string, std::string>> damaged)
{
    std::vector<std::pair<std::string, std::string>> cases;
    for (std::size_t size = 0; size < whole.size(); ++size)
        cases.emplace_back("cut to " + std::to_string(size) + " bytes", whole.substr(0, size));
    cases.insert(cases.end(), damaged.begin(), damaged.end());
    return cases;
}

// The project saved at path by doc onto a disk that fills early and at the
// last bytes of the file there: each save fails with one message, and the
// file stays as it was.
inline void ExpectFullDiskSavesLeaveTheFile(CQuarrixDoc& doc, const std::string& path)
{
    const auto bytes = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string before = bytes();
    for (const rlim_t limit : {rlim_t{4096}, static_cast<rlim_t>(before.size()) - 1}) {
        SCOPED_TRACE(limit);
        {
            const quarrix_test::FileSizeLimit full(limit);
            ModalAnswerer answers;
            EXPECT_FALSE(doc.OnSaveDocument(QString::fromStdString(path)));
            EXPECT_EQ(answers.messages.size(), 1);
        }
        EXPECT_EQ(bytes(), before);
    }
}
