// SPDX-License-Identifier: GPL-3.0-or-later
// Each deliverable links only the deliverables it is allowed to link.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

const std::map<std::string, std::string> kFiles = {QUARRIX_DELIVERABLE_FILES};

const std::map<std::string, std::set<std::string>> kAllowed = {
    {"quarrix", {"Domarin", "Tabulix", "Dialtrix", "Colvista", "Scriptel"}},
    {"Domarin", {"Tabulix"}},
    {"Tabulix", {}},
    {"Scriptel", {}},
    {"Dialtrix", {"Domarin", "Tabulix", "Scriptel"}},
    {"Colvista", {}},
    {"Solidara", {"Domarin", "Tabulix"}},
    {"Bindora", {"Tabulix", "Colvista"}},
};

// The NEEDED lines of the file's dynamic section.
std::vector<std::string> neededLines(const std::string& file)
{
    std::vector<std::string> out;
    const std::string command = "readelf -d '" + file + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        const std::string text(line);
        if (text.find("(NEEDED)") != std::string::npos)
            out.push_back(text);
    }
    ::pclose(pipe);
    return out;
}

// The deliverables named in the file's dynamic section.
std::set<std::string> linkedDeliverables(const std::string& file)
{
    std::set<std::string> out;
    for (const std::string& text : neededLines(file))
        for (const auto& [name, path] : kFiles) {
            (void)path;
            if (text.find("[lib" + name + ".so") != std::string::npos)
                out.insert(name);
        }
    return out;
}

} // namespace

TEST(LinkGraphTest, everyDeliverableLinksOnlyWhatItMay)
{
    ASSERT_EQ(kFiles.size(), kAllowed.size());
    for (const auto& [name, file] : kFiles) {
        SCOPED_TRACE(name);
        const auto linked = linkedDeliverables(file);
        for (const std::string& dep : linked)
            EXPECT_TRUE(kAllowed.at(name).count(dep)) << name << " must not link " << dep;
    }
}

TEST(LinkGraphTest, solidEditorAndLoaderHaveNoLinkingCaller)
{
    for (const auto& [name, file] : kFiles) {
        const auto linked = linkedDeliverables(file);
        EXPECT_FALSE(linked.count("Solidara")) << name;
        EXPECT_FALSE(linked.count("Bindora")) << name;
    }
}

TEST(LinkGraphTest, theProgramLinksTheFiveLibraries)
{
    // Guards the test itself: an empty answer from readelf would pass the others.
    EXPECT_EQ(linkedDeliverables(kFiles.at("quarrix")),
              (std::set<std::string>{"Domarin", "Tabulix", "Dialtrix", "Colvista", "Scriptel"}));
}

TEST(LinkGraphTest, theFrameworkReachesTheScriptEngineThroughItsInterfacesOnly)
{
    // The script estimators call the engine objects the program hands them.
    const auto needed = neededLines(kFiles.at("Domarin"));
    ASSERT_FALSE(needed.empty());
    for (const std::string& line : needed)
        EXPECT_EQ(line.find("libangelscript"), std::string::npos) << line;
}
