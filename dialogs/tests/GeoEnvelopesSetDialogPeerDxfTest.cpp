// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope-set manager's DXF import: the same faces from a file in each
// dialect, and the 3DFACE entities it could not read told.
#include "EnvelopeSetTestSupport.h"

#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "LineEnds.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One 3DFACE entity with its corners' code and value lines as given.
std::string face(const std::vector<std::pair<int, std::string>>& codes)
{
    std::string text = "  0\n3DFACE\n  8\nPIT\n";
    for (const auto& [code, value] : codes)
        text += " " + std::to_string(code) + "\n" + value + "\n";
    return text;
}

// A face of the corners (x, y, 0); a value "ten" in place of a number
// damages it.
std::string flatFace(const std::vector<std::pair<std::string, std::string>>& corners)
{
    std::vector<std::pair<int, std::string>> codes;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const int corner = static_cast<int>(k);
        codes.emplace_back(10 + corner, corners[k].first);
        codes.emplace_back(20 + corner, corners[k].second);
        codes.emplace_back(30 + corner, "0");
    }
    return face(codes);
}

const std::string kNotRead = "1 of the 3 3DFACE entities of pit.dxf were not read: a face is read with three or "
                             "four corners of three numbers each.";

class EnvelopeDxf : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("envelope-dxf-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // A quad, a face with a letter for a number, a triangle; the file starts
    // directly with its first face.
    std::string write(const std::string& dialect, const std::string& name)
    {
        std::string text = flatFace({{"0", "0"}, {"10", "0"}, {"10", "10"}, {"0", "10"}}) +
                           flatFace({{"0", "0"}, {"10", "ten"}, {"20", "0"}}) +
                           flatFace({{"10", "0"}, {"20", "0"}, {"10", "10"}}) + "  0\nEOF\n";
        if (dialect.find("CR LF") != std::string::npos)
            text = quarrix_test::withCrLf(text);
        if (dialect.find("mark") != std::string::npos)
            text = "\xEF\xBB\xBF" + text;
        const fs::path dir = folder / name;
        fs::create_directories(dir);
        const std::string path = (dir / "pit.dxf").string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    long facesOf(const std::string& name)
    {
        const auto* faces = dynamic_cast<const GeoFacesEnvelope*>(set.getEnvelope(name));
        return faces ? faces->sizeFaces() : -1;
    }

    fs::path folder;
    GeoEnvelopesSet set;
    TestPrompts prompts;
};

} // namespace

// Import from the manager, in each dialect: the two faces read make three
// triangles, and the one passed over is told in a warning.
TEST_F(EnvelopeDxf, importReadsEveryDialectAndTellsTheFacesNotRead)
{
    const std::vector<std::string> dialects = {"LF", "CR LF", "byte-order mark", "byte-order mark and CR LF"};
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        for (std::size_t k = 0; k < dialects.size(); ++k) {
            SCOPED_TRACE(dialects[k]);
            const std::string path = write(dialects[k], "d" + std::to_string(k));
            prompts.messages.clear();
            prompts.files.push_back(dialtrix::FileAnswer{path, 11});
            peer.onReceiveMessage("Import");
            const std::vector<std::string> added = selectedListNames(dialog);
            ASSERT_EQ(added.size(), 1u);
            EXPECT_EQ(facesOf(added[0]), 3);
            ASSERT_EQ(prompts.messages.size(), 1u);
            EXPECT_EQ(prompts.messages[0].title, "Warning");
            EXPECT_EQ(prompts.messages[0].text, kNotRead);
        }
        EXPECT_EQ(listNames(dialog).size(), dialects.size());
    });
}

// A reimport reads the source again and tells again what it passed over;
// the envelope read replaces the old one.
TEST_F(EnvelopeDxf, reimportTellsTheFacesNotRead)
{
    const std::string path = write("byte-order mark", "source");
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        prompts.files.push_back(dialtrix::FileAnswer{path, 11});
        peer.onReceiveMessage("Import");
        const std::vector<std::string> names = selectedListNames(dialog);
        ASSERT_EQ(names.size(), 1u);
        const GeoEnvelope* before = set.getEnvelope(names[0]);
        prompts.messages.clear();
        selectRows(dialog, names);
        peer.onReceiveMessage("Reimport");
        EXPECT_NE(set.getEnvelope(names[0]), before);
        EXPECT_EQ(facesOf(names[0]), 3);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].title, "Warning");
        EXPECT_EQ(prompts.messages[0].text, kNotRead);
    });
}

// A blank line where a group code belongs puts the pairs after it out of
// step: import refuses the file with its line, and so does a reimport, which
// keeps the envelope as it was.
TEST_F(EnvelopeDxf, aFileOutOfStepIsRefusedWithItsLine)
{
    const std::string path = write("byte-order mark and CR LF", "source");
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        prompts.files.push_back(dialtrix::FileAnswer{path, 11});
        peer.onReceiveMessage("Import");
        const std::vector<std::string> names = selectedListNames(dialog);
        ASSERT_EQ(names.size(), 1u);
        const GeoEnvelope* before = set.getEnvelope(names[0]);

        // The blank line comes before the third face's "  8".
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        text.insert(text.rfind("  0\r\n3DFACE\r\n") + 13, "\r\n");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const std::string why =
            "Line 53 of " + path + " is blank where a group code belongs: the codes and values after it are out of step.";

        prompts.messages.clear();
        selectRows(dialog, names);
        peer.onReceiveMessage("Reimport");
        EXPECT_EQ(set.getEnvelope(names[0]), before);
        EXPECT_EQ(facesOf(names[0]), 3);
        ASSERT_FALSE(prompts.messages.empty());
        EXPECT_EQ(prompts.messages[0].title, "Error");
        EXPECT_EQ(prompts.messages[0].text,
                  "Unable to load envelope \"" + names[0] + "\". Unable to read the file:\n" + path + "\n" + why);

        prompts.messages.clear();
        prompts.files.push_back(dialtrix::FileAnswer{path, 11});
        peer.onReceiveMessage("Import");
        EXPECT_EQ(listNames(dialog), names);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].title, "Error");
        EXPECT_EQ(prompts.messages[0].text, "Unable to read the file:\n" + path + "\n" + why);
    });
}
