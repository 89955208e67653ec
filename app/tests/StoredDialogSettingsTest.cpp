// SPDX-License-Identifier: GPL-3.0-or-later
// The settings a user makes in the dialogs come back the same when the
// project is opened in a new process: those the records have no place for
// in a stream of their own beside them.
#include "ByteFixture.h"
#include "ModalHelper.h"
#include "NewProcess.h"
#include "StreamBesideRecords.h"
#include "WholeProjectSnapshot.h"

#include "shell/CProjectSetupWizard.h"
#include "shell/CQuarrixDoc.h"
#include "shell/StoredDialogSettings.h"

#include "model/CEstimationSettings.h"

#include "platform/CArchive.h"
#include "platform/CompoundFile.h"
#include "platform/DataExchange.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <list>
#include <tuple>

namespace {

// The stream of the settings below, written from its layout: "Entire
// Model" on, the script estimation's fewest samples 5, the script
// classification's 3, and the tables of the two profiles "Plan" and
// "Section", by name: the third and none.
std::string streamFixture()
{
    return fromHex("04 00 00 00"
                   "01 00 00 00 01 00 00 00"
                   "02 00 00 00 05 00 00 00"
                   "03 00 00 00 03 00 00 00"
                   "05 00 00 00 19 00 00 00 02 00 00 00"
                   "04 50 6c 61 6e 02 00 00 00"
                   "07 53 65 63 74 69 6f 6e ff ff ff ff");
}

// The same settings as an earlier version wrote them, the tables by place.
std::string placedStreamFixture()
{
    return fromHex("04 00 00 00"
                   "01 00 00 00 01 00 00 00"
                   "02 00 00 00 05 00 00 00"
                   "03 00 00 00 03 00 00 00"
                   "04 00 00 00 02 00 00 00 02 00 00 00 ff ff ff ff");
}

// The value of a setting of tables by name (kind 5) with its size.
std::string namedTables(const std::vector<std::pair<std::string, std::int32_t>>& tables)
{
    ByteFixture value;
    value.i32(static_cast<std::int32_t>(tables.size()));
    for (const auto& [profile, table] : tables)
        value.str(profile).i32(table);
    return ByteFixture().i32(5).i32(static_cast<std::int32_t>(value.bytes().size())).raw(value.bytes()).bytes();
}

// Every field of a seam, and of the seam set: a field added to either
// stops the bindings from compiling until it is compared here too.
auto seamFields(const Seam& seam)
{
    const auto& [name, estimate, classify, report, estimateMark, classifyMark, top, bottom, gravity] = seam;
    return std::tuple(name, estimate, classify, report, estimateMark, classifyMark, top, bottom, gravity);
}

auto seamSetFields()
{
    const auto& [count, estimateEntire, classifyEntire, estimateOption, classifyOption, estimateOutside,
                 classifyOutside, estimationUntagged, classificationUntagged, estimationSeamCount, estimationSeams,
                 classificationSeams, seams, priorities] = theSeamSet();
    std::vector<decltype(seamFields(Seam{}))> each;
    for (const Seam& seam : seams)
        each.push_back(seamFields(seam));
    return std::tuple(count, estimateEntire, classifyEntire, estimateOption, classifyOption, estimateOutside,
                      classifyOutside, estimationUntagged, classificationUntagged, estimationSeamCount,
                      estimationSeams, classificationSeams, each, priorities);
}

std::int32_t minSamples(const GeoEstimationAlgorithm& estimator)
{
    std::int32_t least = 0;
    estimator.getSearchParameters(nullptr, &least, nullptr, nullptr, nullptr, nullptr);
    return least;
}

// The settings of the stream as the project holds them.
std::string held()
{
    std::string text = "entire " + std::to_string(theSeamSet().classifyEntireModel) + ", samples " +
                       std::to_string(minSamples(theEstimationByScript())) + " " +
                       std::to_string(minSamples(theClassificationByScript())) + ", tables";
    for (const MapProfileDef& profile : MapProfiles())
        text += " " + std::to_string(profile.style.compositeNameTable);
    return text + ", current " + std::to_string(CurrentMapProfile().style.compositeNameTable);
}

void twoProfiles()
{
    MapProfiles().assign(2, MapProfileDef{});
    MapProfiles().front().name = "Plan";
    MapProfiles().back().name = "Section";
}

// The settings of the fixture made as the dialogs make them.
void setFixtureSettings()
{
    theSeamSet().classifyEntireModel = 1;
    theEstimationByScript().setSearchParameters(0, 5, 12, 0, 0, 0);
    theClassificationByScript().setSearchParameters(1, 3, 9, 2, 4, 6);
    twoProfiles();
    MapProfiles().front().style.compositeNameTable = 2;
    MapProfiles().back().style.compositeNameTable = -1;
    CurrentMapProfile() = MapProfiles().back();
}

class StoredDialogSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshProject();
        doc.m_askTrust = [](const QString&, const std::string&) { return true; };
    }
    void TearDown() override { snapshot.Restore(); }

    std::string file(const char* name) const
    {
        return (std::filesystem::path(dir.path().toStdString()) / name).string();
    }

    // Saved, every process-wide object reset as a new program starts, and
    // opened.
    void saveAndOpenInANewProcess(const std::string& path)
    {
        {
            ModalAnswerer answers;
            ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(path))) << answers.messages.join("|").toStdString();
        }
        bool asked = true;
        const QStringList told = openInANewProcess(path, &asked);
        EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
        // Opened as saved: closing has nothing to ask.
        EXPECT_FALSE(asked);
    }

    // Every process-wide object reset as a new program starts, and the file
    // opened: what the open said, and whether closing the project then asks
    // to save it.
    QStringList openInANewProcess(const std::string& path, bool* asksToSave = nullptr)
    {
        freshProject();
        CQuarrixDoc reader;
        reader.m_askTrust = [](const QString&, const std::string&) { return true; };
        QStringList told;
        {
            ModalAnswerer answers;
            EXPECT_TRUE(reader.OnOpenDocument(QString::fromStdString(path)))
                << answers.messages.join("|").toStdString();
            told = answers.messages;
        }
        BoxAnswer no(QMessageBox::No);
        EXPECT_TRUE(reader.SaveModified());
        if (asksToSave)
            *asksToSave = no.seen;
        return told;
    }

    // The project saved, with the given bytes for its stream of the
    // dialogs' settings (none: as the project writes it).
    void saveWithStream(const std::string& path, const std::string& bytes)
    {
        ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(path)));
        if (bytes.empty())
            return;
        platform::CompoundStorage root = platform::readCompoundFile(path);
        root.streams[StoredDialogSettings::kStreamName] = bytes;
        platform::writeCompoundFile(path, root);
    }

    WholeProjectSnapshot snapshot;
    QTemporaryDir dir;
    CQuarrixDoc doc;
};

} // namespace

TEST_F(StoredDialogSettingsTest, TheStreamIsWrittenAsItsLayoutSaysAndReadsBackTheSettings)
{
    // Every setting at its default: no stream.
    twoProfiles();
    EXPECT_EQ(StoredDialogSettings::Taken().Bytes(), "");

    setFixtureSettings();
    const std::string set = held();
    EXPECT_EQ(set, "entire 1, samples 5 3, tables 2 -1, current -1");
    EXPECT_EQ(StoredDialogSettings::Taken().Bytes(), streamFixture());

    freshProject();
    twoProfiles();
    StoredDialogSettings::FromBytes(streamFixture()).Apply();
    EXPECT_EQ(held(), set);
    EXPECT_EQ(StoredDialogSettings::Taken().Bytes(), streamFixture());
    // An earlier version's stream reads the same, writes back as it came,
    // and is saved with the tables by name.
    freshProject();
    twoProfiles();
    const StoredDialogSettings placed = StoredDialogSettings::FromBytes(placedStreamFixture());
    EXPECT_EQ(placed.Bytes(), placedStreamFixture());
    EXPECT_EQ(placed.Apply(), "");
    EXPECT_EQ(held(), set);
    EXPECT_EQ(StoredDialogSettings::Taken().Bytes(), streamFixture());
    // The classification's search keeps its other parameters.
    std::int32_t type = 0, most = 0, octants = 0, perOctant = 0, perHole = 0;
    theClassificationByScript().setSearchParameters(1, 3, 9, 2, 4, 0);
    StoredDialogSettings::FromBytes(fromHex("01 00 00 00 03 00 00 00 07 00 00 00")).Apply();
    theClassificationByScript().getSearchParameters(&type, nullptr, &most, &octants, &perOctant, &perHole);
    EXPECT_EQ((std::array{type, minSamples(theClassificationByScript()), most, octants, perOctant, perHole}),
              (std::array{1, 7, 9, 2, 4, 1}));
    EXPECT_FALSE(theClassificationByScript().getLimitPerDrillhole());
    EXPECT_EQ(held(), "entire 0, samples 1 7, tables 0 0, current 0");
}

TEST_F(StoredDialogSettingsTest, ACutOrDamagedStreamIsRefusedWhole)
{
    const std::string whole = streamFixture();
    const auto one = [](const char* bytes) { return fromHex(std::string("01 00 00 00 ") + bytes); };
    const auto cases = RefusedStreams(whole, {
        {"no setting", fromHex("00 00 00 00")},
        {"a negative count", fromHex("ff ff ff ff") + whole.substr(4)},
        {"more settings than bytes", fromHex("00 01 00 00") + whole.substr(4)},
        {"a setting of kind 0", one("00 00 00 00 01 00 00 00")},
        {"a setting of kind -1", one("ff ff ff ff 01 00 00 00")},
        {"a later kind whose value passes the end", one("06 00 00 00 01 00 00 00")},
        {"a later kind of a negative size", one("06 00 00 00 ff ff ff ff")},
        {"a setting given twice", fromHex("02 00 00 00 02 00 00 00 05 00 00 00 02 00 00 00 05 00 00 00")},
        {"a later kind given twice", fromHex("02 00 00 00 06 00 00 00 00 00 00 00 06 00 00 00 00 00 00 00")},
        {"tables for no profile", one("04 00 00 00 00 00 00 00")},
        {"tables for more profiles than bytes", one("04 00 00 00 03 00 00 00 00 00 00 00 00 00 00 00")},
        {"named tables for no profile", one("05 00 00 00 04 00 00 00 00 00 00 00")},
        {"named tables for more profiles than their size holds",
         one("05 00 00 00 0d 00 00 00 02 00 00 00 04 50 6c 61 6e 02 00 00 00")},
        {"a name passing the size", one("05 00 00 00 09 00 00 00 01 00 00 00 05 50 6c 61 6e 02 00 00")},
        {"a byte after the named tables within their size",
         one("05 00 00 00 0a 00 00 00 01 00 00 00 00 02 00 00 00 00")},
        {"named tables given twice",
         fromHex("02 00 00 00") + namedTables({{"Plan", 1}}) + namedTables({{"Plan", 1}})},
        {"a byte after the last setting", whole + fromHex("00")},
    });
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EXPECT_THROW(StoredDialogSettings::FromBytes(bytes), platform::CArchiveException);
    }

    // What the search pages take reads as it is written, the most too;
    // a fewest samples they do not take (a script could set one once) reads
    // as 1, and the words say so.
    twoProfiles();
    const struct {
        const char* samples;
        std::string n;
        std::string read;
    } taken[] = {{"01 00 00 00", "1", "1"},
                 {"ff ff ff 7f", "2147483647", "2147483647"},
                 {"00 00 00 00", "0", "1"},
                 {"fd ff ff ff", "-3", "1"},
                 {"00 00 00 80", "-2147483648", "1"}};
    for (const auto& c : taken) {
        SCOPED_TRACE(c.n);
        const std::string bytes =
            fromHex(std::string("02 00 00 00 02 00 00 00 ") + c.samples + " 03 00 00 00 " + c.samples);
        const StoredDialogSettings read = StoredDialogSettings::FromBytes(bytes);
        const std::string told = read.Apply();
        EXPECT_EQ(held(), "entire 0, samples " + c.read + " " + c.read + ", tables 0 0, current 0");
        if (c.read == c.n)
            EXPECT_EQ(told, "");
        else
            EXPECT_EQ(told, "It keeps the fewest samples of the script estimation at " + c.n +
                                ", and its search page takes 1 or more: they were set to 1.\n\nIt keeps the fewest "
                                "samples of the script classification at " + c.n +
                                ", and its search page takes 1 or more: they were set to 1.");
        EXPECT_EQ(read.Bytes(), c.read == "1" ? "" : bytes);
    }
}

// Tables for another number of profiles than the records hold (a program
// that keeps the stream without knowing it saved the project with a
// profile more or one less) fit none of them: left out with the words
// that say so, every other setting taken.
TEST_F(StoredDialogSettingsTest, TablesForAnotherNumberOfProfilesAreLeftOutWithAWord)
{
    for (const std::size_t profiles : {1u, 3u}) {
        SCOPED_TRACE(profiles);
        freshProject();
        MapProfiles().assign(profiles, MapProfileDef{});
        CurrentMapProfile().style.compositeNameTable = 7;
        const std::string told = StoredDialogSettings::FromBytes(placedStreamFixture()).Apply();
        EXPECT_EQ(told, "It keeps colour tables of composite names for 2 map profiles, and it holds " +
                            std::string(profiles == 1 ? "1 map profile" : "3 map profiles") +
                            ": the tables were left out, and every map profile names its composites in the "
                            "first colour table.");
        EXPECT_EQ(held(), std::string("entire 1, samples 5 3, tables ") + (profiles == 1 ? "0" : "0 0 0") +
                              ", current 0");
    }
    // Tables that fit tell nothing.
    twoProfiles();
    EXPECT_EQ(StoredDialogSettings::FromBytes(placedStreamFixture()).Apply(), "");
}

// Each table names its profile (a program that keeps the stream without
// knowing it reordered the profiles, replaced one, renamed one): the
// tables follow their profiles, of several of one name in order; a table
// whose profile is gone is left out with a word, quietly when it was the
// first; a profile no table names is on the first.
TEST_F(StoredDialogSettingsTest, TablesFollowTheirProfilesByNameAndThoseOfAGoneProfileAreLeftOutWithAWord)
{
    const auto profiles = [](std::initializer_list<const char*> names) {
        freshProject();
        MapProfiles().clear();
        for (const char* name : names) {
            MapProfiles().emplace_back();
            MapProfiles().back().name = name;
        }
    };
    const struct {
        const char* what;
        std::initializer_list<const char*> names;
        std::vector<std::pair<std::string, std::int32_t>> stored;
        std::string tables;
        std::string told;
    } cases[] = {
        {"reordered", {"Section", "Plan"}, {{"Plan", 2}, {"Section", -1}}, "-1 2", ""},
        {"one replaced",
         {"Plan", "Long"},
         {{"Plan", 2}, {"Section", -1}},
         "2 0",
         "It keeps a colour table of composite names for the map profile \"Section\", which it does not hold: "
         "the table was left out."},
        {"two gone, one of them on the first table",
         {"North"},
         {{"Plan", 2}, {"Section", 0}, {"East", 4}},
         "0",
         "It keeps colour tables of composite names for the map profiles \"Plan\" and \"East\", which it does "
         "not hold: the tables were left out."},
        {"one name twice, in order", {"A", "B", "A"}, {{"A", 3}, {"A", 5}, {"B", 1}}, "3 1 5", ""},
        {"one name more often than its profiles",
         {"A", "B"},
         {{"A", 3}, {"B", 1}, {"A", 5}},
         "3 1",
         "It keeps a colour table of composite names for the map profile \"A\", which it does not hold: the "
         "table was left out."},
        {"a profile more", {"Plan", "New", "Section"}, {{"Plan", 2}, {"Section", -1}}, "2 0 -1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        profiles(c.names);
        const std::string told = StoredDialogSettings::FromBytes(fromHex("01 00 00 00") + namedTables(c.stored)).Apply();
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(held(), "entire 0, samples 1 1, tables " + c.tables + ", current " +
                              c.tables.substr(c.tables.rfind(' ') + 1));
    }

    // Beside tables by place, which only a program that keeps those by name
    // unread writes, the tables by place hold.
    profiles({"Plan", "Section"});
    const std::string both = fromHex("02 00 00 00 04 00 00 00 02 00 00 00 06 00 00 00 07 00 00 00") +
                             namedTables({{"Plan", 2}, {"Section", -1}});
    EXPECT_EQ(StoredDialogSettings::FromBytes(both).Apply(),
              "It keeps colour tables of composite names both by the map profiles' names and by their places, as a "
              "program that does not know those by name writes them: the tables by place were taken, those by "
              "name left out.");
    EXPECT_EQ(held(), "entire 0, samples 1 1, tables 6 7, current 7");
}

TEST_F(StoredDialogSettingsTest, SettingsComeBackAsSavedInANewProcessAndAPlainProjectHasNoStream)
{
    setFixtureSettings();
    const std::string set = held();
    saveAndOpenInANewProcess(file("kept.qrd"));
    EXPECT_EQ(held(), set);

    // Back at the defaults, the file holds no such stream and reads as
    // every reader of it knows it.
    theSeamSet().classifyEntireModel = 0;
    theEstimationByScript().setSearchParameters(0, 1, 12, 0, 0, 0);
    theClassificationByScript().setSearchParameters(1, 1, 9, 2, 4, 6);
    for (MapProfileDef& profile : MapProfiles())
        profile.style.compositeNameTable = 0;
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(file("plain.qrd"))));
    EXPECT_EQ(platform::readCompoundFile(file("plain.qrd")).streams.count(StoredDialogSettings::kStreamName), 0u);
}

TEST_F(StoredDialogSettingsTest, AProjectWithACutOrDamagedStreamIsRefusedAndTheOpenOneStays)
{
    setFixtureSettings();
    const std::string path = file("kept.qrd");
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(path)));
    platform::CompoundStorage root = platform::readCompoundFile(path);
    const std::string stream = root.streams.at(StoredDialogSettings::kStreamName);
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", stream.substr(0, stream.size() - 1)},
        {"damaged", fromHex("07 00 00 00") + stream.substr(4)},
        {"a setting of no kind", fromHex("01 00 00 00 00 00 00 00 01 00 00 00")},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        root.streams[StoredDialogSettings::kStreamName] = bytes;
        platform::writeCompoundFile(path, root);
        // Another project is open, with settings of its own.
        freshProject();
        MapProfiles().assign(3, MapProfileDef{});
        MapProfiles().back().style.compositeNameTable = 4;
        CurrentMapProfile() = MapProfiles().back();
        theSeamSet().estimationOutsideTagSelected = 1;
        theEstimationByScript().setSearchParameters(0, 8, 12, 0, 0, 0);
        const std::string open = held();
        const auto seams = seamSetFields();
        ModalAnswerer answers;
        CQuarrixDoc reader;
        EXPECT_FALSE(reader.OnOpenDocument(QString::fromStdString(path)));
        ASSERT_EQ(answers.messages.size(), 1);
        const QString told = answers.messages.front();
        EXPECT_TRUE(told.contains(QStringLiteral("The stream \"Dialog Settings\" is damaged or cut short")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("The project was left as it was.")));
        EXPECT_EQ(held(), open);
        EXPECT_TRUE(seamSetFields() == seams);
    }
}

// The same in a project file: it opens, says what was left out, and saves
// without the tables.
TEST_F(StoredDialogSettingsTest, AProjectWhoseTablesFitNoProfileOpensWithAWord)
{
    // The file holds two profiles; the stream gives tables for three.
    setFixtureSettings();
    const std::string path = file("kept.qrd");
    saveWithStream(path, fromHex("02 00 00 00 02 00 00 00 04 00 00 00"
                                 "04 00 00 00 03 00 00 00 01 00 00 00 02 00 00 00 03 00 00 00"));
    const QStringList told = openInANewProcess(path);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front().toStdString(),
              "The project file kept.qrd holds settings of its dialogs that could not be taken as they were.\n\nIt keeps "
              "colour tables of composite names for 3 map profiles, and it holds 2 map profiles: the tables were "
              "left out, and every map profile names its composites in the first colour table.");
    EXPECT_EQ(held(), "entire 0, samples 4 1, tables 0 0, current 0");
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(path)));
    EXPECT_EQ(platform::readCompoundFile(path).streams.at(StoredDialogSettings::kStreamName),
              fromHex("01 00 00 00 02 00 00 00 04 00 00 00"));
}

// A project whose script searches keep a count no search page takes (a
// script of an earlier version could set one): the fewest samples of the
// stream, the most samples of the records. It opens with each at 1, says
// so, and saves what its pages take.
TEST_F(StoredDialogSettingsTest, AProjectWithSearchCountsNoPageTakesOpensWithThemAtOneAndAWord)
{
    twoProfiles();
    theClassificationByScript().setSearchParameters(1, 3, -4, 2, 4, 0);
    const std::string path = file("counts.qrd");
    saveWithStream(path, fromHex("02 00 00 00 02 00 00 00 00 00 00 00 03 00 00 00 03 00 00 00"));
    const QStringList told = openInANewProcess(path);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.front().toStdString(),
              "The project file counts.qrd holds settings of its dialogs that could not be taken as they were.\n\n"
              "It keeps the fewest samples of the script estimation at 0, and its search page takes 1 or more: they "
              "were set to 1.\n\nIt keeps the most samples of the script classification at -4, and its search page "
              "takes 1 or more: they were set to 1.");
    EXPECT_EQ(held(), "entire 0, samples 1 3, tables 0 0, current 0");
    std::int32_t type = 0, most = 0, octants = 0, perOctant = 0;
    theClassificationByScript().getSearchParameters(&type, nullptr, &most, &octants, &perOctant, nullptr);
    EXPECT_EQ((std::array{type, most, octants, perOctant}), (std::array{1, 1, 2, 4}));

    // Saved, it reads back without a word.
    saveAndOpenInANewProcess(path);
    EXPECT_EQ(held(), "entire 0, samples 1 3, tables 0 0, current 0");
}

namespace {

// A framework estimator's search as its search page shows it.
std::string searchHeld(const GeoEstimationAlgorithm& estimator)
{
    std::int32_t least = 0, most = 0, perHole = 0;
    estimator.getSearchParameters(nullptr, &least, &most, nullptr, nullptr, &perHole);
    return "fewest " + std::to_string(least) + ", most " + std::to_string(most) + ", per hole " +
           (estimator.getLimitPerDrillhole() ? std::to_string(perHole) : "off");
}

// The estimator with its limit of samples per drill hole on and the count
// given, which neither its page nor setSearchParameters makes (they switch
// the limit off for a count below 1): through its tagged stored form.
void limitPerHoleOnWith(GeoEstimationAlgorithm& estimator, std::int32_t count)
{
    std::int32_t type = 0, least = 0, most = 0, octants = 0, perOctant = 0;
    estimator.getSearchParameters(&type, &least, &most, &octants, &perOctant, nullptr);
    estimator.setSearchParameters(type, least, most, octants, perOctant, 5);
    const std::int32_t mode = estimator.getSerialMode();
    estimator.setSerialMode(GEO_SERIAL_TAGGED);
    std::string form = estimator.getStream();
    const auto tagged = [](std::int32_t n) {
        return "<nNbSamplesPerDrillhole>\n" + std::to_string(n) + "\n</nNbSamplesPerDrillhole>";
    };
    const std::size_t at = form.find(tagged(5));
    ASSERT_NE(at, std::string::npos) << form;
    form.replace(at, tagged(5).size(), tagged(count));
    estimator.setStream(form);
    estimator.setSerialMode(mode);
    ASSERT_TRUE(estimator.getLimitPerDrillhole());
    std::int32_t perHole = 0;
    estimator.getSearchParameters(nullptr, nullptr, nullptr, nullptr, nullptr, &perHole);
    ASSERT_EQ(perHole, count);
}

std::string estimationCounts()
{
    const CEstimationSettings& e = theEstimationSettings();
    return "most " + std::to_string(e.m_maxSamples) + ", fewest " + std::to_string(e.m_minSamples) + ", same names " +
           std::to_string(e.m_sameNameMax) + ", octants " + std::to_string(e.m_minOctants) + ", per octant " +
           std::to_string(e.m_maxPerOctant);
}

std::string classificationFactor()
{
    double factor = 0.0;
    theClassificationByScript().getMethod(&factor, nullptr, nullptr);
    return platform::formatExchangeNumber(factor);
}

} // namespace

// A value of the stream or of the records that its dialog does not take (a
// damaged file, a program of another version, a script of an earlier one)
// opens as the nearest value the dialog takes, with a word naming the
// setting; the project opens changed from its file, so that closing asks to
// save it. Saved, it reads back as it opened, without a word.
TEST_F(StoredDialogSettingsTest, ValuesNoDialogTakesOpenAsTheNearestItTakesWithAWordAndTheProjectChanged)
{
    const auto entire = [] { return "entire " + std::to_string(theSeamSet().classifyEntireModel); };
    const auto tables = [] {
        return "tables " + std::to_string(MapProfiles().front().style.compositeNameTable) + " " +
               std::to_string(MapProfiles().back().style.compositeNameTable) + ", current " +
               std::to_string(CurrentMapProfile().style.compositeNameTable);
    };
    const auto searches = [] {
        return searchHeld(theKrigingObject()) + "; " + searchHeld(theEstimationByScript()) + "; " +
               searchHeld(theClassificationByScript());
    };
    const struct {
        const char* what;
        std::function<void()> set;
        std::string stream;
        std::vector<std::string> told;
        std::function<std::string()> held;
        std::string opened;
    } cases[] = {
        {"\"Entire Model\" 2", [] {}, fromHex("01 00 00 00 01 00 00 00 02 00 00 00"),
         {"It keeps \"Entire Model\" of the classification's seams at 2, and its page takes 0 (off) or 1 (on): it "
          "was set to 1 (on)."},
         entire, "entire 1"},
        {"\"Entire Model\" -1", [] {}, fromHex("01 00 00 00 01 00 00 00 ff ff ff ff"),
         {"It keeps \"Entire Model\" of the classification's seams at -1, and its page takes 0 (off) or 1 (on): it "
          "was set to 0 (off)."},
         entire, "entire 0"},
        {"tables by name past the ten and below none", [] {},
         fromHex("01 00 00 00") + namedTables({{"Plan", 10}, {"Section", -2}}),
         {"It keeps the colour table of composite names of the map profile \"Plan\" at 10, and its page takes -1 "
          "(none) to 9: it was set to 9.",
          "It keeps the colour table of composite names of the map profile \"Section\" at -2, and its page takes -1 "
          "(none) to 9: it was set to -1."},
         tables, "tables 9 -1, current -1"},
        {"a table by place past the ten", [] {},
         fromHex("01 00 00 00 04 00 00 00 02 00 00 00 0a 00 00 00 03 00 00 00"),
         {"It keeps the colour table of composite names of the map profile \"Plan\" at 10, and its page takes -1 "
          "(none) to 9: it was set to 9."},
         tables, "tables 9 3, current 3"},
        {"the counts of \"Estimation Settings\"",
         [] {
             CEstimationSettings& e = theEstimationSettings();
             e.m_maxSamples = 0;
             e.m_minSamples = -5;
             e.m_sameNameMax = 1001;
             e.m_minOctants = 9;
             e.m_maxPerOctant = -1;
         },
         "",
         {"It keeps \"Maximum Number of Samples To Use\" at 0, and its page of \"Estimation Settings\" takes 1 or "
          "more: it was set to 1.",
          "It keeps \"Minimum Number of Samples To Use\" at -5, and its page of \"Estimation Settings\" takes 1 or "
          "more: it was set to 1.",
          "It keeps \"Limit Number of Samples with Same Names\" at 1001, and its page of \"Estimation Settings\" "
          "takes 1 to 1000: it was set to 1000.",
          "It keeps \"Min# Octants with at least 1 sample\" at 9, and its page of \"Estimation Settings\" takes 0 to "
          "8: it was set to 8.",
          "It keeps \"Maximum # of Samples per Octant\" at -1, and its page of \"Estimation Settings\" takes 0 to "
          "1000: it was set to 0."},
         estimationCounts, "most 1, fewest 1, same names 1000, octants 8, per octant 0"},
        {"the kriging's counts",
         [] { theKrigingObject().setSearchParameters(1, 0, -1, 2, 3, 0); },
         "",
         {"It keeps the fewest samples of the kriging at 0, and its search page takes 1 or more: they were set to 1.",
          "It keeps the most samples of the kriging at -1, and its search page takes 1 or more: they were set to 1."},
         searches, "fewest 1, most 1, per hole off; fewest 1, most 1, per hole off; fewest 1, most 1, per hole off"},
        {"limits per drill hole on with no sample and with too many",
         [] {
             limitPerHoleOnWith(theKrigingObject(), -3);
             limitPerHoleOnWith(theEstimationByScript(), 0);
             limitPerHoleOnWith(theClassificationByScript(), 100001);
         },
         "",
         {"It keeps the limit of samples per drill hole of the kriging on with a count of -3, and its search page "
          "takes a count of 1 to 100000 while the limit is on: the limit was switched off.",
          "It keeps the limit of samples per drill hole of the script estimation on with a count of 0, and its "
          "search page takes a count of 1 to 100000 while the limit is on: the limit was switched off.",
          "It keeps the samples per drill hole of the script classification at 100001, and its search page takes 1 "
          "to 100000: they were set to 100000."},
         searches, "fewest 1, most 1, per hole off; fewest 1, most 1, per hole off; fewest 1, most 1, per hole 100000"},
        {"the classical classification's factor below 1",
         [] { theClassificationByScript().setMethod(0, 0.5, 0.0, 0.0); },
         "",
         {"It keeps the \"Indicated ellipsoid size\" of the script classification at 0.5, and its method page takes 1 "
          "to 100: it was set to 1."},
         classificationFactor, "1"},
        {"the classical classification's factor past 100",
         [] { theClassificationByScript().setMethod(1, 250.0, 0.0, 0.0); },
         "",
         {"It keeps the \"Indicated ellipsoid size\" of the script classification at 250, and its method page takes 1 "
          "to 100: it was set to 100."},
         classificationFactor, "100"},
    };
    const std::string path = file("range.qrd");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshProject();
        twoProfiles();
        c.set();
        saveWithStream(path, c.stream);
        bool asked = false;
        const QStringList told = openInANewProcess(path, &asked);
        std::string words = "The project file range.qrd holds settings of its dialogs that could not be taken as they "
                            "were.";
        for (const std::string& paragraph : c.told)
            words += "\n\n" + paragraph;
        EXPECT_EQ(told, QStringList{QString::fromStdString(words)});
        EXPECT_EQ(c.held(), c.opened);
        EXPECT_TRUE(asked);
        saveAndOpenInANewProcess(path);
        EXPECT_EQ(c.held(), c.opened);
    }
}

// Settings of kinds a later version adds come back as they were written,
// beside those this program sets, through open and save in a new process;
// another project opened, or a new one, holds none of them.
TEST_F(StoredDialogSettingsTest, SettingsOfALaterKindAreKeptAndWrittenBackAsTheyCame)
{
    // The estimation's fewest samples 5, then a setting of kind 6 with the
    // three bytes "abc" and one of kind 9 with none.
    const std::string later = fromHex("03 00 00 00"
                                      "02 00 00 00 05 00 00 00"
                                      "06 00 00 00 03 00 00 00 61 62 63"
                                      "09 00 00 00 00 00 00 00");
    EXPECT_EQ(StoredDialogSettings::FromBytes(later).Bytes(), later);

    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(file("plain.qrd"))));
    const std::string path = file("later.qrd");
    saveWithStream(path, later);
    const QStringList told = openInANewProcess(path);
    EXPECT_TRUE(told.isEmpty()) << told.join("|").toStdString();
    EXPECT_EQ(minSamples(theEstimationByScript()), 5);
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(path)));
    EXPECT_EQ(platform::readCompoundFile(path).streams.at(StoredDialogSettings::kStreamName), later);
    // Set again in a dialog, the known setting is written in its place.
    theEstimationByScript().setSearchParameters(0, 6, 12, 0, 0, 0);
    EXPECT_EQ(StoredDialogSettings::Taken().Bytes(), fromHex("03 00 00 00"
                                                             "02 00 00 00 06 00 00 00"
                                                             "06 00 00 00 03 00 00 00 61 62 63"
                                                             "09 00 00 00 00 00 00 00"));
    // Another project, and a new one, keep none of them.
    {
        ModalAnswerer answers;
        CQuarrixDoc reader;
        ASSERT_TRUE(reader.OnOpenDocument(QString::fromStdString(file("plain.qrd"))));
        EXPECT_EQ(StoredDialogSettings::Taken().Bytes(), "");
        ASSERT_TRUE(reader.OnOpenDocument(QString::fromStdString(path)));
        ASSERT_NE(StoredDialogSettings::Taken().Bytes(), "");
        reader.m_runWizard = [](CProjectSetupWizard&) { return true; };
        reader.NewProject();
        EXPECT_EQ(StoredDialogSettings::Taken().Bytes(), "");
    }
}

// A file refused once its records were read (cut inside the count that
// ends it) leaves the open project as it was: the profile maps are drawn
// from keeps its own table (as after "Edit" of the first profile, not the
// last), the settings of the dialogs and those of a later kind stay.
TEST_F(StoredDialogSettingsTest, AFileRefusedAfterItsRecordsLeavesTheOpenProjectAsItWas)
{
    // The project that will be refused: its own settings.
    setFixtureSettings();
    platform::CompoundStorage cut;
    {
        ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(file("other.qrd"))));
        cut = platform::readCompoundFile(file("other.qrd"));
        std::string& contents = cut.streams.at(platform::kContentsStreamName);
        contents.resize(contents.size() - 2);
        cut.streams[StoredDialogSettings::kStreamName] = fromHex("02 00 00 00"
                                                                 "03 00 00 00 09 00 00 00"
                                                                 "06 00 00 00 01 00 00 00 7a");
        platform::writeCompoundFile(file("cut.qrd"), cut);
    }
    // The open project, read from its file: two profiles with the tables 2
    // and 5, the estimation's fewest samples 4 and a later kind's setting;
    // then maps drawn from the first profile.
    freshProject();
    twoProfiles();
    const std::string path = file("open.qrd");
    saveWithStream(path, fromHex("03 00 00 00"
                                 "02 00 00 00 04 00 00 00"
                                 "04 00 00 00 02 00 00 00 02 00 00 00 05 00 00 00"
                                 "07 00 00 00 02 00 00 00 6f 6b"));
    {
        ModalAnswerer answers;
        ASSERT_TRUE(doc.OnOpenDocument(QString::fromStdString(path)));
    }
    const std::string saved = file("saved.qrd");
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(saved)));
    const platform::CompoundStorage before = platform::readCompoundFile(saved);
    CurrentMapProfile() = MapProfiles().front();
    const std::string open = held();
    ASSERT_EQ(open, "entire 0, samples 4 1, tables 2 5, current 2");

    ModalAnswerer answers;
    CQuarrixDoc reader;
    EXPECT_FALSE(reader.OnOpenDocument(QString::fromStdString(file("cut.qrd"))));
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_TRUE(answers.messages.front().endsWith(QStringLiteral("The project was left as it was.")))
        << answers.messages.front().toStdString();
    EXPECT_EQ(held(), open);
    // Saved, the project writes what it wrote before.
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(saved)));
    EXPECT_EQ(platform::readCompoundFile(saved).streams, before.streams);
}

TEST_F(StoredDialogSettingsTest, ASaveThatFailsLeavesTheFileWithTheSettingsItHeld)
{
    setFixtureSettings();
    const std::string path = file("kept.qrd");
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(path)));
    // Settings the file did not hold.
    theSeamSet().classifyEntireModel = 0;
    theEstimationByScript().setSearchParameters(0, 6, 12, 0, 0, 0);
    ExpectFullDiskSavesLeaveTheFile(doc, path);
    EXPECT_EQ(platform::readCompoundFile(path).streams.at(StoredDialogSettings::kStreamName), streamFixture());
}

namespace {

// A framework estimator as the project holds it: its stored form and the
// search parameters beside it.
struct EstimatorState {
    std::string form;
    std::array<std::int32_t, 6> search{};
    bool limitPerHole = false;

    bool operator==(const EstimatorState&) const = default;
};

EstimatorState estimatorState(GeoEstimationAlgorithm& estimator)
{
    EstimatorState state;
    const std::int32_t mode = estimator.getSerialMode();
    estimator.setSerialMode(GEO_SERIAL_BINARY);
    state.form = estimator.getStream();
    estimator.setSerialMode(mode);
    auto& s = state.search;
    estimator.getSearchParameters(&s[0], &s[1], &s[2], &s[3], &s[4], &s[5]);
    state.limitPerHole = estimator.getLimitPerDrillhole();
    return state;
}

// Every field of a script sheet's estimator away from its default.
void changeEstimator(GeoEstimationByScript& estimator, std::int32_t method)
{
    estimator.setSearchParameters(1, 5, 12, 2, 3, 4);
    estimator.setScript("double EstimateBlock( double cx, double cy, double cz ) { return cz; }");
    estimator.setMethod(method, 2.5, 3.5, 4.5);
    estimator.setAssayToEstimate("Au");
    estimator.setAssayDensity("SG");
    estimator.setAssayRecovery("REC");
    estimator.setAssayWindow(0.5, 20.0);
    estimator.setAssayDefaultValue(0.25);
    estimator.setCompositesAlteration(true, true);
    estimator.setCutOff(2);
}

MapVariablesDef changedVariable(const char* name)
{
    return {name, 1, 2, 3, 0.1, 45.0, 50.0, 1.0, 1, 7, 3, 4, 1};
}

// Every field of a map profile a user sets away from its default, the
// colour table of composite names the one given.
MapProfileDef changedProfile(const char* name, std::int32_t nameTable)
{
    MapProfileDef p;
    p.name = name;
    p.frame = {2, "Main", 0, 12.5f, 0, 0, {"a", "b", "c", "d"}, "D-1"};
    p.blockVariables = {changedVariable("Au")};
    p.figureVariables = {changedVariable("Tonnes")};
    p.coneVariables = {changedVariable("Volume")};
    p.compositeVariables = {changedVariable("Cu")};
    MapStyleDef& s = p.style;
    s.charHeight = 0.08;
    s.plotBlocks = s.plotFigures = s.plotComposites = s.plotEnvelopes = s.plotTopography = s.plotLegend = 0;
    s.plotCompositeName = 1;
    s.compositeTextSize = 0.07;
    s.mapScale = 2500.0;
    s.unitSystem = 0;
    s.blockFill = 1;
    s.blockPlotScale = 0.8;
    s.blockHatchSpacing = 0.3;
    s.figureTextSize = 0.06;
    s.coneTextSize = 0.04;
    s.blockOutlineTable = 3;
    s.blockTextAlignment = 1;
    s.figureFill = 1;
    s.figureHatchPattern = 3.0;
    s.figureOutlineTable = 2;
    s.figureTextAlignment = 2;
    s.plotCones = 1;
    s.coneFill = 1;
    s.coneHatchPattern = 4.0;
    s.coneOutlineTable = 5;
    s.coneTextAlignment = 1;
    s.patternFile = "other.sty";
    s.compositeNameTable = nameTable;
    s.styleMode = 1;
    s.compositeNameAngle = 30.0;
    p.graduations = {{100.0, 200.0, 50.0}, {"West", "South", "Down"}, {"East", "North", "Up"}, {1.0, 2.0, 3.0},
                     {0, 2, 1}};
    p.extent.boxMax = {10.0, 20.0, 30.0};
    p.extent.boxMin = {-1.0, -2.0, -3.0};
    p.extent.extentMode = 1;
    p.extent.noBlockEnvelopeLimit = 0;
    p.extent.noCompositeEnvelopeLimit = 0;
    return p;
}

// One settings object of the walk: every field a user sets moved off its
// default, and what tells whether the object still holds what it held
// when taken, compared whole (a field the change misses compares too).
struct Walked {
    const char* name;
    std::function<void()> change;
    std::function<std::function<bool()>()> take;
};

template <typename T>
std::function<std::function<bool()>()> whole(T (*state)())
{
    return [state] { return std::function<bool()>([state, was = state()] { return state() == was; }); };
}

std::vector<Walked> walkedObjects()
{
    return {
        {"seam set",
         [] {
             theSurfaceSet().surfaces.resize(2);
             theSurfaceSet().surfaces[0].name = "Top";
             theSurfaceSet().surfaces[1].name = "Bottom";
             SeamSet& set = theSeamSet();
             for (const char* name : {"S1", "S2"}) {
                 Seam seam{name, 1, 1, 1, 1, 1, 0, 1, 2.5};
                 set.seams.push_back(seam);
             }
             set.count = 3;
             set.estimateEntireModel = set.classifyEntireModel = 1;
             set.estimateOption = set.classifyOption = 1;
             set.estimateOutside = set.classifyOutside = 1;
             set.estimationOutsideTagSelected = set.classificationOutsideTagSelected = 1;
             set.priorities = {2, 1};
         },
         whole(seamSetFields)},
        {"composite tags",
         [] {
             CompositeTagSet& tags = theCompositeTags();
             Tag tag("T1", Tag::kManual);
             tag.m_nReserved1 = tag.m_nReserved2 = tag.m_nReserved3 = 1;
             tags.m_aTags = {tag};
             tags.m_nTagCount = 1;
             tags.m_nSwitch.fill(1);
         },
         whole(+[] {
             const CompositeTagSet& t = theCompositeTags();
             return std::tuple(t.m_aTags, t.m_nTagCount, t.m_nSwitch);
         })},
        {"script estimation", [] { changeEstimator(theEstimationByScript(), 1); },
         whole(+[] { return estimatorState(theEstimationByScript()); })},
        {"script classification", [] { changeEstimator(theClassificationByScript(), 2); },
         whole(+[] { return estimatorState(theClassificationByScript()); })},
        {"kriging",
         [] {
             GeoKrigingThreaded& k = theKrigingObject();
             k.setSearchParameters(1, 5, 12, 2, 3, 4);
             k.setType(1);
             k.setUseSimpleKriging(true);
             k.setUseFixedLocalMean(true);
             k.setFixedLocalMean(1.5);
         },
         whole(+[] { return estimatorState(theKrigingObject()); })},
        {"map profiles",
         [] {
             MapProfiles() = {changedProfile("Plan", 3), changedProfile("Section", -1)};
             // Maps are drawn from the last one, as a save leaves it.
             CurrentMapProfile() = MapProfiles().back();
         },
         whole(+[] { return std::pair(MapProfiles(), CurrentMapProfile()); })},
    };
}

} // namespace

// For each settings object: every field a user sets changed, saved, every
// process-wide object reset as a new process starts, opened, and compared
// whole; saved again byte for byte. Another project opened in the same
// process, and a new project, hold nothing of it.
TEST_F(StoredDialogSettingsTest, EverySettingComesBackInANewProcessAndNoneOutlivesItsProject)
{
    const std::vector<Walked> objects = walkedObjects();
    ASSERT_EQ(objects.front().name, std::string("seam set"));
    // A project as a user has it: saved and opened once (which sets its
    // origin), every setting at its default.
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(file("plain.qrd"))));
    {
        ModalAnswerer answers;
        ASSERT_TRUE(doc.OnOpenDocument(QString::fromStdString(file("plain.qrd"))));
    }
    std::vector<std::function<bool()>> defaults;
    for (const Walked& o : objects)
        defaults.push_back(o.take());
    std::vector<std::function<bool()>> changed;
    for (const Walked& o : objects) {
        o.change();
        changed.push_back(o.take());
    }
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_FALSE(defaults[i]()) << objects[i].name << " was not changed";

    const std::string path = file("walk.qrd");
    saveAndOpenInANewProcess(path);
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_TRUE(changed[i]()) << objects[i].name << " came back changed in a new process";
    // Saved again in the new process: the same streams, byte for byte.
    const platform::CompoundStorage saved = platform::readCompoundFile(path);
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(path)));
    const platform::CompoundStorage resaved = platform::readCompoundFile(path);
    for (const auto& [name, bytes] : saved.streams)
        EXPECT_TRUE(resaved.streams.count(name) == 1 && resaved.streams.at(name) == bytes) << name;
    EXPECT_EQ(resaved.streams.size(), saved.streams.size());

    // Another project opened in the same process.
    {
        ModalAnswerer answers;
        CQuarrixDoc reader;
        reader.m_askTrust = [](const QString&, const std::string&) { return true; };
        ASSERT_TRUE(reader.OnOpenDocument(QString::fromStdString(file("plain.qrd"))));
    }
    for (std::size_t i = 0; i < objects.size(); ++i)
        EXPECT_TRUE(defaults[i]()) << objects[i].name << " kept a setting of the project before an Open";

    // A new project after the changed one.
    {
        ModalAnswerer answers;
        CQuarrixDoc reader;
        reader.m_askTrust = [](const QString&, const std::string&) { return true; };
        ASSERT_TRUE(reader.OnOpenDocument(QString::fromStdString(path)));
        reader.m_runWizard = [](CProjectSetupWizard&) { return true; };
        reader.NewProject();
    }
    // The seam set keeps its stored settings through New; not those of
    // the dialogs beside them.
    for (std::size_t i = 1; i < objects.size(); ++i)
        EXPECT_TRUE(defaults[i]()) << objects[i].name << " kept a setting of the project before a New";
    const SeamSet& set = theSeamSet();
    EXPECT_EQ((std::array{set.classifyEntireModel, set.estimationOutsideTagSelected,
                          set.classificationOutsideTagSelected}),
              (std::array{0, 0, 0}));
}
