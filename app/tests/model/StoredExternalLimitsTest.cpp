// SPDX-License-Identifier: GPL-3.0-or-later
// The runs' external envelope limits: kept with the project beside its
// records, and reached through the envelope set as it holds them now.
#include "EstimationFixture.h"
#include "ExportFixture.h"

#include "../ByteFixture.h"
#include "../EnvelopeManagerUser.h"
#include "../ModalHelper.h"
#include "../NewProcess.h"
#include "../StreamBesideRecords.h"
#include "../WholeProjectSnapshot.h"
#include "FileSizeLimit.h"

#include "model/EstimationSettingsSheet.h"
#include "model/FrameworkObjects.h"
#include "model/StoredExternalLimits.h"
#include "objects/EnvelopeSet.h"
#include "shell/CQuarrixDoc.h"

#include "dialogs/CEditList.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "platform/CArchive.h"
#include "platform/CompoundFile.h"

#include <fstream>
#include <functional>
#include <map>
#include <set>

namespace {

// The stream of the choices below, written from its layout: the
// estimation's limit on "orebody", the block export's limit off on "pit",
// the composite export's limit on "Zoné", which was deleted.
std::string streamFixture()
{
    // Little-endian layout: a 32-bit count, then for each choice a 32-bit kind, a switch byte, a
    // deletion byte, a length byte and the name. Kinds 1, 3 and 4 appear here; kind 2, the
    // estimation screen, is left out because it is off and nameless. The length counts UTF-8
    // bytes, not letters: "Zoné" has 05 because its é takes two.
    return fromHex("03 00 00 00"
                   "01 00 00 00 01 00 07 6f 72 65 62 6f 64 79"
                   "03 00 00 00 00 00 03 70 69 74"
                   "04 00 00 00 01 01 05 5a 6f 6e c3 a9");
}

// The project's choices as text: switch, name, whether it went, and
// whether it reaches the envelope of its name in the set.
std::string choices()
{
    // Compares pointers, not names: "held" means the choice reaches the very object the set gives
    // for that name, "another" a different object, and nothing after the name that the choice
    // reaches no envelope.
    const auto text = [](const FrameworkEnvelopeChoice& c) {
        const GeoEnvelope* held = c.getEnvelope();
        return std::to_string(c.selected) + " \"" + c.name + "\"" + (c.gone ? " gone" : "")
               + (held ? held == theGeoEnvelopesSet().getEnvelope(c.name) ? " held" : " another" : "");
    };
    // The four choices stand in the order of their kinds in the stream, 1 to 4, so an expected
    // text can be read against the bytes.
    const EnvelopeSet& set = theEnvelopeSet();
    return text(set.estimationLimit) + " | " + text(set.estimationScreen) + " | " + text(set.blockExportLimit)
           + " | " + text(set.compositeExportLimit);
}

// A volume in a DXF file: the faces of the box [x0, x1] x [y0, y1] x
// [z0, z1], two 3DFACEs to a side.
void writeBox(const std::string& path, double x0, double x1, double y0, double y1, double z0, double z1)
{
    // Truncating lets a test write a new box over a solid it has already imported, which is how
    // the file comes to change on disk.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "0\nSECTION\n2\nENTITIES\n";
    const double x[2] = {x0, x1}, y[2] = {y0, y1}, z[2] = {z0, z1};
    // The bits of i pick the corner: bit 0 the x, bit 1 the y, bit 2 the z. Corner 5 (binary 101)
    // is (x1, y0, z1). The group is the vertex number within the face, giving the DXF codes
    // 10/20/30 for the first vertex up to 13/23/33 for the fourth.
    const auto corner = [&](int i, int group) {
        out << 10 + group << "\n" << x[i & 1] << "\n" << 20 + group << "\n" << y[(i >> 1) & 1] << "\n" << 30 + group
            << "\n" << z[(i >> 2) & 1] << "\n";
    };
    // Two triangles for each side, in the order z0, z1, y0, y1, x0, x1. Every triple winds so that
    // its normal points out of the box; keep that when changing an entry. For {0, 2, 1} the edges
    // run along +y and +x, whose cross product points to -z, away from the box.
    const int faces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                              {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (const auto& f : faces) {
        out << "0\n3DFACE\n8\n0\n";
        corner(f[0], 0);
        corner(f[1], 1);
        corner(f[2], 2);
        // A 3DFACE has four vertices; repeating the third makes it a triangle.
        corner(f[2], 3);
    }
    out << "0\nENDSEC\n0\nEOF\n";
}

// The estimation fixture's model (5 x 5 x 3 blocks of 10 m, block (0, 0, 0)
// centred at the origin) with composites of Au at the centres of bench 1,
// every block stored, and the solids "orebody_dxf" (columns 0-1, rows 0-1,
// benches 0-1: 8 blocks, 4 composites) and "pit_dxf" (the one block (0, 0, 0))
// imported through the envelope manager.
class ExternalLimitsTest : public EstimationFixture {
protected:
    // The order matters: the envelope set is emptied before the imports so that it holds exactly
    // the two solids, and the manager and the trust answer are in place before the first import
    // asks for them.
    void SetUp() override
    {
        EstimationFixture::SetUp();
        ResetGeoEnvelopesSet();
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_bCompositesLoaded = 1;
        // The composites lie at z = 10. The orebody box, -5 to 15, takes in the centres 0 and 10
        // on each axis: 2 x 2 x 2 blocks and 2 x 2 composites. The pit box ends at 5, so it holds
        // one block and no composite at all; a composite export limited to it would not give the 4
        // rows expected of the orebody.
        setComposites(benchLayer(10, [](int i, int j) { return static_cast<float>(1 + i + j); }));
        doc.m_pEnvelopePrompts = &manager;
        doc.m_askTrust = [](const QString&, const std::string&) { return true; };
        orebody = file("orebody.dxf");
        writeBox(orebody, -5, 15, -5, 15, -5, 15);
        importSolid(orebody);
        const std::string pit = file("pit.dxf");
        writeBox(pit, -5, 5, -5, 5, -5, 5);
        importSolid(pit);
        // The names come from the file names, with the dot turned into an underscore. A fatal
        // failure here keeps the test body from running on a wrong envelope set.
        ASSERT_EQ(envelopeNames(), "orebody_dxf pit_dxf");
        prompts.path = file("export.csv");
        storeEveryBlock();
        // Importing and storing are part of the setup, so each test starts from a document that
        // counts as unmodified.
        doc.SetModifiedFlag(false);
    }

    // The snapshot is restored last, after the base fixture's own clean-up, so that nothing done
    // there outlives the restored state.
    void TearDown() override
    {
        ResetGeoEnvelopesSet();
        EstimationFixture::TearDown();
        snapshot.Restore();
    }

    std::string file(const char* name) const
    {
        return (std::filesystem::path(dir.path().toStdString()) / name).string();
    }

    void importSolid(const std::string& path)
    {
        // The path has to be set before the command runs, because the command gets its file from
        // the manager's answer instead of from a dialog.
        manager.file = dialtrix::FileAnswer{path, 11};
        doc.OnImportExternalEnvelope();
    }

    // Names are joined in index order, so the text checks the order as well: an envelope deleted
    // and imported again moves from the front to the end.
    static std::string envelopeNames()
    {
        std::string names;
        for (std::int32_t i = 0; i < theGeoEnvelopesSet().size(); ++i)
            names += (i ? " " : "") + theGeoEnvelopesSet().getNameByIndex(i);
        return names;
    }

    static void storeEveryBlock()
    {
        // Starts from an emptied store and fills all 5 x 5 x 3 = 75 blocks, so an export that
        // ignored its limit would show 75 rows.
        BlockModel& m = theBlockModel();
        m.InitializeBlocks();
        for (std::int64_t n = 0; n < m.BlockCount(); ++n)
            m.PutBlock(n, numberedBlock(m, 1.0f));
    }

    // The limits chosen as the user chooses them: on the pages of the
    // estimation settings and of the two export wizards.
    void chooseLimits(const std::string& estimation, const std::string& blocks, const std::string& composites)
    {
        // Returning true confirms the sheet. The composites page gets a name with its switch off,
        // so the tests also cover a choice that limits nothing yet must keep its name; in the
        // stream it is kind 2.
        doc.m_runEstimationSettings = [&](EstimationSettingsSheet& s) {
            s.envelopes.m_useExternal = 1;
            s.envelopes.m_externalName = estimation;
            s.composites.m_useExternal = 0;
            s.composites.m_externalName = "pit_dxf";
            return true;
        };
        doc.OnEstimationSettings();
        // The callbacks capture this function's parameters by reference, so they are cleared
        // before it returns; a later command would otherwise call them with dangling references.
        doc.m_runEstimationSettings = {};
        prompts.editBlocks = [&](BlockExportPages& p) {
            p.limitByEnvelope = 1;
            p.limitEnvelope = blocks;
        };
        prompts.editComposites = [&](CompositeExportPage& p) {
            p.useExternal = 1;
            p.externalName = composites;
        };
        // The wizards are run to their end, since finishing them is what stores the choices. An
        // ASSERT in a helper leaves just the helper, not the test that called it.
        ASSERT_EQ(theBlockModel().ExportBlocksFile(), 1);
        ASSERT_EQ(theCompositeModel().ExportCompositesFile(), 1);
        prompts.editBlocks = {};
        prompts.editComposites = {};
        ASSERT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    }

    // What the runs the limits limit do: Estimate Blocks on an empty store
    // (the blocks it estimates, by column) or its refusal; then, on every
    // block stored, the rows of the block export and of the composite
    // export, or their refusals.
    std::map<std::string, std::string> runs()
    {
        std::map<std::string, std::string> met;
        // The store is emptied first so that the blocks found afterwards are those this estimation
        // put there.
        theBlockModel().InitializeBlocks();
        {
            RecordingProgress progress;
            ModalAnswerer answers;
            doc.OnEstimateBlocks();
            std::set<std::int64_t> columns;
            // Block numbers run along the 5 columns first, so the remainder is the column: block 6
            // is column 1 of row 1. The set drops repeats and keeps the columns sorted for the
            // text.
            for (const auto& entry : storedBlocks())
                columns.insert(entry.first % 5);
            std::string text = std::to_string(storedBlocks().size()) + " blocks, columns";
            for (const std::int64_t c : columns)
                text += " " + std::to_string(c);
            met["Estimate Blocks"] = answers.messages.isEmpty() ? text : answers.messages.join("|").toStdString();
        }
        // The estimation leaves just the blocks it reached, or none if refused. Storing all of
        // them again makes the export's row count depend on the export's own limit alone.
        storeEveryBlock();
        // The messages are cleared so that a refusal of the previous run is not taken for this
        // one's. The count starts at -1, so a run that neither writes nor says anything shows up
        // as "-1 rows" instead of a believable 0.
        const auto rows = [this](const std::function<void(std::int64_t*)>& run) {
            prompts.messages.clear();
            std::int64_t written = -1;
            run(&written);
            return prompts.messages.empty() ? std::to_string(written) + " rows" : prompts.messages.front();
        };
        met["Export Blocks"] = rows([](std::int64_t* n) { theBlockModel().ExportBlocksFile(nullptr, nullptr, n); });
        met["Export Composites"] =
            rows([](std::int64_t* n) { theCompositeModel().ExportCompositesFile(nullptr, nullptr, n); });
        return met;
    }

    // Every setting of the limits as the pages show them, the envelope
    // set, and what the runs do.
    std::map<std::string, std::string> settings()
    {
        const auto shown = [](std::int32_t on, const std::string& name) {
            return std::string(on ? "on \"" : "off \"") + name + "\"";
        };
        std::map<std::string, std::string> met;
        doc.m_runEstimationSettings = [&](EstimationSettingsSheet& s) {
            met["Estimation Settings, Envelopes"] = shown(s.envelopes.m_useExternal, s.envelopes.m_externalName);
            met["Estimation Settings, Composites"] = shown(s.composites.m_useExternal, s.composites.m_externalName);
            // False cancels the sheet, so reading the settings does not store what the pages
            // happen to show, such as the blank name of a deleted envelope.
            return false;
        };
        doc.OnEstimationSettings();
        doc.m_runEstimationSettings = {};
        // The wizards as they open, then cancelled.
        prompts.finish = false;
        theBlockModel().ExportBlocksFile();
        met["Export Blocks wizard"] =
            shown(prompts.shownBlockPages.limitByEnvelope, prompts.shownBlockPages.limitEnvelope);
        theCompositeModel().ExportCompositesFile();
        met["Export Composites page"] =
            shown(prompts.shownCompositePage.useExternal, prompts.shownCompositePage.externalName);
        // Must be set back before runs() is called below, whose exports have to go through to the
        // end.
        prompts.finish = true;
        met["envelope set"] = envelopeNames();
        // merge() skips keys that are already present, so the names used in runs() must differ
        // from those above; that is why the pages are called "Export Blocks wizard" and "Export
        // Composites page".
        met.merge(runs());
        return met;
    }

    // Saved, every process-wide object reset as a new program starts, and
    // opened.
    void saveAndOpenInANewProcess()
    {
        const QString path = QString::fromStdString(file("limits.qrd"));
        ModalAnswerer answers;
        ASSERT_TRUE(doc.OnSaveDocument(path)) << answers.messages.join("|").toStdString();
        // Resetting between save and open means that whatever is found afterwards came from the
        // file. The project's objects are process-wide, so the tests go on using doc for what the
        // local reader has opened.
        freshProject();
        CQuarrixDoc reader;
        reader.m_askTrust = [](const QString&, const std::string&) { return true; };
        ASSERT_TRUE(reader.OnOpenDocument(path)) << answers.messages.join("|").toStdString();
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }

    WholeProjectSnapshot snapshot;
    CQuarrixDoc doc;
    EnvelopeManagerUser manager;
    ScriptedExportPrompts prompts;
    std::string orebody;
};

} // namespace

TEST(StoredExternalLimits, TheStreamIsWrittenAsItsLayoutSaysAndReadsBackTheChoices)
{
    ProcessWideGuard guard;
    ResetGeoEnvelopesSet();
    std::string name = "orebody";
    theGeoEnvelopesSet().newBool(&name);
    EnvelopeSet& set = theEnvelopeSet();
    // All four choices are set to off and nameless, the state for which no stream is written.
    set.estimationLimit = {};
    set.estimationScreen = {};
    set.blockExportLimit = {};
    set.compositeExportLimit = {};
    // None set: no stream.
    EXPECT_EQ(StoredExternalLimits::Taken().Bytes(), "");

    PointFrameworkEnvelope(set.estimationLimit, 1, "orebody");
    PointFrameworkEnvelope(set.blockExportLimit, 0, "pit");
    // Filled in directly, because a deleted envelope cannot be pointed to by name. "pit" above is
    // not in the set either but carries no deletion mark: the two states look different in
    // choices() and in the stream.
    set.compositeExportLimit = {1, "Zoné", 0, true};
    const std::string held = choices();
    EXPECT_EQ(held, "1 \"orebody\" held | 0 \"\" | 0 \"pit\" | 1 \"Zoné\" gone");
    EXPECT_EQ(StoredExternalLimits::Taken().Bytes(), streamFixture());

    // Cleared so that Apply() has to bring everything back, including the link from "orebody" to
    // the envelope in the set, which the stream holds as a name.
    set.estimationLimit = {};
    set.blockExportLimit = {};
    set.compositeExportLimit = {};
    StoredExternalLimits::FromBytes(streamFixture()).Apply();
    EXPECT_EQ(choices(), held);
    EXPECT_EQ(StoredExternalLimits::Taken().Bytes(), streamFixture());
    ResetGeoEnvelopesSet();
}

TEST(StoredExternalLimits, ACutOrDamagedStreamIsRefusedWhole)
{
    const std::string whole = streamFixture();
    // Puts a valid count of one before the given bytes, so that the fault lies in the choice
    // itself: kind, switch, deletion mark, length or name.
    const auto choice = [](const char* bytes) { return fromHex(std::string("01 00 00 00 ") + bytes); };
    // Each case breaks one rule of the layout. A count of 0 is refused, as a project without
    // choices has no stream. The bytes 00 01 00 00 are 256, more choices than the 40-byte stream
    // could hold. The doubled choice gives kind 1 twice, the second time off and nameless. The
    // overlong name claims 9 bytes where 3 are left.
    const auto cases = RefusedStreams(whole, {
        {"no choice", fromHex("00 00 00 00")},
        {"a negative count", fromHex("ff ff ff ff") + whole.substr(4)},
        {"more choices than bytes", fromHex("00 01 00 00") + whole.substr(4)},
        {"a choice of no kind", choice("05 00 00 00 01 00 03 70 69 74")},
        {"a choice of kind 0", choice("00 00 00 00 01 00 03 70 69 74")},
        {"a choice given twice", fromHex("02 00 00 00 01 00 00 00 01 00 03 70 69 74 01 00 00 00 00 00 00")},
        {"a switch of 2", choice("01 00 00 00 02 00 03 70 69 74")},
        {"a deletion mark of 2", choice("01 00 00 00 01 02 03 70 69 74")},
        {"a deleted envelope without a name", choice("01 00 00 00 01 01 00")},
        {"a name longer than the stream", choice("01 00 00 00 01 00 09 70 69 74")},
        {"a byte after the last choice", whole + fromHex("00")},
    });
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // The refusal comes from FromBytes(), before any Apply(), so a bad stream cannot leave
        // some of the choices changed.
        EXPECT_THROW(StoredExternalLimits::FromBytes(bytes), platform::CArchiveException);
    }
}

TEST_F(ExternalLimitsTest, LimitsComeBackAsSavedInANewProcess)
{
    chooseLimits("orebody_dxf", "pit_dxf", "orebody_dxf");
    const std::map<std::string, std::string> limited = {
        {"Estimation Settings, Envelopes", "on \"orebody_dxf\""},
        {"Estimation Settings, Composites", "off \"pit_dxf\""},
        {"Export Blocks wizard", "on \"pit_dxf\""},
        {"Export Composites page", "on \"orebody_dxf\""},
        {"envelope set", "orebody_dxf pit_dxf"},
        {"Estimate Blocks", "8 blocks, columns 0 1"},
        {"Export Blocks", "1 rows"},
        {"Export Composites", "4 rows"},
    };
    // Checked before saving too, so that a difference after opening can be put down to the file.
    ASSERT_EQ(settings(), limited);
    saveAndOpenInANewProcess();
    EXPECT_EQ(settings(), limited) << "saved and opened";

    // The orebody deleted in the manager: its limits name it, in the file
    // too, and the one imported again under its name is not taken for it.
    manager.act = [](GeoEnvelopesSetDialogPeer& peer, DialogList& list) {
        // Deselects every other row as well, so that "Remove" cannot take the pit along.
        for (int row = 0; row < list.list()->GetItemCount(); ++row)
            list.list()->setRowSelected(row, list.list()->GetItemText(row, 0) == "orebody_dxf");
        peer.onReceiveMessage("Remove");
    };
    {
        ModalAnswerer answers;
        doc.OnViewExternalEnvelope();
    }
    const std::string deleted = "The external envelope \"orebody_dxf\" that limits the ";
    // The switches stay on and the pages show a blank name, yet the refusals still give the
    // deleted one: the choice keeps its name beside the deletion mark. The run is refused rather
    // than carried out without a limit. The block export, limited to the pit, goes on as before.
    std::map<std::string, std::string> gone = {
        {"Estimation Settings, Envelopes", "on \"\""},
        {"Estimation Settings, Composites", "off \"pit_dxf\""},
        {"Export Blocks wizard", "on \"pit_dxf\""},
        {"Export Composites page", "on \"\""},
        {"envelope set", "pit_dxf"},
        {"Estimate Blocks",
         deleted + "estimated blocks was deleted.\nChoose another one, or none, in \"Estimation Settings\"."},
        {"Export Blocks", "1 rows"},
        {"Export Composites",
         deleted + "exported composites was deleted.\nChoose another one, or none, in \"Export Composites\"."},
    };
    ASSERT_EQ(settings(), gone);
    saveAndOpenInANewProcess();
    EXPECT_EQ(settings(), gone) << "saved and opened";
    importSolid(orebody);
    const std::string again = "; the envelope \"orebody_dxf\" in the envelope set now is a new one.\nChoose it again, "
                              "another one, or none, in ";
    // The new solid has the old name and the same file, but the deletion mark outweighs the match
    // of names: the runs stay refused, with a message that explains the namesake, until the user
    // chooses again.
    gone["envelope set"] = "pit_dxf orebody_dxf";
    gone["Estimate Blocks"] = deleted + "estimated blocks was deleted" + again + "\"Estimation Settings\".";
    gone["Export Composites"] = deleted + "exported composites was deleted" + again + "\"Export Composites\".";
    EXPECT_EQ(settings(), gone) << "imported again";

    // A new project holds no limit of the one before, and its file, whose
    // limits are all off and nameless, no such stream.
    doc.m_runWizard = [](CProjectSetupWizard&) { return true; };
    {
        ModalAnswerer answers;
        doc.NewProject();
    }
    EXPECT_EQ(choices(), "0 \"\" | 0 \"\" | 0 \"\" | 0 \"\"");
    const QString path = QString::fromStdString(file("plain.qrd"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(platform::readCompoundFile(path.toStdString()).streams.count(StoredExternalLimits::kStreamName), 0u);
}

TEST_F(ExternalLimitsTest, AProjectWithACutOrDamagedLimitStreamIsRefusedAndTheOpenOneStays)
{
    chooseLimits("orebody_dxf", "pit_dxf", "orebody_dxf");
    const QString path = QString::fromStdString(file("limits.qrd"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    platform::CompoundStorage root = platform::readCompoundFile(path.toStdString());
    const std::string stream = root.streams.at(StoredExternalLimits::kStreamName);
    const std::string kept = choices();
    // The cut takes the last letter of the last name, so its length byte reaches past the end. The
    // damaged stream claims 7 choices where 4 follow.
    const std::pair<const char*, std::string> cases[] = {
        {"cut short", stream.substr(0, stream.size() - 1)},
        {"damaged", fromHex("07 00 00 00") + stream.substr(4)},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        root.streams[StoredExternalLimits::kStreamName] = bytes;
        platform::writeCompoundFile(path.toStdString(), root);
        // Another project is open, with limits of its own.
        PointFrameworkEnvelope(theEnvelopeSet().blockExportLimit, 1, "orebody_dxf");
        // The open project limits its block export to the orebody, the file to the pit, so choices
        // taken over from the refused file would show.
        const std::string open = choices();
        ModalAnswerer answers;
        CQuarrixDoc reader;
        EXPECT_FALSE(reader.OnOpenDocument(path));
        // Fatal, since front() below needs a message to be there.
        ASSERT_EQ(answers.messages.size(), 1);
        const QString told = answers.messages.front();
        EXPECT_TRUE(told.contains(QStringLiteral("The stream \"External Limits\" is damaged or cut short")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("The project was left as it was.")));
        EXPECT_EQ(choices(), open);
        EXPECT_EQ(envelopeNames(), "orebody_dxf pit_dxf");
        // Put back to what was chosen at the start, so that the comparison with the kept choices
        // after the loop holds.
        PointFrameworkEnvelope(theEnvelopeSet().blockExportLimit, 1, "pit_dxf");
    }
    EXPECT_EQ(choices(), kept);
}

TEST_F(ExternalLimitsTest, AnEnvelopeReadAgainFromItsChangedFileLimitsTheRunsAsItIsNow)
{
    chooseLimits("orebody_dxf", "orebody_dxf", "orebody_dxf");
    EXPECT_EQ(runs(), (std::map<std::string, std::string>{{"Estimate Blocks", "8 blocks, columns 0 1"},
                                                          {"Export Blocks", "8 rows"},
                                                          {"Export Composites", "4 rows"}}));
    // The solid's file now holds columns 2 to 4 of rows 0 and 1, benches 0
    // and 1: 12 blocks and 6 composites. Read again in the manager.
    writeBox(orebody, 15, 45, -5, 15, -5, 15);
    // The limits are not chosen again after this: the choices made before must reach the
    // envelope's new shape by themselves.
    manager.act = [](GeoEnvelopesSetDialogPeer& peer, DialogList&) { ASSERT_TRUE(peer.reimportFile("orebody_dxf")); };
    {
        ModalAnswerer answers;
        doc.OnViewExternalEnvelope();
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
    EXPECT_TRUE(manager.messages.empty());
    // The new box runs from 15 to 45 in x and takes in the centres 20, 30 and 40: 3 columns x 2
    // rows x 2 benches are 12 blocks, and 3 x 2 composites lie on the one bench. A limit still
    // holding the old shape would give 8, 8 and 4.
    EXPECT_EQ(runs(), (std::map<std::string, std::string>{{"Estimate Blocks", "12 blocks, columns 2 3 4"},
                                                          {"Export Blocks", "12 rows"},
                                                          {"Export Composites", "6 rows"}}));
}

TEST_F(ExternalLimitsTest, ALimitOnAnEnvelopeTheSetDoesNotHoldIsRefusedByItsNameOnceOpened)
{
    const QString path = QString::fromStdString(file("elsewhere.qrd"));
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // The block export's limit on "nowhere", as another copy of the
    // program may have written it.
    platform::CompoundStorage root = platform::readCompoundFile(path.toStdString());
    // One choice of kind 3, switched on and without a deletion mark, whose name of 7 bytes matches
    // no envelope in the saved set.
    root.streams[StoredExternalLimits::kStreamName] = fromHex("01 00 00 00 03 00 00 00 01 00 07 6e 6f 77 68 65 72 65");
    platform::writeCompoundFile(path.toStdString(), root);
    freshProject();
    CQuarrixDoc reader;
    reader.m_askTrust = [](const QString&, const std::string&) { return true; };
    ASSERT_TRUE(reader.OnOpenDocument(path));
    storeEveryBlock();
    const std::map<std::string, std::string> met = settings();
    // Unlike a deleted envelope, which the page shows as a blank, one that is merely missing is
    // shown by its name, and the refusal says that it is not in the set, not that it was deleted.
    EXPECT_EQ(met.at("Export Blocks wizard"), "on \"nowhere\"");
    EXPECT_EQ(met.at("Export Blocks"), "The external envelope \"nowhere\" that limits the exported blocks is not in "
                                       "the envelope set.\nChoose another one, or none, in \"Export Blocks\".");
    // The composite export has no limit here, so all 5 x 5 composites of the bench are written:
    // the bad limit stops its own run alone.
    EXPECT_EQ(met.at("Export Composites"), "25 rows");
}

TEST_F(ExternalLimitsTest, ASaveThatFailsLeavesTheFileWithTheLimitsItHeld)
{
    chooseLimits("orebody_dxf", "pit_dxf", "orebody_dxf");
    const std::string path = file("limits.qrd");
    ASSERT_TRUE(doc.OnSaveDocument(QString::fromStdString(path)));
    // Limits the file did not hold.
    PointFrameworkEnvelope(theEnvelopeSet().compositeExportLimit, 1, "pit_dxf");
    ExpectFullDiskSavesLeaveTheFile(doc, path);
    // The saved choices in kind order, each name 11 (0b) or 7 bytes long. Kind 2 is off but
    // written because it has a name. Kind 4 still names the orebody: the pit chosen after the save
    // must not have reached the file.
    EXPECT_EQ(platform::readCompoundFile(path).streams.at(StoredExternalLimits::kStreamName),
              fromHex("04 00 00 00 01 00 00 00 01 00 0b") + "orebody_dxf" + fromHex("02 00 00 00 00 00 07")
                  + "pit_dxf" + fromHex("03 00 00 00 01 00 07") + "pit_dxf" + fromHex("04 00 00 00 01 00 0b")
                  + "orebody_dxf");
}
