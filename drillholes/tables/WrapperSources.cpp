// SPDX-License-Identifier: GPL-3.0-or-later
// Where a table's rows come from and where they are shown.
#include "drillholes/WrapperForTable.h"

#include "columnview/GeoFlatEditor.h"
#include "flatfile/AccessFileReader.h"

#include <exception>

namespace bindora {

std::unique_ptr<GeoFlatEditor> WrapperForTable::makeViewer() const
{
    std::vector<std::string> names;
    std::vector<long> types;
    for (const Column& column : m_output) {
        names.push_back(column.name);
        types.push_back(column.type);
    }
    for (const ExtraField& field : m_extra) {
        names.push_back(field.name);
        types.push_back(Real);
    }
    return std::make_unique<GeoFlatEditor>(m_displayName, names.data(), types.data(), static_cast<long>(names.size()));
}

int WrapperForTable::readFromBorevault(const std::string& path, bool create, std::string& log)
{
    const std::vector<std::string> fields = sourceFieldNames(true);
    try {
        AccessFileReader reader(path, m_tableName, fields.data(), static_cast<int>(fields.size()));
        if (reader.inError()) {
            log += "Warning, the table " + m_tableName + " of " + path + " cannot be read: " + reader.getError() + "\n";
            return 0;
        }
        return readTable(reader, create, log);
    } catch (const std::exception& error) {
        log += "Warning, the table " + m_tableName + " of " + path + " cannot be read: " + error.what() + "\n";
        return 0;
    }
}

} // namespace bindora
