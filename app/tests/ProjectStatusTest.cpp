// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsLoggingDialog.h"
#include "shell/options/COptionsStatusPage.h"
#include "shell/options/StatusCounts.h"

#include "shell/CQuarrixDoc.h"
#include "project/CompositeTagSet.h"

#include "ModalHelper.h"
#include "model/BlockFixture.h"
#include "tests/TestFiles.h"

#include "propsheet/CPropertySheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

class ProjectStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCollections();
        ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 5, 0, 0, 0, 3, 2, 9));
        theBlockModel().gridDefined = 1;
    }
    ProcessWideGuard m_guard;
    ProcessBlockModelGuard m_blocks;
    CompositeTagSet m_tags = theCompositeTags();
    struct TagsBack {
        CompositeTagSet& saved;
        ~TagsBack() { theCompositeTags() = saved; }
    } m_tagsBack{m_tags};
};

} // namespace

TEST_F(ProjectStatus, BlockCountsOfEnvelopesAndSeams)
{
    // 4 x 3 x 10 positions; one envelope of 3 + 2 blocks, another overlapping it.
    Envelope a, b;
    a.name = "a";
    b.name = "b";
    a.blockRuns.assign(10, std::vector<std::vector<std::int32_t>>(3));
    b.blockRuns = a.blockRuns;
    a.blockRuns[0][0] = {0, 2};
    a.blockRuns[4][2] = {1, 1, 3, 3};
    b.blockRuns[0][0] = {2, 3};
    theEnvelopeSet().envelopes = {a, b};
    EXPECT_EQ(CountEnvelopeBlocks(a), 5);
    EXPECT_EQ(CountEnvelopeBlocks(b), 2);
    EXPECT_EQ(CountBlocksOutsideEnvelopes(), 120 - 6);

    // Two surfaces over the columns: the seam from elevation 20 to 50 takes
    // benches 2 to 5 (z0 = 5, dz = 10: 2.0 and 5.0 rounded) where both
    // surfaces have a value.
    SurfaceStd top = flatSurface(theBlockModel(), 50.0f);
    SurfaceStd bottom = flatSurface(theBlockModel(), 20.0f);
    top.grid[0][0] = SurfaceStd::kNoElevation; // no elevation: nothing
    bottom.grid[1][0] = 60.0f;                  // the top not above the bottom: nothing
    setSurfaces({top, bottom});
    setSeams({{0, 1}});
    EXPECT_EQ(CountSeamBlocks(1), (12 - 2) * 4);
    EXPECT_EQ(CountSeamBlocks(0), 0);
    EXPECT_EQ(CountBlocksOutsideSeams(), 120 - 40);
    // A downward Z counts the same benches.
    theBlockModel().blockSizeZ = -10.0;
    theBlockModel().originZ = 95.0;
    EXPECT_EQ(CountSeamBlocks(1), (12 - 2) * 4); // benches 5 to 8 from the top
}

TEST_F(ProjectStatus, ListsAreFilledOnceEachTimeAndCountComposites)
{
    Envelope ore;
    ore.name = "ore";
    theEnvelopeSet().envelopes = {ore};
    setSeams({{-1, -1}});
    theCompositeTags().m_aTags = {Tag("ore", Tag::kEnvelope), Tag("DDH", Tag::kManual)};
    Composite tagged, untagged;
    tagged.userTag = 1;
    tagged.seamTag = 0;
    untagged.seamTag = 1;
    theCompositeModel().composites = {tagged, untagged, untagged};

    propsheet::CPropertySheet sheet("Project Status");
    auto* page = new COptionsStatusPage;
    sheet.AddPage(page);
    sheet.show();
    ASSERT_TRUE(page->isCreated());
    page->OnSetActive(); // a second activation
    EXPECT_EQ(page->m_blockEnvelope->count(), 2);
    EXPECT_EQ(page->m_blockSeam->count(), 2);
    EXPECT_EQ(page->m_userTag->count(), 2);
    EXPECT_EQ(page->m_userTag->itemText(1), QStringLiteral("DDH"));
    EXPECT_EQ(page->m_nTotalComposites, 3);

    page->m_userTag->setCurrentIndex(1);
    page->OnUserTag();
    EXPECT_EQ(page->m_nUserTagCount, 1);
    page->m_userTag->setCurrentIndex(0);
    page->OnUserTag();
    EXPECT_EQ(page->m_nUserTagCount, 2);
    // The composites are retagged first: a seam without surfaces holds
    // none, so every composite counts under "Outside Seams" (tag 0).
    page->m_compositeSeam->setCurrentIndex(0);
    page->OnCompositeSeam();
    EXPECT_EQ(page->m_nCompositeSeamCount, 3);
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("1196"))->text(), QStringLiteral("3"));
    page->m_compositeSeam->setCurrentIndex(1);
    page->OnCompositeSeam();
    EXPECT_EQ(page->m_nCompositeSeamCount, 0);
}

TEST_F(ProjectStatus, LoggingOffClearsEveryFlagAndRenamesNeverReplace)
{
    tabulix_test::TempFolder temp;
    const std::string oldLog = temp.file("old.txt");
    const std::string taken = temp.file("taken.txt");
    tabulix_test::writeAll(oldLog, "old entries");
    tabulix_test::writeAll(taken, "someone else's");
    CProjectSettings& ps = theProjectSettings();
    ps.m_strLogFile = oldLog;
    ps.m_strDebugLogFile.clear();
    ps.m_nDebugLogFlags = 0x7;

    propsheet::CPropertySheet sheet("Project Status");
    auto* page = new COptionsLoggingDialog;
    sheet.AddPage(page);
    sheet.show();
    ASSERT_TRUE(page->isCreated());
    EXPECT_EQ(page->m_eventLog->text().toStdString(), oldLog);
    EXPECT_EQ(page->m_bLogEstimation, 1);

    // Logging on without a debug log name is refused.
    {
        ModalAnswerer answer;
        EXPECT_FALSE(page->OnKillActive());
        EXPECT_EQ(answer.messages, QStringList{QStringLiteral("You must choose a Debug Log Filename")});
    }
    page->m_logEstimation->setChecked(false);
    page->m_eventLog->setText(QString::fromStdString(taken));
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_EQ(ps.m_nDebugLogFlags, 0);
    EXPECT_EQ(ps.m_strLogFile, taken);
    EXPECT_EQ(tabulix_test::readAll(taken), "someone else's"); // never replaced
    EXPECT_EQ(tabulix_test::readAll(oldLog), "old entries");

    // A rename to a free name moves the file; a missing old file changes only the name.
    const std::string moved = temp.file("moved.txt");
    ps.m_strLogFile = oldLog;
    page->m_eventLog->setText(QString::fromStdString(moved));
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_EQ(tabulix_test::readAll(moved), "old entries");
    EXPECT_FALSE(std::filesystem::exists(oldLog));
    page->m_eventLog->setText(QString::fromStdString(temp.file("again.txt")));
    ps.m_strLogFile = temp.file("gone.txt");
    EXPECT_TRUE(page->OnKillActive());
    EXPECT_EQ(ps.m_strLogFile, temp.file("again.txt"));
    EXPECT_FALSE(std::filesystem::exists(temp.file("again.txt")));
}

TEST_F(ProjectStatus, EveryCountFitsItsFieldAsTheCommandShowsIt)
{
    // The sheet as "Project Status" shows it, each count at its widest.
    CQuarrixDoc doc;
    std::vector<QLineEdit*> counts;
    doc.m_runProjectStatus = [&counts](propsheet::CPropertySheet& sheet) {
        sheet.show();
        QApplication::processEvents();
        for (const char* id : {"1189", "1190", "1191", "1194", "1195", "1196", "1198"})
            if (auto* edit = sheet.findChild<QLineEdit*>(QString::fromLatin1(id))) {
                counts.push_back(edit);
                for (const QString& text : {QStringLiteral("1000"), QStringLiteral("2147483647")}) {
                    edit->setText(text);
                    // The room the edit gives its text inside its frame and margins.
                    const QMargins m = edit->textMargins();
                    const int room = edit->contentsRect().width() - m.left() - m.right() - 4;
                    EXPECT_GE(room, edit->fontMetrics().horizontalAdvance(text)) << id << " " << text.toStdString();
                }
            }
        return false;
    };
    doc.OnProjectStatus();
    EXPECT_EQ(counts.size(), 7u);
}
