// SPDX-License-Identifier: GPL-3.0-or-later
// The program's project state is its ground floor: the files of app/project/
// include nothing from the program's other folders, so every folder may read
// the project without reaching back up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kApp = fs::path(QUARRIX_SOURCE_DIR) / "app";

// The program's folders other than the project's own: any sub-folder of app/.
std::vector<std::string> otherAppFolders()
{
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(kApp))
        if (entry.is_directory() && entry.path().filename() != "project")
            out.push_back(entry.path().filename().string());
    return out;
}

// The app/ folder a line's #include names, or empty when it names none.
std::string includedAppFolder(const std::string& line, const std::vector<std::string>& folders)
{
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^/">]+)/)");
    std::smatch m;
    if (!std::regex_search(line, m, include))
        return {};
    for (const std::string& folder : folders)
        if (m[1] == folder)
            return folder;
    return {};
}

} // namespace

TEST(ProjectFloorTest, anIncludeIsTakenForTheFolderItNames)
{
    const std::vector<std::string> folders = {"shell", "model", "view"};
    const struct {
        const char* line;
        const char* folder;
    } cases[] = {
        {"#include \"shell/CQuarrixDoc.h\"", "shell"},
        {"  #  include <model/BlockModel.h>", "model"},
        {"#include \"view/ViewSettings.h\" // why", "view"},
        {"#include \"project/CColorTable.h\"", ""},
        {"#include \"platform/CArchive.h\"", ""},
        {"#include <string>", ""},
        {"// #include \"shell/CQuarrixDoc.h\"", ""},
        {"#include \"shellfish/X.h\"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(includedAppFolder(c.line, folders), c.folder) << c.line;
}

TEST(ProjectFloorTest, theProjectIncludesNothingOfTheProgramsOtherFolders)
{
    const fs::path project = kApp / "project";
    ASSERT_TRUE(fs::is_directory(project)) << project;
    const auto folders = otherAppFolders();
    ASSERT_FALSE(folders.empty());
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(project)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            const std::string folder = includedAppFolder(line, folders);
            EXPECT_TRUE(folder.empty()) << entry.path().lexically_relative(kApp).string() << ":" << n
                                        << " reaches up into " << folder << "/: " << line;
        }
    }
    EXPECT_GT(files, 0);
}
