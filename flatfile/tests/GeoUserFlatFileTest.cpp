// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/GeoUserFlatFile.h"

#include "RecordingPrompts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Three parallel arrays: entry i of each describes column i. The tests vary one of them at a time,
// so a changed result can be traced to that one.
const std::string kNames[] = {"X", "Y", "Grade"};
const long kDoubles[] = {3, 3, 3};
const double kDefaults[] = {-999, -999, -999};

// Gathers the start positions, which count from 1, in column order, so that a whole layout is
// compared at once.
std::vector<long> starts(const GeoUserFlatFile& file)
{
    std::vector<long> result;
    for (const auto& c : file.columns())
        result.push_back(c.position);
    return result;
}

} // namespace

TEST(GeoUserFlatFile, SetMembersLaysOutColumnsFromFormat)
{
    const struct {
        // In setFormat's order: the precision, the widths for types 3, 2 and 1, then the gap
        // between columns. A -1 keeps the current value, so the third case sets only 8 for type 2
        // and 6 for type 1, and type 3 stays at 10.
        long format[5];
        std::vector<long> types;
        std::vector<long> widths;
        std::vector<long> starts;
    } cases[] = {
        {{-1, -1, -1, -1, -1}, {3, 3, 3}, {10, 10, 10}, {1, 11, 21}},
        {{-1, 12, -1, -1, 1}, {3, 3, 3}, {12, 12, 12}, {1, 14, 27}},
        {{-1, -1, 8, 6, -1}, {1, 2, 3}, {6, 8, 10}, {1, 7, 15}},
    };
    for (const auto& c : cases) {
        GeoUserFlatFile file;
        // Set to values other than the defaults so that the checks below can see setMembers put
        // ',' and "DATA" back. The format, also set beforehand, has to survive, since the layout
        // is made from it.
        file.setDelimiter(';');
        file.setTableName("Other");
        file.setFormat(c.format[0], c.format[1], c.format[2], c.format[3], c.format[4]);
        file.setMembers(kNames, c.types.data(), kDefaults, 3);
        // Stops the test on a wrong count, because the loop indexes the columns directly.
        ASSERT_EQ(file.getColumnCount(), 3);
        for (long i = 0; i < 3; ++i) {
            const auto& col = file.columns()[static_cast<std::size_t>(i)];
            EXPECT_EQ(col.name, kNames[i]);
            // Until it is mapped, a column's peer is its own name.
            EXPECT_EQ(col.peer, kNames[i]);
            EXPECT_EQ(col.type, c.types[static_cast<std::size_t>(i)]);
            EXPECT_EQ(col.length, c.widths[static_cast<std::size_t>(i)]);
            EXPECT_EQ(col.precision, 2);
            EXPECT_EQ(col.perm, i);
            EXPECT_DOUBLE_EQ(col.defaultValue, -999);
        }
        // Each start is the previous start plus its width plus the gap. In the second case that is
        // 1 + 12 + 1 = 14, then 14 + 12 + 1 = 27.
        EXPECT_EQ(starts(file), c.starts);
        EXPECT_EQ(file.getDelimiter(), ',');
        EXPECT_EQ(file.getTableName(), "DATA");
        EXPECT_EQ(file.getFieldCount(), 0);
    }
}

TEST(GeoUserFlatFile, SetMembersAgainKeepsMappingUnlessColumnsChange)
{
    GeoUserFlatFile file;
    file.setMembers(kNames, kDoubles, kDefaults, 3);
    // A peer unlike the column's name, together with one field, marks the mapping: either is lost
    // if the columns are defined anew.
    file.column(2)->peer = "AU_PPM";
    file.setFields({{"Grade", 3, 3, 8, 1}});
    file.setFileType(GeoUserFlatFile::TypeDelimited);

    // Both overloads get the same names, types and defaults, so neither may touch the mapping.
    file.setMembers(&file, kNames, kDoubles, kDefaults, 3);
    file.setMembers(kNames, kDoubles, kDefaults, 3);
    EXPECT_EQ(file.columns()[2].peer, "AU_PPM");
    EXPECT_EQ(file.getFieldCount(), 1);

    // Only the last default differs, which is enough to reset the peers and drop the fields. The
    // file type is not part of the columns and stays.
    const double otherDefaults[] = {-999, -999, 0};
    file.setMembers(&file, kNames, kDoubles, otherDefaults, 3);
    EXPECT_EQ(file.columns()[2].peer, "Grade");
    EXPECT_DOUBLE_EQ(file.columns()[2].defaultValue, 0);
    EXPECT_EQ(file.getFieldCount(), 0);
    EXPECT_EQ(file.getFileType(), GeoUserFlatFile::TypeDelimited);

    // A null object pointer defines the columns as the plain form does.
    const std::string two[] = {"A", "B"};
    file.setMembers(nullptr, two, kDoubles, kDefaults, 2);
    EXPECT_EQ(file.getColumnCount(), 2);
}

TEST(GeoUserFlatFile, SetFieldFormatMovesLaterStarts)
{
    GeoUserFlatFile file;
    file.setMembers(kNames, kDoubles, kDefaults, 3);
    EXPECT_TRUE(file.setFieldFormat(1, 4, 3));
    // Column 1 still starts at 11; its new width of 4 moves column 2 to 11 + 4 = 15.
    EXPECT_EQ(starts(file), (std::vector<long>{1, 11, 15}));
    EXPECT_EQ(file.columns()[1].precision, 3);
    // The new gap shows in the starts once setFieldFormat lays the columns out again: 1 + 10 + 2 =
    // 13, then 13 + 4 + 2 = 19. Column 1 keeps its own width of 4.
    file.setFormat(-1, -1, -1, -1, 2);
    EXPECT_TRUE(file.setFieldFormat(0, 10, 2));
    EXPECT_EQ(starts(file), (std::vector<long>{1, 13, 19}));
    // The indexes just below and just past the columns are refused, and the layout stays as it
    // was.
    for (long bad : {-1L, 3L}) {
        EXPECT_FALSE(file.setFieldFormat(bad, 7, 7));
        EXPECT_EQ(starts(file), (std::vector<long>{1, 13, 19}));
    }
}

TEST(GeoUserFlatFile, Format)
{
    GeoUserFlatFile file;
    long v[5] = {};
    file.getFormat(&v[0], &v[1], &v[2], &v[3], &v[4]);
    EXPECT_EQ(std::vector<long>(v, v + 5), (std::vector<long>{2, 10, 10, 10, 0}));
    file.setFormat(-1, -1, -1, -1, -1);
    file.getFormat(&v[0], &v[1], &v[2], &v[3], &v[4]);
    EXPECT_EQ(std::vector<long>(v, v + 5), (std::vector<long>{2, 10, 10, 10, 0}));
    // Mixes new values with -1, so each argument is seen to be kept or replaced on its own.
    file.setFormat(4, -1, 6, -1, 1);
    file.getFormat(&v[0], &v[1], &v[2], &v[3], &v[4]);
    EXPECT_EQ(std::vector<long>(v, v + 5), (std::vector<long>{4, 10, 6, 10, 1}));
}

TEST(GeoUserFlatFile, Paths)
{
    // In the last three rows a folder that already ends in the file name is not extended by it,
    // and a file name that is itself a full path wins over the folder and is returned whole.
    const struct {
        const char* setPath;   // through setFullPath when given
        const char* folder;    // else folder and name set by a stored description
        const char* fileName;
        const char* fullPath;
        const char* expectedName;
    } cases[] = {
        {"C:\\data\\holes.csv", nullptr, nullptr, "C:\\data\\holes.csv", "holes.csv"},
        {"/home/geo/holes.csv", nullptr, nullptr, "/home/geo/holes.csv", "holes.csv"},
        {"holes.csv", nullptr, nullptr, "holes.csv", "holes.csv"},
        {nullptr, "C:\\data\\holes.csv", "holes.csv", "C:\\data\\holes.csv", "holes.csv"},
        {nullptr, "C:\\data", "D:\\x\\y.dat", "D:\\x\\y.dat", "D:\\x\\y.dat"},
        {nullptr, "/data/export", "/tmp/y.dat", "/tmp/y.dat", "/tmp/y.dat"},
    };
    for (const auto& c : cases) {
        GeoUserFlatFile file;
        if (c.setPath) {
            file.setFullPath(c.setPath);
        } else {
            // A stored description may carry the two fields in either form.
            file.setFullPath(std::string(c.folder) + "\\placeholder");
            // A default object's tagged text serves as the template; only its two path values are
            // exchanged.
            GeoUserFlatFile stored;
            stored.setSerialMode(GEO_SERIAL_TAGGED);
            std::string text = stored.getStream();
            // A value stands on the line after its opening tag, so the text up to the next line
            // end is replaced. An empty value works too: nothing is removed and the new one is
            // inserted.
            const auto replace = [&](const std::string& tag, const std::string& value) {
                const std::string open = "<" + tag + ">\n";
                const std::size_t at = text.find(open) + open.size();
                text.replace(at, text.find('\n', at) - at, value);
            };
            replace("filename", c.fileName);
            replace("filepath", c.folder);
            // The reading object must be in the mode the text was written in before setStream.
            file.setSerialMode(GEO_SERIAL_TAGGED);
            file.setStream(text);
        }
        EXPECT_EQ(file.getFullPath(), c.fullPath);
        EXPECT_EQ(file.getFileName(), c.expectedName);
    }
}

// A file saved under the name of a folder that holds it ("x.csv" in a
// folder "x.csv"): the path goes on to the file.
TEST(GeoUserFlatFile, AFileInAFolderOfItsNameIsTheFile)
{
    // The process id keeps test runs going on at the same time out of each other's folders.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quarrix-flatfile-" + std::to_string(::getpid())) / "x.csv";
    // The folder must really exist on disk, as that is what sets this case apart from the one
    // below.
    std::filesystem::create_directories(folder);
    GeoUserFlatFile file;
    file.setFullPath((folder / "x.csv").string());
    EXPECT_EQ(file.getFullPath(), (folder / "x.csv").string());
    // Without such a folder the stored folder naming the file stays the file.
    GeoUserFlatFile imported;
    imported.setFullPath((folder.parent_path() / "y.csv").string());
    EXPECT_EQ(imported.getFullPath(), (folder.parent_path() / "y.csv").string());
    std::filesystem::remove_all(folder.parent_path());
}

TEST(GeoUserFlatFile, CopyTakesTheDescriptionOnly)
{
    GeoUserFlatFile file;
    file.setMembers(kNames, kDoubles, kDefaults, 3);
    file.setFields({{"X", 3, 2, 10, 1}});
    file.setFullPath("/tmp/a.csv");
    file.setFileType(GeoUserFlatFile::TypeDelimited);
    file.setSerialMode(GEO_SERIAL_TEXT);

    GeoUserFlatFile copy(file);
    EXPECT_EQ(copy.getFullPath(), "/tmp/a.csv");
    EXPECT_EQ(copy.getColumnCount(), 3);
    EXPECT_EQ(copy.getFieldCount(), 1);
    EXPECT_EQ(copy.getSerialMode(), GEO_SERIAL_TEXT);
    // Equal streams compare the stored description as a whole, beyond the members checked singly
    // above.
    EXPECT_EQ(copy.getStream(), file.getStream());

    GeoUserFlatFile assigned;
    assigned = file;
    EXPECT_EQ(assigned.getStream(), file.getStream());

    // The caller owns the clone, so the unique_ptr frees it through the base class; the cast
    // pointer only borrows it and proves the derived type was kept.
    std::unique_ptr<GeoStream> clone(file.clone());
    auto* cloned = dynamic_cast<GeoUserFlatFile*>(clone.get());
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->getColumnCount(), 3);
    EXPECT_EQ(cloned->getFullPath(), "/tmp/a.csv");
}

TEST(GeoUserFlatFile, EditOffersToOpenTheWrittenFile)
{
    for (bool yes : {false, true}) {
        // A new recorder each round, so the counts start from zero. It is not passed to edit(), so
        // it must be alive when that runs.
        tabulix_test::RecordingPrompts prompts;
        prompts.answer = yes;
        GeoUserFlatFile file;
        file.setFullPath("/tmp/export/holes.csv");
        file.edit();
        ASSERT_EQ(prompts.questions.size(), 1u);
        EXPECT_NE(prompts.questions[0].find("Edit exported data?"), std::string::npos);
        // The question is asked either way, but the file is opened only after a yes.
        EXPECT_EQ(prompts.opened, yes ? std::vector<std::string>{"/tmp/export/holes.csv"} : std::vector<std::string>{});
    }
}
