// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/ConeDataset.h"

#include "objects/DatasetFile.h"

#include <platform/ClassicFormat.h>

void AppendConeRecords(const FigureCone& cone, const FigureLayouts& layouts, const CParamsRotation* rotation,
                       std::string& outline, std::string* reserve)
{
    constexpr std::size_t kName = 0, kVolume = 1, kOre = 2, kWaste = 3, kCoverage = 4, kFirstGrade = 5;
    const ColumnLayout& r = layouts.reserve;
    for (std::size_t level = 0; level < cone.levels.size(); ++level) {
        dataset::LineBuilder header(dataset::kLongLine);
        header.Text(layouts.vertex, kName,
                    platform::formatClassic("%s-%d", cone.name.c_str(), static_cast<int>(level)));
        // Every level carries the whole cone's totals and grades.
        header.Decimal(r, kVolume, cone.volume);
        header.Decimal(r, kOre, cone.oreTonnage);
        header.Decimal(r, kWaste, cone.wasteTonnage);
        header.Decimal(r, kCoverage, cone.coverage);
        AppendRecord(header, cone.loadedGrades, kFirstGrade, cone.calculatedGrades, cone.levels[level].outline,
                     layouts, rotation, outline, reserve);
    }
}
