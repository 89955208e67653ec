// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope-set manager's files: import by each choice, reimport and
// relocation, export of one envelope and the set file of a selection.
#include "EnvelopeSetTestSupport.h"
#include "ModalDriver.h"

#include "dialogs/CFileExportDialog.h"
#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "dialogs/envelopes/DialogGrid.h"
#include "dialogs/estimation/DialogKrigeGrid.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/solids/GeoSurfaceEnvelope.h"

#include "flatfile/DialogColumnsSelector.h"
#include "flatfile/DialogImportCol.h"
#include "flatfile/DialogImportCsv.h"
#include "flatfile/FlatFileDialogs.h"

#include "ivcon/Ivcon.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Drives the envelope-set manager's file import, reimport and export with scripted answers in
// place of a user at the dialogs. A test writes its source files into the fixture's folder, queues
// the answers in `prompts`, and then calls the peer or a manager opened on the same set. The
// checks then read three things: what the set holds, which messages were told, and which file
// requests were made. Answers have to be queued before the call that asks for them, and a file
// request with none left counts as Cancel. The prompts keep gathering messages and requests
// through a test, so a test clears the messages before it counts those of a later step.
class EnvelopeFiles : public ::testing::Test {
protected:
    // The process id in the folder's name keeps test processes that run at the same time out of
    // each other's files. Tests run one after another in one process can share the name, since
    // TearDown empties the place between them.
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("envelope-files-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The peer is built as a member with no more than the set, so the scripted prompts have to
        // be handed to it here, before a test body calls it. Without this the queued answers would
        // not reach the peer.
        peer.setPrompts(&prompts);
    }
    // Runs after a failed ASSERT too, so an aborted test leaves no files for the next one to find
    // under the same folder name.
    void TearDown() override { fs::remove_all(folder); }

    // A cube written in the file's format; DXF as six 3DFACE quads.
    std::string cubeFile(const std::string& name)
    {
        const std::string path = (folder / name).string();
        // DXF is written by hand, which gives the import real four-cornered faces to split. For
        // other extensions the envelope's own saveTo gets nothing but the path, so the extension
        // decides the format.
        if (fs::path(name).extension() == ".dxf") {
            std::ofstream dxf(path);
            dxf << "0\nSECTION\n2\nENTITIES\n";
            // Bit 0 of a corner's number is x, bit 1 is y and bit 2 is z, each scaled to an edge
            // of 2: corner 5 is binary 101 and stands at (2, 0, 2). The corners of each quad run
            // counter-clockwise seen from outside, so two neighbours pass their shared edge in
            // opposite directions.
            const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
            for (const auto& quad : quads) {
                dxf << "0\n3DFACE\n8\n0\n";
                // Corner k takes the group codes 10+k, 20+k and 30+k for x, y and z, so the fourth
                // corner has 13, 23 and 33. The shift binds tighter than the &, so quad[k] >> 1 &
                // 1 picks bit 1.
                for (int k = 0; k < 4; ++k)
                    dxf << 10 + k << "\n" << 2 * (quad[k] & 1) << "\n" << 20 + k << "\n" << 2 * (quad[k] >> 1 & 1)
                        << "\n" << 30 + k << "\n" << 2 * (quad[k] >> 2 & 1) << "\n";
            }
            dxf << "0\nENDSEC\n0\nEOF\n";
            return path;
        }
        // This cube never enters the set, so the unique_ptr has to free it. The write is checked
        // with EXPECT because an ASSERT returns without a value and cannot stand in a function
        // that returns a string.
        std::unique_ptr<GeoEnvelope> cube(cubeEnvelope(0, 0, 0, 2));
        EXPECT_TRUE(static_cast<GeoFacesEnvelope&>(*cube).saveTo(path)) << path;
        return path;
    }
    // Blocks of 10 m, 10 per axis, the first centred on 5, 5, 5.
    void useTenMetreModel()
    {
        GeoBlocksGrid model;
        // The arguments are, three at a time, block size, centre of the first block, first index
        // and last index. Block 10 is centred on 5 + 9 * 10 = 95, so the model spans 0 to 100 on
        // each axis.
        model.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 10, 10, 10);
        set.setGridModel(model);
    }
    void answerFile(const std::string& path, int index)
    {
        // Answers are used in the order they were queued. The index is the chosen filter entry
        // counted from 1, and its meaning depends on the request: 1 is the binary set file in the
        // open dialog, but the sole entry when a lost source is asked for.
        prompts.files.push_back(dialtrix::FileAnswer{path, index});
    }
    struct Record {
        std::string extension, path, fileName, comment;
        // The -1 defaults cannot pass for a stored value: a display, rendering or transparency
        // that getDisplay left unset would fail the comparison with 0 or 3 instead of matching by
        // chance.
        int red = 0, green = 0, blue = 0, display = -1, rendering = -1, transparency = -1;
        std::int32_t type = 0;
    };
    Record record(const std::string& name)
    {
        Record r;
        set.getStringInfo(name, &r.extension, &r.path, &r.fileName, &r.comment);
        set.getDisplay(name, &r.red, &r.green, &r.blue, &r.display, &r.rendering, &r.transparency);
        r.type = set.getEnvelopeType(set.findName(name));
        return r;
    }

    fs::path folder;
    GeoEnvelopesSet set;
    TestPrompts prompts;
    GeoEnvelopesSetDialogPeer peer{&set};
};

// The open dialog's choice of a triangle file: the choices of the set,
// dataset, block, surface and DXF files come first, then the converter's
// read formats in its order.
int triangleChoice(const std::string& extension)
{
    // Choices count from 1 and the DXF volume is number 11, so the first format the converter
    // reads is 12.
    int index = 12;
    for (const Ivcon::Format& format : Ivcon::formats())
        if (format.read) {
            if (extension == format.extension)
                return index;
            // The number moves on past readable formats alone. A format that can be written but
            // not read has no entry in the open dialog, and counting it would shift all the
            // choices after it.
            ++index;
        }
    // No choice has this number, so asking for an extension the converter cannot read makes the
    // import under test fail instead of picking a neighbouring format.
    return -1;
}

// Types the path into the export dialog as a user would.
void chooseExportFile(dialtrix::CFileExportDialog& dialog, const std::string& path)
{
    // The dialog keeps folder and file name apart, so the path is cut at its last separator: the
    // parent goes to the directory and the rest, extension included, to the name edit.
    dialog.setDirectory(QString::fromStdString(fs::path(path).parent_path().string()));
    dialog.fileNameEdit()->setText(QString::fromStdString(fs::path(path).filename().string()));
}

} // namespace

// Imports the same cube by four choices and checks what is stored with it. The kind code follows
// the choice made in the dialog and not the extension: both .dxf files hold the same faces, yet
// one is kept as a volume and the other as a surface.
TEST_F(EnvelopeFiles, importStoresTheKindCodeOfTheChoiceAndTheRecordValues)
{
    struct Case {
        const char* file;
        int index;
        const char* kind;
    };
    // flat.dxf is a cube as well, whatever its name says. Its upright walls cannot make a surface,
    // which is how the surface choice comes to be tested on faces that have to stay faces.
    const std::vector<Case> cases = {
        {"pit.dxf", 11, "volumedxf"},
        {"flat.dxf", 10, "surfacedxf"},
        {"cube.stl", triangleChoice("stl"), "volume"},
        {"cube.obj", triangleChoice("obj"), "volume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = cubeFile(c.file);
        answerFile(path, c.index);
        // The list starts with an entry of its own to prove that importEnvelope replaces what the
        // caller passed. If it appended, the size would be 2 and names[0] would still be "stale".
        std::vector<std::string> names{"stale"};
        ASSERT_TRUE(peer.importEnvelope(&names));
        ASSERT_EQ(names.size(), 1u);
        const Record r = record(names[0]);
        EXPECT_EQ(r.extension, c.kind);
        EXPECT_EQ(r.path, path);
        EXPECT_EQ(r.fileName, c.file);
        // Grey, the solid drawn as its faces (display 3) in wire frame.
        EXPECT_EQ(std::vector<int>({r.red, r.green, r.blue, r.display, r.rendering, r.transparency}),
                  std::vector<int>({200, 200, 200, 3, 0, 0}));
        // Faces that make no surface stay faces under the surface's code.
        EXPECT_EQ(r.type, GeoEnvelopesSetDialogPeer::kFaces);
        EXPECT_FALSE(set.getKeyByName(names[0]).empty());
    }
    const dialtrix::FileRequest& request = prompts.fileRequests.front();
    EXPECT_EQ(request.title, "Open Envelope Datafile");
    EXPECT_FALSE(request.save);
    // The first 41 characters are exactly the first entry, text and pattern with their closing
    // bars. The rest of the filter grows with the converter's formats and is checked in a test of
    // its own.
    EXPECT_EQ(request.filter.substr(0, 41), "Envelope Set Binary File (*.benv)|*.benv|");
    EXPECT_TRUE(prompts.messages.empty());
}

namespace {

// A tetrahedron in the two formats the converter reads but cannot write,
// as other programs write them.
const char kTetrahedronAse[] =
    "*3DSMAX_ASCIIEXPORT\t200\n*GEOMOBJECT {\n\t*NODE_NAME \"tetra\"\n\t*MESH {\n\t\t*TIMEVALUE 0\n"
    "\t\t*MESH_NUMVERTEX 4\n\t\t*MESH_NUMFACES 4\n\t\t*MESH_VERTEX_LIST {\n"
    "\t\t\t*MESH_VERTEX    0\t0.0\t0.0\t0.0\n\t\t\t*MESH_VERTEX    1\t2.0\t0.0\t0.0\n"
    "\t\t\t*MESH_VERTEX    2\t0.0\t2.0\t0.0\n\t\t\t*MESH_VERTEX    3\t0.0\t0.0\t2.0\n\t\t}\n"
    "\t\t*MESH_FACE_LIST {\n"
    "\t\t\t*MESH_FACE    0:    A:    0 B:    2 C:    1 AB:    1 BC:    1 CA:    1\n"
    "\t\t\t*MESH_FACE    1:    A:    0 B:    1 C:    3 AB:    1 BC:    1 CA:    1\n"
    "\t\t\t*MESH_FACE    2:    A:    0 B:    3 C:    2 AB:    1 BC:    1 CA:    1\n"
    "\t\t\t*MESH_FACE    3:    A:    1 B:    2 C:    3 AB:    1 BC:    1 CA:    1\n"
    "\t\t}\n\t}\n}\n";

std::string tetrahedronXgl()
{
    std::string faces;
    // The same four triangles as in the ASE text, each given as its three corner numbers. The
    // points have ids 0 to 3, so a number is one character long.
    for (const char* f : {"0 2 1", "0 1 3", "0 3 2", "1 2 3"}) {
        faces += "    <F><MATREF>0</MATREF>";
        // Corner k stands at character 2 * k, past the blanks: "0 2 1" gives 0, 2 and 1 from
        // positions 0, 2 and 4. The tags count from 1, so the second corner becomes
        // <FV2><PREF>2</PREF></FV2>.
        for (int k = 0; k < 3; ++k)
            faces += "<FV" + std::to_string(k + 1) + "><PREF>" + f[2 * k] + "</PREF></FV" + std::to_string(k + 1) +
                     ">";
        faces += "</F>\n";
    }
    // The ids have to agree across the text: the faces name material 0 and points 0 to 3 of their
    // mesh, and the object at the end places mesh 1 in the world.
    return "<WORLD>\n  <MESH ID=\"1\">\n    <MAT ID=\"0\"><AMB>0.2, 0.2, 0.2</AMB><DIFF>0.8, 0.8, 0.8</DIFF></MAT>\n"
           "    <P ID=\"0\">0.0, 0.0, 0.0</P>\n    <P ID=\"1\">2.0, 0.0, 0.0</P>\n"
           "    <P ID=\"2\">0.0, 2.0, 0.0</P>\n    <P ID=\"3\">0.0, 0.0, 2.0</P>\n" +
           faces + "  </MESH>\n  <OBJECT><MESHREF>1</MESHREF></OBJECT>\n</WORLD>\n";
}

// The entries of a file-dialog filter: "text|pattern|" pairs.
std::vector<std::pair<std::string, std::string>> filterEntries(const std::string& filter)
{
    std::vector<std::pair<std::string, std::string>> entries;
    std::size_t at = 0;
    // Stops at the end of the text or at a bar where an entry would begin, which is the second bar
    // of a closing "||". "A|*.a|B|*.b||" gives (A, *.a) and (B, *.b), then finds the bar at
    // position 12 and ends.
    while (at < filter.size() && filter[at] != '|') {
        const std::size_t bar = filter.find('|', at);
        const std::size_t end = filter.find('|', bar + 1);
        entries.emplace_back(filter.substr(at, bar - at), filter.substr(bar + 1, end - bar - 1));
        // The next entry starts after the bar that closes the pattern, so the filters passed in
        // must close each pattern with one.
        at = end + 1;
    }
    return entries;
}

} // namespace

// Ties the open dialog to the converter in both directions: the triangle entries have to equal the
// readable formats, and each entry has to import a real file. The numbering in triangleChoice
// rests on the order proved here.
TEST_F(EnvelopeFiles, theOpenDialogOffersEveryTriangleFileTheConverterReadsAndNoOther)
{
    // The filter text is all this first call is for. Cancelling leaves the set empty and still
    // records the request.
    prompts.files.push_back(std::nullopt); // Cancel
    std::vector<std::string> names;
    ASSERT_FALSE(peer.importEnvelope(&names));
    const auto entries = filterEntries(prompts.fileRequests.at(0).filter);
    // Guards the fixed positions used next: entry 10, counted from 0, is choice 11, and at least
    // one triangle entry has to follow it.
    ASSERT_GT(entries.size(), 11u);
    EXPECT_EQ(entries[10].first, "Volume in AutoCAD DXF file with 3d-Faces (*.dxf)");
    // Past the DXF choices, the triangle files, in the converter's order.
    std::vector<std::string> offered;
    for (std::size_t i = 11; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].first.rfind("Volume in ", 0), 0u) << entries[i].first;
        // Drops the "*." of the pattern, so "*.stl" becomes "stl" and can be compared with the
        // converter's extension.
        offered.push_back(entries[i].second.substr(2));
    }
    std::vector<std::string> read;
    for (const Ivcon::Format& format : Ivcon::formats())
        if (format.read)
            read.push_back(format.extension);
    // Comparing whole vectors checks the order as well as the contents. A swap of two formats
    // would make a choice read a file with the wrong reader.
    EXPECT_EQ(offered, read);
    // Spelled out by hand, so the test also notices when one of these formats is marked as
    // readable in the converter's own list, which the comparison above would follow without
    // complaint.
    for (const char* unread : {"tri", "trib", "byu", "hrc", "iv", "vla"})
        EXPECT_EQ(std::find(offered.begin(), offered.end(), unread), offered.end()) << unread;

    // Each one offered is read through its choice as a solid.
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const std::string& extension = offered[i];
        SCOPED_TRACE(extension);
        const std::string file = "solid." + extension;
        std::string path = (folder / file).string();
        if (extension == "ase")
            std::ofstream(path, std::ios::binary) << kTetrahedronAse;
        else if (extension == "xgl")
            std::ofstream(path, std::ios::binary) << tetrahedronXgl();
        else
            path = cubeFile(file);
        // Position i among the triangle entries is choice i + 12, the same base that
        // triangleChoice counts from.
        answerFile(path, static_cast<int>(i) + 12);
        ASSERT_TRUE(peer.importEnvelope(&names));
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(record(names[0]).extension, "volume");
        const auto* faces = dynamic_cast<const GeoFacesEnvelope*>(set.getEnvelope(names[0]));
        ASSERT_NE(faces, nullptr);
        // The tetrahedron has 4 triangles. The cube has 12: its six square sides are held as two
        // triangles each.
        EXPECT_EQ(faces->sizeFaces(), extension == "ase" || extension == "xgl" ? 4 : 12);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// Two imports of one file must both succeed and stay apart in the set, since envelopes are looked
// up by name.
TEST_F(EnvelopeFiles, theSameFileTwiceGetsAUniqueName)
{
    const std::string path = cubeFile("cube.stl");
    std::vector<std::string> first;
    std::vector<std::string> second;
    answerFile(path, triangleChoice("stl"));
    answerFile(path, triangleChoice("stl"));
    ASSERT_TRUE(peer.importEnvelope(&first));
    ASSERT_TRUE(peer.importEnvelope(&second));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    // Measured against the first name actually given, so the test fixes the suffix without fixing
    // how a name is made from the file.
    EXPECT_EQ(second[0], first[0] + "_1");
}

// Each refusal has to leave the caller's list empty, the set at its one envelope and exactly one
// message behind. The kept envelope is there so that a reader which cleared the set before failing
// would be caught.
TEST_F(EnvelopeFiles, aFileTheReaderRefusesIsToldOnceAndChangesNothing)
{
    // A set file cut short, a file of no envelope kind, a missing file.
    std::string existing = "kept";
    set.add(cubeEnvelope(0, 0, 0), "", &existing, "", "", "");
    // Saves the envelope at index 0 in mode 0, the binary form. The copy cut to half its length
    // opens as a set file and then runs out of data.
    ASSERT_TRUE(set.saveToFile((folder / "whole.benv").c_str(), {0}, 0, false));
    const auto size = fs::file_size(folder / "whole.benv");
    fs::copy_file(folder / "whole.benv", folder / "cut.benv");
    fs::resize_file(folder / "cut.benv", size / 2);
    std::ofstream(folder / "junk.stl") << "this is no mesh\n";
    struct Case {
        std::string path;
        int index;
    };
    const std::vector<Case> cases = {
        {(folder / "cut.benv").string(), 1},
        {(folder / "junk.stl").string(), triangleChoice("stl")},
        {(folder / "absent.obj").string(), triangleChoice("obj")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        prompts.messages.clear();
        answerFile(c.path, c.index);
        std::vector<std::string> names;
        EXPECT_FALSE(peer.importEnvelope(&names));
        EXPECT_TRUE(names.empty());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].title, "Error");
        // The reason differs from reader to reader, so the check asks for no more than the path
        // that failed.
        EXPECT_NE(prompts.messages[0].text.find(c.path), std::string::npos);
        EXPECT_EQ(set.size(), 1);
    }
    // A set file whose digitised-section envelope stores a column past the
    // lines its dataset reader reads: the envelope and the column are told.
    {
        GeoEnvelopesSet other;
        auto* sections = new GeoDigEnvelope();
        ASSERT_TRUE(sections->addPolygon({0, 0, 1, 3, 0, 1, 3, 3, 1}, 0.5, 0.5));
        GeoDigEnvelope::DataFile header, vertex;
        // Items are stored from index 0 and told from 1, so index 1 is "item 2 of 2" in the
        // message. Its name is filled in because the message quotes it.
        header.NbItem = 2;
        header.Pos[0] = 1, header.Len[0] = 1, header.Pos[1] = 2, header.Len[1] = 20;
        vertex.NbItem = 2;
        std::strcpy(vertex.name[1], "Easting");
        // 2048 is the first column past the 2047 that are read, the smallest value this check has
        // to refuse.
        vertex.Pos[0] = 1, vertex.Len[0] = 1, vertex.Pos[1] = 2048, vertex.Len[1] = 10;
        sections->setDigFormat("A", header, vertex, 0, 1);
        std::string name = "sections";
        other.add(sections, "dig", &name, "", "", "");
        const std::string path = (folder / "sections.benv").string();
        ASSERT_TRUE(other.saveToFile(path.c_str(), {0}, 0, false));
        // A second set has been built and filled by now. The fixture's set is passed to getMaster
        // again before the manager works on it, as is done in the other tests that use a second
        // set.
        GeoEnvelopesSet::getMaster(&set);
        prompts.messages.clear();
        answerFile(path, 1);
        std::vector<std::string> names;
        EXPECT_FALSE(peer.importEnvelope(&names));
        EXPECT_TRUE(names.empty());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text,
                  "Unable to read the file:\n" + path +
                      "\nthe envelope \"sections\": the vertex layout places item 2 of 2 (\"Easting\") at column 2048, "
                      "past the 2047 columns of a line that are read");
        EXPECT_EQ(set.size(), 1);
    }
    // Cancel is silent.
    prompts.messages.clear();
    // Nothing is queued in prompts.files at this point, and that is what makes the request a
    // cancelled one.
    std::vector<std::string> names;
    EXPECT_FALSE(peer.importEnvelope(&names));
    EXPECT_TRUE(prompts.messages.empty());
}

namespace {

// A set file of one digitised-section envelope "sections", its header layout
// the record kind at 1 and the name at 2, 20 wide, its vertex layout the
// record kind at 1 and easting, northing, elevation in ten columns each from
// 2; then, when field is not empty, the text of one stored field of the
// vertex layout put in place of what was written: field k (0 Pos, 1 Len)
// of the item named item, or with item "" the count of items. Binary files
// take the text's value as a stored 32-bit number.
std::string sectionsFile(const fs::path& path, int mode, const std::string& item, int field, const std::string& text,
                         long headerLen = 20)
{
    GeoEnvelopesSet source;
    auto* sections = new GeoDigEnvelope();
    EXPECT_TRUE(sections->addPolygon({0, 0, 1, 3, 0, 1, 3, 3, 1}, 0.5, 0.5));
    GeoDigEnvelope::DataFile header, vertex;
    header.NbItem = 2;
    std::strcpy(header.name[0], "Record ID");
    std::strcpy(header.name[1], "Name");
    header.Pos[0] = 1, header.Len[0] = 1, header.Pos[1] = 2, header.Len[1] = headerLen;
    vertex.NbItem = 4;
    const char* const names[] = {"Record ID", "Easting", "Northing", "Elevation"};
    for (int i = 0; i < 4; ++i) {
        std::strcpy(vertex.name[i], names[i]);
        // Columns count from 1: the record kind takes column 1, and the three coordinates start at
        // 2, 12 and 22, ten wide each, with two decimals.
        vertex.Pos[i] = i == 0 ? 1 : 2 + 10 * (i - 1);
        vertex.Len[i] = i == 0 ? 1 : 10;
        vertex.Dec[i] = i == 0 ? 0 : 2;
    }
    sections->setDigFormat("A", header, vertex, 0, 1);
    std::string name = "sections";
    source.add(sections, "dig", &name, "", "", "");
    EXPECT_TRUE(source.saveToFile(path.c_str(), {0}, mode, false));
    // Both have to be empty for the file to be left as written. An item with an empty text is a
    // case of its own: it blanks that item's field.
    if (text.empty() && item.empty())
        return path.string();
    std::ifstream in(path, std::ios::binary);
    // The stream iterators take the bytes as they are, blanks and line ends included, which the
    // positions below depend on. The file is closed afterwards because the same path is written
    // again at the end.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Where the field's value stands, and how long it is.
    std::size_t at = std::string::npos, length = 0;
    if (item.empty()) {
        // The count stands right before the vertex layout's first item.
        const std::size_t first = bytes.find("Record ID\n", bytes.find("Record ID\n") + 1);
        EXPECT_NE(first, std::string::npos);
        if (mode == GEO_SERIAL_BINARY) {
            // In a binary file the count is a 32-bit number directly before the first item's name,
            // so it begins four bytes back.
            at = first - 4, length = 4;
        } else if (mode == GEO_SERIAL_TEXT) {
            // One separator stands between the count and the name. With the name at 100 and a
            // count of "4" at 98, the blank before it is found at 97, so at is 98 and the length
            // 99 - 98 = 1.
            at = bytes.rfind(' ', first - 2) + 1, length = first - 1 - at;
        } else {
            // The header's count is 2 and the vertex layout's is 4, so searching for the tag
            // together with the 4 finds the right one. The tag and its line end are 9 characters,
            // which puts at on the digit.
            at = bytes.find("<NbItem>\n4\n") + 9, length = 1;
        }
    } else {
        // The first match is taken, so item has to be a name the header layout does not use.
        // "Easting" and "Elevation" are such names, while "Record ID" would find the header's
        // item.
        const std::size_t named = bytes.find(item + "\n");
        EXPECT_NE(named, std::string::npos);
        if (mode == GEO_SERIAL_BINARY) {
            // After the name and its line end the fields follow at four bytes each, column first.
            // For the width of "Elevation" that is 9 + 1 + 4 = 14 bytes past the start of the
            // name.
            at = named + item.size() + 1 + 4 * static_cast<std::size_t>(field), length = 4;
        } else if (mode == GEO_SERIAL_TEXT) {
            at = named + item.size() + 1;
            // Each turn steps over one field and its blank. For "Elevation", stored as 22 then 10,
            // one turn moves from the 22 to the 10, and the next blank ends the field.
            for (int k = 0; k < field; ++k)
                at = bytes.find(' ', at) + 1;
            length = bytes.find(' ', at) - at;
        } else {
            const std::string tag = field == 0 ? "<Pos>\n" : "<Len>\n";
            // Searching onwards from the item's name finds this item's tag and not the one of an
            // item before it.
            at = bytes.find(tag, named) + tag.size();
            length = bytes.find('\n', at) - at;
        }
    }
    if (mode == GEO_SERIAL_BINARY) {
        // The text has to start with a number that fits 32 bits. "2x" would be taken as 2 and an
        // empty text would throw, so the cases with such texts leave the binary mode out.
        const auto value = static_cast<std::int32_t>(std::stol(text));
        bytes.replace(at, length, reinterpret_cast<const char*>(&value), 4);
    } else {
        // The new text may be longer or shorter than the old one. What follows moves along, and
        // both text forms are read by their separators or tags, not by position.
        bytes.replace(at, length, text);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path.string();
}

} // namespace

// A set file whose digitised-section envelope stores a layout no layout
// dialog gives, as a damaged or hand-edited file can (a column before the
// first, a width below none, a number that is none or holds more than the
// file's 32 bits, a count of items that the items do not follow), is
// refused by the manager's Import with the envelope, the layout and the
// fault told; the set keeps what it held. A width of 0, which the import's
// own layout gives the items it leaves out, reads.
TEST_F(EnvelopeFiles, aSetFileWithABadStoredLayoutIsToldWhyAndChangesNothing)
{
    // The envelope that has to survive each refusal. Its name and the set's size are checked after
    // every refused file.
    std::string kept = "kept";
    set.add(cubeEnvelope(0, 0, 0), "", &kept, "", "", "");
    // One wording covers several faults. A number too large, one in exponent notation and a blank
    // are all told as not being a whole number in range, because none of them gives a value that
    // could be quoted.
    const std::string column = "places item 2 of 4 (\"Easting\") at a column that is not a whole number from 1 to 2047";
    const std::string width = "gives item 4 of 4 (\"Elevation\") a width that is not a whole number from 0 to 99999";
    const struct {
        const char* what;
        std::vector<int> modes;
        std::string item; // "": the count of items
        int field;        // 0 the column, 1 the width
        // 4294967298 is 2 to the power of 32, plus 2. Cut down to 32 bits it would turn into 2, a
        // perfectly good column or width, so it shows that the reader checks the range before it
        // narrows the number.
        std::string text;
        std::string why; // empty: read
    } cases[] = {
        {"a column of 0", {0, 1, 2}, "Easting", 0, "0",
         "places item 2 of 4 (\"Easting\") at column 0, before the first column of a line"},
        {"a column of -1", {0, 1, 2}, "Easting", 0, "-1",
         "places item 2 of 4 (\"Easting\") at column -1, before the first column of a line"},
        {"a width of -5", {0, 1, 2}, "Elevation", 1, "-5",
         "gives item 4 of 4 (\"Elevation\") -5 columns, fewer than none"},
        {"a width of 0", {0, 1, 2}, "Elevation", 1, "0", ""},
        {"a column past 64 bits", {1, 2}, "Easting", 0, "9223372036854775807", column},
        {"a column past 32 bits", {1, 2}, "Easting", 0, "4294967298", column},
        {"a width past 32 bits", {1, 2}, "Elevation", 1, "4294967298", width},
        {"a column in exponent notation", {1, 2}, "Easting", 0, "1e3", column},
        {"a width with a letter after it", {1, 2}, "Elevation", 1, "2x", width},
        {"a blank column", {2}, "Easting", 0, "", column},
        // What stands after the fourth item is read as the fifth: the
        // fields that follow the layouts, or their closing tags.
        {"a count of 50 before 4 items", {0}, "", 0, "50",
         "places item 5 of 50 (\"\") at column 2625, past the 2047 columns of a line that are read"},
        {"a count of 50 before 4 items", {1}, "", 0, "50",
         "places item 5 of 50 (\"\") at a column that is not a whole number from 1 to 2047"},
        {"a count of 50 before 4 items", {2}, "", 0, "50",
         "places item 5 of 50 (\"</DataFile>\") at a column that is not a whole number from 1 to 2047"},
    };
    for (const auto& c : cases) {
        for (const int mode : c.modes) {
            // The mode is part of the trace because several cases run in more than one mode, and
            // three of them share one description.
            SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
            const std::string path = sectionsFile(folder / ("sections" + std::to_string(mode)), mode, c.item,
                                                  c.field, c.text);
            // sectionsFile built a set of its own for writing the file, so the fixture's set is
            // passed to getMaster again before each import.
            GeoEnvelopesSet::getMaster(&set);
            prompts.messages.clear();
            answerFile(path, mode + 1);
            std::vector<std::string> names;
            const bool read = peer.importEnvelope(&names);
            // An empty reason marks a layout that has to be read. Here that is the width of 0,
            // tried in all three modes.
            if (c.why.empty()) {
                EXPECT_TRUE(read);
                EXPECT_EQ(names, std::vector<std::string>{"sections"});
                EXPECT_TRUE(prompts.messages.empty());
                // Takes the imported envelope out again. Left in, it would raise the set's size
                // above the 1 that the cases after it expect, and the next import of "sections"
                // would meet its own name.
                set.remove("sections", false);
                continue;
            }
            EXPECT_FALSE(read);
            EXPECT_TRUE(names.empty());
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].title, "Error");
            EXPECT_EQ(prompts.messages[0].text, "Unable to read the file:\n" + path +
                                                    "\nthe envelope \"sections\": the vertex layout " + c.why);
            EXPECT_EQ(set.size(), 1);
            EXPECT_EQ(set.getNameByIndex(0), "kept");
        }
    }
}

// Writes the same two envelopes in each of the three file modes and reads them back into the set
// they came from, so the names in the file are already taken each time.
TEST_F(EnvelopeFiles, aSetFileImportsEveryEnvelopeInIt)
{
    std::string a = "a";
    std::string b = "b";
    set.add(cubeEnvelope(0, 0, 0), "", &a, "", "", "");
    set.add(cubeEnvelope(5, 0, 0), "", &b, "", "", "");
    for (int mode = 0; mode < 3; ++mode) {
        const std::string path = (folder / ("set" + std::to_string(mode))).string();
        // Indexes 0 and 1 are the two originals, so each file holds two envelopes however many
        // earlier rounds have added.
        ASSERT_TRUE(set.saveToFile(path.c_str(), {0, 1}, mode, false));
        answerFile(path, mode + 1);
        std::vector<std::string> names;
        ASSERT_TRUE(peer.importEnvelope(&names)) << mode;
        EXPECT_EQ(names.size(), 2u);
    }
    // The 2 originals plus 2 imported in each of 3 modes.
    EXPECT_EQ(set.size(), 8);
}

// Follows one envelope through three reimports: with its source in place, with the source gone and
// the question cancelled, and with the source found in a new place. What the user set on the
// envelope has to outlast the exchange of its contents.
TEST_F(EnvelopeFiles, reimportReadsTheSourceAgainAndAsksForALostOne)
{
    const std::string path = cubeFile("pit.stl");
    answerFile(path, triangleChoice("stl"));
    std::vector<std::string> names;
    ASSERT_TRUE(peer.importEnvelope(&names));
    const std::string name = names.at(0);
    set.setComment(name, "main pit");
    set.setDisplay(name, 1, 2, 3, 3, 2, 50);
    const std::string key = set.getKeyByName(name);
    // Kept for comparing addresses alone. After a reimport the set holds another object, and this
    // one must not be read through the old pointer.
    const GeoEnvelope* before = set.getEnvelope(name);

    ASSERT_TRUE(peer.reimportFile(name));
    EXPECT_NE(set.getEnvelope(name), before);
    // The contents are new but the key is not, so whatever refers to the envelope by its key still
    // finds it.
    EXPECT_EQ(set.getKeyByName(name), key);
    EXPECT_EQ(record(name).comment, "main pit");
    EXPECT_TRUE(prompts.messages.empty());

    // The source is gone: told, then asked for; Cancel keeps the envelope.
    fs::rename(path, folder / "moved.stl");
    // The envelope from the first reimport. Neither the failed read nor the cancelled question may
    // replace it.
    const GeoEnvelope* kept = set.getEnvelope(name);
    EXPECT_FALSE(peer.reimportFile(name));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, "Error");
    EXPECT_EQ(prompts.messages[0].text, "Unable to load envelope \"" + name + "\". File not found:\n" + path);
    // The first request is the import's and the second asks for the lost source. The reimport that
    // found its file asked for nothing.
    ASSERT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_EQ(prompts.fileRequests[1].filter, "Text Stereolithography file (*.stl)|*.stl||");
    EXPECT_EQ(set.getEnvelope(name), kept);
    EXPECT_EQ(record(name).path, path);

    // Relocated: the new place is stored with the kind code, and read.
    answerFile((folder / "moved.stl").string(), 1);
    // The request for a lost source lists one format, so the answer's index is 1. In the open
    // dialog that number would mean a binary set file.
    EXPECT_TRUE(peer.reimportFile(name));
    const Record r = record(name);
    // The kind code still comes from the first import. Had the index of the relocation been read
    // as an open-dialog choice, another code would stand here.
    EXPECT_EQ(r.extension, "volume");
    EXPECT_EQ(r.path, (folder / "moved.stl").string());
    EXPECT_EQ(r.fileName, "moved.stl");
    EXPECT_NE(set.getEnvelope(name), kept);

    // A boolean envelope has no source; an unknown name fails.
    std::string zone = "zone";
    set.newBool(&zone);
    // Having nothing to read again counts as success for a boolean envelope, in contrast to a name
    // the set does not know.
    EXPECT_TRUE(peer.reimportFile(zone));
    EXPECT_FALSE(peer.reimportFile("absent"));
}

// The same reimport, started by the manager's button. It works on the selected rows and rebuilds
// the envelope behind them, so display values and selection are what could get lost on the way.
TEST_F(EnvelopeFiles, reimportFromTheManagerKeepsTheDisplayAndTheSelection)
{
    const std::string path = cubeFile("pit.stl");
    answerFile(path, triangleChoice("stl"));
    std::vector<std::string> names;
    ASSERT_TRUE(peer.importEnvelope(&names));
    set.setDisplay(names[0], 1, 2, 3, 3, 2, 50);
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& manager, DialogList& dialog) {
        // The selection has to stand before the message is sent, since the message carries no
        // names.
        selectRows(dialog, names);
        manager.onReceiveMessage("Reimport");
        EXPECT_EQ(selectedListNames(dialog), names);
    });
    const Record r = record(names[0]);
    EXPECT_EQ(std::vector<int>({r.red, r.green, r.blue, r.display, r.rendering, r.transparency}),
              std::vector<int>({1, 2, 3, 3, 2, 50}));
}

// Covers the whole way of an export: the formats offered, a file written and read back in each of
// them, the envelopes that bring up no dialog, and a write that cannot succeed.
TEST_F(EnvelopeFiles, exportWritesAFacesEnvelopeInTheChosenFormat)
{
    std::string pit = "pit";
    set.add(cubeEnvelope(0, 0, 0), "", &pit, "", "", "");
    std::string zone = "zone";
    set.newBool(&zone);
    const std::string target = (folder / "out.stl").string();
    std::vector<std::string> entries;
    // The handler runs while exportEnvelope shows its dialog and takes the user's part. It holds
    // the test's locals by reference, so it has to be used up before they go out of scope.
    prompts.modals.push_back([&](QDialog& dialog) {
        auto& files = static_cast<dialtrix::CFileExportDialog&>(dialog);
        EXPECT_EQ(files.windowTitle().toStdString(), "Export Envelope");
        // Copied out here because the dialog belongs to exportEnvelope and is not at hand once
        // that returns.
        entries = files.entryTexts();
        chooseExportFile(files, target);
        dialog.done(QDialog::Accepted);
        return files.result();
    });
    peer.exportEnvelope("pit");
    // The triangle files the converter writes, and only those.
    std::vector<std::string> written;
    for (const Ivcon::Format& format : Ivcon::formats())
        if (format.written)
            written.push_back(format.description);
    EXPECT_EQ(entries, written);
    GeoFacesEnvelope back;
    // Reading the file with a fresh envelope proves that it really is in the format its extension
    // names. 12 triangles means the whole cube came back.
    ASSERT_TRUE(back.loadFrom(target));
    EXPECT_EQ(back.sizeFaces(), 12);

    // Each one offered is written in its format and read back.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& entry = entries[i];
        // An entry ends in its pattern in brackets. For "X (*.stl)", 9 long with the star at 3,
        // the extension starts at 5 and is 9 - 3 - 3 = 3 long, which leaves out the closing
        // bracket.
        const std::string extension = entry.substr(entry.rfind("*.") + 2, entry.size() - entry.rfind("*.") - 3);
        SCOPED_TRACE(extension);
        const std::string file = (folder / ("each." + extension)).string();
        prompts.modals.push_back([&](QDialog& dialog) {
            auto& files = static_cast<dialtrix::CFileExportDialog&>(dialog);
            chooseExportFile(files, file);
            files.selectNameFilter(files.nameFilters().at(static_cast<int>(i)));
            // The filter is selected from code and not by a click, so the dialog's handler for a
            // change of type is called by hand to let it take over the new choice.
            files.OnTypeChange();
            dialog.done(QDialog::Accepted);
            return files.result();
        });
        peer.exportEnvelope("pit");
        GeoFacesEnvelope each;
        ASSERT_TRUE(each.loadFrom(file));
        EXPECT_EQ(each.sizeFaces(), 12);
    }
    EXPECT_TRUE(prompts.messages.empty());
    // Taken as the base for the next two exports, so the check does not depend on how many formats
    // the converter writes.
    const int dialogsShown = prompts.modalCount;

    // A boolean envelope shows no dialog; nor does a missing one.
    peer.exportEnvelope("zone");
    peer.exportEnvelope("absent");
    EXPECT_EQ(prompts.modalCount, dialogsShown);

    // A write that fails (a folder holds the name) is told with the path.
    const std::string unwritable = (folder / "taken.stl").string();
    // A folder in the file's place defeats the write whatever rights the test runs with. A
    // write-protected file would not stop a user who may write everywhere.
    fs::create_directory(unwritable);
    prompts.modals.push_back([&](QDialog& dialog) {
        auto& files = static_cast<dialtrix::CFileExportDialog&>(dialog);
        chooseExportFile(files, unwritable);
        dialog.done(QDialog::Accepted);
        return files.result();
    });
    peer.exportEnvelope("pit");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find(unwritable), std::string::npos);
}

// A boolean envelope is saved as a formula over other envelopes, so a file that holds it without
// them could not be resolved on its own. The test saves the boolean alone, then together with what
// it depends on.
TEST_F(EnvelopeFiles, exportPlusRefusesUnresolvedBooleansAndWritesEachMode)
{
    std::string pit = "pit";
    set.add(cubeEnvelope(0, 0, 0), "", &pit, "", "", "");
    std::string zone = "zone";
    std::string error;
    ASSERT_TRUE(set.newBool(&zone)->setFormula("pit", &error));
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& manager, DialogList& dialog) {
        selectRows(dialog, {"zone"});
        manager.onReceiveMessage("Export+");
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].title, "Error");
        EXPECT_EQ(prompts.messages[0].text, "This set include boolean envelopes with no resolved dependences:\nzone");
        // The refusal comes before the file dialog: no place is asked for when the selection
        // cannot be saved.
        EXPECT_TRUE(prompts.fileRequests.empty());

        selectRows(dialog, {"pit", "zone"});
        for (int mode = 0; mode < 3; ++mode) {
            const std::string path = (folder / ("both" + std::to_string(mode))).string();
            answerFile(path, mode + 1);
            manager.onReceiveMessage("Export+");
            GeoEnvelopesSet back;
            std::vector<std::string> names;
            // Read into a second set, so the names come back as stored, with no suffix from
            // envelopes already there. The mode has to be the one the file was written in.
            ASSERT_TRUE(back.insert(path.c_str(), mode, &names)) << mode;
            EXPECT_EQ(names, (std::vector<std::string>{"pit", "zone"}));
        }
        // The tagged file starts with the set's own tags, with no length
        // framing before them.
        std::ifstream tagged(folder / "both2", std::ios::binary);
        // 73 is the exact length of the expected text, line ends counted: 18 + 12 + 16 + 2 + 17 +
        // 8. Reading that many bytes from position 0 leaves no room for anything in front of the
        // first tag.
        std::string start(73, '\0');
        tagged.read(start.data(), 73);
        EXPECT_EQ(start, "<GeoEnvelopesSet>\n<GeoObject>\n<serializeMode>\nC\n</serializeMode>\n<geoId>\n");
        GeoEnvelopesSet::getMaster(&set);
        ASSERT_EQ(prompts.fileRequests.size(), 3u);
        const dialtrix::FileRequest& request = prompts.fileRequests[0];
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.title, "Save Envelope Set");
        EXPECT_EQ(request.defaultExtension, "benv");
        EXPECT_EQ(request.filter, "Envelope Binary File (*.benv)|*.benv|Envelope Text File (*.tenv)|*.tenv|"
                                  "Envelope XML File (*.xenv)|*.xenv|");

        // A write that fails is told once; Cancel is silent.
        prompts.messages.clear();
        // The folder "no" was never made, so the file cannot be created.
        answerFile((folder / "no" / "such.benv").string(), 1);
        manager.onReceiveMessage("Export+");
        // The one queued answer was used by the call before, so this one is cancelled. One message
        // for the two calls shows that the failure was told and the Cancel was not.
        manager.onReceiveMessage("Export+");
        EXPECT_EQ(prompts.messages.size(), 1u);
    });
    // With nothing selected the dataset is offered too.
    EXPECT_FALSE(peer.saveToFile({}));
    EXPECT_NE(prompts.fileRequests.back().filter.find("Envelope Dataset Files (*.dig)|*.dig|"), std::string::npos);
}

namespace {

// Answers the column steps of point and block files: the fixed-width step
// with three columns, each width characters wide from column 1 (none:
// Cancel), and the export's column choice with OK.
class FixedColumns : public FlatFileDialogs {
public:
    // Takes over the column dialogs for as long as the object lives, so a test picks the answers
    // by where it declares one.
    explicit FixedColumns(int width) : m_width(width) { FlatFileDialogs::install(this); }
    // Clears the installed dialogs instead of putting back the ones before, so two of these
    // objects must not be alive together: the end of one would take the answers away from the
    // other. The tests close the scope of one before they open the next.
    ~FixedColumns() override { FlatFileDialogs::install(nullptr); }
    // A copy would clear the installed dialogs when it ended, while the object that was installed
    // is still in use.
    FixedColumns(const FixedColumns&) = delete;
    FixedColumns& operator=(const FixedColumns&) = delete;

    bool runImportCol(DialogImportCol& d) override
    {
        // The width doubles as the switch for Cancel, which is how a test declares that the column
        // step must not be answered.
        if (m_width <= 0)
            return false;
        d.onInitDialog();
        for (int i = 0; i < 3; ++i) {
            // The edits belong to the field selected last, so a field has to be selected before
            // its column and width are given.
            d.selectField(i);
            // Field i starts where the one before it ended: with a width of 8 the fields begin at
            // columns 1, 9 and 17, which fits the lines that points() writes.
            d.leaveEdits(1 + m_width * i, m_width);
        }
        std::string message;
        return d.onOk(message);
    }
    // Does not look at the width, so an export can be answered even by an object that cancels the
    // fixed-width step.
    bool runColumnsSelector(DialogColumnsSelector& d) override
    {
        d.onInitDialog();
        std::string warning;
        return d.onOk(warning);
    }
    // A delimited file's fields are taken in order, without a title line.
    bool runImportCsv(DialogImportCsv& d) override
    {
        d.onInitDialog();
        // The test files begin with data. Taken as a title, their first line would be lost, and
        // the line and row counts in the messages would no longer fit.
        d.setHeader(false);
        d.setReadMethod(0);
        return d.onOk();
    }

private:
    int m_width;
};

// Text of a point file with three columns of 8 characters: the four corners of a 10 by 10 square
// at heights 10 to 12, then extra points inside it.
std::string points(int extra = 0)
{
    std::string text = "       0       0      10\n      10       0      10\n      10      10      11\n"
                       "       0      10      12\n";
    // The blanks before y leave room for one digit, so extra may be at most 8, which makes the
    // last y 2 + 7 = 9. A two-digit y would push the height out of its column.
    for (int i = 0; i < extra; ++i)
        text += "       5       " + std::to_string(2 + i) + "      13\n";
    return text;
}

} // namespace

// The kinds that need more than a path: point files ask for columns, block files ask for a grid
// too. Each must be stored under its own kind code, with the envelope type and display that suit
// it.
TEST_F(EnvelopeFiles, pointBlockAndRunFilesImportAsSurfacesAndBlocks)
{
    std::ofstream(folder / "topo.xyz") << points();
    {
        // A point file twice: the second name gets "_1".
        const FixedColumns columns(8);
        std::vector<std::string> first, second;
        answerFile((folder / "topo.xyz").string(), 8);
        answerFile((folder / "topo.xyz").string(), 8);
        ASSERT_TRUE(peer.importEnvelope(&first));
        ASSERT_TRUE(peer.importEnvelope(&second));
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0], first.at(0) + "_1");
        EXPECT_EQ(record(first[0]).extension, "xyzdat");
        EXPECT_EQ(record(first[0]).type, GeoEnvelopesSetDialogPeer::kSurface);
        // A surface is drawn as its faces.
        EXPECT_EQ(record(first[0]).display, 3);
    }
    useTenMetreModel();
    std::ofstream(folder / "pit.blk") << "    2    3    4\n    3    3    4\n";
    std::ofstream(folder / "pit.l3d") << "    4  3  2  3  5  6\n";
    const FixedColumns columns(5);
    // The grid dialog cancelled: nothing, silently.
    prompts.messages.clear();
    // Returning false stands for Cancel in the grid dialog. The prompts still record the grid it
    // was opened on, which is checked below to be the set's model.
    prompts.grids.push_back([](GeoBlocksGrid&) { return false; });
    answerFile((folder / "pit.blk").string(), 5);
    std::vector<std::string> names;
    EXPECT_FALSE(peer.importEnvelope(&names));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(set.size(), 2);
    ASSERT_EQ(prompts.gridsAsked.size(), 1u);
    EXPECT_EQ(prompts.gridsAsked[0].getXBlockSize(), 10);

    struct Case {
        const char* file;
        int index;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {"pit.blk", 5, "blkdat"},
        {"pit.l3d", 7, "l3d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The blocks take the grid confirmed, half the model's size.
        prompts.grids.push_back([](GeoBlocksGrid& grid) {
            // Blocks of 5 m, the first centred on 2.5 and 20 per axis, cover the same 0 to 100 as
            // the model. The different size is what tells the two grids apart afterwards.
            grid.setGridA(5, 5, 5, 2.5, 2.5, 2.5, 1, 1, 1, 20, 20, 20);
            return true;
        });
        answerFile((folder / c.file).string(), c.index);
        ASSERT_TRUE(peer.importEnvelope(&names));
        const Record r = record(names.at(0));
        EXPECT_EQ(r.extension, c.kind);
        EXPECT_EQ(r.type, GeoEnvelopesSetDialogPeer::kBlocks);
        // Blocks are drawn as their blocks.
        EXPECT_EQ(r.display, 1);
        auto* blocks = dynamic_cast<GeoBlocksEnvelope*>(set.getEnvelope(names[0]));
        ASSERT_NE(blocks, nullptr);
        EXPECT_EQ(blocks->getGrid().getXBlockSize(), 5);
        // The grid confirmed belongs to the imported blocks alone. The set's model has to keep its
        // 10 m.
        EXPECT_EQ(set.getGridModel().getXBlockSize(), 10);
    }
    EXPECT_TRUE(prompts.messages.empty());
}

// A block-run file with a damaged line is refused with the line and why;
// nothing is added to the set.
TEST_F(EnvelopeFiles, aDamagedBlockRunFileIsRefusedWithItsLine)
{
    // A block-run line starts with two numbers that place it, followed by pairs of bounds: 3 to 4
    // columns wide, "2 3" and "5 6" are two runs. The cut line below keeps 2, 3 and 5, three
    // bounds, so its last run has no end.
    useTenMetreModel();
    const std::string path = (folder / "pit.l3d").string();
    // The second line cut inside its last bound ("  6" of the first line).
    std::ofstream(path) << "    4  3  2  3  5  6\n    4  4  2  3  5";
    prompts.grids.push_back([](GeoBlocksGrid&) { return true; });
    answerFile(path, 7);
    std::vector<std::string> names;
    EXPECT_FALSE(peer.importEnvelope(&names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(set.size(), 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Unable to read the file:\n" + path + "\nLine 2 of " + path +
                                       " holds an odd number of run bounds.");

    // Read whole once, then damaged in its place: a reimport says why it
    // was refused, not that the file is gone, and the envelope stays.
    std::ofstream(path) << "    4  3  2  3  5  6\n";
    // The refused import left its message behind. Clearing it lets the count after the reimport
    // stand for the reimport alone.
    prompts.messages.clear();
    prompts.grids.push_back([](GeoBlocksGrid&) { return true; });
    answerFile(path, 7);
    ASSERT_TRUE(peer.importEnvelope(&names));
    const std::string name = names.at(0);
    const GeoEnvelope* kept = set.getEnvelope(name);
    std::ofstream(path) << "    4  3  2  3  5  6\n    4  4  2  3  5";
    prompts.grids.push_back([](GeoBlocksGrid&) { return true; });
    EXPECT_FALSE(peer.reimportFile(name));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Unable to load envelope \"" + name + "\". Unable to read the file:\n" + path
                                            + "\nLine 2 of " + path + " holds an odd number of run bounds.");
    EXPECT_EQ(set.getEnvelope(name), kept);
    EXPECT_EQ(record(name).path, path);

    // An empty file, and one cut right after a whole run, are told too.
    const struct {
        const char* bytes;
        std::string why;
    } refused[] = {
        {"", "no run in the file"},
        {"    4  3  2  3", "Line 1 of " + path + " ends without its line end: the file is cut short."},
    };
    // The second text holds a complete run, so counting bounds would not find the cut. The missing
    // line end is the one sign of it. Both cases also check that a failed import empties a list
    // still holding an earlier name.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.bytes);
        std::ofstream(path) << c.bytes;
        prompts.messages.clear();
        prompts.grids.push_back([](GeoBlocksGrid&) { return true; });
        answerFile(path, 7);
        EXPECT_FALSE(peer.importEnvelope(&names));
        EXPECT_TRUE(names.empty());
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "Unable to read the file:\n" + path + "\n" + c.why);
        EXPECT_EQ(set.getEnvelope(name), kept);
    }
}

// Block, point and face files that would lose rows without a word (after a
// blank line that ends a delimited table, a damaged row, a fixed-width line
// cut inside its last number, a file of no face) are refused with why;
// nothing is added.
TEST_F(EnvelopeFiles, aBlockPointOrFaceFileThatWouldLoseDataIsRefusedWithWhy)
{
    useTenMetreModel();
    const FixedColumns columns(5);
    // The paths come first because the expected messages in the table quote them.
    const std::string blocks = (folder / "pit.csv").string();
    // Hides the function points() for the rest of this test, whose files are all written out in
    // the table.
    const std::string points = (folder / "topo.csv").string();
    const std::string fixed = (folder / "pit.blk").string();
    // In the fixed-width case three fields of 5 end at column 15, while the second line stops at
    // 14. What is left of its last number still reads as 1, so the length of the line is the only
    // way to tell that a digit is gone.
    const struct {
        std::string path;
        int index;
        const char* bytes;
        std::string why;
    } cases[] = {
        {blocks, 6, "2,3,4\n\n3,3,4\n4,3,4\n",
         "The table ends at the blank line 2 of " + blocks + ": the 2 lines after it were not read."},
        {points, 9, "0,0,10\n10,0,10\n10,10,x\n0,10,12\n",
         "Line 3 of " + points + ", column \"z\": \"x\" is not a number."},
        {fixed, 5, "    2    3    4\n    3    3   1",
         "Line 2 of " + fixed + " ends after column 14, before column 15 where its fields end: the file is cut short."},
        {(folder / "pit.dxf").string(), 11, "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n",
         "no face in the file"},
        {(folder / "topo.dxf").string(), 10, "", "no face in the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::ofstream(c.path) << c.bytes;
        prompts.messages.clear();
        // Of the choices in this table, 5 and 6 are the block files and are given a grid. An
        // answer queued for the others would be left over for a later case.
        if (c.index == 5 || c.index == 6)
            prompts.grids.push_back([](GeoBlocksGrid&) { return true; });
        answerFile(c.path, c.index);
        std::vector<std::string> names;
        EXPECT_FALSE(peer.importEnvelope(&names));
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(set.size(), 0);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "Unable to read the file:\n" + c.path + "\n" + c.why);
    }
}

// Shows the real grid sheet, where the other tests answer in its place. The sheet is opened twice
// on the same file: once edited and cancelled, once corrected field by field and accepted.
TEST_F(EnvelopeFiles, theGridDialogGivesTheGridTheBlocksAreBuiltOn)
{
    useTenMetreModel();
    std::ofstream(folder / "pit.blk") << "    2    3    4\n   15    3    4\n";
    const FixedColumns columns(5);
    // From here on the prompts bring up the sheet itself, and the handlers queued in
    // prompts.modals work its controls.
    prompts.gridDialog = true;
    const auto typeInto = [](DialogGrid& sheet, int id, const char* text) {
        sheet.page()->control<QLineEdit>(id)->setText(QString::fromLatin1(text));
    };

    // Cancel: nothing imported, nothing told, the model as it was.
    prompts.modals.push_back([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<DialogGrid&>(dialog);
        EXPECT_EQ(sheet.windowTitle().toStdString(), "Grid Parameters");
        EXPECT_EQ(sheet.GetPageCount(), 1);
        EXPECT_FALSE(sheet.button(DialogGrid::HelpButton)->isVisible());
        EXPECT_FALSE(sheet.button(DialogGrid::ApplyButton)->isVisible());
        EXPECT_EQ(sheet.page()->control<QLineEdit>(1055)->text(), "10"); // block size X
        EXPECT_EQ(sheet.page()->control<QLineEdit>(1061)->text(), "5");  // origin X
        EXPECT_EQ(sheet.page()->control<QLineEdit>(1073)->text(), "10"); // last index X
        // An edit made before Cancel, so the test shows that it is thrown away and not merely that
        // nothing had changed.
        typeInto(sheet, 1055, "5");
        sheet.button(DialogGrid::CancelButton)->click();
        return sheet.result();
    });
    answerFile((folder / "pit.blk").string(), 5);
    std::vector<std::string> names;
    EXPECT_FALSE(peer.importEnvelope(&names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(set.size(), 0);
    EXPECT_TRUE(prompts.messages.empty());

    // Bad values keep the sheet open with their message; then OK with the
    // edited grid builds the blocks on it.
    std::vector<std::string> refusals;
    prompts.modals.push_back([&](QDialog& dialog) {
        auto& sheet = dynamic_cast<DialogGrid&>(dialog);
        struct Bad {
            int id;
            const char* text;
            const char* good;
        };
        // Each row holds a control, a value to be refused and the value that puts it right. The
        // good values reach the final grid: the 2 and the 3 are the X and Z discretisation checked
        // at the end.
        const std::vector<Bad> bad = {
            {1056, "0", "10"},   // a zero block size
            {1058, "abc", "2"},  // no number
            {1067, "0", "1"},    // an index below 1
            {1060, "101", "3"},  // discretisation above 100
        };
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.id);
            typeInto(sheet, b.id, b.text);
            // Arranged before the click, because the message box holds up the click until someone
            // closes it.
            whenModal<QMessageBox>([&refusals](QMessageBox* box) {
                refusals.push_back(box->text().toStdString());
                box->accept();
            });
            sheet.button(DialogGrid::OkButton)->click();
            EXPECT_TRUE(sheet.isVisible());
            // Put right before the next row is tried, so each refusal comes from the one field
            // that is wrong at that time.
            typeInto(sheet, b.id, b.good);
        }
        // These three values go together: 20 blocks of 5 m with the first centred on 2.5 cover the
        // same 0 to 100 as before.
        typeInto(sheet, 1055, "5");   // block size X
        typeInto(sheet, 1061, "2.5"); // origin X
        typeInto(sheet, 1073, "20");  // last index X
        sheet.button(DialogGrid::OkButton)->click();
        EXPECT_FALSE(sheet.isVisible());
        return sheet.result();
    });
    answerFile((folder / "pit.blk").string(), 5);
    ASSERT_TRUE(peer.importEnvelope(&names));
    ASSERT_EQ(refusals.size(), 4u);
    EXPECT_EQ(refusals[0], "Block Size must not be equal to Zero");
    for (const std::string& refusal : refusals)
        EXPECT_FALSE(refusal.empty());
    auto* blocks = dynamic_cast<GeoBlocksEnvelope*>(set.getEnvelope(names.at(0)));
    ASSERT_NE(blocks, nullptr);
    const GeoBlocksGrid grid = blocks->getGrid();
    EXPECT_EQ(grid.getXBlockSize(), 5);
    EXPECT_EQ(grid.getXGridOrigin(), 2.5);
    EXPECT_EQ(grid.getXMaxGridIndex(), 20);
    // Y was refused at 0 and then put back to 10, so it has to come out as typed last, untouched
    // by the edit of X.
    EXPECT_EQ(grid.getYBlockSize(), 10);
    EXPECT_EQ(grid.getXDiscretization(), 2);
    EXPECT_EQ(grid.getZDiscretization(), 3);
    EXPECT_EQ(set.getGridModel().getXBlockSize(), 10);
    EXPECT_TRUE(prompts.messages.empty());
}

// Accepting the sheet unedited turns each value into text and back, so a grid with unusual values
// shows whether anything is bent on the way. Cancel after an edit has to give the same grid.
TEST_F(EnvelopeFiles, theGridDialogGivesBackTheGridItWasOpenedOnUnlessEdited)
{
    // Benches numbered downwards from the origin, blocks not from 1.
    GeoBlocksGrid benches;
    // The negative size makes the benches count downwards: bench 12 is centred on 500 - 11 * 5 =
    // 445. A sheet that forced sizes above zero or first indexes of 1 would change this grid.
    benches.setGridA(10, 20, -5, 100, 200, 500, 2, 3, 1, 8, 9, 12);
    benches.setDiscretization(2, 3, 4);
    // Puts all fifteen values into one vector, so a single comparison covers them and prints both
    // sides when it fails. The indexes are cast because a braced list of doubles does not take
    // integers unconverted.
    const auto values = [](const GeoBlocksGrid& g) {
        return std::vector<double>{g.getXBlockSize(),    g.getYBlockSize(),    g.getZBlockSize(),
                                   g.getXGridOrigin(),   g.getYGridOrigin(),   g.getZGridOrigin(),
                                   double(g.getXMinGridIndex()), double(g.getYMinGridIndex()),
                                   double(g.getZMinGridIndex()), double(g.getXMaxGridIndex()),
                                   double(g.getYMaxGridIndex()), double(g.getZMaxGridIndex()),
                                   double(g.getXDiscretization()), double(g.getYDiscretization()),
                                   double(g.getZDiscretization())};
    };
    for (const int button : {DialogGrid::OkButton, DialogGrid::CancelButton}) {
        SCOPED_TRACE(button);
        DialogGrid sheet(benches);
        sheet.show();
        QApplication::processEvents();
        // On this pass one value is changed first. Without the edit Cancel would return the
        // opening grid even if the sheet took over its fields.
        if (button == DialogGrid::CancelButton)
            sheet.page()->control<QLineEdit>(1057)->setText(QStringLiteral("-10"));
        sheet.button(static_cast<DialogGrid::Button>(button))->click();
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(values(sheet.grid()), values(benches));
    }
}

// A user who gives up in the column dialog needs no telling, and the source file is still there.
// The reimport must fail without a message and without asking for the file.
TEST_F(EnvelopeFiles, aReimportWhoseColumnsAreCancelledIsSilent)
{
    useTenMetreModel();
    std::ofstream(folder / "pit.blk") << "    2    3    4\n";
    std::vector<std::string> names;
    {
        const FixedColumns columns(5);
        prompts.grids.push_back([](GeoBlocksGrid&) { return true; });
        answerFile((folder / "pit.blk").string(), 5);
        ASSERT_TRUE(peer.importEnvelope(&names));
    }
    const GeoEnvelope* before = set.getEnvelope(names.at(0));
    // Counted before the reimport, so one more request would show that a Cancel had been mistaken
    // for a lost source.
    const std::size_t asked = prompts.fileRequests.size();
    {
        // A width of 0 makes the column step answer Cancel. The object has to end with this block,
        // before the next one installs itself below.
        const FixedColumns cancel(0);
        EXPECT_FALSE(peer.reimportFile(names[0]));
    }
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(prompts.fileRequests.size(), asked);
    EXPECT_EQ(set.getEnvelope(names[0]), before);
    EXPECT_EQ(record(names[0]).path, (folder / "pit.blk").string());

    // Answered, the same file is read again.
    const FixedColumns columns(5);
    // The refusal before did no lasting harm: the stored source and settings still serve for a
    // full read.
    EXPECT_TRUE(peer.reimportFile(names[0]));
    EXPECT_NE(set.getEnvelope(names[0]), before);
    EXPECT_TRUE(prompts.messages.empty());
}

// Settings chosen at the first import have to be kept with the envelope, so a reimport can read
// the file without the dialogs. Tried on a point file that has grown and on a dataset that has
// moved.
TEST_F(EnvelopeFiles, reimportReadsPointsAndDatasetsWithTheirOwnSettings)
{
    std::ofstream(folder / "topo.xyz") << points();
    std::vector<std::string> names;
    {
        const FixedColumns columns(8);
        answerFile((folder / "topo.xyz").string(), 8);
        ASSERT_TRUE(peer.importEnvelope(&names));
    }
    // The columns are not asked again (none would be answered).
    const FixedColumns none(0);
    // The four corners plus two extra points. The count of 6 below shows that the file was read
    // anew and not taken from the old envelope.
    std::ofstream(folder / "topo.xyz") << points(2);
    ASSERT_TRUE(peer.reimportFile(names.at(0)));
    auto* surface = dynamic_cast<GeoSurfaceEnvelope*>(set.getEnvelope(names[0]));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->sizePoints(), 6);

    // A dataset moved: asked for with its filter, then read from there.
    std::ofstream(folder / "pit.dig") << "1A\n2      0.00      0.00    100.00\n2      0.00     10.00    100.00\n"
                                         "2     10.00     10.00    100.00\n";
    answerFile((folder / "pit.dig").string(), 4);
    // Accepts the dataset's dialog as it opens, so the layout used is the one it offers.
    prompts.modals.push_back([](QDialog& dialog) {
        dialog.accept();
        return dialog.result();
    });
    ASSERT_TRUE(peer.importEnvelope(&names));
    const std::string section = names.at(0);
    fs::rename(folder / "pit.dig", folder / "moved.dig");
    // The request for the moved dataset lists its format alone, so the index is 1 here, where the
    // import above needed 4.
    answerFile((folder / "moved.dig").string(), 1);
    ASSERT_TRUE(peer.reimportFile(section));
    EXPECT_EQ(prompts.fileRequests.back().filter, "Envelope Dataset Files (*.dig)|*.dig|*.dig||");
    // The one message comes from the dataset not being at its old path. The import and the
    // reimport of the points before it told nothing.
    ASSERT_EQ(prompts.messages.size(), 1u);
    auto* sections = dynamic_cast<GeoDigEnvelope*>(set.getEnvelope(section));
    ASSERT_NE(sections, nullptr);
    // The envelope holds its own path to the dataset besides the one in the set's record, and the
    // move has to reach it too.
    EXPECT_EQ(sections->getFilePath(), (folder / "moved.dig").string());
    EXPECT_EQ(sections->getEnvelopeName(), "A");
    EXPECT_EQ(sections->size(), 1);
    EXPECT_EQ(record(section).extension, "dig");
}

// What the export dialog offers depends on the kind: two formats of its own plus all the converter
// writes for a surface, three for blocks. Each case picks an entry by number and checks the file
// that comes out.
TEST_F(EnvelopeFiles, surfacesAndBlocksExportInTheChosenFormat)
{
    std::ofstream(folder / "topo.xyz") << points();
    std::vector<std::string> names;
    {
        const FixedColumns columns(8);
        answerFile((folder / "topo.xyz").string(), 8);
        ASSERT_TRUE(peer.importEnvelope(&names));
    }
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 10, 10, 10);
    auto* blocks = new GeoBlocksEnvelope(grid);
    std::ofstream(folder / "pit.l3d") << "    4  3  2  3  5  6\n";
    ASSERT_TRUE(blocks->loadL3d((folder / "pit.l3d").c_str()));
    std::string pit = "pit";
    set.add(blocks, "l3d", &pit, "", "", "");

    struct Case {
        std::string name;
        int choice;
        const char* file;
        std::size_t entries;
    };
    std::vector<std::string> written;
    for (const Ivcon::Format& format : Ivcon::formats())
        if (format.written)
            written.push_back(format.extension);
    // The place of STL among the written formats, counted from 0. Two surface entries stand before
    // them and choices count from 1, so STL is choice 3 + stl.
    const auto stl = static_cast<int>(std::find(written.begin(), written.end(), "stl") - written.begin());
    const std::vector<Case> cases = {
        {names.at(0), 2, "topo.csv", 2 + written.size()},
        {names.at(0), 3 + stl, "topo.stl", 2 + written.size()},
        {"pit", 3, "out.l3d", 3},
    };
    // The width of 0 does not matter here: an export asks for the choice of columns, and that is
    // answered with OK at any width.
    const FixedColumns dialogs(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string target = (folder / c.file).string();
        std::vector<std::string> entries;
        prompts.modals.push_back([&](QDialog& dialog) {
            auto& files = static_cast<dialtrix::CFileExportDialog&>(dialog);
            entries = files.entryTexts();
            chooseExportFile(files, target);
            // Choices count from 1 and the filter list from 0.
            files.selectNameFilter(files.nameFilters().at(c.choice - 1));
            files.OnTypeChange();
            dialog.done(QDialog::Accepted);
            return files.result();
        });
        peer.exportEnvelope(c.name);
        EXPECT_EQ(entries.size(), c.entries);
        EXPECT_TRUE(fs::exists(target));
    }
    // The first number of a block-run line is set to the right of its field, as in the file read
    // above, so the exported file starts with a blank.
    EXPECT_EQ(std::ifstream(folder / "out.l3d").get(), ' ');
    GeoFacesEnvelope back;
    ASSERT_TRUE(back.loadFrom((folder / "topo.stl").string()));
    // Four points at the corners of a square are joined by two triangles.
    EXPECT_EQ(back.sizeFaces(), 2);
    EXPECT_TRUE(prompts.messages.empty());
}

// Sets the two ways of failing side by side: the user's own Cancel, which is not told, and a file
// the reader cannot use, which is.
TEST_F(EnvelopeFiles, aCancelledColumnChoiceIsSilentAndARefusedPointFileIsTold)
{
    // Two points cannot make a triangle, so even with its columns answered this file gives no
    // surface.
    std::ofstream(folder / "few.xyz") << "       0       0      10\n      10       0      10\n";
    struct Case {
        int width;  // 0: the column choice is cancelled
        std::size_t messages;
    };
    for (const Case& c : {Case{0, 0}, Case{8, 1}}) {
        SCOPED_TRACE(c.width);
        prompts.messages.clear();
        // Ends with each turn of the loop, which leaves no dialogs installed before the next
        // object takes over.
        const FixedColumns columns(c.width);
        answerFile((folder / "few.xyz").string(), 8);
        std::vector<std::string> names;
        EXPECT_FALSE(peer.importEnvelope(&names));
        EXPECT_EQ(prompts.messages.size(), c.messages);
        EXPECT_EQ(set.size(), 0);
    }
    // The watch is gone: the dialogs installed before answer again.
    const FixedColumns columns(8);
    std::ofstream(folder / "few.xyz") << points();
    answerFile((folder / "few.xyz").string(), 8);
    std::vector<std::string> names;
    EXPECT_TRUE(peer.importEnvelope(&names));
    // The import may put dialogs of its own around the installed ones while it runs. Afterwards
    // the test's object has to be the current one again, or the next dialog would be answered by
    // something else.
    EXPECT_EQ(&FlatFileDialogs::current(), &columns);
}

// A triangle file that holds no face (an OBJ cut inside its vertex list, an
// OFF or PLY whose face count is 0, a text STL of an empty solid) is
// refused as "no face in the file", as a DXF file is, where an OBJ loaded an
// envelope of no point and no face, reported as read; nothing is added, and
// a reimport keeps the envelope held.
TEST_F(EnvelopeFiles, aTriangleFileWithoutAFaceIsRefused)
{
    const std::string cube = cubeFile("cube.obj");
    std::ifstream in(cube);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The position of the line end before the first face line. All that stands before it is free
    // of faces, which is where both OBJ cases are cut.
    const std::size_t faces = whole.find("\nf ");
    ASSERT_NE(faces, std::string::npos);
    // Cut after a whole line of its vertices.
    const std::string cut = whole.substr(0, whole.rfind('\n', faces / 2) + 1);
    // Proves that the cut falls before the first face. The cut goes back to a line end, so each
    // vertex line left is whole and the lack of faces is the one thing wrong.
    ASSERT_LT(cut.size(), faces);
    const struct {
        const char* file;
        std::string bytes;
    } cases[] = {
        {"cut.obj", cut},
        {"vertices.obj", whole.substr(0, faces + 1)},
        {"none.off", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n"},
        {"none.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                     "element face 0\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n"},
        {"empty.stl", "solid s\nendsolid s\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (folder / c.file).string();
        std::ofstream(path, std::ios::binary) << c.bytes;
        prompts.messages.clear();
        // The extension comes with its dot, which triangleChoice does not expect: ".obj" becomes
        // "obj".
        answerFile(path, triangleChoice(fs::path(path).extension().string().substr(1)));
        std::vector<std::string> names;
        EXPECT_FALSE(peer.importEnvelope(&names));
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(set.size(), 0);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "Unable to read the file:\n" + path + "\nno face in the file");
    }

    // Read whole once, then cut inside its vertices in its place: the
    // reimport is refused, the envelope held kept.
    prompts.messages.clear();
    answerFile(cube, triangleChoice("obj"));
    std::vector<std::string> names;
    ASSERT_TRUE(peer.importEnvelope(&names));
    const std::string name = names.at(0);
    const GeoEnvelope* kept = set.getEnvelope(name);
    // The truncated file takes the place of the good one under the same path, so the reimport
    // finds its source and has to judge it by its contents.
    std::ofstream(cube, std::ios::binary | std::ios::trunc) << cut;
    EXPECT_FALSE(peer.reimportFile(name));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              "Unable to load envelope \"" + name + "\". Unable to read the file:\n" + cube + "\nno face in the file");
    EXPECT_EQ(set.getEnvelope(name), kept);
    // The line above checked that the set still holds this very object, so it may be read through
    // the old pointer. Its 12 triangles show that the refused read left its contents alone too.
    EXPECT_EQ(static_cast<const GeoFacesEnvelope*>(kept)->sizeFaces(), 12);
}
