// SPDX-License-Identifier: GPL-3.0-or-later
// The View, Import and Export "External Envelope" commands: the manager of
// the project's envelope set.
#include "shell/CMainFrame.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "project/ProjectLoadSteps.h"

#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace CommandIds;

namespace {

// Answers the file dialog from a queue and records, for each manager shown,
// the names of its rows and of its selected rows.
class RecordingPrompts : public dialtrix::EnvelopeSetPrompts {
public:
    int runModal(QDialog& dialog) override
    {
        dialog.show();
        QApplication::processEvents();
        auto& list = static_cast<DialogList&>(dialog);
        std::vector<std::string> rows;
        for (int row = 0; row < list.list()->GetItemCount(); ++row)
            rows.push_back(list.list()->GetItemText(row, 0));
        std::vector<std::string> selected;
        for (int row : list.list()->selectedRows())
            selected.push_back(list.list()->GetItemText(row, 0));
        shown.push_back({rows, selected});
        dialog.hide();
        return DialogList::kOk;
    }
    std::optional<dialtrix::FileAnswer> askFile(const dialtrix::FileRequest&) override
    {
        std::optional<dialtrix::FileAnswer> answer = file;
        file.reset();
        return answer;
    }

    std::optional<dialtrix::FileAnswer> file;
    std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> shown;
};

// Counts the redraws of the envelope set in the scene, with the number of
// envelopes the set held at each.
class RedrawCount : public ProjectLoadSteps {
public:
    explicit RedrawCount(const GeoEnvelopesSet* set) : m_set(set) { SetProjectLoadSteps(this); }
    ~RedrawCount() override { SetProjectLoadSteps(nullptr); }
    void RedrawEnvelopeSet() override { sizes.push_back(m_set->size()); }

    std::vector<int> sizes;

private:
    const GeoEnvelopesSet* m_set;
};

// A unit square as one DXF 3DFACE.
void writeFace(const std::string& path)
{
    std::ofstream(path) << "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
                           "12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n0\nENDSEC\n0\nEOF\n";
}

} // namespace

TEST(ExternalEnvelopeCommandsTest, importAddsToTheProjectSetAndOpensTheManagerOnTheNewNames)
{
    const CProjectSettings saved = theProjectSettings();
    {
        CQuarrixDoc doc;
        ASSERT_NE(doc.GetEnvelopesSet(), nullptr);
        EXPECT_EQ(GeoEnvelopesSet::getMaster(nullptr), doc.GetEnvelopesSet());
        RecordingPrompts prompts;
        doc.m_pEnvelopePrompts = &prompts;
        CMainFrame frame(&doc);
        const RedrawCount redraws(doc.GetEnvelopesSet());
        theProjectSettings().m_bProjectInitialised = 1;
        frame.UpdateCommandUI();
        for (int id : {ID_VIEW_EXTERNAL_ENVELOPE, ID_IMPORT_EXTERNAL_ENVELOPE, ID_EXPORT_EXTERNAL_ENVELOPE})
            EXPECT_TRUE(frame.action(id)->isEnabled()) << id;

        // Cancelled: no manager, nothing drawn again.
        frame.action(ID_IMPORT_EXTERNAL_ENVELOPE)->trigger();
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_TRUE(redraws.sizes.empty());

        QTemporaryDir folder;
        const std::string path = folder.filePath(QStringLiteral("roof.dxf")).toStdString();
        writeFace(path);
        prompts.file = dialtrix::FileAnswer{path, 11};
        frame.action(ID_IMPORT_EXTERNAL_ENVELOPE)->trigger();
        ASSERT_EQ(prompts.shown.size(), 1u);
        ASSERT_EQ(doc.GetEnvelopesSet()->size(), 1);
        const std::string name = doc.GetEnvelopesSet()->getNameByIndex(0);
        EXPECT_EQ(prompts.shown[0].second, std::vector<std::string>{name});
        EXPECT_EQ(redraws.sizes, std::vector<int>{1});

        frame.action(ID_VIEW_EXTERNAL_ENVELOPE)->trigger();
        frame.action(ID_EXPORT_EXTERNAL_ENVELOPE)->trigger();
        ASSERT_EQ(prompts.shown.size(), 3u);
        EXPECT_EQ(prompts.shown[2].first, std::vector<std::string>{name});
        EXPECT_TRUE(prompts.shown[2].second.empty());
        // The scene shows the set after each manager.
        EXPECT_EQ(redraws.sizes, std::vector<int>({1, 1, 1}));
        // The project's set outlives the document: the envelope, drawn as
        // imported, would widen the views of the tests that follow.
        doc.GetEnvelopesSet()->clear();
    }
    theProjectSettings() = saved;
}
