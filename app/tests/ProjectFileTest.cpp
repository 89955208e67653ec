// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CColorTable.h"
#include "shell/CMainFrame.h"
#include "shell/CProgressBar.h"
#include "shell/CProjectSetupWizard.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/options/ObjectSheetLists.h"
#include "project/CompositeTagSet.h"
#include "project/ProjectLoadSteps.h"
#include "project/ProjectScript.h"
#include "WholeProjectSnapshot.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "model/CookieStores.h"
#include "model/FrameworkObjects.h"
#include "model/ResourceReport.h"

#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"

#include "exchange/WhittleExportSettings.h"

#include "view/ProcessScene.h"
#include "view/SceneWindow.h"
#include "view/ViewSettings.h"

#include "view/SceneItems.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include "flatfile/GeoUserFlatFile.h"
#include "platform/CArchive.h"
#include "platform/CompoundFile.h"

#include "FileSizeLimit.h"
#include "envelopes/TestEnvelopes.h"
#include "ProjectContents.h"
#include "ModalHelper.h"
#include "NewProcess.h"
#include "ProjectFixture.h"
#include "model/RecordChecks.h"
#include "GeologistProject.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>

#include <sys/wait.h>
#include <unistd.h>

namespace fx = project_fixture;
using fx::Layout;

namespace {

std::string flatFileBytes()
{
    GeoUserFlatFile file;
    return storedBytes(file);
}

// An object's stored form in the binary mode, without its byte count.
std::string binaryForm(GeoStream& object)
{
    object.setSerialMode(GEO_SERIAL_BINARY);
    return object.getStream();
}

// What an object of the class writes once reset to its defaults.
template <typename T>
std::string defaultForm()
{
    T object;
    ResetToDefaults(object);
    return binaryForm(object);
}

// The framework objects of the file: a set with one boolean envelope and
// estimators away from their defaults.
std::array<std::string, 4> frameworkForms()
{
    GeoEnvelopesSet set;
    std::string name = "pit";
    set.newBool(&name);
    GeoKrigingThreaded kriging;
    kriging.setType(1);
    kriging.setMinGlobalSample(5);
    GeoEstimationByScript estimation;
    estimation.setScript("double EstimateBlock( double cx, double cy, double cz ) { return 1; }");
    estimation.setMethod(0, 3.0, 2.0, 0.0);
    GeoClassificationByScript classification;
    classification.setMethod(1, 2.5, 0.0, 0.0);
    return {binaryForm(set), binaryForm(kriging), binaryForm(estimation), binaryForm(classification)};
}

std::array<std::string, 4> defaultForms()
{
    return {defaultForm<GeoEnvelopesSet>(), defaultForm<GeoKrigingThreaded>(), defaultForm<GeoEstimationByScript>(),
            defaultForm<GeoClassificationByScript>()};
}

// What the document would write now: a fingerprint of the whole project.
std::string projectBytes(CQuarrixDoc& doc)
{
    platform::CArchive out;
    doc.Serialize(out);
    return out.buffer();
}

void writeProject(const std::filesystem::path& file, const std::string& contents,
                  platform::CompoundStorage root = {})
{
    root.streams[platform::kContentsStreamName] = contents;
    platform::writeCompoundFile(file, root);
}

std::string savedContents(const std::filesystem::path& file)
{
    return platform::readCompoundFile(file).streams.at(platform::kContentsStreamName);
}

int progressWindowsShown()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<CProgressBar*>(w) && w->isVisible())
            ++shown;
    return shown;
}

class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = std::make_unique<WholeProjectSnapshot>();
        freshProject();
        doc = std::make_unique<CQuarrixDoc>();
        doc->m_askTrust = [this](const QString&, const std::string&) {
            ++trustAsked;
            return trustAnswer;
        };
        objects.flatFile = flatFileBytes();
        objects.framework = frameworkForms();
        objects.defaults = defaultForms();
    }
    void TearDown() override
    {
        doc.reset();
        projectScriptTrusted = true;
        projectScriptDisabled = false;
        saved->Restore();
    }

    std::filesystem::path file(const std::string& name) const { return std::filesystem::path(dir.path().toStdString()) / name; }
    QString qfile(const std::string& name) const { return QString::fromStdString(file(name).string()); }
    std::string logFor(const std::string& name) const { return file(name).replace_extension(".txt").string(); }

    // The main stream of a file of that version, stored as name.
    std::string fileOf(std::int32_t version, const std::string& name, std::vector<fx::Mark>* marks = nullptr)
    {
        const std::string bytes = fx::contents(Layout::File(version), version, logFor(name), objects, marks);
        writeProject(file(name), bytes);
        return bytes;
    }
    // What the program saves after reading a file of that version.
    std::string savedOf(std::int32_t version, const std::string& name) const
    {
        return fx::contents(Layout::Saved(version), 1095, logFor(name), objects);
    }

    std::unique_ptr<WholeProjectSnapshot> saved;
    std::unique_ptr<CQuarrixDoc> doc;
    QTemporaryDir dir;
    fx::Objects objects;
    int trustAsked = 0;
    bool trustAnswer = true;
};

} // namespace

TEST_F(ProjectFileTest, everyVersionReadsIntoTheObjectsAndSavesInTheNewestLayout)
{
    struct Case {
        std::int32_t version;
        std::size_t cones;
        std::int32_t whittleType;
        std::size_t tags;
        const char* mapFolder;
        bool script;
    };
    const Case cases[] = {{1095, 1, 2, 2, "/maps", true}, {1200, 1, 2, 2, "/maps", true},
                          {1090, 1, 2, 2, "/maps", false}, {1064, 1, 2, 2, "/maps", false},
                          {1057, 0, 2, 2, "/maps", false}, {1054, 0, 2, 2, "/maps", false},
                          {1053, 0, 2, 4, "/maps", false}, {1052, 0, 2, 4, "/maps", false},
                          {534, 0, 0, 4, "/maps", false},  {529, 0, 0, 4, "/maps", false},
                          {527, 0, 0, 4, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        freshProject();
        doc->ResetSectionMapChoices();
        const std::string name = "v" + std::to_string(c.version) + ".qrd";
        fileOf(c.version, name);
        {
            ModalAnswerer answer;
            ASSERT_TRUE(doc->OnOpenDocument(qfile(name)));
            // Only a newer file says anything.
            EXPECT_EQ(answer.messages.size(), c.version > 1095 ? 1 : 0);
        }
        EXPECT_EQ(theProjectSettings().m_nFileVersion, c.version);
        EXPECT_EQ(theEnvelopeSet().envelopes.size(), 2u);
        EXPECT_EQ(theEnvelopeSet().envelopes[0].contours[1].size(), 3u);
        EXPECT_EQ(theFigureSet().figures.at(0).outline.size(), 4u);
        EXPECT_EQ(theSurfaceSet().surfaces.at(0).grid.at(1).at(0), -99999.0f);
        EXPECT_EQ(theSeamSet().seams.at(1).name, "S1");
        EXPECT_EQ(theSectionSet().sections.at(1).name, "NS-100");
        EXPECT_EQ(theConeSet().cones.size(), c.cones);
        EXPECT_EQ(theWhittleExportSettings().whittleType, c.whittleType);
        EXPECT_EQ(theCompositeTags().m_aTags.size(), c.tags);
        EXPECT_EQ(MapProfiles().size(), c.version >= 527 ? 2u : 0u);
        EXPECT_EQ(lastMapFolder(), c.mapFolder);
        EXPECT_EQ(theProjectScript(), c.script ? fx::script() : std::string());
        // The framework objects from 1090 and 1095 on; before, empty and at
        // their defaults.
        EXPECT_EQ(theGeoEnvelopesSet().size(), c.version >= 1090 ? 1 : 0);
        EXPECT_EQ(theKrigingObject().getType(), c.script ? 1 : GeoKrigingThreaded().getType());
        EXPECT_EQ(theEstimationByScript().getScript().empty(), !c.script);
        EXPECT_EQ(theProjectSettings().m_ptOrigin, (CProjectSettings::Point{25, 100, 10}));
        EXPECT_FALSE(doc->IsModified());

        const std::string savedName = "saved" + std::to_string(c.version) + ".qrd";
        ASSERT_TRUE(doc->OnSaveDocument(qfile(savedName)));
        EXPECT_TRUE(sameBytes(savedContents(file(savedName)), savedOf(c.version, savedName)));
    }
    EXPECT_EQ(progressWindowsShown(), 0);
}

TEST_F(ProjectFileTest, everyRecordReadsOnBothSidesOfEachOfItsGates)
{
    // The gates of every record of the file, each with the version just
    // below it: the record read in either layout, every byte taken, and the
    // project saved in the newest layout.
    const std::int32_t gates[] = {524,  525,  526,  527,  529,  530,  531,  532,  533,  534,  535,  536,  537,
                                  538,  540,  541,  543,  544,  545,  546,  548,  549,  550,  551,  552,  1051,
                                  1052, 1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061, 1062, 1064, 1065,
                                  1066, 1067, 1068, 1069, 1070, 1071, 1072, 1073, 1075, 1076, 1077, 1078, 1079,
                                  1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1089, 1090, 1095};
    for (const std::int32_t gate : gates)
        for (const std::int32_t version : {gate - 1, gate}) {
            SCOPED_TRACE(version);
            freshProject();
            doc->ResetSectionMapChoices();
            fileOf(version, "g.qrd");
            ASSERT_TRUE(doc->OnOpenDocument(qfile("g.qrd")));
            EXPECT_EQ(theProjectSettings().m_nFileVersion, version);
            ASSERT_TRUE(doc->OnSaveDocument(qfile("s.qrd")));
            EXPECT_TRUE(sameBytes(savedContents(file("s.qrd")), savedOf(version, "s.qrd")));
        }
}

namespace {

// Notes the progress window shown when the scene is set up and when the
// envelope set is drawn (both directions).
class ProgressWatch : public ProjectLoadSteps {
public:
    ProgressWatch() { SetProjectLoadSteps(this); }
    ~ProgressWatch() override { SetProjectLoadSteps(nullptr); }
    void InitializeScene() override { note(); }
    void RedrawEnvelopeSet() override { note(); }

    QStringList seen;

private:
    void note()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* bar = qobject_cast<CProgressBar*>(w); bar && bar->isVisible())
                seen << bar->windowTitle() + " | " + bar->m_strMessage + " | " +
                            QString::number(bar->m_ctlProgress->maximum());
    }
};

} // namespace

TEST_F(ProjectFileTest, savingAndLoadingShowTheirProgressWindows)
{
    fileOf(1095, "p.qrd");
    ProgressWatch watch;
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    ASSERT_TRUE(doc->OnSaveDocument(qfile("p.qrd")));
    EXPECT_EQ(watch.seen.join("\n").toStdString(), "Project Load Progress | Loading Project Settings | 140\n"
                                                    "Project Load Progress | Loading Blocks | 140\n"
                                                    "Project Save Progress | Saving Blocks | 140");
    EXPECT_EQ(progressWindowsShown(), 0);
}

TEST_F(ProjectFileTest, theNewestFileSavesBackToTheSameBytesWithWhatItHoldsBeside)
{
    const std::string bytes = fx::contents(Layout::File(1095), 1095, logFor("p.qrd"), objects);
    // Embedded items after the records and storages beside the main stream.
    const std::string items = fromHex("01 00 00 00 aa bb cc");
    platform::CompoundStorage root;
    root.streams["\x01" "CompObj"] = "compobj";
    root.storages["Embedding 1"].streams["Contents"] = "an item";
    writeProject(file("p.qrd"), bytes.substr(0, bytes.size() - 4) + items, root);
    {
        ModalAnswerer answer;
        ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_TRUE(answer.messages.first().contains(QStringLiteral("embedded items")));
    }
    EXPECT_EQ(doc->ItemBytes(), items);
    ASSERT_TRUE(doc->OnSaveDocument(qfile("p.qrd")));
    platform::CompoundStorage back = platform::readCompoundFile(file("p.qrd"));
    EXPECT_EQ(back.streams.at("Contents"), bytes.substr(0, bytes.size() - 4) + items);
    back.streams.erase("Contents");
    EXPECT_EQ(back, root);

    // A plain 1095 file saves back byte for byte, and begins with 1095.
    freshProject();
    doc->OnNewDocument();
    const std::string plain = fileOf(1095, "q.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("q.qrd")));
    ASSERT_TRUE(doc->OnSaveDocument(qfile("q.qrd")));
    const std::string again = savedContents(file("q.qrd"));
    EXPECT_TRUE(sameBytes(again, plain));
    EXPECT_EQ(again.substr(0, 4), fromHex("47 04 00 00"));
}

TEST_F(ProjectFileTest, aNewProjectWritesEmptyCookieStoresAndNoItems)
{
    theProjectScript() = "x";
    ASSERT_TRUE(doc->OnSaveDocument(qfile("new.qrd")));
    const std::string bytes = savedContents(file("new.qrd"));
    // The script, four empty stores, an empty item list.
    EXPECT_EQ(bytes.substr(bytes.size() - 22), fromHex("01 78") + std::string(20, '\0'));
}

TEST_F(ProjectFileTest, theStoresKeepTheirTypesAndNoProjectsCookiesMix)
{
    fileOf(1095, "p.qrd");
    theCookieStores().strings["other project"] = "gone";
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    const CookieStores& c = theCookieStores();
    EXPECT_EQ(c.integers.at("n"), 7);
    EXPECT_EQ(c.integers.at("m"), 3);
    EXPECT_EQ(c.doubles.count("n"), 0u);
    EXPECT_EQ(c.doubles.at("a"), 1.5);
    EXPECT_EQ(c.strings.size(), 1u);
    EXPECT_EQ(c.strings.at("s"), "text");
}

TEST_F(ProjectFileTest, olderFilesLackTheLaterRecordsAndStartFromTheDefaults)
{
    // A cone of the project before is gone when the file has no cone record;
    // the tags are built from the envelopes and seams for a file before tags.
    fileOf(1057, "p.qrd");
    theConeSet().cones.resize(1);
    theConeSet().cones[0].name = "previous";
    theProjectScript() = "previous";
    // The framework objects are the exception: a file without them leaves
    // them empty and at their defaults.
    std::string previousName = "previous";
    theGeoEnvelopesSet().newBool(&previousName);
    theKrigingObject().setType(3);
    theEstimationByScript().setScript("previous");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    EXPECT_EQ(theGeoEnvelopesSet().size(), 0);
    EXPECT_EQ(theKrigingObject().getType(), GeoKrigingThreaded().getType());
    EXPECT_EQ(theEstimationByScript().getScript(), "");
    EXPECT_TRUE(theConeSet().cones.empty());
    EXPECT_EQ(theProjectScript(), "previous");
    EXPECT_TRUE(theCookieStores().Empty());
    EXPECT_EQ(trustAsked, 0);

    // 1092 holds the envelope set, not yet the estimators.
    theKrigingObject().setType(3);
    fileOf(1092, "s.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("s.qrd")));
    EXPECT_EQ(theGeoEnvelopesSet().size(), 1);
    EXPECT_EQ(theGeoEnvelopesSet().getNameByIndex(0), "pit");
    EXPECT_EQ(theKrigingObject().getType(), GeoKrigingThreaded().getType());

    freshProject();
    fileOf(1053, "t.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("t.qrd")));
    const std::vector<Tag>& tags = theCompositeTags().m_aTags;
    ASSERT_EQ(tags.size(), 4u);
    EXPECT_EQ(tags[1].m_strName, "Blocks B");
    EXPECT_EQ(tags[1].m_nKind, Tag::kEnvelope);
    EXPECT_EQ(tags[2].m_strName, "Outside All Seams");
    EXPECT_EQ(tags[3].m_nKind, Tag::kSeam);
    EXPECT_EQ(theCompositeTags().m_nTagCount, 4);
}

TEST_F(ProjectFileTest, aSurfaceIndexPastTheSurfacesBecomesNone)
{
    std::string bytes = fx::contents(Layout::File(1095), 1095, logFor("p.qrd"), objects);
    // Seam "S1" names surface 5 of a project of one surface.
    const std::string seam = std::string("\x02S1", 3) + std::string(4, '\0');
    const std::size_t at = bytes.find(seam);
    ASSERT_NE(at, std::string::npos);
    bytes = patchedInt32(bytes, at + 3, 5);
    writeProject(file("p.qrd"), bytes);
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    EXPECT_EQ(theSeamSet().seams.at(1).topSurface, -1);
    EXPECT_EQ(theProjectSettings().m_nTopSurface, 0);
}

TEST_F(ProjectFileTest, anOpenedProjectRebuildsItsShellsAndKeepsTheGridItRead)
{
    fileOf(1095, "p.qrd");
    theSurfaceSet().Reset();
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    const SurfaceStd& topo = theSurfaceSet().surfaces.at(0);
    EXPECT_EQ(topo.triangulation.triangleCount, 1);
    EXPECT_EQ(theSurfaceSet().current, 0);
    EXPECT_EQ(topo.grid, (std::vector<std::vector<float>>{{6.0f, 7.0f}, {-99999.0f, 8.0f}}));
}

TEST_F(ProjectFileTest, aDamagedFileLeavesTheProjectAsItWasAndSaysWhere)
{
    std::vector<fx::Mark> marks;
    const std::string good = fileOf(1095, "good.qrd", &marks);
    ASSERT_TRUE(doc->OnOpenDocument(qfile("good.qrd")));
    const std::string before = projectBytes(*doc);
    ASSERT_EQ(projectBytes(*doc), before);

    auto refused = [&](const std::string& contents, const std::string& expected) {
        writeProject(file("bad.qrd"), contents);
        ModalAnswerer answer;
        EXPECT_FALSE(doc->OnOpenDocument(qfile("bad.qrd")));
        ASSERT_EQ(answer.messages.size(), 1);
        const QString& text = answer.messages.first();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Cannot open the project file bad.qrd."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromStdString(expected))) << text.toStdString();
        EXPECT_EQ(projectBytes(*doc), before);
        EXPECT_EQ(progressWindowsShown(), 0);
    };
    // Cut inside every record.
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        SCOPED_TRACE(marks[i].record);
        refused(good.substr(0, marks[i].offset + 2), "\"" + marks[i].record + "\"");
        refused(good.substr(0, (marks[i].offset + marks[i + 1].offset) / 2), "damaged or cut short");
    }
    // A count no file could hold.
    const std::size_t envelopes = marks[7].offset;
    ASSERT_EQ(marks[7].record, "Envelopes");
    refused(patchedInt32(good, envelopes, std::int32_t{1} << 30), "\"Envelopes\"");
    // The first count of other records, and of the cookie stores.
    for (const fx::Mark& m : marks)
        if (m.record == "Sections" || m.record == "Map Profiles" || m.record == "Composite Tags" ||
            m.record == "Cones") {
            SCOPED_TRACE(m.record);
            refused(patchedInt32(good, m.offset, std::int32_t{1} << 30), "\"" + m.record + "\"");
        }
    const std::size_t cookies = good.find(fromHex("01 00 00 00 01 61 00 00 00 00 00 00 f8 3f"));
    ASSERT_NE(cookies, std::string::npos);
    refused(patchedInt32(good, cookies, std::int32_t{1} << 30), "\"Script Cookies\"");
    // A framework object whose bytes are not its kind's: its mode letter
    // damaged.
    for (const fx::Mark& m : marks)
        if (m.record == "Kriging Settings" || m.record == "Envelope Set") {
            SCOPED_TRACE(m.record);
            std::string damaged = good;
            damaged[m.offset + 4] = 'Z';
            refused(damaged, "\"" + m.record + "\"");
        }
    EXPECT_EQ(trustAsked, 1);
}

// A project whose envelope set holds a digitised-section envelope with a
// layout no layout dialog gives (as a damaged file can: a column before the
// first or past the lines its dataset reader reads, a width below none or
// wider than the dialog's, a count of items that the items do not follow)
// is refused with the envelope and the fault named; the project held stays.
// A width past the lines, as the dialog gives, opens, and so does a width of
// 0, which the import's own layout gives the items it leaves out.
TEST_F(ProjectFileTest, aStoredLayoutPastTheLinesRefusesTheProjectAndSaysWhich)
{
    fileOf(1095, "good.qrd");
    const struct {
        long pos, len;
        std::int32_t count; // the vertex layout's stored count of items
        std::string why;    // empty: opens
    } cases[] = {
        {2, 3000, 2, ""},
        {2, 0, 2, ""},
        {2048, 10, 2, "places item 2 of 2 (\"Easting\") at column 2048, past the 2047 columns of a line that are read"},
        {2, 100000, 2, "gives item 2 of 2 (\"Easting\") 100000 columns, more than the 99999 an item can take"},
        {0, 10, 2, "places item 2 of 2 (\"Easting\") at column 0, before the first column of a line"},
        {-1, 10, 2, "places item 2 of 2 (\"Easting\") at column -1, before the first column of a line"},
        {2, -5, 2, "gives item 2 of 2 (\"Easting\") -5 columns, fewer than none"},
        // The fields after the layouts are read as a third item: the empty
        // path as its name, the envelope's name "A" and its line end as the
        // low bytes of its column.
        {2, 10, 50, "places item 3 of 50 (\"\") at column 2625, past the 2047 columns of a line that are read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pos) + " " + std::to_string(c.len) + " " + std::to_string(c.count));
        ASSERT_TRUE(doc->OnOpenDocument(qfile("good.qrd")));
        auto* sections = new GeoDigEnvelope();
        ASSERT_TRUE(sections->addPolygon({0, 0, 1, 3, 0, 1, 3, 3, 1}, 0.5, 0.5));
        GeoDigEnvelope::DataFile header, vertex;
        header.NbItem = 2;
        header.Pos[0] = 1, header.Len[0] = 1, header.Pos[1] = 2, header.Len[1] = 20;
        vertex.NbItem = 2;
        std::strcpy(vertex.name[0], "Vertex kind");
        std::strcpy(vertex.name[1], "Easting");
        vertex.Pos[0] = 1, vertex.Len[0] = 1, vertex.Pos[1] = c.pos, vertex.Len[1] = c.len;
        sections->setDigFormat("A", header, vertex, 0, 1);
        std::string name = "sections";
        theGeoEnvelopesSet().add(sections, "dig", &name, "", "", "");
        ASSERT_TRUE(doc->OnSaveDocument(qfile("stored.qrd")));
        if (c.count != 2) {
            // The count stands right before the first item's name.
            platform::CompoundStorage root = platform::readCompoundFile(file("stored.qrd"));
            const std::string stored = root.streams.at(platform::kContentsStreamName);
            const std::size_t first = stored.find("Vertex kind\n");
            ASSERT_NE(first, std::string::npos);
            ASSERT_EQ(stored.substr(first - 4, 4), std::string("\x02\0\0\0", 4));
            writeProject(file("stored.qrd"), patchedInt32(stored, first - 4, c.count), root);
        }

        ASSERT_TRUE(doc->OnOpenDocument(qfile("good.qrd")));
        const std::string before = projectBytes(*doc);
        ModalAnswerer answer;
        if (c.why.empty()) {
            EXPECT_TRUE(doc->OnOpenDocument(qfile("stored.qrd")));
            EXPECT_TRUE(answer.messages.isEmpty());
            const auto* kept = dynamic_cast<GeoDigEnvelope*>(theGeoEnvelopesSet().getEnvelope("sections"));
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->getVertexLayout().Pos[1], c.pos);
            EXPECT_EQ(kept->getVertexLayout().Len[1], c.len);
            continue;
        }
        EXPECT_FALSE(doc->OnOpenDocument(qfile("stored.qrd")));
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_EQ(answer.messages.first().toStdString(),
                  "Cannot open the project file stored.qrd.\n\nThe record \"Envelope Set\" is damaged or cut short: "
                  "the object's bytes do not hold an object of its kind: the envelope \"sections\": the vertex layout " +
                      c.why + "\n\nThe project was left as it was.");
        EXPECT_EQ(projectBytes(*doc), before);
    }
}

// A project whose figures' stored layout places a field past the last
// column a layout of the program places one at, or before its first, or
// gives it a width below none (as a damaged file can) is refused with the
// field named and the reason, where the dataset readers and writers would
// add its columns up past the largest number; the project held stays. A
// field never placed, column 0 and width 0, opens.
TEST_F(ProjectFileTest, aStoredFigureLayoutPastWhatALayoutGivesRefusesTheProject)
{
    fileOf(1095, "good.qrd");
    const struct {
        bool vertex; // else the reserve layout
        std::int32_t start, width;
        std::string why; // after the field's name; empty: opens
    } cases[] = {
        {false, std::numeric_limits<std::int32_t>::max(), 2,
         "begins at column 2147483647, past column 2000, the last a field may begin at"},
        {true, -5, 8, "begins at column -5, before column 1, the first a field may begin at (0 when it is not placed)"},
        {true, 2, -5, "is -5 columns wide, below 0, the width of a field left out"},
        {false, -5, -5, "begins at column -5, before column 1, the first a field may begin at (0 when it is not "
                        "placed)"},
        {true, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.vertex ? "vertex " : "reserve ") + std::to_string(c.start) + " " +
                     std::to_string(c.width));
        ASSERT_TRUE(doc->OnOpenDocument(qfile("good.qrd")));
        ColumnLayout& layout = c.vertex ? theFigureSet().vertexColumns : theFigureSet().reserveColumns;
        ASSERT_GE(layout.size(), 2u);
        const std::string field = layout.names[1];
        layout.starts[1] = c.start;
        layout.widths[1] = c.width;
        ASSERT_TRUE(doc->OnSaveDocument(qfile("stored.qrd")));

        ASSERT_TRUE(doc->OnOpenDocument(qfile("good.qrd")));
        const std::string before = projectBytes(*doc);
        ModalAnswerer answer;
        if (c.why.empty()) {
            EXPECT_TRUE(doc->OnOpenDocument(qfile("stored.qrd")));
            EXPECT_TRUE(answer.messages.isEmpty());
            const ColumnLayout& read = c.vertex ? theFigureSet().vertexColumns : theFigureSet().reserveColumns;
            EXPECT_EQ(read.starts[1], c.start);
            EXPECT_EQ(read.widths[1], c.width);
            continue;
        }
        EXPECT_FALSE(doc->OnOpenDocument(qfile("stored.qrd")));
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_EQ(answer.messages.first().toStdString(),
                  "Cannot open the project file stored.qrd.\n\nThe record \"Figures\" is damaged or cut short: the "
                  "layout's field \"" + field + "\" " + c.why + "\n\nThe project was left as it was.");
        EXPECT_EQ(projectBytes(*doc), before);
    }
}

// A project saved by the program and cut inside the count of its embedded
// items, its last 4 bytes, is cut short as a cut inside any record before
// it is: refused, the project left as it was, where it opened as a project
// of embedded items and a save wrote the cut count back.
TEST_F(ProjectFileTest, aFileCutInsideItsItemCountIsRefused)
{
    fileOf(1095, "p.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    ASSERT_TRUE(doc->OnSaveDocument(qfile("saved.qrd")));
    const std::string good = savedContents(file("saved.qrd"));
    ASSERT_EQ(good.substr(good.size() - 4), std::string(4, '\0'));
    const std::string before = projectBytes(*doc);
    for (std::size_t kept = 0; kept < 4; ++kept) {
        SCOPED_TRACE(kept);
        writeProject(file("cut.qrd"), good.substr(0, good.size() - 4 + kept));
        ModalAnswerer answer;
        EXPECT_FALSE(doc->OnOpenDocument(qfile("cut.qrd")));
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_EQ(answer.messages.first().toStdString(),
                  "Cannot open the project file cut.qrd.\n\nThe record \"embedded items\" is damaged or cut short: "
                  "Attempted to read past the end of the archive at byte " +
                      std::to_string(good.size() - 4) + "\n\nThe project was left as it was.");
        EXPECT_EQ(projectBytes(*doc), before);
        EXPECT_EQ(doc->ItemBytes(), std::string(4, '\0'));
    }
    // The whole file opens without a word of embedded items.
    ModalAnswerer answer;
    ASSERT_TRUE(doc->OnOpenDocument(qfile("saved.qrd")));
    EXPECT_TRUE(answer.messages.isEmpty());
}

TEST_F(ProjectFileTest, foreignFilesAreRefusedByName)
{
    {
        ModalAnswerer answer;
        EXPECT_FALSE(doc->OnOpenDocument(qfile("missing.qrd")));
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_TRUE(answer.messages.first().startsWith(QStringLiteral("Cannot open the project file missing.qrd.")));
    }
    {
        std::ofstream(file("text.qrd")) << "not a project";
        ModalAnswerer answer;
        EXPECT_FALSE(doc->OnOpenDocument(qfile("text.qrd")));
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_TRUE(answer.messages.first().startsWith(QStringLiteral("Cannot open the project file text.qrd.")));
    }
    {
        platform::CompoundStorage root;
        root.streams["Other"] = "bytes";
        platform::writeCompoundFile(file("other.qrd"), root);
        ModalAnswerer answer;
        EXPECT_FALSE(doc->OnOpenDocument(qfile("other.qrd")));
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_TRUE(answer.messages.first().contains(QStringLiteral("no Quarrix project")));
    }
}

TEST_F(ProjectFileTest, aFailedSaveKeepsTheFileAndTheLog)
{
    fileOf(1095, "p.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    doc->SetPathName(qfile("p.qrd"));
    const std::string onDisk = savedContents(file("p.qrd"));
    theProjectSettings().m_strLogFile = file("old.txt").string();
    std::ofstream(file("old.txt")) << "log";
    const auto wholeFile = static_cast<rlim_t>(std::filesystem::file_size(file("p.qrd")));
    // File Save with the disk full early and at the last bytes (as the file
    // is closed), and a save onto a device that takes nothing: the
    // command's message, then the system's reason.
    struct Case {
        const char* what;
        rlim_t limit;
        const char* reason;
    } cases[] = {
        {"full at write", 4096, "File too large"},
        {"full at close", wholeFile - 1, "File too large"},
        {"a device", 0, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::optional<quarrix_test::FileSizeLimit> full;
            if (c.limit)
                full.emplace(c.limit);
            ModalAnswerer answer;
            EXPECT_FALSE(c.limit ? doc->OnFileSave() : doc->OnSaveDocument(QStringLiteral("/dev/full")));
            ASSERT_EQ(answer.messages.size(), 1);
            const QString& told = answer.messages.first();
            EXPECT_TRUE(told.startsWith(QStringLiteral("Cannot save the project file"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QString::fromLatin1(c.reason))) << told.toStdString();
        }
        EXPECT_EQ(savedContents(file("p.qrd")), onDisk);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
            EXPECT_NE(entry.path().filename().string().rfind(".p.qrd.", 0), 0u) << entry.path();
        EXPECT_EQ(doc->GetPathName(), qfile("p.qrd"));
        EXPECT_EQ(theProjectSettings().m_strLogFile, file("old.txt").string());
        EXPECT_TRUE(std::filesystem::exists(file("old.txt")));
        EXPECT_EQ(progressWindowsShown(), 0);
    }

    // Saved, the log follows the file's name.
    ASSERT_TRUE(doc->OnSaveDocument(qfile("p.qrd")));
    EXPECT_EQ(theProjectSettings().m_strLogFile, logFor("p.qrd"));
    EXPECT_TRUE(std::filesystem::exists(logFor("p.qrd")));
    EXPECT_FALSE(std::filesystem::exists(file("old.txt")));
}

// A save killed midway leaves the safe writer's temporary beside the
// project: opening the project removes it as saving does, and only the
// temporaries of that project that processes no longer running left and
// that have lain untouched ten minutes (another machine's save may write one).
TEST_F(ProjectFileTest, openingOrSavingRemovesWhatAKilledSaveLeftBesideTheProject)
{
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0)
        ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    const std::string running = std::to_string(::getppid());
    const std::string mine = std::to_string(::getpid());
    fileOf(1095, "p.qrd");
    const std::string left = ".p.qrd." + dead + ".aBcDeF";
    const std::string kept[] = {".p.qrd." + running + ".aBcDeF", ".p.qrd." + mine + ".aBcDeF",
                                ".q.qrd." + dead + ".aBcDeF", ".p.qrd." + dead + ".toolong",
                                ".p.qrd." + dead + ".fReShH"};
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::string& name : kept) {
        std::ofstream(file(name)) << "kept";
        if (name != kept[4])
            std::filesystem::last_write_time(file(name), old);
    }

    struct Case {
        const char* what;
        std::function<bool()> command;
    } cases[] = {
        {"File Open", [&] { return doc->OnOpenDocument(qfile("p.qrd")); }},
        {"File Save", [&] { return doc->OnFileSave(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file(left)) << "half a project";
        std::filesystem::last_write_time(file(left), old);
        ModalAnswerer answer;
        ASSERT_TRUE(c.command());
        doc->SetPathName(qfile("p.qrd"));
        EXPECT_FALSE(std::filesystem::exists(file(left)));
        for (const std::string& name : kept)
            EXPECT_TRUE(std::filesystem::exists(file(name))) << name;
        EXPECT_TRUE(answer.messages.isEmpty()) << answer.messages.join("|").toStdString();
    }
}

TEST_F(ProjectFileTest, saveAsCopiesTheLogAndTheProjectBeforeKeepsItsOwn)
{
    const auto text = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    fileOf(1095, "p.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    doc->SetPathName(qfile("p.qrd"));
    ASSERT_EQ(theProjectSettings().m_strLogFile, logFor("p.qrd"));
    std::ofstream(logFor("p.qrd")) << "p's log";
    QString asked;
    doc->m_askFileName = [&](bool, const QString&) { return asked; };

    asked = qfile("q.qrd");
    {
        ModalAnswerer answer;
        ASSERT_TRUE(doc->OnFileSaveAs());
        EXPECT_TRUE(answer.messages.isEmpty()) << answer.messages.join("|").toStdString();
    }
    EXPECT_EQ(text(logFor("q.qrd")), "p's log");
    EXPECT_EQ(theProjectSettings().m_strLogFile, logFor("q.qrd"));
    // The project before still names its log, and the log is there.
    EXPECT_EQ(text(logFor("p.qrd")), "p's log");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    EXPECT_EQ(theProjectSettings().m_strLogFile, logFor("p.qrd"));

    // A log already at the new name is kept and told as it is; a copy that
    // cannot be made is told with the system's reason. The project is saved
    // all the same and names its own log, and no file is replaced or left
    // half-written.
    struct Case {
        const char* what;
        const char* name;
        bool fullDisk;
        const char* told;
    } cases[] = {{"a file at the new log's name", "r.qrd", false, "was there already: it was kept as it was"},
                 {"a full disk", "s.qrd", true, "could not be copied to"}};
    std::ofstream(logFor("r.qrd")) << "another log";
    const std::string bigLog(1 << 20, 'x');
    std::ofstream(logFor("p.qrd")) << bigLog;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        doc->SetPathName(qfile("p.qrd"));
        theProjectSettings().m_strLogFile = logFor("p.qrd");
        asked = qfile(c.name);
        ModalAnswerer answer;
        {
            std::optional<quarrix_test::FileSizeLimit> full;
            if (c.fullDisk)
                full.emplace(static_cast<rlim_t>(bigLog.size() / 2));
            ASSERT_TRUE(doc->OnFileSaveAs());
        }
        ASSERT_EQ(answer.messages.size(), 1);
        const QString& told = answer.messages.first();
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.told))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("starts anew")) && !c.fullDisk) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromStdString(logFor(c.name)))) << told.toStdString();
        if (c.fullDisk) {
            EXPECT_TRUE(told.contains(QStringLiteral("File too large"))) << told.toStdString();
        }
        EXPECT_TRUE(std::filesystem::exists(file(c.name)));
        EXPECT_EQ(theProjectSettings().m_strLogFile, logFor(c.name));
        EXPECT_EQ(text(logFor("p.qrd")), bigLog);
    }
    EXPECT_EQ(text(logFor("r.qrd")), "another log");
    EXPECT_FALSE(std::filesystem::exists(logFor("s.qrd")));
    for (const auto& entry : std::filesystem::directory_iterator(dir.path().toStdString()))
        EXPECT_EQ(entry.path().filename().string().find("s.txt"), std::string::npos) << entry.path();
}

TEST_F(ProjectFileTest, anUntitledProjectLogsInTheDataFolderUntilItsFirstSave)
{
    const auto text = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::filesystem::path dataLog =
        std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) /
        "Quarrix" / "Quarrix.txt";
    std::filesystem::remove(dataLog);
    const std::filesystem::path startedIn = std::filesystem::current_path() / "Quarrix.txt";
    const std::string startedInBefore = text(startedIn);
    QString asked;
    doc->m_askFileName = [&](bool, const QString&) { return asked; };
    doc->m_runWizard = [](CProjectSetupWizard&) { return true; };
    ModalAnswerer answer;

    // A project saved before, then File New: the new project's entries go
    // to the data folder, not to the last project's log.
    fileOf(1095, "p.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    doc->SetPathName(qfile("p.qrd"));
    std::ofstream(logFor("p.qrd")) << "p's log";
    doc->NewProject();
    EXPECT_EQ(theProjectSettings().m_strLogFile, dataLog.string());
    ASSERT_TRUE(doc->AppendLogEntry("COMPOSITE LOAD", "holes.csv"));
    EXPECT_NE(text(dataLog).find("COMPOSITE LOAD"), std::string::npos);
    EXPECT_EQ(text(logFor("p.qrd")), "p's log");
    EXPECT_EQ(text(startedIn), startedInBefore);

    // The first save ("Save" asks for a name) moves it beside the project.
    asked = qfile("new.qrd");
    ASSERT_TRUE(doc->OnFileSave());
    EXPECT_EQ(theProjectSettings().m_strLogFile, logFor("new.qrd"));
    EXPECT_NE(text(logFor("new.qrd")).find("COMPOSITE LOAD"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dataLog));
    EXPECT_TRUE(answer.messages.isEmpty()) << answer.messages.join("|").toStdString();

    // Untitled again, saved onto a name that has a log: that log is kept,
    // told, and the untitled one stays where it was.
    doc->NewProject();
    ASSERT_TRUE(doc->AppendLogEntry("BLOCK LOAD", "blocks.txt"));
    std::ofstream(logFor("q.qrd")) << "q's log";
    asked = qfile("q.qrd");
    ASSERT_TRUE(doc->OnFileSaveAs());
    ASSERT_EQ(answer.messages.size(), 1);
    EXPECT_TRUE(answer.messages.first().contains(QStringLiteral("was there already")))
        << answer.messages.first().toStdString();
    EXPECT_TRUE(answer.messages.first().contains(QString::fromStdString(dataLog.string())));
    EXPECT_EQ(text(logFor("q.qrd")), "q's log");
    EXPECT_NE(text(dataLog).find("BLOCK LOAD"), std::string::npos);
    EXPECT_EQ(theProjectSettings().m_strLogFile, logFor("q.qrd"));
}

TEST_F(ProjectFileTest, aProjectsScriptRunsOnlyOnceTheUserTrustsIt)
{
    ModalAnswerer answer;
    fileOf(1095, "p.qrd");
    trustAnswer = false;
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    EXPECT_EQ(trustAsked, 1);
    EXPECT_FALSE(CQuarrixDoc::ScriptTrusted());
    EXPECT_TRUE(projectScriptDisabled);
    // Kept and saved back unchanged, never compiled.
    EXPECT_FALSE(doc->CompileProjectScript());
    ASSERT_TRUE(doc->OnSaveDocument(qfile("p.qrd")));
    EXPECT_NE(savedContents(file("p.qrd")).find(fx::script()), std::string::npos);

    // The answer holds for this project and script.
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    EXPECT_EQ(trustAsked, 1);
    EXPECT_FALSE(CQuarrixDoc::ScriptTrusted());

    // Another file, or the same file with another script, asks again.
    fileOf(1095, "copy.qrd");
    trustAnswer = true;
    ASSERT_TRUE(doc->OnOpenDocument(qfile("copy.qrd")));
    EXPECT_EQ(trustAsked, 2);
    EXPECT_TRUE(CQuarrixDoc::ScriptTrusted());
    EXPECT_FALSE(projectScriptDisabled);
    theProjectScript() = "double other(double a) { return a; }\n";
    ASSERT_TRUE(doc->OnSaveDocument(qfile("p.qrd")));
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    EXPECT_EQ(trustAsked, 3);

    // A project without a script of its own asks nothing.
    theProjectScript().clear();
    ASSERT_TRUE(doc->OnSaveDocument(qfile("none.qrd")));
    ASSERT_TRUE(doc->OnOpenDocument(qfile("none.qrd")));
    EXPECT_EQ(trustAsked, 3);
    EXPECT_TRUE(CQuarrixDoc::ScriptTrusted());
    EXPECT_EQ(answer.messages, QStringList());
}

TEST_F(ProjectFileTest, NewKeepsAScriptTheUserRefusedFromRunning)
{
    // No "default.as" beside the program replaces the script on New, so the
    // refused project's script stays; it must not become trusted with it.
    ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(CQuarrixDoc::ProgramFolder()) / "default.as"));
    ModalAnswerer answer;
    fileOf(1095, "p.qrd");
    trustAnswer = false;
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    ASSERT_FALSE(CQuarrixDoc::ScriptTrusted());
    doc->m_runWizard = [](CProjectSetupWizard&) { return true; };
    doc->NewProject();
    EXPECT_EQ(theProjectScript(), fx::script());
    EXPECT_FALSE(CQuarrixDoc::ScriptTrusted());
    EXPECT_TRUE(projectScriptDisabled);
    EXPECT_FALSE(doc->CompileProjectScript());

    // A project whose script the user trusted stays trusted.
    trustAnswer = true;
    fileOf(1095, "q.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("q.qrd")));
    ASSERT_TRUE(CQuarrixDoc::ScriptTrusted());
    doc->NewProject();
    EXPECT_TRUE(CQuarrixDoc::ScriptTrusted());
}

TEST_F(ProjectFileTest, aLargeMainStreamReadsBack)
{
    // Over 7 MB of surface points: the file needs more than the header's
    // own list of allocation sectors.
    SurfaceStd surface;
    surface.name = "big";
    surface.points.resize(700000, CPoint3D(1.0f, 2.0f, 3.0f));
    surface.points.back() = CPoint3D(4.0f, 5.0f, 6.0f);
    surface.pointCount = static_cast<std::int32_t>(surface.points.size());
    theSurfaceSet().surfaces.push_back(surface);
    theSurfaceSet().count = 1;
    ASSERT_TRUE(doc->OnSaveDocument(qfile("big.qrd")));
    ASSERT_GT(std::filesystem::file_size(file("big.qrd")), 7u * 1024 * 1024);
    freshProject();
    ASSERT_TRUE(doc->OnOpenDocument(qfile("big.qrd")));
    ASSERT_EQ(theSurfaceSet().surfaces.size(), 1u);
    EXPECT_EQ(theSurfaceSet().surfaces[0].points.size(), 700000u);
    EXPECT_EQ(theSurfaceSet().surfaces[0].points.back(), CPoint3D(4.0f, 5.0f, 6.0f));
}

namespace {

// A main window with the program's scene window, 800 x 600, for as long as
// the test runs; the scene is emptied before and after.
struct SceneFrame {
    QMainWindow frame;
    SceneFrame()
    {
        InstallSceneWindow(frame);
        theScene().reset();
        theScene().setWindowPixels(800, 600);
    }
    ~SceneFrame()
    {
        RemoveSceneWindow();
        theScene().reset();
    }
};

} // namespace

TEST_F(ProjectFileTest, aLoadedProjectShowsItsBinsCameraAndGridInTheScene)
{
    SceneFrame scene;
    fileOf(1095, "scene.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("scene.qrd")));
    // The window shows it where OpenGL can draw (the pictures are tested
    // under a display of their own).
    EXPECT_EQ(dynamic_cast<SceneWindow*>(scene.frame.centralWidget()) != nullptr, SceneWindow::Available());
    const ViewSettings& view = theViewSettings();
    ASSERT_EQ(view.sceneInitialised, 1);
    // The word the record keeps for the DXF tree is not the live key.
    EXPECT_EQ(view.storedDxfTreeWord, 77);
    EXPECT_EQ(view.dxfTreeSegmentKey, theScene().findSegment("?Model/dxf_tree"));

    // The bins of the current table as the file has them: a bin shown in
    // the table shows its composites.
    scene::DrawList list;
    for (int bin : {0, 1, 2, 3}) {
        const scene::DrawEntry* e = SceneEntry(view.compositeBinKeys[static_cast<std::size_t>(bin)], list);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->attributes.visible(scene::GeometryClass::Markers), fx::binShown(0, bin) == 1) << bin;
    }
    // The camera on the view section "PLAN": centre (12, 21) minus the
    // origin (25, 100, 10), on the plane through the anchor's elevation 30,
    // looking down from five field heights (80) above.
    const scene::Camera camera = theScene().cameraOf("?Picture");
    EXPECT_NEAR(camera.target.x, -13.0, 1e-4);
    EXPECT_NEAR(camera.target.y, -79.0, 1e-4);
    EXPECT_NEAR(camera.target.z, 20.0, 1e-4);
    EXPECT_NEAR(camera.position.z, 420.0, 1e-3);
    EXPECT_EQ(camera.fieldWidth, 100.0);
    // The slab: 5 in front and 6 behind.
    EXPECT_EQ(theScene().collectDrawList().cuttingPlanes.size(), 2u);
    // The grid as the project's settings say.
    const bool gridShown = theProjectSettings().m_bGridShown != 0;
    EXPECT_EQ(SceneItems(theScene().findSegment("?Univers/grid")).empty(), !gridShown);
    EXPECT_EQ(theScene().childNames("?Univers/3DBox"), (std::vector<std::string>{"x", "y", "z"}));
}

// A project whose envelope set holds a blocks envelope with a grid and a run
// as long as an index can count, drawn as blocks: the file is small, and
// opening it and taking its runs on the model's grid cost the memory and the
// work of the model's blocks.
TEST_F(ProjectFileTest, aRunAsLongAsAnIndexCanCountOpensInTheModelsMeasure)
{
    fileOf(1095, "p.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    constexpr std::int32_t kLast = std::numeric_limits<std::int32_t>::max();
    const GeoBlocksGrid model = theBlockModel().GetBlocksGrid();
    GeoBlocksGrid huge = model;
    huge.setGridA(model.getXBlockSize(), model.getYBlockSize(), model.getZBlockSize(), model.getXGridOrigin(),
                  model.getYGridOrigin(), model.getZGridOrigin(), model.getXMinGridIndex(), model.getYMinGridIndex(),
                  model.getZMinGridIndex(), kLast, model.getYMinGridIndex(), model.getZMinGridIndex());
    GeoL3d runs(huge);
    TestRunsWriter::add(&runs, model.getYMinGridIndex(), model.getZMinGridIndex(), {model.getXMinGridIndex(), kLast});
    std::string name = "long";
    doc->GetEnvelopesSet()->add(new GeoBlocksEnvelope(runs), "", &name, "", "", "");
    ASSERT_TRUE(doc->GetEnvelopesSet()->setDisplay(name, 200, 0, 0, 1, 0, 0));
    ASSERT_TRUE(doc->OnSaveDocument(qfile("long.qrd")));
    EXPECT_LT(std::filesystem::file_size(file("long.qrd")), 64u * 1024);
    doc->GetEnvelopesSet()->clear();

    // Opened in this process: the program's windows cannot be forked into a
    // child under a memory limit (the domain's tests measure that).
    ASSERT_TRUE(doc->OnOpenDocument(qfile("long.qrd")));
    GeoEnvelopesSet& set = *doc->GetEnvelopesSet();
    ASSERT_GE(set.findName(name), 0);
    GeoL3d modelRuns(model);
    ASSERT_TRUE(set.getL3d(name, &modelRuns));
    std::size_t blocks = 0;
    for (std::int32_t z = model.getZMinGridIndex(); z <= model.getZMaxGridIndex(); ++z)
        for (std::int32_t y = model.getYMinGridIndex(); y <= model.getYMaxGridIndex(); ++y)
            blocks += modelRuns.getAllX(y, z, model.getXMinGridIndex(), model.getXMaxGridIndex()).size();
    EXPECT_EQ(blocks, static_cast<std::size_t>(model.getXNumberOfBlocks()));
    const std::unique_ptr<GeoEnvelope> mirror(set.getEnvelope(name)->invertXY());
    EXPECT_NE(mirror, nullptr);
}

TEST_F(ProjectFileTest, NewAndOpenLeaveNothingOfTheProjectBeforeInTheWindowsPanes)
{
    // A project with data: the information bar keeps its text over one.
    theProjectSettings().m_bCompositesLoaded = 1;
    ASSERT_TRUE(doc->OnSaveDocument(qfile("other.qrd")));
    CMainFrame frame(doc.get());
    doc->m_runWizard = [](CProjectSetupWizard&) { return true; };
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"New", [&] { doc->NewProject(); }},
        {"Open", [&] { ASSERT_TRUE(doc->OnOpenDocument(qfile("other.qrd"))); }},
    };
    for (const auto& [what, way] : ways) {
        SCOPED_TRACE(what);
        // A prompt and an end message the old project left in the panes.
        frame.ShowPrompt(QStringLiteral("Select A Figure to use for the Cone base"));
        theProjectSettings().m_bPickPromptShown = 0;
        frame.messagePane()->setText(QStringLiteral("Kriging ended: 180 blocks kriged, 0 not kriged."));
        way();
        frame.OnIdleUpdatePanes();
        EXPECT_TRUE(frame.infoEdit()->toPlainText().isEmpty()) << frame.infoEdit()->toPlainText().toStdString();
        EXPECT_EQ(frame.messagePane()->text(), QStringLiteral("Ready"));
    }
}

TEST_F(ProjectFileTest, aReopenedProjectDrawsItsFiguresAsTheyWereSaved)
{
    SceneFrame scene;
    // The file's figure F1: shown, coloured 1, 2, 3 and drawn filled and
    // lit (rendering mode 2); read, then saved and read again.
    fileOf(1095, "figure.qrd");
    for (const char* name : {"figure.qrd", "again.qrd"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(doc->OnOpenDocument(qfile(name)));
        ASSERT_EQ(theFigureSet().figures.size(), 1u);
        EXPECT_EQ(theFigureSet().figures[0].renderMode, 2);
        scene::DrawList list;
        const scene::DrawEntry* e = SceneEntry(theScene().findSegment("?Model/figures/fig0"), list);
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->attributes.visible(scene::GeometryClass::Faces));
        EXPECT_FALSE(e->attributes.visible(scene::GeometryClass::Lines));
        EXPECT_TRUE(e->attributes.visible(scene::GeometryClass::Lights));
        ASSERT_TRUE(doc->OnSaveDocument(qfile("again.qrd")));
    }
}

// A file whose seam list holds more seams than its blocks keep seam entries
// is refused with the record and the reason, and the project stays as it
// was; drawn, its blocks' seam fractions would run past their entries.
TEST_F(ProjectFileTest, moreSeamsThanTheBlocksKeepAreRefusedWithTheRecordAndWhy)
{
    SceneFrame scene;
    doc->m_runWizard = [](CProjectSetupWizard&) { return true; };
    {
        ModalAnswerer answers;
        doc->NewProject();
    }
    geologist::LoadComposites(6, {10, 12, 7}, {7, 5, 3});
    doc->m_runGridSettings = geologist::GridAnswer({8, 8, 5}, {8, 8, 5}, {6, 6, 4});
    {
        ModalAnswerer answers;
        doc->OnSetupBlockModel();
    }
    geologist::StoreEstimatedBlocks(3);
    ASSERT_EQ(theBlockModel().seamEntryCount, 1);
    SeamSet& seams = theSeamSet();
    const SeamSet kept = seams;
    seams.seams.resize(3);
    seams.seams[1].name = "Upper";
    seams.seams[2].name = "Lower";
    seams.count = 3;
    ASSERT_TRUE(doc->OnSaveDocument(qfile("seams.qrd")));
    seams = kept;
    ASSERT_TRUE(doc->OnSaveDocument(qfile("good.qrd")));
    const std::string before = projectBytes(*doc);

    ModalAnswerer answer;
    EXPECT_FALSE(doc->OnOpenDocument(qfile("seams.qrd")));
    ASSERT_EQ(answer.messages.size(), 1);
    EXPECT_EQ(answer.messages.first().toStdString(),
              "Cannot open the project file seams.qrd.\n\nThe record \"Blocks\" is damaged or cut short: The blocks "
              "keep 1 seam entry, fewer than the 3 seams of the seam list\n\nThe project was left as it was.");
    EXPECT_EQ(projectBytes(*doc), before);
}

// The project file holds its texts in code page 1252: "é" and "ó" are
// kept, whether a name is held in UTF-8 or in the code page's bytes (as
// the loads once held a name read from a Windows file), and only a
// character the code page lacks ("Ő") is written "?" and counted.
TEST_F(ProjectFileTest, theFileKeepsEveryCharacterItsCodePageHoldsAndCountsOnlyWhatItLacks)
{
    fileOf(1095, "p.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    ASSERT_EQ(theEnvelopeSet().envelopes.size(), 2u);
    theEnvelopeSet().envelopes[0].name = "Zon\xC3\xA9 Nord";
    theEnvelopeSet().envelopes[1].name = "Le\xF3n";
    theProjectSettings().m_strEnvelopeFile = "\xC5\x90r.dig";
    {
        ModalAnswerer answer;
        ASSERT_TRUE(doc->OnSaveDocument(qfile("accents.qrd")));
        ASSERT_EQ(answer.messages.size(), 1);
        EXPECT_EQ(answer.messages[0].toStdString(),
                  "The project was saved as " + file("accents.qrd").string() +
                      ", but 1 characters of its texts cannot be kept in a project file and were saved as \"?\".");
    }
    const std::string stored = savedContents(file("accents.qrd"));
    EXPECT_NE(stored.find(std::string("\x09Zon\xE9 Nord", 10)), std::string::npos);
    EXPECT_NE(stored.find(std::string("\x04Le\xF3n", 5)), std::string::npos);
    EXPECT_NE(stored.find(std::string("\x06?r.dig", 7)), std::string::npos);
    freshProject();
    ASSERT_TRUE(doc->OnOpenDocument(qfile("accents.qrd")));
    EXPECT_EQ(theEnvelopeSet().Names(), (std::vector<std::string>{"Zon\xC3\xA9 Nord", "Le\xC3\xB3n"}));
}

// Names that differ only in characters the project file's code page lacks
// become one name at the save ("Zone \u03A9" and "Zone \u0416" both "Zone ?"):
// the save tells which and what holds them, beside its count of characters
// saved as "?", which counts a name once, not again for the automatic tag
// its envelope has. The save goes ahead: the file holds what it can.
TEST_F(ProjectFileTest, aSaveTellsTheNamesItMakesOneAndCountsEachNameOnce)
{
    const std::string omega = "Zone \xCE\xA9", zhe = "Zone \xD0\x96";
    const std::string saved = ", but 2 characters of its texts cannot be kept in a project file and were saved as "
                              "\"?\".";
    const std::string after = "\n\nItems of one name cannot be told apart where they are chosen by name: give each "
                              "a name a project file can hold, and save again.";
    const struct {
        const char* what;
        std::vector<std::string> envelopes;
        std::vector<std::string> userTags;
        std::string told;
        std::vector<std::string> reopened;
    } cases[] = {
        {"two envelopes", {omega, zhe}, {},
         saved + "\n\nNames that differ were saved as one:\n\"" + omega + "\" and \"" + zhe +
             "\" (2 envelopes) as \"Zone ?\"" + after,
         {"Zone ?", "Zone ?"}},
        {"an envelope and a user tag", {omega, "B"}, {zhe},
         saved + "\n\nNames that differ were saved as one:\n\"" + omega + "\" and \"" + zhe +
             "\" (an envelope and a user tag) as \"Zone ?\"" + after,
         {"Zone ?", "B"}},
        {"three names, one of them saved as it is", {omega, "Zone ?"}, {zhe},
         saved + "\n\nNames that differ were saved as one:\n\"" + omega + "\", \"Zone ?\" and \"" + zhe +
             "\" (2 envelopes and a user tag) as \"Zone ?\"" + after,
         {"Zone ?", "Zone ?"}},
        {"names that stay apart", {omega, "Zone \xCE\xA9\xCE\xA9"}, {},
         ", but 3 characters of its texts cannot be kept in a project file and were saved as \"?\".",
         {"Zone ?", "Zone ??"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshProject();
        fileOf(1095, "p.qrd");
        ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
        ASSERT_EQ(theEnvelopeSet().envelopes.size(), c.envelopes.size());
        {
            // Renamed in the Objects sheet, whose OK renames each
            // envelope's automatic tag with it.
            ObjectSheetLists lists;
            for (std::size_t e = 0; e < c.envelopes.size(); ++e)
                lists.RenameEnvelope(e, c.envelopes[e]);
            lists.Apply();
        }
        CompositeTagSet& tags = theCompositeTags();
        for (const std::string& name : c.userTags)
            tags.m_aTags.emplace_back(name, Tag::kManual);
        // Each envelope's automatic tag under its name, as the program keeps it.
        tags.SyncTags();
        tags.m_nTagCount = static_cast<std::int32_t>(tags.m_aTags.size());
        ASSERT_EQ(std::count_if(tags.m_aTags.begin(), tags.m_aTags.end(),
                                [&](const Tag& t) { return t.m_strName == c.envelopes[0] && t.m_nKind == Tag::kEnvelope; }),
                  1);
        {
            ModalAnswerer answer;
            ASSERT_TRUE(doc->OnSaveDocument(qfile("saved.qrd")));
            EXPECT_EQ(answer.messages,
                      QStringList{QString::fromStdString("The project was saved as " + file("saved.qrd").string() +
                                                         c.told)});
        }
        freshProject();
        ModalAnswerer answer;
        ASSERT_TRUE(doc->OnOpenDocument(qfile("saved.qrd")));
        EXPECT_EQ(theEnvelopeSet().Names(), c.reopened);
    }
}

// A project whose envelopes, seams or user tags share a name (written by
// an earlier version, or with blanks at its ends that a block load
// removes) opens, and the user is told which name and what holds it.
TEST_F(ProjectFileTest, aProjectOpenedWithTwoItemsOfOneNameTellsIt)
{
    const std::string after = "\n\nItems of one name cannot be told apart where they are chosen by name: give each a "
                              "name of its own.";
    const struct {
        const char* what;
        std::vector<std::string> envelopes;
        std::vector<std::string> userTags;
        std::string told;
    } cases[] = {
        {"two envelopes of one name", {"Zon? Nord", "Zon? Nord"}, {},
         "The project file named.qrd gives one name to more than one envelope, seam or user tag: \"Zon? Nord\" names "
         "2 envelopes." + after},
        {"names alike but for a blank at the end", {"Ore", "Ore "}, {},
         "The project file named.qrd gives one name to more than one envelope, seam or user tag: \"Ore\" names 2 "
         "envelopes." + after},
        {"names alike but for a no-break space at the end", {"Ore", "Ore\xC2\xA0"}, {},
         "The project file named.qrd gives one name to more than one envelope, seam or user tag: \"Ore\" names 2 "
         "envelopes." + after},
        {"an envelope and a user tag", {"C", "D"}, {"C"},
         "The project file named.qrd gives one name to more than one envelope, seam or user tag: \"C\" names an "
         "envelope and a user tag." + after},
        {"two names", {"A", "B"}, {"B", "A"},
         "The project file named.qrd gives 2 names to more than one envelope, seam or user tag each: the first, "
         "\"A\", names an envelope and a user tag." + after},
        {"names of their own", {"A", "B"}, {"C"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshProject();
        fileOf(1095, "p.qrd");
        ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
        ASSERT_EQ(theEnvelopeSet().envelopes.size(), c.envelopes.size());
        for (std::size_t e = 0; e < c.envelopes.size(); ++e)
            theEnvelopeSet().envelopes[e].name = c.envelopes[e];
        CompositeTagSet& tags = theCompositeTags();
        for (const std::string& name : c.userTags)
            tags.m_aTags.emplace_back(name, Tag::kManual);
        tags.m_nTagCount = static_cast<std::int32_t>(tags.m_aTags.size());
        ASSERT_TRUE(doc->OnSaveDocument(qfile("named.qrd")));
        freshProject();
        ModalAnswerer answer;
        ASSERT_TRUE(doc->OnOpenDocument(qfile("named.qrd")));
        EXPECT_EQ(answer.messages, c.told.empty() ? QStringList() : QStringList{QString::fromStdString(c.told)});
        EXPECT_EQ(theEnvelopeSet().Names(), c.envelopes);
    }
}

// The mark of the choices whose items all went, kept beside the records: as
// the program of every version wrote it, it opens; bits of choices this
// program does not know stay through the open and the next save. A mark
// that does not read as its layout says (cut, emptied, grown, a mark of
// nothing) refuses the file with the reason, and the project held stays,
// its own mark with it.
TEST_F(ProjectFileTest, aMarkOfGoneChoicesOpensAsWrittenAndOneCutOrDamagedRefusesTheFile)
{
    using namespace GoneEnvelopeChoices;
    fileOf(1095, "p.qrd");
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    theEnvelopeSet().choicesGone = kEstimationComposites;
    ASSERT_TRUE(doc->OnSaveDocument(qfile("marked.qrd")));
    platform::CompoundStorage root = platform::readCompoundFile(file("marked.qrd"));
    ASSERT_EQ(root.streams.at(kStreamName), fromHex("10 00 00 00"));

    const auto withMark = [&](const std::string& bytes) {
        root.streams[kStreamName] = bytes;
        platform::writeCompoundFile(file("marked.qrd"), root);
    };
    const struct {
        const char* what;
        std::string bytes;
        std::int32_t gone;
    } marks[] = {
        {"the estimation's composites, as the previous program wrote it", fromHex("10 00 00 00"),
         kEstimationComposites},
        {"the blocks' choices of the first program that marked", fromHex("0f 00 00 00"),
         kEstimation | kClassification | kReport | kWhittle},
        {"the composite export's", fromHex("00 c0 01 00"), kCompositeExport},
        {"a later program's choice beside one", fromHex("10 00 02 80"), static_cast<std::int32_t>(0x80020010u)},
    };
    for (const auto& m : marks) {
        SCOPED_TRACE(m.what);
        withMark(m.bytes);
        theEnvelopeSet().choicesGone = 0;
        ModalAnswerer answer;
        ASSERT_TRUE(doc->OnOpenDocument(qfile("marked.qrd")));
        EXPECT_TRUE(answer.messages.isEmpty()) << answer.messages.join("|").toStdString();
        EXPECT_EQ(theEnvelopeSet().choicesGone, m.gone);
    }
    // Its settings confirmed, the estimation's choice stands; the later
    // program's bits are saved as they came.
    Confirmed(kEstimationComposites);
    ASSERT_TRUE(doc->OnSaveDocument(qfile("resaved.qrd")));
    EXPECT_EQ(platform::readCompoundFile(file("resaved.qrd")).streams.at(kStreamName), fromHex("00 00 02 80"));

    // Another project is open, with a mark of its own.
    ASSERT_TRUE(doc->OnOpenDocument(qfile("p.qrd")));
    theEnvelopeSet().choicesGone = kReport;
    const std::string before = projectBytes(*doc);
    const struct {
        const char* what;
        std::string bytes;
        std::string why;
    } damaged[] = {
        {"emptied", "", "it holds 0 bytes, not 4."},
        {"cut to 1 byte", fromHex("10"), "it holds 1 bytes, not 4."},
        {"cut to 3 bytes", fromHex("10 00 00"), "it holds 3 bytes, not 4."},
        {"grown by a byte", fromHex("10 00 00 00 00"), "it holds 5 bytes, not 4."},
        {"junk", "junk text", "it holds 9 bytes, not 4."},
        {"zeroed", fromHex("00 00 00 00"), "it holds 0, which marks no choice."},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.what);
        withMark(d.bytes);
        ModalAnswerer answer;
        EXPECT_FALSE(doc->OnOpenDocument(qfile("marked.qrd")));
        EXPECT_EQ(answer.messages,
                  QStringList{QString::fromStdString("Cannot open the project file marked.qrd.\n\nThe stream \"Choices "
                                                     "Gone\" is damaged or cut short: " + d.why
                                                     + "\n\nThe project was left as it was.")});
        EXPECT_EQ(theEnvelopeSet().choicesGone, kReport);
        EXPECT_EQ(projectBytes(*doc), before);
    }
}
