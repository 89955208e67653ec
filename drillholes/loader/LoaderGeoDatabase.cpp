// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/LoaderGeoDatabase.h"

#include "drillholes/LoaderPrompts.h"
#include "drillholes/WrapperCards.h"

#include "platform/ProcessScratch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bindora {

namespace {
// The loaders' folders: "Bindora-<process id>-XXXXXX". A killed program
// leaves its tables behind; a later loader removes them once the process is
// gone.
const platform::ScratchNames kFolders{"Bindora-", '-', 6, true};

// A folder of this loader's own, so that two loaders never share files; its
// name carries the process id, so that a later loader can remove it once the
// process is gone. The final tables live in its folder "Tables".
std::filesystem::path makePrivateFolder(const std::filesystem::path& parent)
{
    platform::removeDeadProcessScratch(parent, kFolders);
    std::string pattern = (parent / (platform::scratchNameStart(kFolders) + "XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return {};
    const std::filesystem::path folder(buffer.data());
    std::error_code error;
    std::filesystem::create_directory(folder / "Tables", error);
    if (error) {
        std::filesystem::remove_all(folder, error);
        return {};
    }
    return folder;
}
} // namespace

void LoaderGeoDatabase::returnMemory()
{
#ifdef __GLIBC__
    // What a large load freed goes back to the system, not to the heap's
    // free lists.
    ::malloc_trim(0);
#endif
}

void LoaderGeoDatabase::tellMemoryFailure()
{
    importMessageBox("There is not enough memory for this load: it was stopped and the drill holes are as they "
                     "were.",
                     LoaderPrompts::Icon::Error);
}

bool LoaderGeoDatabase::replaceTables(const std::filesystem::path& staged, std::string& error)
{
    for (auto& table : m_final)
        table->closeRecordFile();
    const std::filesystem::path tables = tablesFolder();
    std::error_code ignored;
    // The two folders trade places in one step; the old tables are then
    // where the new ones were.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, tables.c_str(), RENAME_EXCHANGE) == 0) {
        std::filesystem::remove_all(staged, ignored);
        return true;
    }
    int failure = errno;
    if (failure == ENOENT && !std::filesystem::exists(tables, ignored)) {
        // The final tables' folder is gone (a cleaner took it): the new one
        // simply takes its place.
        failure = ::rename(staged.c_str(), tables.c_str()) == 0 ? 0 : errno;
    } else if (failure == EINVAL || failure == ENOSYS || failure == ENOTSUP) {
        // A file system that cannot exchange: one rename after the other,
        // the old folder put back when the second fails.
        const std::filesystem::path old = m_folder / "Replaced";
        std::filesystem::remove_all(old, ignored);
        failure = ::rename(tables.c_str(), old.c_str()) == 0 ? 0 : errno;
        if (failure == 0 && ::rename(staged.c_str(), tables.c_str()) != 0) {
            failure = errno;
            ::rename(old.c_str(), tables.c_str());
        }
        if (failure == 0)
            std::filesystem::remove_all(old, ignored);
    }
    if (failure == 0)
        return true;
    error = "Unable to replace the tables of " + tables.string() + ": " + std::strerror(failure) + ".";
    return false;
}

std::unique_ptr<WrapperForTable> LoaderGeoDatabase::makeTable(Table table, const std::filesystem::path& folder)
{
    using K = WrapperIntervalCard::Kind;
    switch (table) {
    case Collars:
        return std::make_unique<WrapperDrillHole>(folder);
    case Surveys:
        return std::make_unique<WrapperSurveyCard>(folder);
    case Assays:
        return std::make_unique<WrapperIntervalCard>(folder, K::Assay);
    case Lithologies:
        return std::make_unique<WrapperIntervalCard>(folder, K::Geology);
    case Rqds:
        return std::make_unique<WrapperIntervalCard>(folder, K::Rqd);
    case Geochems:
        return std::make_unique<WrapperIntervalCard>(folder, K::Geochem);
    case Alterations:
        return std::make_unique<WrapperIntervalCard>(folder, K::Alteration);
    case Mineralizations:
        return std::make_unique<WrapperIntervalCard>(folder, K::Mineralization);
    case Structures:
        break;
    }
    return std::make_unique<WrapperIntervalCard>(folder, K::Structure);
}

LoaderGeoDatabase::LoaderGeoDatabase()
    : m_folder(makePrivateFolder(std::filesystem::temp_directory_path()))
{
    makeFinalTables();
}

LoaderGeoDatabase::~LoaderGeoDatabase()
{
    for (auto& table : m_final)
        table.reset();
    std::error_code ignored;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, ignored);
}

void LoaderGeoDatabase::makeFinalTables()
{
    for (int t = 0; t < kTables; ++t)
        m_final[t] = makeTable(static_cast<Table>(t), tablesFolder());
    m_final[Assays]->setExtraFields(m_assayNames, m_assayDefaults, m_assaySlots);
}

bool LoaderGeoDatabase::setDBdir(const std::string& folder)
{
    const std::filesystem::path moved = makePrivateFolder(folder);
    if (moved.empty())
        return false;
    for (auto& table : m_final) {
        table->closeRecordFile();
        std::error_code error;
        if (std::filesystem::exists(table->recordPath()))
            std::filesystem::copy_file(table->recordPath(), moved / "Tables" / table->recordPath().filename(),
                                       error);
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    m_folder = moved;
    makeFinalTables();
    return true;
}

void LoaderGeoDatabase::setAssaysSchema(const std::vector<std::string>& names, const std::vector<double>& defaults,
                                        const std::vector<int32_t>& slots)
{
    m_assayNames = names;
    m_assayDefaults = defaults;
    m_assaySlots = slots;
    m_final[Assays]->setExtraFields(names, defaults, slots);
}

bool LoaderGeoDatabase::passToReader(const std::string& title, const std::string& text, bool force)
{
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - m_lastProgress < std::chrono::milliseconds(20))
        return false;
    m_lastProgress = now;
    m_progressTitle = title.substr(0, 99);
    m_progressText = text.substr(0, 99);
    return LoaderPrompts::current().progress(m_progressTitle, m_progressText);
}

bool LoaderGeoDatabase::stopAsked()
{
    if (m_stopKept) {
        m_stopKept = false;
        return true;
    }
    // Nothing shown yet: no window to stop from.
    return !m_progressText.empty() && passToReader(m_progressTitle, m_progressText);
}

} // namespace bindora
