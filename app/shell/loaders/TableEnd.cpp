// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/TableEnd.h"

#include "flatfile/FlatFileReader.h"

#include <filesystem>

std::string TableEnd::Text() const
{
    return "The table ends at the blank line " + std::to_string(line) + (file.empty() ? "" : " of " + file)
        + ": the " + std::to_string(notRead) + " lines after it were not read.";
}

TableEnd TableEnd::After(FlatFileReader& reader, const std::string& path)
{
    TableEnd end;
    if (!reader.endedAtEmptyLine() || reader.inError())
        return end;
    end.line = reader.fieldPlace().line;
    end.file = std::filesystem::path(path).filename().string();
    // Further blank lines end the reads that follow as well; a read that
    // fails stops the count where it is.
    do {
        while (reader.readLine())
            ++end.notRead;
    } while (reader.endedAtEmptyLine() && !reader.inError());
    return end;
}
