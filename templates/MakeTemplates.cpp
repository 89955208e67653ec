// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the empty workbook that new .xlsx exports start from.
#include "platform/tables/TableFile.h"

#include <cstdio>
#include <exception>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <templates folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder(argv[1]);
        std::filesystem::create_directories(folder);
        platform::tables::writeEmptyWorkbook(folder / "template.xlsx");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
