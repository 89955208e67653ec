// SPDX-License-Identifier: GPL-3.0-or-later
// The View, Import and Export "External Envelope" commands: the manager of
// the project's envelope set.
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "project/ProjectLoadSteps.h"

#include "model/FrameworkObjects.h"
#include "objects/EnvelopeSet.h"

#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"

#include "EnvelopeManagerUser.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace CommandIds;

namespace {

// The envelope manager's user who also notes, for each manager shown, the
// names of its rows and of its selected rows.
class RecordingPrompts : public EnvelopeManagerUser {
public:
    // One pair for each manager shown, oldest first: all row names, then the selected ones. The
    // size is therefore also the number of managers opened.
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> shown;

protected:
    // Called by runModal after the test's act has run and before the dialog is hidden, so the
    // names noted include the edits made in that manager.
    void closing(DialogList& list) override
    {
        std::vector<std::string> rows;
        for (int row = 0; row < list.list()->GetItemCount(); ++row)
            rows.push_back(list.list()->GetItemText(row, 0));
        std::vector<std::string> selected;
        for (int row : list.list()->selectedRows())
            selected.push_back(list.list()->GetItemText(row, 0));
        shown.push_back({rows, selected});
    }
};

// Counts the redraws of the envelope set in the scene, with the number of
// envelopes the set held at each.
class RedrawCount : public ProjectLoadSteps {
public:
    // Registers itself as the project's load steps for its lifetime, and the destructor puts back
    // null rather than an earlier object, so only one may be alive at a time. The set is borrowed
    // and must outlive it.
    explicit RedrawCount(const GeoEnvelopesSet* set) : m_set(set) { SetProjectLoadSteps(this); }
    ~RedrawCount() override { SetProjectLoadSteps(nullptr); }
    // The size is read at the moment of the redraw, which shows whether the set was changed before
    // or after the scene was drawn.
    void RedrawEnvelopeSet() override { sizes.push_back(m_set->size()); }

    std::vector<int> sizes;

private:
    const GeoEnvelopesSet* m_set;
};

// A unit square as one DXF 3DFACE.
void writeFace(const std::string& path)
{
    // Codes 10 to 13 carry the x of the four corners, 20 to 23 the y and 30 to 33 the z: (0,0,0),
    // (1,0,0), (1,1,0), (0,1,0). The stream is a temporary, so the file is flushed and closed when
    // the statement ends, before anything imports it.
    std::ofstream(path) << "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
                           "12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n0\nENDSEC\n0\nEOF\n";
}

} // namespace

TEST(ExternalEnvelopeCommandsTest, importAddsToTheProjectSetAndOpensTheManagerOnTheNewNames)
{
    // The settings are global to the process. The copy is put back after the inner block, once the
    // frame and the document are gone.
    const CProjectSettings saved = theProjectSettings();
    {
        CQuarrixDoc doc;
        ASSERT_NE(doc.GetEnvelopesSet(), nullptr);
        // The document hands out the shared master set, not one of its own, so envelopes left in
        // it would reach other tests.
        EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), doc.GetEnvelopesSet());
        RecordingPrompts prompts;
        doc.m_pEnvelopePrompts = &prompts;
        CMainFrame frame(&doc);
        const RedrawCount redraws(doc.GetEnvelopesSet());
        // The commands follow this flag, and UpdateCommandUI must run after it is set: triggering
        // a disabled QAction does nothing.
        theProjectSettings().m_bProjectInitialised = 1;
        frame.UpdateCommandUI();
        for (int id : {ID_VIEW_EXTERNAL_ENVELOPE, ID_IMPORT_EXTERNAL_ENVELOPE, ID_EXPORT_EXTERNAL_ENVELOPE})
            EXPECT_TRUE(frame.action(id)->isEnabled()) << id;

        // Cancelled: no manager, nothing drawn again.
        frame.action(ID_IMPORT_EXTERNAL_ENVELOPE)->trigger();
        // No file was given to the prompts yet, so askFile returned an empty optional, which is
        // the cancel.
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_TRUE(redraws.sizes.empty());

        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("roof.dxf")).toStdString();
        writeFace(path);
        // askFile hands this answer out once and then forgets it, so every import needs it set
        // again.
        prompts.file = dialtrix::FileAnswer{path, 11};
        frame.action(ID_IMPORT_EXTERNAL_ENVELOPE)->trigger();
        ASSERT_EQ(prompts.shown.size(), 1u);
        ASSERT_EQ(doc.GetEnvelopesSet()->size(), 1);
        const std::string name = doc.GetEnvelopesSet()->getNameByIndex(0);
        // The second of the pair is the selection: the manager opens with just the new envelope
        // selected.
        EXPECT_EQ(prompts.shown[0].second, std::vector<std::string>{name});
        // A single redraw that already saw one envelope: the cancelled import added none, and the
        // scene was drawn after the set had grown.
        EXPECT_EQ(redraws.sizes, std::vector<int>{1});

        frame.action(ID_VIEW_EXTERNAL_ENVELOPE)->trigger();
        frame.action(ID_EXPORT_EXTERNAL_ENVELOPE)->trigger();
        // One manager from the import, one from View and one from Export.
        ASSERT_EQ(prompts.shown.size(), 3u);
        EXPECT_EQ(prompts.shown[2].first, std::vector<std::string>{name});
        // Export lists the envelope but selects nothing, unlike the manager that follows an
        // import.
        EXPECT_TRUE(prompts.shown[2].second.empty());
        // The scene shows the set after each manager.
        EXPECT_EQ(redraws.sizes, std::vector<int>({1, 1, 1}));
        // The project's set outlives the document: the envelope, drawn as
        // imported, would widen the views of the tests that follow.
        doc.GetEnvelopesSet()->clear();
    }
    theProjectSettings() = saved;
}

namespace {

// The row of the manager's list that shows the name.
int rowOf(DialogList& list, const std::string& name)
{
    for (int row = 0; row < list.list()->GetItemCount(); ++row)
        if (list.list()->GetItemText(row, 0) == name)
            return row;
    // No row has the name. The import case below relies on this by expecting a row of at least 0.
    return -1;
}

// Every setting that holds an envelope of the project's set, as the names
// it holds: "-" for none, "name (gone)" for one that went.
std::map<std::string, std::string> externalHolders()
{
    // Gone is asked first, because a reference whose envelope went is described by the name it
    // held, not by its current one.
    const auto reference = [](GeoEnvelopeWrapper& r) {
        return r.isGone() ? r.heldName() + " (gone)" : r.getEnvelopeName().empty() ? "-" : r.getEnvelopeName();
    };
    // A third ending, "(none)", marks a name that is not flagged as gone yet finds no envelope. No
    // expected map contains it, so such a choice fails the comparison.
    const auto choice = [](const FrameworkEnvelopeChoice& c) {
        return c.name.empty() ? "-" : c.gone ? c.name + " (gone)" : c.getEnvelope() ? c.name : c.name + " (none)";
    };
    const EnvelopeSet& set = theEnvelopeSet();
    return {
        {"kriging limit", reference(theKrigingObject().estimationEnvelopeReference())},
        {"kriging screen", reference(theKrigingObject().screeningEnvelopeReference())},
        {"script estimation limit", reference(theEstimationByScript().estimationEnvelopeReference())},
        {"script classification screen", reference(theClassificationByScript().screeningEnvelopeReference())},
        {"estimation limit", choice(set.estimationLimit)},
        {"estimation screen", choice(set.estimationScreen)},
        {"block export limit", choice(set.blockExportLimit)},
        {"composite export limit", choice(set.compositeExportLimit)},
    };
}

} // namespace

// Each case starts from the same eight holders, performs one edit inside the manager opened by
// View, then compares the holders, the messages and the modified flag.
TEST(ExternalEnvelopeCommandsTest, theManagersEditsAreFollowedByEveryHolderToldAndMarkTheProjectChanged)
{
    // The holders are process-wide objects, so all of them are copied here and assigned back at
    // the end.
    const CProjectSettings saved = theProjectSettings();
    const GeoKrigingThreaded kriging = theKrigingObject();
    const GeoEstimationByScript estimation = theEstimationByScript();
    const GeoClassificationByScript classification = theClassificationByScript();
    const EnvelopeSet envelopes = theEnvelopeSet();
    {
        CQuarrixDoc doc;
        RecordingPrompts prompts;
        doc.m_pEnvelopePrompts = &prompts;
        CMainFrame frame(&doc);
        theProjectSettings().m_bProjectInitialised = 1;
        frame.UpdateCommandUI();
        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("ore.dxf")).toStdString();
        writeFace(path);
        const auto import = [&] {
            prompts.file = dialtrix::FileAnswer{path, 11};
            frame.action(ID_IMPORT_EXTERNAL_ENVELOPE)->trigger();
        };
        const std::string lost = "External envelopes chosen in these settings were deleted and are now none: ";

        // One edit: act runs once inside the manager, after is the whole result of
        // externalHolders, and told is the exact list of messages in order.
        struct Case {
            const char* what;
            std::function<void(GeoEnvelopesSetDialogPeer&, DialogList&)> act;
            std::map<std::string, std::string> after;
            std::vector<std::string> told;
        };
        // The state before each edit, and also the expected result of reading the file again or
        // changing the colour. The two "-" holders show that an edit does not fill an empty
        // choice.
        const std::map<std::string, std::string> held = {
            {"kriging limit", "ore_dxf"},
            {"kriging screen", "-"},
            {"script estimation limit", "ore_dxf"},
            {"script classification screen", "ore_dxf"},
            {"estimation limit", "ore_dxf"},
            {"estimation screen", "-"},
            {"block export limit", "ore_dxf"},
            {"composite export limit", "ore_dxf"},
        };
        // The composite export limit goes too, although the message does not name it: its use is
        // switched off, and only settings in use are told.
        const std::map<std::string, std::string> gone = {
            {"kriging limit", "ore_dxf (gone)"},
            {"kriging screen", "-"},
            {"script estimation limit", "ore_dxf (gone)"},
            {"script classification screen", "ore_dxf (gone)"},
            {"estimation limit", "ore_dxf (gone)"},
            {"estimation screen", "-"},
            {"block export limit", "ore_dxf (gone)"},
            {"composite export limit", "ore_dxf (gone)"},
        };
        // Derived from held: "ore_dxf" becomes "body" in six holders and "-" stays in two.
        std::map<std::string, std::string> renamed;
        for (const auto& [holder, name] : held)
            renamed[holder] = name == "-" ? name : "body";
        // Remove acts on the selected rows, so the row is selected first. The question it raises
        // is answered Yes by the prompts.
        const auto remove = [](GeoEnvelopesSetDialogPeer& peer, DialogList& list) {
            list.list()->setRowSelected(rowOf(list, "ore_dxf"), true);
            peer.onReceiveMessage("Remove");
        };
        const Case cases[] = {
            {"removed", remove, gone,
             {"Are you sure you want to delete this envelope (ore_dxf)?",
              lost + "Krige Settings, Estimation By Script Settings, Classification By Script Settings, Estimation "
                     "Settings, Export Blocks."}},
            {"removed, and imported again under its name",
             [&](GeoEnvelopesSetDialogPeer& peer, DialogList& list) {
                 // Both steps happen in one manager. The holders are still expected gone: a new
                 // envelope with the same name does not take the place of the deleted one.
                 remove(peer, list);
                 prompts.file = dialtrix::FileAnswer{path, 11};
                 peer.onReceiveMessage("Import");
                 EXPECT_GE(rowOf(list, "ore_dxf"), 0);
             },
             gone,
             {"Are you sure you want to delete this envelope (ore_dxf)?",
              lost + "Krige Settings, Estimation By Script Settings, Classification By Script Settings, Estimation "
                     "Settings, Export Blocks."}},
            {"renamed",
             [](GeoEnvelopesSetDialogPeer&, DialogList& list) {
                 // Ends an edit of the name column with the new text, as typing it in the list
                 // would. No message is expected, since no holder loses its envelope.
                 list.list()->endLabelEdit(rowOf(list, "ore_dxf"), 0, std::string("body"));
             },
             renamed, {}},
            {"read again from its file",
             [](GeoEnvelopesSetDialogPeer& peer, DialogList&) { ASSERT_TRUE(peer.reimportFile("ore_dxf")); }, held,
             {}},
            {"given another colour",
             [](GeoEnvelopesSetDialogPeer& peer, DialogList& list) {
                 peer.SetCellColor(5, rowOf(list, "ore_dxf"), 0x0000FF);
             },
             held, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The last case may have left an envelope, such as "body" after the rename. Emptying
            // the set makes the import the one at index 0.
            doc.GetEnvelopesSet()->clear();
            import();
            // The name comes from the file name "ore.dxf", and every expectation below depends on
            // it.
            ASSERT_EQ(doc.GetEnvelopesSet()->getNameByIndex(0), "ore_dxf");
            // The estimation and the block export use theirs; the composite
            // export's is off.
            theKrigingObject().setEstimationEnvelope("ore_dxf");
            theKrigingObject().setScreeningEnvelope("");
            theEstimationByScript().setEstimationEnvelope("ore_dxf");
            theClassificationByScript().setScreeningEnvelope("ore_dxf");
            EnvelopeSet& set = theEnvelopeSet();
            // Fresh values drop the name and gone mark left by the case before.
            set.estimationLimit = {};
            set.estimationScreen = {};
            set.blockExportLimit = {};
            set.compositeExportLimit = {};
            PointFrameworkEnvelope(set.estimationLimit, 1, "ore_dxf");
            PointFrameworkEnvelope(set.blockExportLimit, 1, "ore_dxf");
            PointFrameworkEnvelope(set.compositeExportLimit, 0, "ore_dxf");
            // Checks the setup itself, so a later difference can only come from the edit.
            ASSERT_EQ(externalHolders(), held);
            // Cleared after the import and setup, as are the messages, so what is found afterwards
            // was caused by the manager.
            doc.SetModifiedFlag(false);
            prompts.messages.clear();

            // A copy is handed over and runModal empties it after one use, so the table stays
            // intact and later managers run no edit.
            prompts.act = c.act;
            frame.action(ID_VIEW_EXTERNAL_ENVELOPE)->trigger();
            EXPECT_EQ(externalHolders(), c.after);
            EXPECT_EQ(prompts.messages, c.told);
            // File > Open then asks "Save changes?".
            EXPECT_TRUE(doc.IsModified());
        }
        // Nothing changed in the manager: nothing to save.
        doc.SetModifiedFlag(false);
        // No act is left, so the manager is shown and closed with OK, which alone must not mark
        // the project changed.
        frame.action(ID_VIEW_EXTERNAL_ENVELOPE)->trigger();
        EXPECT_FALSE(doc.IsModified());
        doc.GetEnvelopesSet()->clear();
    }
    theKrigingObject() = kriging;
    theEstimationByScript() = estimation;
    theClassificationByScript() = classification;
    theEnvelopeSet() = envelopes;
    theProjectSettings() = saved;
}
