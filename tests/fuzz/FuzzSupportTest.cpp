// SPDX-License-Identifier: GPL-3.0-or-later
// A fuzz target's command line made absolute before its first input moves
// it to its scratch folder: inputs, corpus folders and the files libFuzzer's
// options name, the seed inputs' list among them.
#include "FuzzSupport.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The current folder moved into the test's folder for the test's length.
struct InFolder {
    std::filesystem::path before = std::filesystem::current_path();
    explicit InFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~InFolder() { std::filesystem::current_path(before); }
};

TEST(FuzzSupport, PathsOnTheCommandLineAreMadeAbsolute)
{
    platform_test::TestFolder folder;
    const InFolder in(folder.path);
    const std::string here = std::filesystem::current_path().string();
    std::ofstream(folder.path / "seeds.txt") << "a,sub/b,/abs/c";
    std::ofstream(folder.path / "empty.txt");
    const struct Case {
        std::string argument;
        std::string made;
    } cases[] = {
        {"corpus", here + "/corpus"},
        {"/abs/corpus", "/abs/corpus"},
        {"-runs=0", "-runs=0"},
        {"-dict=words", "-dict=" + here + "/words"},
        {"-artifact_prefix=out/", "-artifact_prefix=" + here + "/out/"},
        {"-exact_artifact_path=crash", "-exact_artifact_path=" + here + "/crash"},
        // Files and folders read or written while the inputs run.
        {"-features_dir=features", "-features_dir=" + here + "/features"},
        {"-stop_file=stop", "-stop_file=" + here + "/stop"},
        {"-mutation_graph_file=graph.dot", "-mutation_graph_file=" + here + "/graph.dot"},
        {"-merge_control_file=merge", "-merge_control_file=" + here + "/merge"},
        {"-data_flow_trace=trace", "-data_flow_trace=" + here + "/trace"},
        {"-collect_data_flow=bin/dfsan", "-collect_data_flow=" + here + "/bin/dfsan"},
        // Every name of the seed inputs' list, not its first alone.
        {"-seed_inputs=a", "-seed_inputs=" + here + "/a"},
        {"-seed_inputs=a,sub/b,/abs/c", "-seed_inputs=" + here + "/a," + here + "/sub/b,/abs/c"},
        {"-seed_inputs=a,,b", "-seed_inputs=" + here + "/a,," + here + "/b"},
        // A list in a file is read in its place, its names as given on the
        // command line; libFuzzer tells of an empty list or a missing file.
        {"-seed_inputs=@seeds.txt", "-seed_inputs=" + here + "/a," + here + "/sub/b,/abs/c"},
        {"-seed_inputs=@empty.txt", "-seed_inputs="},
        {"-seed_inputs=@missing.txt", "-seed_inputs=@" + here + "/missing.txt"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> made = fuzz::absoluteArguments({"program", c.argument});
        ASSERT_EQ(made.size(), 2u) << c.argument;
        EXPECT_EQ(made[0], "program");
        EXPECT_EQ(made[1], c.made) << c.argument;
    }
}

} // namespace
