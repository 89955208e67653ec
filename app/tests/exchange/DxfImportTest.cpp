// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/CDxfLoadDialog.h"
#include "exchange/DxfLoadPrompts.h"
#include "exchange/DxfSet.h"
#include "controls/CStaticColorControl.h"

#include "../ModalHelper.h"
#include "FileSizeLimit.h"
#include "../view/ViewSceneFixture.h"

#include "domain/solids/DxfFaceTokenizer.h"
#include "model/ModelSources.h"
#include "LineEnds.h"

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// One entity: "0", "3DFACE", then code and value lines.
std::string Face(const std::vector<std::pair<int, std::string>>& codes)
{
    std::string text = "  0\n3DFACE\n";
    for (const auto& [code, value] : codes)
        text += std::to_string(code) + "\n" + value + "\n";
    return text;
}

// The twelve codes of a face with corners (x, y, z) as given.
std::string Quad(const std::array<std::array<double, 3>, 4>& c, const std::string& layer = "0")
{
    std::vector<std::pair<int, std::string>> codes{{8, layer}};
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a)
            codes.emplace_back(10 * (a + 1) + k, std::to_string(c[static_cast<std::size_t>(k)][static_cast<std::size_t>(a)]));
    return Face(codes);
}

const std::array<std::array<double, 3>, 4> kSquare{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}};
const std::array<std::array<double, 3>, 4> kTriangle{{{0, 0, 5}, {4, 0, 5}, {4, 4, 6}, {4, 4, 6}}};

class ScriptedPrompts : public DxfLoadPrompts {
public:
    std::string file;
    Properties properties;
    bool ok = true;
    std::vector<std::string> names;

    std::vector<std::string> warnings;

    std::string AskFile() override { return file; }
    bool AskProperties(const std::vector<std::string>& existing, Properties& p) override
    {
        names = existing;
        p = properties;
        return ok;
    }
    void Warning(const std::string& text) override { warnings.push_back(text); }
};

class DxfImport : public ViewSceneTest {
protected:
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        InstallModelSources();
        m_dxf = theDxfSet();
        theDxfSet().objects.clear();
        theProjectSettings().m_bOriginSet = 1;
        theProjectSettings().m_ptOrigin = {100.0, 200.0, 0.0};
    }
    void TearDown() override
    {
        theDxfSet() = m_dxf;
        ViewSceneTest::TearDown();
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    bool Import(const std::string& file, const std::string& name, std::int32_t merge = -1)
    {
        prompts.file = file;
        prompts.properties.name = name;
        prompts.properties.mergeIndex = merge;
        return theDxfSet().ImportDxf(project, prompts);
    }
    // The points and face list of every shell in a segment.
    std::pair<std::vector<scene::Point3f>, std::vector<std::int32_t>> Shells(const std::string& path)
    {
        std::vector<scene::Point3f> points;
        std::vector<std::int32_t> faces;
        scene().beginContentsSearch(path, "shell");
        std::string type;
        scene::Key key = 0;
        while (scene().findContents(type, key)) {
            scene::ItemKind kind{};
            std::vector<scene::Point3f> p;
            std::vector<std::int32_t> f;
            EXPECT_TRUE(scene().itemGeometry(key, kind, p, &f));
            points.insert(points.end(), p.begin(), p.end());
            faces.insert(faces.end(), f.begin(), f.end());
        }
        scene().endContentsSearch();
        return {points, faces};
    }

    QTemporaryDir dir;
    std::string project;
    ScriptedPrompts prompts;

private:
    DxfSet m_dxf;
};

} // namespace

TEST_F(DxfImport, ReadDxfFaceTakesOnlyWholeEntities)
{
    // Shifted by the local origin (100, 200, 0).
    const std::array<std::array<double, 3>, 4> shifted{{{100, 200, 0}, {110, 200, 0}, {110, 210, 1}, {100, 210, 1}}};
    std::vector<std::pair<int, std::string>> repeated, abc, nine;
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) {
            const int code = 10 * (a + 1) + k;
            abc.emplace_back(code, k == 2 && a == 1 ? "abc" : "1");
            repeated.emplace_back(code == 33 ? 32 : code, "1");
            if (k < 3)
                nine.emplace_back(code, "1");
        }
    std::vector<std::pair<int, std::string>> thirteen = nine;
    for (int a = 0; a < 3; ++a)
        thirteen.emplace_back(10 * (a + 1) + 3, "2");
    thirteen.emplace_back(13, "3");
    std::string text = "  0\nSECTION\n  2\nENTITIES\n" + Face(nine) + Face(thirteen) + Face(repeated) + Face(abc) +
                       "  0\nLINE\n  8\n3DFACE\n" + Quad(shifted);
    // CR LF line ends read as LF.
    text += quarrix_test::withCrLf(Quad(kSquare)) + Face({{10, "1"}, {20, "2"}});

    std::istringstream in(text);
    DxfFaceTokenizer faces(in);
    std::array<float, 12> c{};
    ASSERT_TRUE(ReadDxfFace(faces, c));
    EXPECT_EQ(c, (std::array<float, 12>{0, 0, 0, 10, 0, 0, 10, 10, 1, 0, 10, 1}));
    ASSERT_TRUE(ReadDxfFace(faces, c));
    EXPECT_EQ(c[3], -90.0f);
    EXPECT_EQ(c[7], -190.0f);
    // The last entity ends with the file: skipped, and the reading stops.
    EXPECT_FALSE(ReadDxfFace(faces, c));
}

TEST_F(DxfImport, FacesBecomeTrianglesOfTheirOwnPoints)
{
    theProjectSettings().m_ptOrigin = {0.0, 0.0, 0.0};
    const std::string file = Write("faces.dxf", "  0\nSECTION\n" + Quad(kSquare) + Quad(kTriangle) + "  0\nEOF\n");
    prompts.properties.red = 10;
    ASSERT_TRUE(Import(file, "Pit"));
    ASSERT_EQ(theDxfSet().objects.size(), 1u);
    const DxfObject& o = theDxfSet().objects[0];
    EXPECT_EQ(o.name, "Pit");
    EXPECT_EQ(o.red, 10);
    EXPECT_EQ(o.renderMode, 3);
    EXPECT_EQ(o.boxMin, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(o.boxMax, (std::array<double, 3>{10, 10, 6}));

    const auto [points, faces] = Shells("?Model/dxf_tree/dxf0");
    // Corner 1 of the square and of the triangle coincide: still two points.
    EXPECT_EQ(points.size(), 7u);
    EXPECT_EQ(faces, (std::vector<std::int32_t>{3, 0, 1, 2, 3, 0, 2, 3, 3, 4, 5, 6}));
    EXPECT_EQ(points[3], (scene::Point3f{0, 10, 0}));
    // The project's extents take in the object's box.
    EXPECT_GE(theProjectSettings().m_ptMax[2], 6.0);
    EXPECT_LE(theProjectSettings().m_ptMin[0], 0.0);
}

TEST_F(DxfImport, NamesMergesAndEmptyFiles)
{
    theProjectSettings().m_ptOrigin = {0.0, 0.0, 0.0};
    const std::string square = Write("a.dxf", Quad(kSquare) + "  0\nEOF\n");
    const std::array<std::array<double, 3>, 4> far{{{50, 50, 50}, {60, 50, 50}, {60, 60, 50}, {50, 60, 50}}};
    const std::string other = Write("b.dxf", Quad(far) + "  0\nEOF\n");
    const std::string none = Write("none.dxf", "  0\nSECTION\n  0\nLINE\n  8\n3DFACE\n  0\nEOF\n");
    ASSERT_TRUE(Import(square, "Pit"));
    ASSERT_TRUE(Import(other, "pit"));
    EXPECT_EQ(theDxfSet().objects.size(), 2u);
    EXPECT_EQ(prompts.names, (std::vector<std::string>{"Pit"}));

    // Merged: the box covers both imports, the segment holds both shells.
    ASSERT_TRUE(Import(other, "Pit", 0));
    EXPECT_EQ(theDxfSet().objects[0].boxMin, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(theDxfSet().objects[0].boxMax, (std::array<double, 3>{60, 60, 50}));
    EXPECT_EQ(Shells("?Model/dxf_tree/dxf0").first.size(), 8u);

    // No face in the file: refused and told, nothing changes, no metafile.
    project = dir.filePath(QStringLiteral("mine.qrd")).toStdString();
    std::ofstream(project) << "saved";
    const std::string hmf = dir.filePath(QStringLiteral("mine.hmf")).toStdString();
    for (const std::int32_t merge : {-1, 1}) {
        SCOPED_TRACE(merge);
        prompts.warnings.clear();
        EXPECT_FALSE(Import(none, "pit", merge));
        EXPECT_EQ(prompts.warnings, (std::vector<std::string>{"Unable to read the file:\n" + none +
                                                              "\nno face in the file"}));
        EXPECT_EQ(theDxfSet().objects.size(), 2u);
        EXPECT_EQ(theDxfSet().objects[1].name, "pit");
        EXPECT_FALSE(std::filesystem::exists(hmf));
    }

    // Faces none of which could be read: a new object goes again; a merge
    // writes the metafile beside a saved project only.
    const std::string unread = Write("unread.dxf", Face({{10, "1"}, {20, "2"}, {30, "3"}}) + "  0\nEOF\n");
    project.clear();
    EXPECT_FALSE(Import(unread, "Empty"));
    EXPECT_EQ(theDxfSet().objects.size(), 2u);
    project = dir.filePath(QStringLiteral("mine.qrd")).toStdString();
    std::filesystem::remove(project);
    EXPECT_FALSE(Import(unread, "pit", 1));
    EXPECT_FALSE(std::filesystem::exists(hmf));
    std::ofstream(project) << "saved";
    EXPECT_FALSE(Import(unread, "pit", 1));
    ASSERT_TRUE(std::filesystem::exists(hmf));
    EXPECT_EQ(theDxfSet().objects.size(), 2u);
    // A write that fails leaves the metafile as it was.
    std::ofstream(hmf, std::ios::binary) << "old metafile";
    {
        quarrix_test::FileSizeLimit full(8);
        EXPECT_FALSE(Import(unread, "pit", 1));
    }
    std::ifstream old(hmf, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old metafile");
    ASSERT_EQ(errors.size(), 1u);
    errors.clear();

    // Abandoned properties, a missing file, a cancelled file dialog: nothing.
    prompts.ok = false;
    EXPECT_FALSE(Import(square, "New"));
    prompts.ok = true;
    EXPECT_FALSE(Import(dir.filePath(QStringLiteral("missing.dxf")).toStdString(), "New"));
    EXPECT_FALSE(Import("", "New"));
    EXPECT_EQ(theDxfSet().objects.size(), 2u);
}

// A face that cannot be read is passed over, as before, but not in silence:
// the import says how many of the file's faces it could not read. A file
// whose pairs go out of step, or that holds no 3DFACE, is refused and told,
// and no object changes.
TEST_F(DxfImport, FacesNotReadAreTold)
{
    theProjectSettings().m_ptOrigin = {0.0, 0.0, 0.0};
    std::vector<std::pair<int, std::string>> nine, letter;
    for (int k = 0; k < 4; ++k)
        for (int a = 0; a < 3; ++a) {
            letter.emplace_back(10 * (a + 1) + k, k == 1 && a == 2 ? "abc" : "1");
            if (k < 3)
                nine.emplace_back(10 * (a + 1) + k, "1");
        }
    // A blank line in the middle of a face puts every value after it on a
    // code line.
    std::string blank = Quad(kTriangle);
    blank.insert(blank.find("\n20\n"), "\n");
    const std::string path = dir.filePath(QStringLiteral("faces.dxf")).toStdString();
    const auto told = [](int notRead, int faces) {
        return std::to_string(notRead) + " of the " + std::to_string(faces) +
               " 3DFACE entities of faces.dxf were not read: a face is read with its four corners, twelve numbers.";
    };
    const auto refused = [&](const std::string& why) { return "Unable to read the file:\n" + path + "\n" + why; };
    const struct {
        const char* what;
        std::string text;
        bool added;
        std::vector<std::string> warnings;
    } cases[] = {
        {"whole faces", Quad(kSquare) + Quad(kTriangle) + "  0\nEOF\n", true, {}},
        {"blank lines after EOF", Quad(kSquare) + "  0\nEOF\n\n\n", true, {}},
        {"three corners, a letter", Quad(kSquare) + Face(nine) + Face(letter) + "  0\nEOF\n", true, {told(2, 3)}},
        {"no face read", Face(nine) + "  0\nEOF\n", false, {told(1, 1)}},
        {"a blank line where a group code belongs", Quad(kSquare) + blank + "  0\nEOF\n", false,
         {refused("Line 35 of " + path +
                  " is blank where a group code belongs: the codes and values after it are out of step.")}},
        {"no face in the file", "  0\nSECTION\n  0\nLINE\n  8\n3DFACE\n  0\nEOF\n", false,
         {refused("no face in the file")}},
        {"an empty file", "", false, {refused("no face in the file")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theDxfSet().objects.clear();
        prompts.warnings.clear();
        EXPECT_EQ(Import(Write("faces.dxf", c.text), "Pit"), c.added);
        EXPECT_EQ(theDxfSet().objects.size(), c.added ? 1u : 0u);
        EXPECT_EQ(prompts.warnings, c.warnings);
    }

    // A file whose reading fails (the process's memory opens but gives an
    // input error) is not taken for a file without faces.
    theDxfSet().objects.clear();
    prompts.warnings.clear();
    EXPECT_FALSE(Import("/proc/self/mem", "Pit"));
    EXPECT_EQ(prompts.warnings, (std::vector<std::string>{"Unable to read the file:\n/proc/self/mem\nThe file "
                                                          "/proc/self/mem could not be read to its end."}));
    EXPECT_TRUE(theDxfSet().objects.empty());

    // A refused file merged into an object leaves it as it was.
    ASSERT_TRUE(Import(Write("faces.dxf", Quad(kSquare) + "  0\nEOF\n"), "Pit"));
    const std::size_t drawn = Shells("?Model/dxf_tree/dxf0").second.size();
    prompts.properties.red = 1;
    EXPECT_FALSE(Import(Write("faces.dxf", Quad(kTriangle) + blank), "Renamed", 0));
    ASSERT_EQ(theDxfSet().objects.size(), 1u);
    EXPECT_EQ(theDxfSet().objects[0].name, "Pit");
    EXPECT_EQ(theDxfSet().objects[0].red, 200);
    EXPECT_EQ(theDxfSet().objects[0].boxMax, (std::array<double, 3>{10, 10, 0}));
    EXPECT_EQ(Shells("?Model/dxf_tree/dxf0").second.size(), drawn);
}

// The same file in each dialect gives the same faces, or the same refusal
// with the same line; a byte-order mark before the first line is no part of
// its group code, so a file that starts directly with a face reads it.
TEST_F(DxfImport, EveryDialectReadsTheSameFaces)
{
    theProjectSettings().m_ptOrigin = {0.0, 0.0, 0.0};
    const std::string path = dir.filePath(QStringLiteral("faces.dxf")).toStdString();
    std::string damaged = Quad(kSquare);
    damaged.replace(damaged.find("\n21\n") + 4, 1, "ten");
    std::string blank = Quad(kSquare) + Quad(kTriangle) + "  0\nEOF\n";
    blank.insert(blank.rfind("\n21\n") + 1, "\n");
    const std::string notRead = "1 of the 3 3DFACE entities of faces.dxf were not read: a face is read with its four "
                                "corners, twelve numbers.";
    const struct {
        const char* what;
        std::string text;
        bool added;
        // What is told: the faces passed over, or why the file is refused.
        std::string warning;
    } files[] = {
        {"whole faces", Quad(kSquare) + Quad(kTriangle) + "  0\nEOF\n", true, ""},
        {"a damaged face", Quad(kSquare) + damaged + Quad(kTriangle) + "  0\nEOF\n", true, notRead},
        {"a cut last face", Quad(kSquare) + Quad(kTriangle) + "  0\n3DFACE\n8\n0\n10\n0.0\n20\n0.", false,
         "Unable to read the file:\n" + path + "\nLine 64 of " + path +
             " is its last, inside a 3DFACE entity: the file is cut short."},
        {"a blank line where a group code belongs", blank, false,
         "Unable to read the file:\n" + path + "\nLine 41 of " + path +
             " is blank where a group code belongs: the codes and values after it are out of step."},
        {"no face", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n", false,
         "Unable to read the file:\n" + path + "\nno face in the file"},
    };
    for (const auto& f : files)
        for (const quarrix_test::LineDialect& d : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(f.what) + ", " + d.name);
            const std::string text = quarrix_test::inDialect(f.text, d);
            prompts.warnings.clear();
            const std::size_t index = theDxfSet().objects.size();
            EXPECT_EQ(Import(Write("faces.dxf", text), std::string("Pit ") + f.what + d.name), f.added);
            EXPECT_EQ(prompts.warnings,
                      f.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{f.warning});
            if (!f.added) {
                EXPECT_EQ(theDxfSet().objects.size(), index);
                continue;
            }
            ASSERT_EQ(theDxfSet().objects.size(), index + 1);
            EXPECT_EQ(theDxfSet().objects[index].boxMin, (std::array<double, 3>{0, 0, 0}));
            EXPECT_EQ(theDxfSet().objects[index].boxMax, (std::array<double, 3>{10, 10, 6}));
            // The square's two triangles and the triangle.
            EXPECT_EQ(Shells("?Model/dxf_tree/dxf" + std::to_string(index)).second.size(), 12u);
        }
}

// A file that ends before both the end of its ENTITIES section and its
// "EOF", or inside a face, was cut short: refused with its last line, in
// each dialect, as a new object and merged, and the objects held and their
// shells stay as they were.
TEST_F(DxfImport, CutFilesAreRefused)
{
    theProjectSettings().m_ptOrigin = {0.0, 0.0, 0.0};
    ASSERT_TRUE(Import(Write("held.dxf", Quad(kSquare) + "  0\nEOF\n"), "Pit"));
    const DxfObject held = theDxfSet().objects[0];
    const std::size_t drawn = Shells("?Model/dxf_tree/dxf0").second.size();
    const std::string path = dir.filePath(QStringLiteral("cut.dxf")).toStdString();
    // Lines 1 to 4, the triangle 5 to 32, the square 33 to 60; the square's
    // fourth corner starts at line 55, "13".
    const std::string head = "  0\nSECTION\n  2\nENTITIES\n";
    const std::string faces = Quad(kTriangle) + Quad(kSquare);
    const std::string untilFourthCorner = head + faces.substr(0, faces.rfind("13\n"));
    const auto cut = [&](int line, bool inFace) {
        return "Unable to read the file:\n" + path + "\nLine " + std::to_string(line) + " of " + path +
               " is its last, " +
               (inFace ? std::string("inside a 3DFACE entity")
                       : std::string("before its entities end (0 ENDSEC) and before the file's end (0 EOF)")) +
               ": the file is cut short.";
    };
    const struct {
        const char* what;
        std::string text;
        // Why the file is refused; empty for the faces read.
        std::string warning;
    } files[] = {
        {"whole", head + faces + "  0\nENDSEC\n  0\nEOF\n", ""},
        {"the entities ended, no EOF", head + faces + "  0\nENDSEC\n", ""},
        // No group code 0 has ended the last face: more of it may be lost.
        {"cut after a whole face", head + Quad(kTriangle), cut(32, true)},
        {"cut after the last face", head + faces, cut(60, true)},
        {"cut inside the next entity's name", head + Quad(kTriangle) + "  0\n3DF", cut(34, false)},
        {"cut inside the fourth corner's group code", untilFourthCorner + "1", cut(55, true)},
        // "10.000000", the fourth corner's y, cut to "1".
        {"cut inside the last number", untilFourthCorner + "13\n0.000000\n23\n1", cut(58, true)},
        {"empty", "", "Unable to read the file:\n" + path + "\nno face in the file"},
    };
    prompts.properties.red = 1;
    for (const auto& f : files)
        for (const quarrix_test::LineDialect& d : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(f.what) + ", " + d.name);
            const std::string text = quarrix_test::inDialect(f.text, d);
            Write("cut.dxf", text);
            const std::size_t objects = theDxfSet().objects.size();
            if (f.warning.empty()) {
                prompts.warnings.clear();
                ASSERT_TRUE(Import(path, "Read " + std::string(f.what) + d.name));
                EXPECT_TRUE(prompts.warnings.empty());
                ASSERT_EQ(theDxfSet().objects.size(), objects + 1);
                // The triangle and the square's two triangles.
                EXPECT_EQ(Shells("?Model/dxf_tree/dxf" + std::to_string(objects)).second.size(), 12u);
                continue;
            }
            for (const std::int32_t merge : {-1, 0}) {
                SCOPED_TRACE(merge);
                prompts.warnings.clear();
                EXPECT_FALSE(Import(path, "Renamed", merge));
                EXPECT_EQ(prompts.warnings, std::vector<std::string>{f.warning});
                ASSERT_EQ(theDxfSet().objects.size(), objects);
                const DxfObject& o = theDxfSet().objects[0];
                EXPECT_EQ(o.name, held.name);
                EXPECT_EQ(o.red, held.red);
                EXPECT_EQ(o.boxMin, held.boxMin);
                EXPECT_EQ(o.boxMax, held.boxMax);
                EXPECT_EQ(Shells("?Model/dxf_tree/dxf0").second.size(), drawn);
            }
        }
}

TEST(CDxfLoadDialog, NameRulesAndMergeQuestion)
{
    CDxfLoadDialog dialog;
    dialog.m_names = {"Pit", "Dump"};
    dialog.m_nMergeIndex = 4;
    dialog.m_red = 1;
    {
        // Opening sets grey and a new object; Escape closes without OK.
        ModalAnswerer answers([&](QWidget* w) {
            if (w == &dialog)
                QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
        });
        EXPECT_EQ(dialog.DoModal(), QDialog::Rejected);
    }
    EXPECT_EQ(dialog.m_nMergeIndex, -1);
    EXPECT_EQ(dialog.m_red, 200);
    EXPECT_EQ(dialog.m_swatch->GetColor(), CStaticColorControl::MakeColor(200, 200, 200));

    {
        BoxAnswer ok(QMessageBox::Ok);
        dialog.m_name->setText(QStringLiteral("   "));
        EXPECT_FALSE(dialog.OnOK());
        EXPECT_EQ(ok.text, QStringLiteral("The name cannot be blank.\nPlease choose another."));
    }
    dialog.m_name->setText(QStringLiteral("  Dump "));
    {
        BoxAnswer no(QMessageBox::No);
        EXPECT_FALSE(dialog.OnOK());
        EXPECT_EQ(no.text, QStringLiteral("That name is in use already.\n\nDo you want this DXF object merged with the "
                                          "existing one?"));
        EXPECT_EQ(dialog.m_name->text(), QStringLiteral("  Dump "));
    }
    {
        BoxAnswer yes(QMessageBox::Yes);
        EXPECT_TRUE(dialog.OnOK());
        EXPECT_TRUE(yes.seen);
    }
    EXPECT_EQ(dialog.m_nMergeIndex, 1);
    EXPECT_EQ(dialog.m_strName, "Dump");
    EXPECT_EQ(dialog.m_name->text(), QStringLiteral("Dump"));
    // Another letter case is another name.
    dialog.m_name->setText(QStringLiteral(" dump"));
    EXPECT_TRUE(dialog.OnOK());
    EXPECT_EQ(dialog.m_nMergeIndex, -1);
    EXPECT_EQ(dialog.m_strName, "dump");
}
