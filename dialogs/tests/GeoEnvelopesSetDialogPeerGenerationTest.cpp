// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope-set manager's derived envelopes: the set operations, the
// raster faces and boolean envelopes in formula mode.
#include "EnvelopeSetTestSupport.h"

#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "dialogs/envelopes/DialogEnvelopeMeshing.h"
#include "dialogs/envelopes/DialogSlicing.h"

#include "dialogs/DialogParameter.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/solids/GeoSurfaceEnvelope.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name is taken by value because add() gets its address, so a change made there stays in this
// copy and not in the caller's string. The x argument alone places the cube: 0 puts a cube of size
// 2 at (0, 0, 0), 1 puts it at (1, 0.7, 0.4), and 10 puts it at (10, 7, 4). The first two
// therefore overlap without a common face, and the third meets neither.
void addCube(GeoEnvelopesSet& set, std::string name, double x, double size = 2.0)
{
    // Offset on every axis, so that no two cubes share a plane.
    set.add(cubeEnvelope(x, 0.7 * x, 0.4 * x, size), "volume", &name, "/data/" + name + ".stl", name + ".stl", "");
}

} // namespace

// Drives the three set operations by their command messages, as the manager's buttons would, and
// checks the result through the set, the list selection and the stored path. The cases run on one
// set and build on each other, so their order matters.
TEST(GeoEnvelopesSetDialogPeerGenerationTest, setOperationsAddTheirResultsUnderBothNames)
{
    GeoEnvelopesSet set;
    addCube(set, "A", 0);
    addCube(set, "B", 1);
    addCube(set, "far", 10);
    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        struct Case {
            const char* command;
            std::vector<std::string> rows; // the last has the focus
            const char* result;
        };
        // The second union repeats the first on purpose: the name A_Union_B is taken by then, so
        // the result must come out as A_Union_B_1. The two substractions swap the rows to show
        // that the order counts. With the focus on B the result is A_Substraction_B, so the row
        // without the focus is the first operand.
        const std::vector<Case> cases = {
            {"Generate union", {"A", "B"}, "A_Union_B"},
            {"Generate union", {"A", "B"}, "A_Union_B_1"},
            {"Generate intersection", {"A", "B"}, "A_Intersection_B"},
            {"Generate substraction", {"A", "B"}, "A_Substraction_B"},
            {"Generate substraction", {"B", "A"}, "B_Substraction_A"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.result);
            selectRows(dialog, c.rows);
            peer.onReceiveMessage(c.command);
            EXPECT_GE(set.findName(c.result), 0);
            // The new envelope must end up as the only selected row. The next case cannot rely on
            // the old selection, which is why every round starts by selecting its rows again.
            EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{c.result});
            std::string extension, path;
            set.getStringInfo(c.result, &extension, &path, nullptr, nullptr);
            // The result inherits the file path of its first operand, so B_Substraction_A is
            // expected to carry /data/B.stl and not /data/A.stl.
            EXPECT_EQ(path, "/data/" + c.rows.front() + ".stl");
        }
        EXPECT_TRUE(prompts.messages.empty());
        // Three cubes plus five results make eight. The refused intersection below must leave this
        // count as it is.
        EXPECT_EQ(set.size(), 8);

        // A pair that does not meet makes no intersection and says so.
        selectRows(dialog, {"A", "far"});
        peer.onReceiveMessage("Generate intersection");
        // The messages pile up in the prompts for the whole test, so a count of one also depends
        // on the five operations above having been silent.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].text, "Intersection could not be done. Make sure the envelopes are intersecting");
        EXPECT_EQ(set.size(), 8);
    });
}

// Creates two boolean envelopes one after the other in the same folder, to check that the name is
// made unique there and that the dialog enters and leaves formula mode properly more than once.
TEST(GeoEnvelopesSetDialogPeerGenerationTest, newBoolDefinesABooleanEnvelopeInTheSelectedFolder)
{
    GeoEnvelopesSet set;
    addCube(set, "pits/a", 0);
    addCube(set, "roads/b", 5);
    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        // Selects the first folder under the root item. The tree path includes "root", while the
        // envelope names expected below start at "pits/".
        dialog.tree()->topLevelItem(0)->child(0)->setSelected(true);
        ASSERT_EQ(peer.getTreePath(), "root/pits");
        for (const char* expected : {"pits/new_boolean", "pits/new_boolean_1"}) {
            SCOPED_TRACE(expected);
            peer.onReceiveMessage("New Bool");
            ASSERT_GE(set.findName(expected), 0);
            // The controls are swapped while a formula is being edited: button 1067 is hidden,
            // button 1011 appears and the list is locked. The checks after "validFormula" expect
            // 1067 and the list to be back.
            EXPECT_TRUE(dialog.button(1067)->isHidden());
            EXPECT_FALSE(dialog.button(1011)->isHidden());
            EXPECT_FALSE(dialog.list()->isEnabled());
            QComboBox* operands = dialog.nameCombo();
            // Only the two cubes are offered as operands. In the first round this leaves out the
            // new boolean itself, and in the second round also pits/new_boolean, which by then has
            // a valid formula.
            ASSERT_EQ(operands->count(), 2);
            EXPECT_EQ(operands->itemText(0).toStdString(), "pits/a");
            // The doubled backslash is C++ escaping, so the text that reaches the field is a
            // backslash followed by a slash. The operand names contain slashes too and must still
            // be read as whole names.
            dialog.formulaEdit()->setText(QStringLiteral("pits/a \\/ roads/b"));
            peer.onReceiveMessage("validFormula");
            EXPECT_TRUE(prompts.messages.empty());
            EXPECT_FALSE(dialog.button(1067)->isHidden());
            EXPECT_TRUE(dialog.list()->isEnabled());
            auto* boolean = dynamic_cast<GeoBoolEnvelope*>(set.getEnvelope(expected));
            ASSERT_NE(boolean, nullptr);
            EXPECT_EQ(boolean->getFormula(), "pits/a \\/ roads/b");
        }
    });
}

// Runs formula mode through its different endings and checks two things after each: whether the
// envelope under edit is still in the set, and whether "zone" still has the formula expected. A
// new envelope disappears when the edit is given up, while an existing one stays with its old
// formula.
TEST(GeoEnvelopesSetDialogPeerGenerationTest, formulaModeEndsAsEachWayOutSays)
{
    struct Case {
        const char* name;
        bool existing;            // Edit Bool on "zone", else New Bool
        // Null and empty differ here. Null skips the validation altogether, while an empty string
        // is validated and refused.
        const char* formula;      // validated, when given
        std::vector<int> answers; // to the refusal
        const char* exit;         // the message that ends it, when given
        bool kept;                // the envelope under edit is in the set after
        const char* zoneFormula;  // after, when "zone" is kept
    };
    // Ok on a refusal leaves the mode open, so that case needs "CancelBool" to end it, while
    // Cancel on a refusal ends it at once. The last two messages differ from the close box:
    // endFormulaMode keeps a new envelope that never had a formula accepted, and exitFormulaMode
    // removes even an existing one.
    const std::vector<Case> cases = {
        {"new, refused then Cancel", false, "ore /\\", {dialtrix::IDCANCEL}, nullptr, false, "ore"},
        {"new, refused, Ok, then cancel button", false, "", {dialtrix::IDOK}, "CancelBool", false, "ore"},
        {"new, close box", false, nullptr, {}, "onClose", false, "ore"},
        {"new, endFormulaMode", false, nullptr, {}, "endFormulaMode", true, "ore"},
        {"existing, refused then Cancel", true, "(", {dialtrix::IDCANCEL}, nullptr, true, "ore"},
        {"existing, cancel button", true, nullptr, {}, "CancelBool", true, "ore"},
        {"existing, close box", true, nullptr, {}, "onClose", true, "ore"},
        {"existing, accepted", true, "~ore", {}, nullptr, true, "~ore"},
        {"existing, exitFormulaMode", true, nullptr, {}, "exitFormulaMode", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh set for every case, since some cases remove or change the envelopes the next one
        // needs.
        GeoEnvelopesSet set;
        addCube(set, "ore", 0);
        std::string zone = "zone";
        std::string error;
        // The formula refers to the cube added just above. It is the value that the cases without
        // an accepted change expect to find again.
        ASSERT_TRUE(set.newBool(&zone)->setFormula("ore", &error));
        TestPrompts prompts;
        // Queues the replies to the refusal message before the dialog runs, because the message is
        // answered while "validFormula" is still being handled.
        prompts.messageAnswers.assign(c.answers.begin(), c.answers.end());
        const std::string name = c.existing ? "zone" : "new_boolean";
        // The ASSERT macros return from the enclosing function, which is this lambda. A fatal
        // failure in here skips the rest of the lambda, but the checks after withManager still run
        // for the case.
        withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
            selectRows(dialog, {"zone"});
            peer.onReceiveMessage(c.existing ? "Edit Bool" : "New Bool");
            ASSERT_GE(set.findName(name), 0);
            if (c.existing) {
                EXPECT_EQ(dialog.formulaEdit()->text().toStdString(), "ore");
            }
            if (c.formula) {
                dialog.formulaEdit()->setText(QString::fromStdString(c.formula));
                peer.onReceiveMessage("validFormula");
            }
            if (c.exit)
                peer.onReceiveMessage(c.exit);
            // One answer stands for one refusal, so the two counts must agree. A formula accepted
            // or never validated leaves both at zero.
            ASSERT_EQ(prompts.messages.size(), c.answers.size());
            if (!prompts.messages.empty()) {
                EXPECT_EQ(prompts.messages[0].title, "Error");
            }
            // Whatever the way out, the close box included, the dialog must be back in its normal
            // state with the formula field disabled.
            EXPECT_FALSE(dialog.button(1067)->isHidden());
            EXPECT_TRUE(dialog.list()->isEnabled());
            EXPECT_FALSE(dialog.formulaEdit()->isEnabled());
        });
        EXPECT_EQ(set.findName(name) >= 0, c.kept);
        // The formula is compared only if the lookup still gives a boolean envelope. In the last
        // case "zone" is the envelope removed, so its empty expected formula only fills the
        // column.
        if (auto* boolean = dynamic_cast<GeoBoolEnvelope*>(set.getEnvelope("zone"))) {
            EXPECT_EQ(boolean->getFormula(), c.zoneFormula);
        }
    }
}

namespace {

// Faces whose block-limit solid records the grid it was asked on.
class GridRecordingEnvelope : public GeoFacesEnvelope {
public:
    // The vector belongs to the test and is only pointed to, so it must stay alive for as long as
    // getBlockLimitsEnvelope may be called.
    explicit GridRecordingEnvelope(std::vector<GeoBlocksGrid>* grids) : m_grids(grids) {}
    // Returns an ordinary cube unrelated to the grid, since the test looks at the grid received
    // and not at the shape. The cube is a new object that passes to the caller. The cast needs
    // cubeEnvelope to build a GeoFacesEnvelope, which its return type alone does not say.
    GeoFacesEnvelope* getBlockLimitsEnvelope(GeoBlocksGrid grid, GeoL3d*) override
    {
        m_grids->push_back(grid);
        return static_cast<GeoFacesEnvelope*>(cubeEnvelope(0, 0, 0));
    }

private:
    std::vector<GeoBlocksGrid>* m_grids;
};

} // namespace

// Checks how the sizes typed in the meshing dialog are merged with the grid model. The dialog
// shows and takes sizes without sign, and the sign of the model's axis is put back afterwards.
TEST(GeoEnvelopesSetDialogPeerGenerationTest, rasterFacesTakeTheBlockSizesAskedForWithTheModelsSigns)
{
    GeoEnvelopesSet set;
    std::vector<GeoBlocksGrid> grids;
    std::string name = "pit";
    set.add(new GridRecordingEnvelope(&grids), "", &name, "", "", "");
    GeoBlocksGrid model;
    // The arguments are the three block sizes, the three origins, the three first indices and the
    // three last ones. Y has a negative size, which is the case under test.
    model.setGridA(1, -5, 2, 0.5, 12.5, 0.5, 1, 1, 1, 12, 20, 6);
    set.setGridModel(model);
    TestPrompts prompts;
    GeoEnvelopesSetDialogPeer peer(&set);
    peer.setPrompts(&prompts);
    std::vector<double> shown;
    // The handler is queued before the call that opens the dialog, because it runs inside that
    // call in place of the user. The values shown are copied out so that they can be compared once
    // the dialog is gone.
    prompts.modals.push_back([&](QDialog& dialog) {
        auto& meshing = static_cast<DialogEnvelopeMeshing&>(dialog);
        EXPECT_EQ(meshing.windowTitle().toStdString(), "Meshing");
        shown = {meshing.dyEdit()->text().toDouble(), meshing.dzEdit()->text().toDouble()};
        meshing.reject();
        return meshing.result();
    });
    EXPECT_FALSE(peer.createRasterFacesEnvelope(&name));
    // The model's Y size of -5 is offered as 5, and its Z size of 2 as it is.
    EXPECT_EQ(shown, (std::vector<double>{5, 2}));
    // After a cancel the envelope has not even been asked for its blocks, and the name is still
    // "pit", so the same variable can be passed to the second call.
    EXPECT_TRUE(grids.empty());
    EXPECT_EQ(set.size(), 1);

    prompts.modals.push_back([&](QDialog& dialog) {
        auto& meshing = static_cast<DialogEnvelopeMeshing&>(dialog);
        meshing.dyEdit()->setText(QStringLiteral("2"));
        meshing.dzEdit()->setText(QStringLiteral("3"));
        meshing.accept();
        return meshing.result();
    });
    EXPECT_TRUE(peer.createRasterFacesEnvelope(&name));
    // The name is both input and output: it goes in as the source envelope and comes back as the
    // envelope created.
    EXPECT_EQ(name, "pit_faces");
    ASSERT_EQ(grids.size(), 1u);
    const GeoBlocksGrid& used = grids[0];
    // The typed 2 becomes -2 because the model's Y size is negative, and the typed 3 stays
    // positive. X is not asked for and keeps the model's 1. Origins and last indices are carried
    // over unchanged.
    EXPECT_EQ(std::vector<double>({used.getXBlockSize(), used.getYBlockSize(), used.getZBlockSize()}),
              std::vector<double>({1, -2, 3}));
    EXPECT_EQ(std::vector<double>({used.getXGridOrigin(), used.getYGridOrigin(), used.getZGridOrigin()}),
              std::vector<double>({0.5, 12.5, 0.5}));
    EXPECT_EQ(std::vector<int>({used.getXMaxGridIndex(), used.getYMaxGridIndex(), used.getZMaxGridIndex()}),
              std::vector<int>({12, 20, 6}));
}

// Uses DialogSlicing alone, without the manager, to check the range it proposes per axis and the
// fields it fills when accepted.
TEST(GeoEnvelopesSetDialogPeerGenerationTest, slicingOffersTheGridsExtentsAlongTheChosenAxis)
{
    GeoBlocksGrid grid;
    grid.setGridA(10, 10, 5, 512345.5, 7123456.7, 100, 1, 1, 1, 20, 30, 40);
    DialogSlicing dialog(grid, 2.5);
    dialog.show();
    const auto range = [&] { return dialog.minEdit()->text().toStdString() + " " + dialog.maxEdit()->text().toStdString(); };
    // X is the axis at the start. The range runs from the first block centre to the last, so 20
    // blocks of 10 span 19 steps: 512345.5 + 190 = 512535.5. Comparing text also checks that large
    // coordinates keep all their digits.
    EXPECT_EQ(range(), "512345.5 512535.5");
    EXPECT_EQ(dialog.thicknessEdit()->text().toStdString(), "2.5");
    dialog.axisButton(DialogSlicing::kAxisY)->click();
    // 30 blocks of 10 give 7123456.7 + 290 = 7123746.7.
    EXPECT_EQ(range(), "7123456.7 7123746.7");

    // Z with the range typed; the precision left alone is 10.
    dialog.axisButton(DialogSlicing::kAxisZ)->click();
    // 40 blocks of 5 give 100 + 195 = 295. Changing the axis rewrites both fields, so a range has
    // to be typed after the axis is chosen.
    EXPECT_EQ(range(), "100 295");
    dialog.minEdit()->setText(QStringLiteral("100"));
    dialog.maxEdit()->setText(QStringLiteral("200"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_axis, DialogSlicing::kAxisZ);
    EXPECT_EQ(std::vector<double>({dialog.m_min, dialog.m_max, dialog.m_precision, dialog.m_thickness}),
              std::vector<double>({100, 200, 10, 2.5}));
}

namespace {

// A cube whose slicing records what it was asked and reports problem
// polygons.
class SliceRecordingEnvelope : public GeoFacesEnvelope {
public:
    // Takes over the geometry of a temporary cube of size 10, because a GeoFacesEnvelope made by
    // cubeEnvelope cannot itself be of this class. The unique_ptr frees the temporary once it is
    // copied.
    explicit SliceRecordingEnvelope(std::vector<double>* asked) : m_asked(asked)
    {
        std::unique_ptr<GeoEnvelope> cube(cubeEnvelope(0, 0, 0, 10));
        static_cast<GeoFacesEnvelope&>(*cube).copyTo(this);
    }
    // Records the request, then does the real slicing so that the manager gets usable sections.
    // The count is overwritten after the base call, since setting it earlier would let the base
    // class replace the 2 that the warning is tested with. The caller must pass a count that is
    // not null.
    GeoDigEnvelope* sliceAll(double spacing, long axis, double step, long* count, double xmin, double xmax,
                             double ymin, double ymax, double zmin, double zmax) override
    {
        *m_asked = {spacing, double(axis), step, xmin, xmax, ymin, ymax, zmin, zmax};
        GeoDigEnvelope* sections = GeoFacesEnvelope::sliceAll(spacing, axis, step, count, xmin, xmax, ymin, ymax,
                                                              zmin, zmax);
        *count = 2;
        return sections;
    }

private:
    std::vector<double>* m_asked;
};

// A grid of 10 x 10 x 5 blocks of 1 x 1 x 2. The origin is the centre of the first block, half a
// block in from zero, so the blocks fill exactly 0 to 10 on all three axes.
GeoBlocksGrid grid10()
{
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 2, 0.5, 0.5, 1, 1, 1, 1, 10, 10, 5);
    return grid;
}

// The volume the triangles enclose.
double meshVolume(const GeoFacesEnvelope& faces)
{
    return faces.getVolume();
}

// Closes the dialog as accepted and returns its result code, which is what a modal handler has to
// give back.
int accept(QDialog& dialog)
{
    dialog.accept();
    return dialog.result();
}

int reject(QDialog& dialog)
{
    dialog.reject();
    return dialog.result();
}

} // namespace

// Checks that blocks are made on the grid confirmed in the prompt and slices on the range typed in
// the dialog, with the remaining values taken from the model.
TEST(GeoEnvelopesSetDialogPeerGenerationTest, blocksAndSlicesComeFromTheGridAndRangeAskedFor)
{
    GeoEnvelopesSet set;
    std::vector<double> asked;
    std::string pit = "pit";
    set.add(new SliceRecordingEnvelope(&asked), "volume", &pit, "", "", "");
    set.setGridModel(grid10());
    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        // Cancelled dialogs make nothing.
        selectRows(dialog, {"pit"});
        // Returning false from the grid prompt is the cancel. The reject handler does the same for
        // the slicing dialog.
        prompts.grids.push_back([](GeoBlocksGrid&) { return false; });
        peer.onReceiveMessage("Generate Blocks Envelope");
        prompts.modals.push_back(reject);
        peer.onReceiveMessage("Generate Polygons Envelope (Slicing)");
        EXPECT_EQ(set.size(), 1);
        EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{"pit"});

        // Blocks on the grid confirmed; the model stays.
        prompts.grids.push_back([](GeoBlocksGrid& grid) {
            // Five blocks of 2 centred from 1 to 9 cover the same 0 to 10 as the model, so only
            // the block size tells the two grids apart.
            grid.setGridA(2, 2, 2, 1, 1, 1, 1, 1, 1, 5, 5, 5);
            return true;
        });
        peer.onReceiveMessage("Generate Blocks Envelope");
        EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{"pit_blocks"});
        auto* blocks = dynamic_cast<GeoBlocksEnvelope*>(set.getEnvelope("pit_blocks"));
        ASSERT_NE(blocks, nullptr);
        EXPECT_EQ(blocks->getGrid().getXBlockSize(), 2);
        EXPECT_EQ(set.getGridModel().getXBlockSize(), 1);
        GeoL3d runs(blocks->getGrid());
        ASSERT_TRUE(blocks->getL3d(&runs));
        // The runs are pairs of first and last block along X. The cube fills the whole grid, so
        // the middle row is a single run from block 1 to block 5.
        EXPECT_EQ(runs.getX(3, 3), (std::vector<std::int32_t>{1, 5}));

        // Along Z from 2 to 6: X and Y from the model, the range as typed.
        selectRows(dialog, {"pit"});
        prompts.modals.push_back([](QDialog& dialog) {
            auto& slicing = static_cast<DialogSlicing&>(dialog);
            // The thickness proposed is the model's Z block size, 2.
            EXPECT_EQ(slicing.thicknessEdit()->text().toStdString(), "2");
            slicing.axisButton(DialogSlicing::kAxisZ)->click();
            slicing.minEdit()->setText(QStringLiteral("2"));
            slicing.maxEdit()->setText(QStringLiteral("6"));
            return accept(dialog);
        });
        peer.onReceiveMessage("Generate Polygons Envelope (Slicing)");
        // In recorded order: spacing 2 from the thickness, the axis value passed for Z, and step
        // 10 from the precision left alone. Then come X and Y from 0.5 to 9.5, the first and last
        // block centres of the model, and Z from 2 to 6 as typed.
        EXPECT_EQ(asked, (std::vector<double>{2, 1, 10, 0.5, 9.5, 0.5, 9.5, 2, 6}));
        EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{"pit_polygons"});
        auto* sections = dynamic_cast<GeoDigEnvelope*>(set.getEnvelope("pit_polygons"));
        ASSERT_NE(sections, nullptr);
        EXPECT_GT(sections->size(), 0);
        // The only message is the warning built from the count of 2 that the recording envelope
        // reports. The two cancelled dialogs said nothing.
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].title, "Warning");
        EXPECT_EQ(prompts.messages[0].text, "2 polygons with integrity problem.");
    });
}

// One command, "Generate Face Envelope", takes a different route for blocks, sections and
// surfaces. The test prepares one envelope of each kind and checks the solid that results.
TEST(GeoEnvelopesSetDialogPeerGenerationTest, faceEnvelopesComeFromBlocksSectionsAndSurfaces)
{
    GeoEnvelopesSet set;
    set.setGridModel(grid10());
    auto* blocks = new GeoBlocksEnvelope(grid10());
    std::string b = "B";
    set.add(blocks, "l3d", &b, "/data/b.l3d", "b.l3d", "");
    {
        // The blocks are filled after being added, through the pointer kept above. Assigning to
        // the object changes its contents in place, and the same pointer serves later to compute
        // the expected volume.
        std::unique_ptr<GeoEnvelope> cube(cubeEnvelope(2, 2, 2, 4));
        GeoL3d runs(grid10());
        ASSERT_TRUE(cube->getL3d(&runs));
        *blocks = GeoBlocksEnvelope(runs);
    }
    auto* surface = new GeoSurfaceEnvelope;
    for (double y : {0.0, 10.0})
        for (double x : {0.0, 10.0})
            surface->addPoint(x, y, 8 + x / 10);
    ASSERT_TRUE(surface->triangulate());
    std::string s = "S";
    set.add(surface, "xyzdat", &s, "", "", "");
    std::string pit = "pit";
    set.add(cubeEnvelope(1, 1, 1, 3), "volume", &pit, "", "", "");
    // The name goes in by address and may be changed by the call. The steps below therefore use
    // the variable and not the literal "pit" to select the sections.
    ASSERT_TRUE(set.createDigEnvelope(&pit, 1, 1, 0.5, nullptr, 0, 10, 0, 10, 1, 4));

    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        selectRows(dialog, {"B"});
        peer.onReceiveMessage("Generate Face Envelope");
        EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{"B_face"});
        std::string extension, path;
        set.getStringInfo("B_face", &extension, &path, nullptr, nullptr);
        EXPECT_EQ(path, "/data/b.l3d");
        auto* faces = dynamic_cast<GeoFacesEnvelope*>(set.getEnvelope("B_face"));
        ASSERT_NE(faces, nullptr);
        // The expected volume comes from createFace() on the same blocks, whose result the test
        // owns and has to free.
        const std::unique_ptr<GeoFacesEnvelope> outer(blocks->createFace());
        EXPECT_GT(meshVolume(*faces), 0);
        EXPECT_NEAR(meshVolume(*faces), meshVolume(*outer), 1e-6);

        // The sections give one part per slab.
        selectRows(dialog, {pit});
        peer.onReceiveMessage("Generate Face Envelope");
        const std::vector<std::string> parts = selectedListNames(dialog);
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts[0], pit + "_face");

        // The surface asks for the level: Cancel makes nothing, 2 a solid
        // down to it.
        selectRows(dialog, {"S"});
        // Counted only now because the number of parts made from the sections is not fixed by this
        // test.
        const int before = set.size();
        prompts.modals.push_back([](QDialog& dialog) {
            auto& level = static_cast<DialogParameter&>(dialog);
            EXPECT_EQ(level.windowTitle().toStdString(), "Create face");
            EXPECT_EQ(level.valueEdit()->text().toDouble(), 1.0);
            return reject(dialog);
        });
        peer.onReceiveMessage("Generate Face Envelope");
        EXPECT_EQ(set.size(), before);
        prompts.modals.push_back([](QDialog& dialog) {
            static_cast<DialogParameter&>(dialog).valueEdit()->setText(QStringLiteral("2"));
            return accept(dialog);
        });
        peer.onReceiveMessage("Generate Face Envelope");
        EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{"S_face"});
        auto* solid = dynamic_cast<GeoFacesEnvelope*>(set.getEnvelope("S_face"));
        ASSERT_NE(solid, nullptr);
        // The mean height of the surface is 8.5, so down to level 2 the solid is 6.5 high over a
        // base of 10 x 10, which makes 650.
        EXPECT_NEAR(meshVolume(*solid), 100 * 6.5, 1e-6);
    });
}

// Combines a cube with a surface, where the result is again a surface, and checks that two
// surfaces are refused without adding anything.
TEST(GeoEnvelopesSetDialogPeerGenerationTest, surfacesUniteWithFacesAndTwoSurfacesAreRefused)
{
    GeoEnvelopesSet set;
    // Makes the local set the master one for this test. The call with nullptr at the end undoes it
    // before the set is destroyed.
    GeoEnvelopesSet::getMaster(&set);
    GeoBlocksGrid grid;
    grid.setGridA(1, 1, 1, 0, 0, -20, 1, 1, 1, 10, 10, 10);
    set.setGridModel(grid);
    for (const char* name : {"S", "T"}) {
        auto* surface = new GeoSurfaceEnvelope;
        // The flat surface at height 0 reaches from -10 to 20, well past the model's blocks on all
        // sides in X and Y.
        for (double y : {-10.0, 0.0, 10.0, 20.0})
            for (double x : {-10.0, 0.0, 10.0, 20.0})
                surface->addPoint(x, y, 0);
        ASSERT_TRUE(surface->triangulate());
        std::string n = name;
        set.add(surface, "xyzdat", &n, "/data/" + n + ".xyz", n + ".xyz", "");
    }
    std::string a = "A";
    // The cube goes from -2 to 3 in height, so the surface cuts through it.
    set.add(cubeEnvelope(2, 2, -2, 5), "volume", &a, "/data/a.stl", "a.stl", "");
    TestPrompts prompts;
    withManager(set, prompts, [&](GeoEnvelopesSetDialogPeer& peer, DialogList& dialog) {
        struct Case {
            const char* command;
            std::vector<std::string> rows;
            const char* result;
        };
        // Selecting S before A still gives a name starting with A, and the path is that of A in
        // all three cases: the face envelope comes first, whatever the order of the rows. The _1
        // appears because the first case has already taken the name.
        const std::vector<Case> cases = {
            {"Generate union", {"A", "S"}, "A_Union_S"},
            {"Generate union", {"S", "A"}, "A_Union_S_1"},
            {"Generate substraction", {"A", "S"}, "A_Substraction_S"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.result);
            selectRows(dialog, c.rows);
            peer.onReceiveMessage(c.command);
            EXPECT_EQ(set.getEnvelopeType(c.result), GeoEnvelopesSetDialogPeer::kSurface);
            EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{c.result});
            std::string path;
            set.getStringInfo(c.result, nullptr, &path, nullptr, nullptr);
            EXPECT_EQ(path, "/data/a.stl");
        }
        EXPECT_TRUE(prompts.messages.empty());
        // The union stands higher than the surface over the cube.
        auto* united = dynamic_cast<GeoSurfaceEnvelope*>(set.getEnvelope("A_Union_S"));
        ASSERT_NE(united, nullptr);
        double zmin = 0, zmax = 0, unused = 0;
        united->getBox(&unused, &unused, &unused, &unused, &zmin, &zmax);
        // The top of the cube is at -2 + 5 = 3, above the flat surface at 0.
        EXPECT_NEAR(zmax, 3, 1e-9);

        const int before = set.size();
        selectRows(dialog, {"S", "T"});
        peer.onReceiveMessage("Generate union");
        // The refusal leaves a single row selected, S here and T after the substraction, so both
        // rows have to be selected again before the second command.
        EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{"S"});
        selectRows(dialog, {"S", "T"});
        peer.onReceiveMessage("Generate substraction");
        EXPECT_EQ(set.size(), before);
        ASSERT_EQ(prompts.messages.size(), 2u);
        EXPECT_EQ(prompts.messages[0].text, "Union could not be done. Make sure the envelopes are intersecting");
        EXPECT_EQ(prompts.messages[1].text,
                  "Substraction could not be done. Make sure the envelopes are intersecting");
        EXPECT_EQ(selectedListNames(dialog), std::vector<std::string>{"T"});
    });
    GeoEnvelopesSet::getMaster(nullptr);
}

// Repeats the raster faces with a real cube and real blocks, so that the resulting volume can be
// checked and not just the grid passed on.
TEST(GeoEnvelopesSetDialogPeerGenerationTest, rasterFacesOfARealEnvelopeFollowItsBlocks)
{
    GeoEnvelopesSet set;
    set.setGridModel(grid10());
    std::string pit = "pit";
    set.add(cubeEnvelope(2, 2, 2, 4), "volume", &pit, "", "", "");
    TestPrompts prompts;
    GeoEnvelopesSetDialogPeer peer(&set);
    peer.setPrompts(&prompts);
    prompts.modals.push_back([](QDialog& dialog) {
        auto& meshing = static_cast<DialogEnvelopeMeshing&>(dialog);
        // Only the Z size is changed, from the model's 2 to 1. The Y size stays at the value
        // proposed.
        meshing.dzEdit()->setText(QStringLiteral("1"));
        return accept(dialog);
    });
    ASSERT_TRUE(peer.createRasterFacesEnvelope(&pit));
    EXPECT_EQ(pit, "pit_faces");
    auto* faces = dynamic_cast<GeoFacesEnvelope*>(set.getEnvelope(pit));
    ASSERT_NE(faces, nullptr);
    // Blocks of 1 x 1 x 1 whose centres fall inside the cube.
    EXPECT_NEAR(meshVolume(*faces), 4 * 4 * 4, 1e-6);
}
