// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/LoaderGeoDatabase.h"

#include "drillholes/LoaderPrompts.h"
#include "drillholes/WrapperCards.h"

#include <cstdlib>
#include <cstring>

namespace bindora {

namespace {
// A folder of this loader's own, so that two loaders never share files.
std::filesystem::path makePrivateFolder(const std::filesystem::path& parent)
{
    std::string pattern = (parent / "Bindora-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!::mkdtemp(buffer.data()))
        return {};
    return std::filesystem::path(buffer.data());
}
} // namespace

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
        m_final[t] = makeTable(static_cast<Table>(t), m_folder);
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
            std::filesystem::copy_file(table->recordPath(), moved / table->recordPath().filename(), error);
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
    return LoaderPrompts::current().progress(title.substr(0, 99), text.substr(0, 99));
}

} // namespace bindora
