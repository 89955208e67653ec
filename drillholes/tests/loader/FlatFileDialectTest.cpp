// SPDX-License-Identifier: GPL-3.0-or-later
// The same drill holes written in the dialects real exports use (every field
// quoted, CR LF line ends, a byte-order mark, fixed-width columns) load the
// same tables as the plain files, read by their titles or in column order.
#include "drillholes/FlatFileLoad.h"
#include "drillholes/LoaderGeoDatabase.h"
#include "drillholes/RecordBytes.h"

#include "CsvSources.h"
#include "TableFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <utility>

using namespace bindora;
using bindora_test::CsvFiles;
using bindora_test::fileText;
using bindora_test::ScriptedPrompts;
using Table = LoaderGeoDatabase::Table;

namespace {

// Three holes with blanks where real files have them: a collar without
// azimuth (it takes its survey's), a survey without azimuth (interpolated),
// grades without a value (the column's default).
const char* const kCollars = "Zone,Hole Name,Easting,Northing,Elevation,Azimuth,Dip,Length\n"
                             ",DH1,1000,2000,300,45,-60,100\n"
                             "North,DH2,1050,2000,300,,-60,80\n"
                             ",DH3,1100,2000,300,90,-70,120\n";
const char* const kSurveys = "State,Hole Name,Azimuth,Dip,Depth\n"
                             "A,DH1,45,-60,50\n"
                             "A,DH1,50,-58,100\n"
                             "A,DH2,30,-60,40\n"
                             "A,DH3,,-70,60\n"
                             "A,DH3,95,-72,120\n";
const char* const kAssays = "Hole Name,From,To,Au,Cu\n"
                            "DH1,0,10,1.5,\n"
                            "DH1,10,20,,0.3\n"
                            "DH2,0,5,2,1\n"
                            "DH3,5,15,,\n";

std::string eachLine(const std::string& text, const std::function<std::string(const std::string&)>& change)
{
    std::istringstream in(text);
    std::string out, line;
    while (std::getline(in, line))
        out += change(line) + "\n";
    return out;
}

// Every field between double quotes, the empty ones too.
std::string quoted(const std::string& text)
{
    return eachLine(text, [](const std::string& line) {
        std::string out = "\"";
        for (char c : line)
            out += c == ',' ? std::string("\",\"") : std::string(1, c);
        return out + "\"";
    });
}

std::string crlf(const std::string& text)
{
    return eachLine(text, [](const std::string& line) { return line + "\r"; });
}

std::string withoutTitles(const std::string& text) { return text.substr(text.find('\n') + 1); }

struct Loaded {
    std::array<std::string, LoaderGeoDatabase::kTables> tables;
    std::string log;
    std::vector<std::string> holes;
};

using Dialect = std::function<std::string(const std::string&)>;
const Dialect kPlain = [](const std::string& text) { return text; };

// The three files loaded through Tabulix's import, every hole chosen; a
// fixed-width copy has no title line.
Loaded load(const Dialect& dialect, bool byTitles, bool fixedWidth = false)
{
    CsvFiles files;
    files.byTitles = byTitles;
    for (const auto& [name, text] : {std::pair{"collars.csv", kCollars}, std::pair{"surveys.csv", kSurveys},
                                     std::pair{"assays.csv", kAssays}}) {
        const std::string source = dialect(byTitles ? text : withoutTitles(text));
        if (fixedWidth)
            files.writeFixedWidth(name, source);
        else
            files.write(name, source);
    }
    ScriptedPrompts prompts;
    LoaderGeoDatabase loader;
    loader.setAssaysSchema({"Au", "Cu"}, {-99, -1}, {0, 1});
    prompts.flatFiles = [&](FlatFileLoad& load) {
        EXPECT_EQ(files.import(load, Table::Collars, "collars.csv"), 3);
        EXPECT_EQ(files.import(load, Table::Surveys, "surveys.csv"), 5);
        EXPECT_EQ(files.import(load, Table::Assays, "assays.csv"), 4);
        EXPECT_TRUE(load.accept());
    };
    EXPECT_TRUE(loader.loadFromFlatFiles());
    Loaded loaded;
    for (int t = 0; t < LoaderGeoDatabase::kTables; ++t)
        loaded.tables[t] = fileText(loader.finalTable(static_cast<Table>(t)).recordPath());
    loaded.log = prompts.finalLogs.empty() ? "" : prompts.finalLogs[0];
    loaded.holes = loader.holeNames();
    return loaded;
}

} // namespace

TEST(FlatFileDialect, QuotedCrLfAndMarkedFilesLoadThePlainTables)
{
    const Loaded plain = load(kPlain, true);
    EXPECT_EQ(plain.holes, (std::vector<std::string>{"DH1", "DH2", "DH3"}));
    EXPECT_EQ(plain.log, "Warning, hole DH2 has no collar azimuth; the azimuth 30.00 at 40.00 is used.\n");
    // The grades as read: blanks take their column's default.
    const std::string& assays = plain.tables[Table::Assays];
    const std::size_t size = 368;
    ASSERT_EQ(assays.size(), 5 * size); // the placeholder, then four assays
    const auto value = [&](std::size_t record, std::size_t slot) {
        return getDouble(reinterpret_cast<const unsigned char*>(assays.data()) + record * size, 120 + 8 * slot);
    };
    const double expected[4][2] = {{1.5, -1}, {-99, 0.3}, {2, 1}, {-99, -1}};
    for (std::size_t r = 0; r < 4; ++r)
        for (std::size_t k = 0; k < 2; ++k)
            EXPECT_EQ(value(r + 1, k), expected[r][k]) << "assay " << r << " grade " << k;

    const struct {
        const char* name;
        std::function<std::string(const std::string&)> dialect;
    } dialects[] = {
        {"quoted", quoted},
        {"CR LF", crlf},
        {"byte-order mark", [](const std::string& text) { return "\xEF\xBB\xBF" + text; }},
        {"all three", [](const std::string& text) { return "\xEF\xBB\xBF" + crlf(quoted(text)); }},
    };
    const auto expectSame = [](const Loaded& loaded, const Loaded& reference) {
        EXPECT_EQ(loaded.holes, reference.holes);
        EXPECT_EQ(loaded.log, reference.log);
        for (int t = 0; t < LoaderGeoDatabase::kTables; ++t)
            EXPECT_TRUE(loaded.tables[t] == reference.tables[t]) << "table " << t;
    };
    for (bool byTitles : {true, false}) {
        const Loaded reference = byTitles ? plain : load(kPlain, false);
        for (const auto& d : dialects) {
            SCOPED_TRACE(std::string(d.name) + (byTitles ? ", by titles" : ", in order"));
            expectSame(load(d.dialect, byTitles), reference);
        }
        if (!byTitles) {
            // A blank column is a blank field here too, not the number 0.
            SCOPED_TRACE("fixed-width");
            expectSame(load(kPlain, false, true), reference);
        }
    }
}
