// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tabulix's import dialogs answered with delimited files of a scratch folder:
// the next file named, read in column order, or by the titles of its first
// line with some columns left unmapped; or with fixed-width files, each
// column at its start and width.

#include "drillholes/FlatFileLoad.h"

#include "ScriptedDialogs.h"
#include "TableFixtures.h"

#include "platform/TextReading.h"
#include "platform/Utf8Characters.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace bindora_test {

class CsvFiles {
public:
    CsvFiles()
    {
        dialogs.open = [this](FileOpenChoice& choice) {
            if (next.empty())
                return false;
            choice.chosenPath = (folder.path() / next).string();
            choice.typeIndex = columns.count(next) ? 1 : 2;
            return true;
        };
        dialogs.col = [this](DialogImportCol& d) {
            const auto& [starts, widths] = columns.at(next);
            for (std::size_t i = 0; i < d.names().size() && i < starts.size(); ++i) {
                d.selectField(static_cast<int>(i));
                d.leaveEdits(starts[i], widths[i]);
            }
            std::string message;
            return d.onOk(message);
        };
        dialogs.csv = [this](DialogImportCsv& d) {
            if (delimiter != '\0')
                d.setDelimiterText(DialogImportCsv::delimiterToText(delimiter));
            d.setHeader(byTitles || titledInOrder);
            d.setReadMethod(byTitles ? 1 : 0);
            // Every column by its own name, but those left unmapped.
            for (int i = 0; byTitles && i < static_cast<int>(d.names().size()); ++i) {
                d.selectField(i);
                const std::string& name = d.names()[static_cast<std::size_t>(i)];
                d.chooseTitle(unmapped.count(name) ? "Not used" : titles.count(name) ? titles.at(name) : name);
            }
            return true;
        };
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(folder.path() / name) << text; }
    // The comma-separated lines as a fixed-width file: each column as wide
    // as its longest field (or wider, as asked), left-aligned, one blank
    // between columns; a field's width is counted in characters, a UTF-8
    // name padded as an editor pads it.
    // The columns a text takes, as the readers count them: characters, or
    // bytes in a text read as code page 1252.
    static std::size_t columnsOf(const std::string& text)
    {
        return platform::countsCharacters(text) ? platform::utf8Characters(text) : text.size();
    }
    void writeFixedWidth(const std::string& name, const std::string& csv, std::vector<long> widths = {})
    {
        std::vector<std::vector<std::string>> rows;
        std::string line;
        for (std::istringstream in(csv); std::getline(in, line);) {
            rows.emplace_back();
            std::string field;
            for (std::istringstream fields(line + ","); std::getline(fields, field, ',');) {
                if (widths.size() < rows.back().size() + 1)
                    widths.push_back(1);
                widths[rows.back().size()] =
                    std::max<long>(widths[rows.back().size()], static_cast<long>(columnsOf(field)));
                rows.back().push_back(field);
            }
        }
        std::vector<long> starts{1};
        for (std::size_t i = 1; i < widths.size(); ++i)
            starts.push_back(starts.back() + widths[i - 1] + 1);
        std::string text;
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i)
                text += row[i] + std::string(static_cast<std::size_t>(widths[i]) - columnsOf(row[i]) + 1, ' ');
            text += "\n";
        }
        write(name, text);
        columns[name] = {starts, widths};
    }
    long import(bindora::FlatFileLoad& load, bindora::LoaderGeoDatabase::Table table, const std::string& name)
    {
        next = name;
        return load.importTable(table);
    }
    ScratchFolder folder;
    tabulix_test::ScriptedDialogs dialogs;
    std::string next;
    // Files with a title line read by name, the columns left out, and those
    // read from a title other than their name.
    bool byTitles = false;
    // Files with a title line read in column order.
    bool titledInOrder = false;
    // The delimiter chosen in the dialog; none: the one it guesses.
    char delimiter = '\0';
    std::set<std::string> unmapped;
    std::map<std::string, std::string> titles;
    // The files written fixed-width: their columns' starts and widths.
    std::map<std::string, std::pair<std::vector<long>, std::vector<long>>> columns;
};

} // namespace bindora_test
