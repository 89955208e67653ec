// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope-set manager's files: import by each choice, reimport and
// relocation, export of one envelope and the set file of a selection.
#include "EnvelopeSetTestSupport.h"

#include "dialogs/CFileExportDialog.h"
#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoFacesEnvelope.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using dialtrix::CFileExportDialog;

namespace fs = std::filesystem;

namespace {

class EnvelopeFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("envelope-files-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        peer.setPrompts(&prompts);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A cube written in the file's format; DXF as six 3DFACE quads.
    std::string cubeFile(const std::string& name)
    {
        const std::string path = (folder / name).string();
        if (fs::path(name).extension() == ".dxf") {
            std::ofstream dxf(path);
            dxf << "0\nSECTION\n2\nENTITIES\n";
            const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
            for (const auto& quad : quads) {
                dxf << "0\n3DFACE\n8\n0\n";
                for (int k = 0; k < 4; ++k)
                    dxf << 10 + k << "\n" << 2 * (quad[k] & 1) << "\n" << 20 + k << "\n" << 2 * (quad[k] >> 1 & 1)
                        << "\n" << 30 + k << "\n" << 2 * (quad[k] >> 2 & 1) << "\n";
            }
            dxf << "0\nENDSEC\n0\nEOF\n";
            return path;
        }
        std::unique_ptr<GeoEnvelope> cube(cubeEnvelope(0, 0, 0, 2));
        EXPECT_TRUE(static_cast<GeoFacesEnvelope&>(*cube).saveTo(path)) << path;
        return path;
    }
    void answerFile(const std::string& path, int index)
    {
        prompts.files.push_back(dialtrix::FileAnswer{path, index});
    }
    struct Record {
        std::string extension, path, fileName, comment;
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

// Types the path into the export dialog as a user would.
void chooseExportFile(CFileExportDialog& dialog, const std::string& path)
{
    dialog.setDirectory(QString::fromStdString(fs::path(path).parent_path().string()));
    dialog.fileNameEdit()->setText(QString::fromStdString(fs::path(path).filename().string()));
}

} // namespace

TEST_F(EnvelopeFiles, importStoresTheKindCodeOfTheChoiceAndTheRecordValues)
{
    struct Case {
        const char* file;
        int index;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {"pit.dxf", 11, "volumedxf"},
        {"flat.dxf", 10, "surfacedxf"},
        {"cube.stl", 17, "volume"},
        {"cube.obj", 14, "volume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = cubeFile(c.file);
        answerFile(path, c.index);
        std::vector<std::string> names{"stale"};
        ASSERT_TRUE(peer.importEnvelope(&names));
        ASSERT_EQ(names.size(), 1u);
        const Record r = record(names[0]);
        EXPECT_EQ(r.extension, c.kind);
        EXPECT_EQ(r.path, path);
        EXPECT_EQ(r.fileName, c.file);
        EXPECT_EQ(std::vector<int>({r.red, r.green, r.blue, r.display, r.rendering, r.transparency}),
                  std::vector<int>({200, 200, 200, 0, 0, 0}));
        // Faces that make no surface stay faces under the surface's code.
        EXPECT_EQ(r.type, GeoEnvelopesSetDialogPeer::kFaces);
        EXPECT_FALSE(set.getKeyByName(names[0]).empty());
    }
    const dialtrix::FileRequest& request = prompts.fileRequests.front();
    EXPECT_EQ(request.title, "Open Envelope Datafile");
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.filter.substr(0, 41), "Envelope Set Binary File (*.benv)|*.benv|");
    EXPECT_EQ(request.filter.substr(request.filter.size() - 15), "(*.vla)|*.vla||");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(EnvelopeFiles, theSameFileTwiceGetsAUniqueName)
{
    const std::string path = cubeFile("cube.stl");
    std::vector<std::string> first;
    std::vector<std::string> second;
    answerFile(path, 17);
    answerFile(path, 17);
    ASSERT_TRUE(peer.importEnvelope(&first));
    ASSERT_TRUE(peer.importEnvelope(&second));
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], first[0] + "_1");
}

TEST_F(EnvelopeFiles, aFileTheReaderRefusesIsToldOnceAndChangesNothing)
{
    // A set file cut short, a file of no envelope kind, a missing file.
    std::string existing = "kept";
    set.add(cubeEnvelope(0, 0, 0), "", &existing, "", "", "");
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
        {(folder / "junk.stl").string(), 17},
        {(folder / "absent.obj").string(), 14},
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
        EXPECT_NE(prompts.messages[0].text.find(c.path), std::string::npos);
        EXPECT_EQ(set.size(), 1);
    }
    // Cancel is silent.
    prompts.messages.clear();
    std::vector<std::string> names;
    EXPECT_FALSE(peer.importEnvelope(&names));
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(EnvelopeFiles, aSetFileImportsEveryEnvelopeInIt)
{
    std::string a = "a";
    std::string b = "b";
    set.add(cubeEnvelope(0, 0, 0), "", &a, "", "", "");
    set.add(cubeEnvelope(5, 0, 0), "", &b, "", "", "");
    for (int mode = 0; mode < 3; ++mode) {
        const std::string path = (folder / ("set" + std::to_string(mode))).string();
        ASSERT_TRUE(set.saveToFile(path.c_str(), {0, 1}, mode, false));
        answerFile(path, mode + 1);
        std::vector<std::string> names;
        ASSERT_TRUE(peer.importEnvelope(&names)) << mode;
        EXPECT_EQ(names.size(), 2u);
    }
    EXPECT_EQ(set.size(), 8);
}

TEST_F(EnvelopeFiles, reimportReadsTheSourceAgainAndAsksForALostOne)
{
    const std::string path = cubeFile("pit.stl");
    answerFile(path, 17);
    std::vector<std::string> names;
    ASSERT_TRUE(peer.importEnvelope(&names));
    const std::string name = names.at(0);
    set.setComment(name, "main pit");
    set.setDisplay(name, 1, 2, 3, 3, 2, 50);
    const std::string key = set.getKeyByName(name);
    const GeoEnvelope* before = set.getEnvelope(name);

    ASSERT_TRUE(peer.reimportFile(name));
    EXPECT_NE(set.getEnvelope(name), before);
    EXPECT_EQ(set.getKeyByName(name), key);
    EXPECT_EQ(record(name).comment, "main pit");
    EXPECT_TRUE(prompts.messages.empty());

    // The source is gone: told, then asked for; Cancel keeps the envelope.
    fs::rename(path, folder / "moved.stl");
    const GeoEnvelope* kept = set.getEnvelope(name);
    EXPECT_FALSE(peer.reimportFile(name));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].title, "Error");
    EXPECT_EQ(prompts.messages[0].text, "Unable to load envelope \"" + name + "\". File not found:\n" + path);
    ASSERT_EQ(prompts.fileRequests.size(), 2u);
    EXPECT_EQ(prompts.fileRequests[1].filter, "Text Stereolithography file (*.stl)|*.stl||");
    EXPECT_EQ(set.getEnvelope(name), kept);
    EXPECT_EQ(record(name).path, path);

    // Relocated: the new place is stored with the kind code, and read.
    answerFile((folder / "moved.stl").string(), 1);
    EXPECT_TRUE(peer.reimportFile(name));
    const Record r = record(name);
    EXPECT_EQ(r.extension, "volume");
    EXPECT_EQ(r.path, (folder / "moved.stl").string());
    EXPECT_EQ(r.fileName, "moved.stl");
    EXPECT_NE(set.getEnvelope(name), kept);

    // A boolean envelope has no source; an unknown name fails.
    std::string zone = "zone";
    set.newBool(&zone);
    EXPECT_TRUE(peer.reimportFile(zone));
    EXPECT_FALSE(peer.reimportFile("absent"));
}

TEST_F(EnvelopeFiles, reimportFromTheManagerKeepsTheDisplayAndTheSelection)
{
    const std::string path = cubeFile("pit.stl");
    answerFile(path, 17);
    std::vector<std::string> names;
    ASSERT_TRUE(peer.importEnvelope(&names));
    set.setDisplay(names[0], 1, 2, 3, 3, 2, 50);
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& manager, DialogList& dialog) {
        selectRows(dialog, names);
        manager.onReceiveMessage("Reimport");
        EXPECT_EQ(selectedListNames(dialog), names);
    });
    const Record r = record(names[0]);
    EXPECT_EQ(std::vector<int>({r.red, r.green, r.blue, r.display, r.rendering, r.transparency}),
              std::vector<int>({1, 2, 3, 3, 2, 50}));
}

TEST_F(EnvelopeFiles, exportWritesAFacesEnvelopeInTheChosenFormat)
{
    std::string pit = "pit";
    set.add(cubeEnvelope(0, 0, 0), "", &pit, "", "", "");
    std::string zone = "zone";
    set.newBool(&zone);
    const std::string target = (folder / "out.stl").string();
    std::vector<std::string> entries;
    prompts.modals.push_back([&](QDialog& dialog) {
        auto& files = static_cast<CFileExportDialog&>(dialog);
        EXPECT_EQ(files.windowTitle().toStdString(), "Export Envelope");
        entries = files.entryTexts();
        chooseExportFile(files, target);
        dialog.done(QDialog::Accepted);
        return files.result();
    });
    peer.exportEnvelope("pit");
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries.front(), "AutoCAD DXF file (*.dxf)");
    GeoFacesEnvelope back;
    ASSERT_TRUE(back.loadFrom(target));
    EXPECT_EQ(back.sizeFaces(), 12);

    // A boolean envelope shows no dialog; nor does a missing one.
    peer.exportEnvelope("zone");
    peer.exportEnvelope("absent");
    EXPECT_EQ(prompts.modalCount, 1);

    // A write that fails (a folder holds the name) is told with the path.
    const std::string unwritable = (folder / "taken.stl").string();
    fs::create_directory(unwritable);
    prompts.modals.push_back([&](QDialog& dialog) {
        auto& files = static_cast<CFileExportDialog&>(dialog);
        chooseExportFile(files, unwritable);
        dialog.done(QDialog::Accepted);
        return files.result();
    });
    peer.exportEnvelope("pit");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].text.find(unwritable), std::string::npos);
}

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
        EXPECT_TRUE(prompts.fileRequests.empty());

        selectRows(dialog, {"pit", "zone"});
        for (int mode = 0; mode < 3; ++mode) {
            const std::string path = (folder / ("both" + std::to_string(mode))).string();
            answerFile(path, mode + 1);
            manager.onReceiveMessage("Export+");
            GeoEnvelopesSet back;
            std::vector<std::string> names;
            ASSERT_TRUE(back.insert(path.c_str(), mode, &names)) << mode;
            EXPECT_EQ(names, (std::vector<std::string>{"pit", "zone"}));
        }
        // The tagged file starts with the set's own tags, with no length
        // framing before them.
        std::ifstream tagged(folder / "both2", std::ios::binary);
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
        answerFile((folder / "no" / "such.benv").string(), 1);
        manager.onReceiveMessage("Export+");
        manager.onReceiveMessage("Export+");
        EXPECT_EQ(prompts.messages.size(), 1u);
    });
    // With nothing selected the dataset is offered too.
    EXPECT_FALSE(peer.saveToFile({}));
    EXPECT_NE(prompts.fileRequests.back().filter.find("Envelope Dataset Files (*.dig)|*.dig|"), std::string::npos);
}
