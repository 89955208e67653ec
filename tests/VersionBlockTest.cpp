// SPDX-License-Identifier: GPL-3.0-or-later
// Every deliverable carries the version block that the build writes into it.
#include "domain/system/CFileVersionInfo.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Reads the version block back from each built deliverable and compares it with what the build
// defines. The build supplies this map of names to files, and the name doubles as the expected
// internal name.
const std::map<std::string, std::string> kFiles = {QUARRIX_DELIVERABLE_FILES};

} // namespace

TEST(VersionBlockTest, everyDeliverableAnswersTheProjectsVersion)
{
    ASSERT_FALSE(kFiles.empty());
    for (const auto& [name, file] : kFiles) {
        SCOPED_TRACE(name);
        CFileVersionInfo info;
        ASSERT_NE(info.Create(file.c_str()), 0);
        // Part 3 is the leading number, so the parts are joined downwards; part 0 is not compared.
        const std::string version = std::to_string(info.GetFileVersion(3)) + "." + std::to_string(info.GetFileVersion(2))
            + "." + std::to_string(info.GetFileVersion(1));
        EXPECT_EQ(version, QUARRIX_VERSION);
        EXPECT_EQ(info.GetInternalName(), name);
        EXPECT_EQ(info.GetProductName(), "Quarrix");
        EXPECT_EQ(info.GetFileType(), name == "quarrix" ? 1u : 2u);
    }
}
