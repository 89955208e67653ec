// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlockFixture.h"
#include "ExportFixture.h"
#include "../ModalHelper.h"
#include "../loaders/OverwriteSurfaces.h"

#include "model/CBlockEditDlg.h"
#include "model/ResourceReport.h"
#include "model/ResourceReportSheet.h"
#include "shell/CQuarrixDoc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>

#include <filesystem>

namespace {

std::vector<std::string> Texts(const QListWidget* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

// Where a report is written, and what the document tells at its end.
struct ReportEnd {
    explicit ReportEnd(CQuarrixDoc& doc)
    {
        prompts.reportPath = path;
        QObject::connect(&doc, &CQuarrixDoc::statusMessage, &receiver, [this](const QString& text) { told << text; });
    }
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("report.txt")).toStdString();
    ScriptedExportPrompts prompts;
    QStringList told;
    QObject receiver; // goes first: nothing is told to a gone list
};

// A model of 10 x 8 x 5 blocks, loaded Cu and Au, calculated Eq, one
// surface and two envelopes; the report chooses Au with cutoffs 0.5 / 9.
class ReportPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetCollections();
        defineVariables(theBlockModel(), {{"Cu", "Au"}, {}, {}, {{"Eq", "cu+au"}}, {}});
        ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 9, 7, 4));
        setSurfaces({flatSurface(theBlockModel(), 100.0f)});
        Envelope a, b;
        a.name = "Ore";
        b.name = "Waste";
        b.reportSelected = 1;
        theEnvelopeSet().envelopes = {a, b};
        theEnvelopeSet().count = 2;
        ResourceReport& r = theResourceReport();
        r = ResourceReport{};
        r.loadedSelected = {0, 1};
        r.loadedMinCutoffs = {0.0, 0.5};
        r.loadedMaxCutoffs = {0.0, 9.0};
        r.maxColumn = 9;
        r.maxRow = 7;
        r.maxBench = 4;
    }

    void Run(const std::function<bool(ResourceReportSheet&)>& action)
    {
        doc.m_runReportSettings = [&](ResourceReportSheet& s) {
            s.sheet.show();
            for (int i = s.sheet.GetPageCount(); i-- > 0;)
                EXPECT_TRUE(s.sheet.SetActivePage(i));
            return action(s);
        };
        doc.OnReportSettings();
    }

    ProcessWideGuard guard;
    ProcessBlockModelGuard modelGuard;
    ResourceReport saved = theResourceReport();
    struct Back {
        ResourceReport& saved;
        ~Back() { theResourceReport() = saved; }
    } back{saved};
    CQuarrixDoc doc;
};

} // namespace

TEST_F(ReportPagesTest, PagesFollowTheModel)
{
    for (const std::int32_t type : {0, 1}) {
        theProjectSettings().m_nModelType = type;
        ResourceReportSheet s;
        s.Fill();
        EXPECT_EQ(s.sheet.GetPageCount(), type == 0 ? 4 : 3) << type;
        EXPECT_EQ(s.sheet.GetPageIndex(&s.surfaces) >= 0, type == 0);
        s.sheet.show();
        s.sheet.SetActivePage(0);
        // Bench controls hidden in two dimensions; their values still go back.
        EXPECT_EQ(s.options.m_maxEdits[2]->isHidden(), type == 1);
        EXPECT_EQ(s.options.m_byBench->isHidden(), type == 1);
    }
}

TEST_F(ReportPagesTest, CutoffsAreAddedUpdatedAndRemoved)
{
    Run([](ResourceReportSheet& s) {
        CResourceReportAssaysPage& p = s.assays;
        EXPECT_EQ(Texts(p.m_assayList), (std::vector<std::string>{"Au"}));
        EXPECT_EQ(Texts(p.m_minList), (std::vector<std::string>{"0.5000"}));
        EXPECT_EQ(p.m_assay->count(), 3);

        // Cu added, then Au edited and added again: Au moves to the end.
        p.m_assay->setCurrentIndex(0);
        p.OnSelchangeAssay();
        p.m_minEdit->setText(QStringLiteral("0.1"));
        p.m_maxEdit->setText(QStringLiteral("5"));
        p.OnAddUpdate();
        p.m_assayList->setCurrentRow(0);
        EXPECT_EQ(p.m_assay->currentText(), QStringLiteral("Au"));
        EXPECT_EQ(p.m_maxEdit->text().toDouble(), 9.0);
        p.m_maxEdit->setText(QStringLiteral("8"));
        p.OnAddUpdate();
        EXPECT_EQ(Texts(p.m_assayList), (std::vector<std::string>{"Cu", "Au"}));
        EXPECT_EQ(Texts(p.m_maxList), (std::vector<std::string>{"5.0000", "8.0000"}));

        // Eq added and removed: its cutoffs stay for the next time.
        p.m_assay->setCurrentIndex(2);
        p.OnSelchangeAssay();
        p.m_minEdit->setText(QStringLiteral("1"));
        p.m_maxEdit->setText(QStringLiteral("2"));
        p.OnAddUpdate();
        p.m_assayList->setCurrentRow(2);
        p.OnRemove();
        EXPECT_EQ(Texts(p.m_assayList), (std::vector<std::string>{"Cu", "Au"}));
        p.m_assay->setCurrentIndex(2);
        p.OnSelchangeAssay();
        EXPECT_EQ(p.m_maxEdit->text().toDouble(), 2.0);
        return s.sheet.pressOk();
    });
    const ResourceReport& r = theResourceReport();
    EXPECT_EQ(r.loadedSelected, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(r.loadedMaxCutoffs, (std::vector<double>{5.0, 8.0}));
    EXPECT_EQ(r.calculatedSelected, (std::vector<std::int32_t>{0}));
    EXPECT_EQ(r.calculatedMaxCutoffs, (std::vector<double>{2.0}));
    EXPECT_EQ(r.settingsConfirmed, 1);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ReportPagesTest, ExtentsAreKeptInsideTheModel)
{
    Run([](ResourceReportSheet& s) {
        s.sheet.SetActivePage(&s.options);
        CResourceReportOptionsPage& p = s.options;
        EXPECT_EQ(p.m_maxEdits[0]->text(), QStringLiteral("10"));
        p.m_maxEdits[0]->setText(QStringLiteral("25"));
        p.OnExtentLeft();
        EXPECT_EQ(p.m_maxEdits[0]->text(), QStringLiteral("10"));
        p.m_maxEdits[1]->setText(QStringLiteral("3"));
        p.m_byBench->setChecked(true);
        return s.sheet.pressOk();
    });
    const ResourceReport& r = theResourceReport();
    EXPECT_EQ(r.maxColumn, 9);
    EXPECT_EQ(r.maxRow, 2);
    EXPECT_EQ(r.byBench, 1);
    EXPECT_EQ(r.wholeModelOnly, 0);
    // The envelope chosen stays chosen; "Outside All Envelopes" was not.
    EXPECT_EQ(theEnvelopeSet().envelopes[1].reportSelected, 1);
    EXPECT_EQ(r.outsideAllEnvelopes, 0);
}

TEST_F(ReportPagesTest, CancelChangesNothing)
{
    const ResourceReport before = theResourceReport();
    Run([](ResourceReportSheet& s) {
        s.options.m_maxEdits[0]->setText(QStringLiteral("3"));
        s.assays.m_assayList->setCurrentRow(0);
        s.assays.OnRemove();
        s.sheet.pressCancel();
        return false;
    });
    const ResourceReport& r = theResourceReport();
    EXPECT_EQ(r.maxColumn, before.maxColumn);
    EXPECT_EQ(r.loadedSelected, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(r.settingsConfirmed, 0);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ReportPagesTest, TheReportsEndSaysWhenItHoldsNoGrade)
{
    // The rows the user leaves in the "Assays" list: a loaded variable, a
    // calculated one alone, or none, each report written all the same.
    ReportEnd end(doc);
    const struct Case {
        const char* name;
        std::vector<int> added; // choice indices: Cu, Au, Eq
        std::string written;
    } cases[] = {
        {"Au", {1}, "Resource report written"},
        {"Eq alone", {2}, "Resource report written"},
        {"none", {}, "Resource report written without a grade (no assay was chosen in \"Resource Report Settings\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&c](ResourceReportSheet& s) {
            CResourceReportAssaysPage& p = s.assays;
            while (p.m_assayList->count() > 0) {
                p.m_assayList->setCurrentRow(0);
                p.OnRemove();
            }
            for (const int n : c.added) {
                p.m_assay->setCurrentIndex(n);
                p.OnSelchangeAssay();
                p.OnAddUpdate();
            }
            return s.sheet.pressOk();
        });
        end.told.clear();
        doc.OnResourceReport();
        EXPECT_TRUE(end.prompts.messages.empty());
        EXPECT_EQ(end.told.join(QStringLiteral("|")).toStdString(), c.written + " to " + end.path + ": 0 blocks.");
    }
}

// Blocks the report could not weigh are counted at its end too: here the
// recovery by Cu, missing in the second block.
TEST_F(ReportPagesTest, TheReportsEndCountsTheBlocksNotWeighed)
{
    ReportEnd end(doc);
    Block b = numberedBlock(theBlockModel(), 1.0f);
    ASSERT_TRUE(theBlockModel().PutBlock(0, b));
    b.values.at(0).at(0) = static_cast<float>(theCompositeModel().missingValues.at(0));
    ASSERT_TRUE(theBlockModel().PutBlock(1, b));
    CProjectSettings& ps = theProjectSettings();
    ps.m_nRecoveryMode = 2;
    ps.m_nRecoveryVariable = 0;
    theEnvelopeSet().envelopes[1].reportSelected = 0;
    theResourceReport().outsideAllEnvelopes = 1;
    doc.OnResourceReport();
    EXPECT_TRUE(end.prompts.messages.empty()) << end.prompts.messages.front();
    EXPECT_EQ(end.told.join(QStringLiteral("|")).toStdString(),
              "Resource report written to " + end.path + ": 1 block, 1 block not weighed.");
}

// A surface of the report settings that the project no longer has refuses
// the report, naming where to choose it again, and writes nothing; the
// settings' page shows it as none. A two-dimensional report uses no surface
// and is written. The report failed with "vector::_M_range_check" thrown
// through the command. A surface load that replaces them all no longer
// leaves such a choice: the choice becomes none, which the load tells.
TEST_F(ReportPagesTest, ASurfaceTheProjectNoLongerHasRefusesTheReportUntilChosenAgain)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("report.txt")).toStdString();
    ScriptedExportPrompts prompts;
    prompts.reportPath = path;
    // The surface load writes its entry into the project log.
    theProjectSettings().m_strLogFile = dir.filePath(QStringLiteral("Quarrix.txt")).toStdString();
    SurfaceStd deep = flatSurface(theBlockModel(), 50.0f);
    deep.name = "deep";
    setSurfaces({flatSurface(theBlockModel(), 100.0f), deep});
    Run([](ResourceReportSheet& s) {
        EXPECT_TRUE(s.sheet.SetActivePage(s.sheet.GetPageIndex(&s.surfaces)));
        s.surfaces.m_bottomList->setCurrentIndex(2);
        return s.sheet.pressOk();
    });
    ASSERT_EQ(theResourceReport().bottomSurface, 1);
    const std::vector<std::string> shown =
        OverwriteSurfaces(doc, dir.filePath(QStringLiteral("topo.grd")).toStdString());
    ASSERT_EQ(theSurfaceSet().surfaces.size(), 1u);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("are now none: Resource Report Settings."), std::string::npos) << shown[0];
    EXPECT_EQ(theResourceReport().bottomSurface, -1);
    doc.OnResourceReport();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);

    // An index past the surfaces, as nothing the program does now leaves.
    theResourceReport().bottomSurface = 1;
    doc.OnResourceReport();
    EXPECT_EQ(prompts.messages, (std::vector<std::string>{"A surface of the resource report settings no longer "
                                                          "exists.\nChoose the surfaces again in \"Resource Report "
                                                          "Settings\"."}));
    EXPECT_FALSE(std::filesystem::exists(path));

    CProjectSettings& ps = theProjectSettings();
    ps.m_nModelType = 1;
    ps.m_nThicknessVariable = 0;
    prompts.messages.clear();
    doc.OnResourceReport();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_TRUE(std::filesystem::exists(path));
    std::filesystem::remove(path);
    ps.m_nModelType = 0;
    ps.m_nThicknessVariable = -1;

    Run([](ResourceReportSheet& s) {
        EXPECT_EQ(s.surfaces.m_bottomList->currentIndex(), 0);
        return s.sheet.pressOk();
    });
    EXPECT_EQ(theResourceReport().bottomSurface, -1);
    doc.OnResourceReport();
    EXPECT_TRUE(prompts.messages.empty()) << prompts.messages.front();
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST(CBlockEditDlgTest, ShowsTheBlockAndReadsItBack)
{
    CBlockEditDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Block"));
    dialog.m_x = 105.5;
    dialog.m_column = 3;
    dialog.m_fields = {"Cu", "Au"};
    dialog.m_field = 1;
    dialog.m_specGravity = 2.7;
    ASSERT_TRUE(dialog.UpdateData(false));
    EXPECT_EQ(dialog.m_coordinates[0]->text().toDouble(), 105.5);
    EXPECT_EQ(dialog.m_fieldList->currentText(), QStringLiteral("Au"));
    // Choosing a field or editing the value changes nothing by itself.
    dialog.m_fieldList->setCurrentIndex(0);
    dialog.m_valueEdit->setText(QStringLiteral("4.25"));
    EXPECT_EQ(dialog.m_value, 0.0);
    ASSERT_TRUE(dialog.UpdateData(true));
    EXPECT_EQ(dialog.m_field, 0);
    EXPECT_EQ(dialog.m_value, 4.25);
    EXPECT_EQ(dialog.m_specGravity, 2.7);
    dialog.m_indices[1]->setText(QStringLiteral("x"));
    ModalAnswerer answer;
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_EQ(answer.messages.size(), 1);
}
