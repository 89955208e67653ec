// SPDX-License-Identifier: GPL-3.0-or-later
// The program's project state is its ground floor: the files of app/project/
// include nothing from the program's other folders, so every folder may read
// the project without reaching back up. Above it the model and the objects
// stand below the shell: they include nothing from shell/, but for the lines
// listed here, each a dependency still to be moved down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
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

// One #include of a file below app/ that names a folder it must not reach.
struct Reach {
    std::string file; // relative to app/
    int line = 0;
    std::string text;
};

// The includes of the sources below app/<from> that name one of the folders.
std::vector<Reach> reachesFrom(const std::string& from, const std::vector<std::string>& folders, int& files)
{
    std::vector<Reach> out;
    files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kApp / from)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            if (!includedAppFolder(line, folders).empty())
                out.push_back({entry.path().lexically_relative(kApp).generic_string(), n, line});
    }
    return out;
}

// The included path of an #include line: "shell/CProgressBar.h".
std::string includedPath(const std::string& line)
{
    static const std::regex include(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
    std::smatch m;
    return std::regex_search(line, m, include) ? m[1].str() : std::string();
}

// What the model and the objects still take from the shell: its progress
// windows, its project log, two of its dialogs behind the objects' standard
// prompts, and the column loaders' pages and results behind the object
// datasets' commands. A line that goes is struck from here too.
const std::set<std::string> kShellIncludesToMoveDown = {
    "model/BlockProgress.cpp: shell/CProgressBar.h",
    "model/RunProgress.cpp: shell/CProgressBar.h",
    "model/EstimationLog.cpp: shell/CProjectLog.h",
    "model/SampleWeighting.cpp: shell/CProjectLog.h",
    "objects/BlockLimitPrompts.cpp: shell/CIntersectionDlg.h",
    "objects/FigurePrompts.cpp: shell/CPromptComboDialog.h",
    "objects/CSurfacePage.cpp: shell/loaders/CFileFormat.h",
    "objects/ConeDatasetCommands.cpp: shell/loaders/LoadResult.h",
    "objects/ConeDatasetCommands.cpp: shell/loaders/LoaderUi.h",
    "objects/DatasetFile.cpp: shell/loaders/FixedColumns.h",
    "objects/DatasetLoad.cpp: shell/loaders/LoadResult.h",
    "objects/DatasetLoad.h: shell/loaders/LoaderUi.h",
    "objects/DatasetPages.cpp: shell/loaders/FixedColumns.h",
    "objects/EnvelopeDatasetCommands.cpp: shell/loaders/FixedColumns.h",
    "objects/EnvelopeDatasetCommands.cpp: shell/loaders/LoadResult.h",
    "objects/EnvelopeDatasetCommands.cpp: shell/loaders/LoaderUi.h",
    "objects/FigureDatasetCommands.cpp: shell/loaders/LoadResult.h",
    "objects/FigureDatasetCommands.cpp: shell/loaders/LoaderUi.h",
    "objects/SurfaceExport.cpp: shell/loaders/LoadResult.h",
    "objects/SurfaceExport.cpp: shell/loaders/LoaderUi.h",
};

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

TEST(ProjectFloorTest, theModelAndTheObjectsIncludeNothingOfTheShell)
{
    std::set<std::string> seen;
    for (const char* from : {"model", "objects"}) {
        int files = 0;
        for (const Reach& r : reachesFrom(from, {"shell"}, files)) {
            const std::string key = r.file + ": " + includedPath(r.text);
            seen.insert(key);
            EXPECT_TRUE(kShellIncludesToMoveDown.count(key))
                << r.file << ":" << r.line << " reaches up into shell/: " << r.text;
        }
        EXPECT_GT(files, 0) << from;
    }
    std::ostringstream gone;
    for (const std::string& key : kShellIncludesToMoveDown)
        if (!seen.count(key))
            gone << "\n  " << key;
    EXPECT_TRUE(gone.str().empty()) << "no longer included, strike from the list:" << gone.str();
}

TEST(ProjectFloorTest, theProjectIncludesNothingOfTheProgramsOtherFolders)
{
    const fs::path project = kApp / "project";
    ASSERT_TRUE(fs::is_directory(project)) << project;
    const auto folders = otherAppFolders();
    ASSERT_FALSE(folders.empty());
    int files = 0;
    for (const Reach& r : reachesFrom("project", folders, files))
        ADD_FAILURE() << r.file << ":" << r.line << " reaches up into " << includedAppFolder(r.text, folders)
                      << "/: " << r.text;
    EXPECT_GT(files, 0);
}
