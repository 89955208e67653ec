// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsDxfObjectsPage.h"
#include "shell/options/COptionsEnvelopesPage.h"
#include "shell/options/COptionsSurfacePage.h"
#include "shell/options/ObjectSheetLists.h"

#include "ScriptedPagePrompts.h"
#include "../ModalHelper.h"
#include "../view/ViewSceneFixture.h"

#include "exchange/DxfSet.h"
#include "exchange/WhittleExportSettings.h"
#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/ResourceReport.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"
#include "project/CompositeTagSet.h"
#include "controls/CStaticColorControl.h"

#include "platform/DataExchange.h"
#include "propsheet/CPropertySheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The object pages in a sheet of their own over a built scene; every
// collection they change is put back afterwards.
class ObjectPages : public ViewSceneTest {
protected:
    // The base fixture is set up first. Then the collections are copied, and only after that are
    // they emptied, since the copies are what TearDown puts back.
    void SetUp() override
    {
        ViewSceneTest::SetUp();
        m_dxf = theDxfSet();
        m_figures = theFigureSet();
        m_report = theResourceReport();
        m_tags = theCompositeTags();
        const BlockModel& m = theBlockModel();
        // Three numbers are enough here: the surface choices for the block export are what a
        // surface deletion changes in the block model.
        m_export = {m.exportTopSurface, m.exportOverburdenSurface, m.exportBottomSurface};
        theDxfSet().objects.clear();
        theEnvelopeSet().Reset();
        theSeamSet().Reset();
        theSurfaceSet().Reset();
        theCompositeTags().Reset();
    }
    // Undoes SetUp in reverse. The sheet goes before the lists, because an envelope page is built
    // on a reference to them, and the base fixture is torn down last.
    void TearDown() override
    {
        sheet.reset();
        lists.reset();
        theDxfSet() = m_dxf;
        theFigureSet() = m_figures;
        theResourceReport() = m_report;
        theCompositeTags() = m_tags;
        BlockModel& m = theBlockModel();
        m.exportTopSurface = m_export[0];
        m.exportOverburdenSurface = m_export[1];
        m.exportBottomSurface = m_export[2];
        ViewSceneTest::TearDown();
    }

    // The page shown in a new sheet.
    template <typename Page>
    Page& Show(Page* page)
    {
        // The new sheet is made first and the assignment then destroys the previous one. Tests
        // that loop call this once per case and take a new page each time. The page's real type is
        // returned so that tests can reach its controls and entries.
        sheet = std::make_unique<propsheet::CPropertySheet>("Envelope/Surface/Figure Settings");
        sheet->AddPage(page);
        sheet->show();
        EXPECT_TRUE(page->isCreated());
        return *page;
    }

    // The envelope page on the sheet's lists, made from the project as it
    // stands.
    COptionsEnvelopesPage& ShowEnvelopes()
    {
        // The old sheet has to go before the lists are replaced, as its page still refers to them.
        // The envelopes must be in place by now, because the new lists are read from the project
        // at this point.
        sheet.reset();
        lists = std::make_unique<ObjectSheetLists>();
        return Show(new COptionsEnvelopesPage(*lists));
    }
    // OK, and the lists applied as the sheet's command applies them.
    void PressOk()
    {
        // A failed ASSERT leaves this function but not the calling test. The lists are then not
        // applied, so the checks after the call fail as well.
        ASSERT_TRUE(sheet->pressOk());
        // Applying the lists comes after OK, which is when the page has accepted its values. The
        // text it returns is added to the prompts' messages when it is not empty, so tests find
        // everything the user is told in one place.
        const std::string told = lists->Apply().told;
        if (!told.empty())
            prompts.messages.push_back(told);
    }

    // QComboBox emits no activated signal for an index set in code, so the page's handler is
    // called directly. Position counts the entries of the list, including a closing one such as
    // the envelopes' "Outside All Envelopes".
    static void Pick(CObjectDisplayPage& page, int position)
    {
        page.m_list->setCurrentIndex(position);
        page.OnSelectionChange();
    }

    // A segment holding one marker (or a shell, as a surface's) with its
    // first point at (x, 0, 0) under the local number.
    static void Segment(const std::string& path, float x, std::int32_t number, bool shell = false)
    {
        // Opening and closing must stay paired, as whatever is inserted in between goes into the
        // open segment. The insertion returns the key that is then renumbered.
        scene::Scene& s = theScene();
        s.openSegment(path);
        const std::vector<scene::Point3f> points{{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0}};
        // A face list starts with the number of corners, here 3, followed by the indices of the
        // points: a single triangle.
        const std::vector<std::int32_t> faces{3, 0, 1, 2};
        const scene::Key key = shell ? s.insertShell(points, faces) : s.insertMarker({x, 0.0, 0.0});
        s.renumberKey(key, number, "local");
        s.closeSegment();
    }
    // Looks the path up at the time of the call, so after a deletion it returns the contents of
    // whichever segment now has that name.
    static std::vector<SceneItem> Items(const std::string& path)
    {
        return SceneItems(theScene().findSegment(path));
    }

    // n DXF objects "D<i>", each with its segment marked by a marker at x = i.
    static void DxfObjects(int n)
    {
        // D0 is hidden, opaque and in mode 0; D1 is visible with mode 1, red 10 and transparency
        // 0.1. Red fits its byte up to i = 25 and the transparency stays within 1 up to i = 10.
        // Segments are numbered from 0, so call this with the set and the dxf tree empty.
        for (int i = 0; i < n; ++i) {
            DxfObject o;
            o.name = "D" + std::to_string(i);
            o.red = static_cast<std::uint8_t>(10 * i);
            o.visible = i % 2;
            o.renderMode = i % 5;
            o.transparency = 0.1f * static_cast<float>(i);
            theDxfSet().objects.push_back(o);
            Segment("?Model/dxf_tree/dxf" + std::to_string(i), static_cast<float>(i), i);
        }
    }

    // Makes n envelopes with densities 2, 3, 4 and so on, and a tag of the same name for each.
    // Both lists must start empty: then envelope i and tag i belong together, which the rename
    // test relies on when it reads tag 1.
    static void Envelopes(int n)
    {
        EnvelopeSet& set = theEnvelopeSet();
        for (int i = 0; i < n; ++i) {
            Envelope e;
            e.name = "E" + std::to_string(i);
            e.visible = 0; // nothing to draw
            e.density = 2.0f + static_cast<float>(i);
            e.green = static_cast<std::uint8_t>(20 * i);
            set.envelopes.push_back(e);
            theCompositeTags().m_aTags.emplace_back(e.name, Tag::kEnvelope);
        }
        // The counts are stored apart from the vectors and are overwritten, not added to.
        set.count = n;
        theCompositeTags().m_nTagCount = n;
    }

    ScriptedPagePrompts prompts;
    CQuarrixDoc doc;
    std::unique_ptr<ObjectSheetLists> lists;
    // Members are destroyed in reverse order of declaration, so a sheet that is still there goes
    // before the lists its page refers to.
    std::unique_ptr<propsheet::CPropertySheet> sheet;
    QTemporaryDir dir;

private:
    DxfSet m_dxf;
    FigureSet m_figures;
    ResourceReport m_report;
    CompositeTagSet m_tags;
    // Holds the top, overburden and bottom choice, in that order.
    std::array<std::int32_t, 3> m_export{};
};

} // namespace

TEST_F(ObjectPages, TransparencySnapsToTensAndOkStoresIt)
{
    DxfObjects(2);
    auto& page = Show(new COptionsDxfObjectsPage(&doc));
    struct Case {
        int dragged, shown;
        // What the page's entry holds after the drag: the snapped slider value divided by 100.
        // Halves round up, so 34 gives 30 and 0.3, and 35 gives 40 and 0.4.
        float stored;
    } cases[] = {{34, 30, 0.3f}, {35, 40, 0.4f}, {4, 0, 0.0f}, {96, 100, 1.0f}, {55, 60, 0.6f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragged);
        page.m_transparency->setValue(c.dragged);
        // The slider itself jumps to the rounded value, so what the user sees and what is stored
        // agree.
        EXPECT_EQ(page.m_transparency->value(), c.shown);
        EXPECT_FLOAT_EQ(page.m_entries[0].transparency, c.stored);
    }
    // The project still has the first object's 0.0 after five drags. OK then writes the last of
    // them, 55 rounded to 60, so reordering the cases changes the value expected below.
    EXPECT_FLOAT_EQ(theDxfSet().objects[0].transparency, 0.0f);
    ASSERT_TRUE(sheet->pressOk());
    EXPECT_FLOAT_EQ(theDxfSet().objects[0].transparency, 0.6f);
    EXPECT_FLOAT_EQ(theDxfSet().objects[1].transparency, 0.1f);
}

TEST_F(ObjectPages, APickedObjectShowsItsStoredValues)
{
    DxfObjects(3);
    theDxfSet().objects[2].transparency = 0.7f;
    auto& page = Show(new COptionsDxfObjectsPage(&doc));
    // The page opens on the first object, so starting with the last makes the first pick a real
    // change.
    for (int i : {2, 1, 0}) {
        SCOPED_TRACE(i);
        Pick(page, i);
        const DxfObject& o = theDxfSet().objects[static_cast<std::size_t>(i)];
        EXPECT_EQ(page.m_swatch->GetColor(), CStaticColorControl::MakeColor(o.red, o.green, o.blue));
        EXPECT_EQ(page.m_visible->isChecked(), o.visible != 0);
        EXPECT_EQ(page.m_rendering->currentIndex(), o.renderMode);
        // The stored 0.7f is slightly less than 0.7, but multiplied by 100.0f it rounds to exactly
        // 70 in float, so cutting off the fraction gives 70 and not 69.
        EXPECT_EQ(page.m_transparency->value(), static_cast<int>(o.transparency * 100.0f));
        EXPECT_TRUE(page.m_selectColour->isEnabled());
    }
    // What is stored goes to the picked object only.
    Pick(page, 1);
    prompts.colour = CStaticColorControl::MakeColor(1, 2, 3);
    page.OnSelectColour();
    // Setting a control in code is not the same as a user's choice, so the matching handler is
    // called after each change.
    page.m_rendering->setCurrentIndex(4);
    page.OnRenderingChange();
    page.m_visible->setChecked(false);
    page.OnVisibleClicked();
    sheet->pressCancel();
    EXPECT_EQ(theDxfSet().objects[1].red, 10); // Cancel writes nothing
    // The entries can still be read after Cancel, because the sheet lives until it is reset. They
    // hold the edits, while the project does not.
    EXPECT_EQ(page.m_entries[1].colour, CStaticColorControl::MakeColor(1, 2, 3));
    EXPECT_EQ(page.m_entries[1].renderMode, 4);
    EXPECT_EQ(page.m_entries[1].visible, 0);
    EXPECT_EQ(page.m_entries[0].renderMode, 0);
}

TEST_F(ObjectPages, StoringWithoutAPickedObjectDoesNothing)
{
    auto& page = Show(new COptionsDxfObjectsPage(&doc));
    EXPECT_EQ(page.m_list->currentIndex(), -1);
    // With no object to show, the slider stands at its far end.
    EXPECT_EQ(page.m_transparency->value(), 100);
    prompts.colour = CStaticColorControl::MakeColor(9, 9, 9);
    page.OnSelectColour();
    // Moving the slider has the page store a value, and with an empty list it has to notice that
    // there is no entry to store it in.
    page.m_transparency->setValue(34);
    page.OnVisibleClicked();
    page.OnRenderingChange();
    page.OnRename();
    page.OnDelete();
    EXPECT_TRUE(page.m_entries.empty());
    // The delete handler stops before it asks, as a question about no object would make no sense.
    EXPECT_TRUE(prompts.questions.empty());
    EXPECT_NE(page.m_swatch->GetColor(), CStaticColorControl::MakeColor(9, 9, 9));
    EXPECT_TRUE(sheet->pressOk());
    EXPECT_TRUE(theDxfSet().objects.empty());
}

TEST_F(ObjectPages, DeletingADxfObjectMovesTheLaterSegmentsDown)
{
    // The project file has to exist on disk and the document has to know its path. Without either
    // of them no metafile is written beside it.
    const std::string project = dir.filePath(QStringLiteral("project")).toStdString();
    std::ofstream(project) << "project";
    doc.SetPathName(QString::fromStdString(project));
    DxfObjects(5);
    auto& page = Show(new COptionsDxfObjectsPage(&doc));
    Pick(page, 2);
    page.OnDelete();
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"Are you sure you want to delete this DXF Object?"});
    std::vector<std::string> names;
    for (const DxfObject& o : theDxfSet().objects)
        names.push_back(o.name);
    EXPECT_EQ(names, (std::vector<std::string>{"D0", "D1", "D3", "D4"}));
    // The names close up without a gap, so the position of an object in the set always gives its
    // segment's name.
    EXPECT_EQ(theScene().childNames("?Model/dxf_tree"), (std::vector<std::string>{"dxf0", "dxf1", "dxf2", "dxf3"}));
    // Each segment still holds its own object's faces.
    for (int i = 0; i < 4; ++i) {
        const std::vector<SceneItem> items = Items("?Model/dxf_tree/dxf" + std::to_string(i));
        ASSERT_EQ(items.size(), 1u) << i;
        // Places 0 and 1 are before the deleted object and keep their markers. Place 2 now holds
        // D3 with x = 3, and place 3 holds D4 with x = 4.
        EXPECT_FLOAT_EQ(items[0].points.at(0).x, static_cast<float>(i < 2 ? i : i + 1)) << i;
    }
    EXPECT_EQ(page.m_list->count(), 4);
    EXPECT_EQ(page.m_list->currentIndex(), 0);
    EXPECT_EQ(page.m_entries[2].name, "D3");
    // The metafile beside a project named without an extension.
    EXPECT_TRUE(fs::exists(project + ".hmf"));
    EXPECT_TRUE(prompts.messages.empty());
    // Deleting the last one leaves no segment drawing it; Cancel keeps the deletions.
    Pick(page, 3);
    page.OnDelete();
    // D4 was at the end, so there is nothing to move down and its own segment has to be removed.
    EXPECT_EQ(theScene().childNames("?Model/dxf_tree"), (std::vector<std::string>{"dxf0", "dxf1", "dxf2"}));
    sheet->pressCancel();
    EXPECT_EQ(theDxfSet().objects.size(), 3u);
}

TEST_F(ObjectPages, TheMetafileFollowsTheProjectsPath)
{
    struct Case {
        const char* project; // empty: never saved
        // Says whether a file is created at the project's path. "gone.qrx" has a path but no file
        // and gets no metafile, just like a project that was never saved.
        bool exists;
        const char* metafile;
    } cases[] = {{"mine.qrx", true, "mine.hmf"}, {"pit", true, "pit.hmf"}, {"", false, nullptr},
                 {"gone.qrx", false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        // A fresh folder for each case means that the listing further down holds nothing from the
        // case before.
        QTemporaryDir folder;
        // An empty name has to stay an empty path; joined with the folder it would name the folder
        // itself.
        const std::string project = *c.project ? folder.filePath(QString::fromLatin1(c.project)).toStdString() : "";
        if (c.exists)
            std::ofstream(project) << "project";
        doc.SetPathName(QString::fromStdString(project));
        theDxfSet().objects.clear();
        // The segments of the previous case are removed because DxfObjects starts again at dxf0
        // and would otherwise add to what is there.
        theScene().flushContents("?Model/dxf_tree", "segment");
        DxfObjects(2);
        auto& page = Show(new COptionsDxfObjectsPage(&doc));
        Pick(page, 0);
        page.OnDelete();
        std::vector<std::string> files;
        for (const auto& f : fs::directory_iterator(folder.path().toStdString()))
            files.push_back(f.path().filename().string());
        // The order in which a directory is listed is not specified, so both lists are sorted
        // before they are compared. Comparing them whole also catches a file written under an
        // unexpected name.
        std::sort(files.begin(), files.end());
        std::vector<std::string> expected;
        if (c.exists)
            expected.push_back(c.project);
        if (c.metafile)
            expected.push_back(c.metafile);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(files, expected);
        // The object is deleted in all four cases, whether or not a metafile could be written.
        EXPECT_EQ(theDxfSet().objects.size(), 1u);
    }
}

TEST_F(ObjectPages, AMetafileThatCannotBeWrittenIsToldAndTheDeletionKept)
{
    const std::string project = dir.filePath(QStringLiteral("pit.qrx")).toStdString();
    std::ofstream(project) << "project";
    // A folder already has the metafile's name, so a file of that name cannot be created and the
    // write fails.
    fs::create_directory(dir.filePath(QStringLiteral("pit.hmf")).toStdString());
    doc.SetPathName(QString::fromStdString(project));
    DxfObjects(2);
    auto& page = Show(new COptionsDxfObjectsPage(&doc));
    Pick(page, 1);
    page.OnDelete();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_NE(prompts.messages[0].find("could not be written"), std::string::npos) << prompts.messages[0];
    // The message must be longer than its fixed opening words, which means that a reason follows
    // them.
    EXPECT_GT(prompts.messages[0].size(), std::string("The DXF objects' file could not be written: ").size());
    EXPECT_EQ(theDxfSet().objects.size(), 1u);
    // The object is gone from the page as well as from the project, so the two still match after
    // the failed write.
    EXPECT_EQ(page.m_entries.size(), 1u);
    EXPECT_FALSE(errors.empty()); // the scene's report of the failed write
    // This report is expected here, so it is taken out of the fixture's list once it has been
    // checked.
    errors.clear();
}

TEST_F(ObjectPages, OutsideAllEnvelopesHasNothingToEdit)
{
    Envelopes(2);
    auto& page = ShowEnvelopes();
    // Two envelopes and the closing entry for what lies outside them. That entry has no envelope
    // behind it, so its position, 2, is not a valid index into the set.
    ASSERT_EQ(page.m_list->count(), 3);
    EXPECT_EQ(page.m_list->itemText(2), QStringLiteral("Outside All Envelopes"));
    EXPECT_EQ(page.m_density->text(), QStringLiteral("2"));
    Pick(page, 2);
    EXPECT_EQ(page.m_swatch->GetColor(), CStaticColorControl::MakeColor(200, 200, 200));
    for (QWidget* w : std::initializer_list<QWidget*>{page.m_visible, page.m_rendering, page.m_transparency,
                                                      page.m_selectColour, page.m_rename, page.m_delete,
                                                      page.m_density})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    prompts.colour = CStaticColorControl::MakeColor(1, 2, 3);
    // Called directly, the handler runs although its button is disabled, so it has to refuse by
    // itself. Going by the list position would store the colour past the last envelope.
    page.OnSelectColour();
    // Envelope 1 edited; OK writes both envelopes and nothing more.
    Pick(page, 1);
    EXPECT_TRUE(page.m_visible->isEnabled());
    EXPECT_EQ(page.m_density->text(), QStringLiteral("3"));
    page.OnSelectColour();
    page.m_density->setText(QStringLiteral("2.5"));
    page.OnDensityChanged();
    // The lists are not applied here; pressing OK on the sheet is enough to store a colour and a
    // density.
    ASSERT_TRUE(sheet->pressOk());
    const EnvelopeSet& set = theEnvelopeSet();
    ASSERT_EQ(set.envelopes.size(), 2u);
    EXPECT_EQ(set.envelopes[1].red, 1);
    EXPECT_EQ(set.envelopes[1].green, 2);
    EXPECT_EQ(set.envelopes[1].blue, 3);
    EXPECT_FLOAT_EQ(set.envelopes[1].density, 2.5f);
    EXPECT_EQ(set.envelopes[0].red, 0);
    EXPECT_FLOAT_EQ(set.envelopes[0].density, 2.0f);
}

// The deletion waits for OK, where the sheet applies it: Cancel keeps the
// envelope.
TEST_F(ObjectPages, DeletingAnEnvelopeLowersThePrioritiesAboveIt)
{
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        theEnvelopeSet().Reset();
        theCompositeTags().Reset();
        Envelopes(4);
        EnvelopeSet& set = theEnvelopeSet();
        // The entries are envelope indices. Deleting envelope 1 drops the entry 1 and lowers the
        // greater ones, so 2 becomes 1 and 3 becomes 2, while 0 and -1 stay: the result is 0, 1,
        // 2, -1.
        set.priority = {0, 2, 3, -1, 1};
        // Starts as valid so that the change is seen: applying the deletion sets it to 0, as
        // limits worked out with the old envelopes no longer hold. Cancel leaves it at 1.
        set.limitsValid = 1;
        prompts.questions.clear();
        // The prompts outlive a pass of the loop, and the first pass ends with the answer set to
        // no.
        prompts.yes = true;
        auto& page = ShowEnvelopes();
        Pick(page, 1);
        page.OnDelete();
        EXPECT_EQ(prompts.questions, std::vector<std::string>{"Are you sure you want to delete this Envelope?"});
        EXPECT_TRUE(page.m_bEnvelopeDeleted);
        // Three envelopes and the closing entry are left, while the set itself still has all four
        // until OK.
        EXPECT_EQ(page.m_list->count(), 4);
        EXPECT_EQ(page.m_list->currentIndex(), 0);
        EXPECT_EQ(page.m_list->itemText(1), QStringLiteral("E2"));
        EXPECT_EQ(set.envelopes.size(), 4u);
        // No: nothing happens.
        prompts.yes = false;
        Pick(page, 0);
        page.OnDelete();
        EXPECT_EQ(page.m_list->count(), 4);
        if (!ok) {
            sheet->pressCancel();
            EXPECT_EQ(set.envelopes.size(), 4u);
            EXPECT_EQ(set.priority, (std::vector<std::int32_t>{0, 2, 3, -1, 1}));
            EXPECT_EQ(set.limitsValid, 1);
            continue;
        }
        PressOk();
        EXPECT_EQ(set.priority, (std::vector<std::int32_t>{0, 1, 2, -1}));
        EXPECT_EQ(set.limitsValid, 0);
        EXPECT_EQ(set.count, 3);
        ASSERT_EQ(set.envelopes.size(), 3u);
        EXPECT_EQ(set.envelopes[1].name, "E2");
        EXPECT_EQ(theScene().childNames("?Model/envelopes"), (std::vector<std::string>{"env0", "env1", "env2"}));
        // Its tag went with it.
        EXPECT_EQ(theCompositeTags().Names(), (std::vector<std::string>{"E0", "E2", "E3"}));
    }
}

// A name an envelope, a seam or a user tag holds is refused; the rename
// waits for OK and takes the envelope's tag along.
TEST_F(ObjectPages, RenamingAnEnvelope)
{
    struct Case {
        // Cancelling the prompt and entering an empty name are different answers with the same
        // result: the name stays.
        std::optional<std::string> entered; // nullopt: cancelled
        bool ok;
        // The first is what the list shows right after the rename, the second what the project
        // holds at the end. They differ in the one case where an accepted name is followed by
        // Cancel.
        std::string shown, expected;
    } cases[] = {
        {std::nullopt, true, "E1", "E1"}, {"", true, "E1", "E1"},   {"E0", true, "E1", "E1"},
        {"Outside All Envelopes", true, "E1", "E1"}, {"S1", true, "E1", "E1"}, {"T2", true, "E1", "E1"},
        {"Pit", false, "Pit", "E1"},      {"Pit", true, "Pit", "Pit"},
        // Compared and made without the blanks at the ends, as every load
        // reads a name.
        {" E0", true, "E1", "E1"}, {"E0 ", true, "E1", "E1"}, {"\tS1", true, "E1", "E1"}, {" \t", true, "E1", "E1"},
        {" Pit\t", true, "Pit", "Pit"},
        // Whatever a user cannot see there: a no-break space, an ideographic one.
        {"E0\xC2\xA0", true, "E1", "E1"}, {"\xE3\x80\x80S1", true, "E1", "E1"}, {"\xC2\xA0", true, "E1", "E1"},
        {"\xC2\xA0Pit\xE2\x80\xAF", true, "Pit", "Pit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered.value_or("<cancel>") + (c.ok ? " OK" : " Cancel"));
        // A case that ended with OK has renamed the envelope and its tag, so all three collections
        // are built again each time.
        theEnvelopeSet().Reset();
        theSeamSet().Reset();
        theCompositeTags().Reset();
        Envelopes(2);
        Seam seam;
        seam.name = "S1";
        theSeamSet().seams.push_back(seam);
        // Added after the two envelope tags, this one has index 2, and the tag of envelope 1 stays
        // at index 1.
        theCompositeTags().m_aTags.emplace_back("T2", Tag::kManual);
        auto& page = ShowEnvelopes();
        Pick(page, 1);
        prompts.newName = c.entered;
        page.OnRename();
        EXPECT_EQ(prompts.namePrompt, "Enter new name for envelope:");
        // Every envelope's, seam's and user tag's name, then the words the
        // lists show for none.
        std::vector<std::string> inUse = prompts.namesInUse;
        // Only the first five names are compared. The minimum keeps resize from filling up a
        // shorter list with empty names, so a missing name shows up as a difference in length.
        inUse.resize(std::min<std::size_t>(inUse.size(), 5));
        EXPECT_EQ(inUse, (std::vector<std::string>{"E0", "E1", "Outside All Seams", "S1", "T2"}));
        EXPECT_EQ(page.m_list->itemText(1).toStdString(), c.shown);
        // Changing the entry's text must not move the selection, or the next edit would go to
        // another envelope.
        EXPECT_EQ(page.m_list->currentIndex(), 1);
        if (c.ok)
            PressOk();
        else
            sheet->pressCancel();
        EXPECT_EQ(theEnvelopeSet().envelopes[1].name, c.expected);
        // The tag is found by name elsewhere, so it has to change together with its envelope or
        // stay with it.
        EXPECT_EQ(theCompositeTags().m_aTags[1].m_strName, c.expected);
    }
}

TEST_F(ObjectPages, DeletingASurfaceFollowsItEverywhere)
{
    SurfaceSet& surfaces = theSurfaceSet();
    // Each surface gets a shell whose first point is at x = i and whose number is i, so both the
    // move and the new number can be checked afterwards.
    for (int i = 0; i < 3; ++i) {
        SurfaceStd s;
        s.name = "S" + std::to_string(i);
        surfaces.surfaces.push_back(s);
        Segment("?Model/surfaces/surface" + std::to_string(i), static_cast<float>(i), i, true);
    }
    surfaces.count = 3;
    view().surfaceKeys = {0, 1, 2};
    SeamSet& seams = theSeamSet();
    for (auto [top, bottom] : {std::pair{0, 1}, {1, 2}, {0, 2}}) {
        Seam seam;
        // The seam list is not empty after its reset but keeps one entry at index 0, so the names
        // start at Seam1. Seam1 lies on surfaces 0 and 1, Seam2 on 1 and 2, and Seam3 on 0 and 2;
        // the count of 4 includes the first entry.
        seam.name = "Seam" + std::to_string(seams.seams.size());
        seam.topSurface = top;
        seam.bottomSurface = bottom;
        seams.seams.push_back(seam);
    }
    seams.count = 4;
    // These are seam indices. Seams 1 and 2 go with the deleted surface and 3 moves down to 1, so
    // 3, 1, 2, 0 becomes 1, 0.
    seams.priorities = {3, 1, 2, 0};
    // Every stored choice: top 2, overburden 1, bottom 0.
    const auto set = [](std::int32_t& t, std::int32_t& o, std::int32_t& b) { t = 2, o = 1, b = 0; };
    CProjectSettings& ps = theProjectSettings();
    FigureSet& figures = theFigureSet();
    BlockModel& model = theBlockModel();
    BlockClassificationSettings& classes = theClassificationSettings();
    CEstimationSettings& estimation = theEstimationSettings();
    ResourceReport& report = theResourceReport();
    WhittleExportSettings& whittle = theWhittleExportSettings();
    set(ps.m_nTopSurface, ps.m_nOverburdenSurface, ps.m_nBottomSurface);
    set(figures.topSurface, figures.overburdenSurface, figures.bottomSurface);
    set(model.exportTopSurface, model.exportOverburdenSurface, model.exportBottomSurface);
    set(classes.topSurface, classes.overburdenSurface, classes.bottomSurface);
    set(estimation.m_topSurface, estimation.m_overburdenSurface, estimation.m_bottomSurface);
    set(report.topSurface, report.overburdenSurface, report.bottomSurface);
    set(whittle.topSurface, whittle.overburdenSurface, whittle.bottomSurface);
    // A separate choice that is not part of the triples. It points at the surface after the
    // deleted one and has to follow it from 2 to 1.
    whittle.importTopSurface = 2;

    auto& page = Show(new COptionsSurfacePage);
    Pick(page, 1);
    page.OnDelete();
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"Are you sure you want to delete this Surface?\n"
                                                          "Any seams using this surface will also be deleted."});
    ASSERT_EQ(surfaces.surfaces.size(), 2u);
    EXPECT_EQ(surfaces.surfaces[1].name, "S2");
    EXPECT_EQ(surfaces.count, 2);
    EXPECT_EQ(surfaces.current, 1);
    // The third surface's segment and shell number are now the second's.
    EXPECT_EQ(theScene().childNames("?Model/surfaces"), (std::vector<std::string>{"surface0", "surface1"}));
    const std::vector<SceneItem> items = Items("?Model/surfaces/surface1");
    ASSERT_EQ(items.size(), 1u);
    // The shell that started at x = 2 belonged to S2, so the segment was moved along with its
    // contents. Its number has to become 1 too, or a pick would report a surface index that no
    // longer exists.
    EXPECT_FLOAT_EQ(items[0].points.at(0).x, 2.0f);
    EXPECT_EQ(items[0].number, 1);
    EXPECT_EQ(view().surfaceKeys, (std::vector<std::int32_t>{0, 1}));
    // Both seams on it went; the third took their place and its surfaces followed.
    ASSERT_EQ(seams.seams.size(), 2u);
    EXPECT_EQ(seams.count, 2);
    EXPECT_EQ(seams.seams[1].name, "Seam3");
    EXPECT_EQ(seams.seams[1].topSurface, 0);
    // The seam's bottom was surface 2, which is now surface 1; its top at 0 lies before the
    // deleted surface and is unchanged.
    EXPECT_EQ(seams.seams[1].bottomSurface, 1);
    EXPECT_EQ(seams.priorities, (std::vector<std::int32_t>{1, 0}));
    // All seven owners started with 2, 1, 0. The top follows its surface to 1, the overburden was
    // the deleted surface and becomes -1 for none, and the bottom stays 0. The owner's name in the
    // failure text tells which of them was missed.
    for (const auto& [owner, triple] :
         std::vector<std::pair<const char*, std::array<std::int32_t, 3>>>{
             {"project", {ps.m_nTopSurface, ps.m_nOverburdenSurface, ps.m_nBottomSurface}},
             {"figures", {figures.topSurface, figures.overburdenSurface, figures.bottomSurface}},
             {"block model", {model.exportTopSurface, model.exportOverburdenSurface, model.exportBottomSurface}},
             {"classification", {classes.topSurface, classes.overburdenSurface, classes.bottomSurface}},
             {"estimation", {estimation.m_topSurface, estimation.m_overburdenSurface, estimation.m_bottomSurface}},
             {"report", {report.topSurface, report.overburdenSurface, report.bottomSurface}},
             {"whittle", {whittle.topSurface, whittle.overburdenSurface, whittle.bottomSurface}}})
        EXPECT_EQ(triple, (std::array<std::int32_t, 3>{1, -1, 0})) << owner;
    EXPECT_EQ(whittle.importTopSurface, 1);
    // The user is told what went with it.
    EXPECT_EQ(prompts.messages,
              std::vector<std::string>{"Seams removed, as a surface they lie on was deleted: \"Seam1\", \"Seam2\".\n"
                                       "Surfaces chosen in these settings were deleted and are now none: Calculation "
                                       "Settings, Figure & Cone Settings, Export Blocks, Classification Setup, "
                                       "Estimation Settings, Resource Report Settings, Whittle Export Settings."});
    EXPECT_EQ(page.m_list->count(), 2);
    EXPECT_EQ(page.m_list->currentIndex(), 0);
    sheet->pressCancel();
    // A surface is deleted from the project at once, unlike an envelope, so Cancel does not
    // restore it.
    EXPECT_EQ(surfaces.surfaces.size(), 2u);
}

TEST_F(ObjectPages, RenamingASurfaceReachesItAtOk)
{
    for (const char* name : {"Topo", "Base"}) {
        SurfaceStd s;
        s.name = name;
        theSurfaceSet().surfaces.push_back(s);
    }
    theSurfaceSet().count = 2;
    auto& page = Show(new COptionsSurfacePage);
    Pick(page, 1);
    // An empty name and one held by another surface both leave the entry as it was.
    for (const char* entered : {"", "Topo"}) {
        prompts.newName = entered;
        page.OnRename();
        EXPECT_EQ(page.m_entries[1].name, "Base") << entered;
    }
    prompts.newName = "Pit floor";
    page.OnRename();
    EXPECT_EQ(page.m_list->currentIndex(), 1);
    // The new name is in the page's entry but not yet in the project; OK carries it over.
    EXPECT_EQ(theSurfaceSet().surfaces[1].name, "Base");
    ASSERT_TRUE(sheet->pressOk());
    EXPECT_EQ(theSurfaceSet().surfaces[1].name, "Pit floor");
    EXPECT_TRUE(prompts.questions.empty());
}

TEST_F(ObjectPages, ADensityOutsideItsRangeIsRefused)
{
    Envelopes(1);
    auto& page = ShowEnvelopes();
    struct Case {
        const char* typed;
        bool refused;
        // The entry's density after the handler has run: unchanged at 2 when refused. Both ends of
        // the range, 0 and 100000, are accepted.
        float stored;
    } cases[] = {{"100001", true, 2.0f}, {"-1", true, 2.0f}, {"x", true, 2.0f}, {"100000", false, 100000.0f},
                 {"0", false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        page.m_density->setText(QString::fromLatin1(c.typed));
        // Set up before the handler runs, since a refusal opens a modal box that would otherwise
        // wait for a user. Afterwards seen tells whether a box came up at all.
        BoxAnswer ok(QMessageBox::Ok);
        page.OnDensityChanged();
        EXPECT_EQ(ok.seen, c.refused);
        // Text that is no number is refused too, but the range message is checked just for numbers
        // that lie outside the range.
        if (c.refused && std::string(c.typed) != "x") {
            EXPECT_EQ(ok.text.toStdString(), platform::numberRangeMessage(0.0, 100000.0));
        }
        EXPECT_FLOAT_EQ(page.m_entries[0].density, c.stored);
        // An accepted density is put back to 2.0, the value that a refused entry is expected to
        // keep, so the cases do not depend on their order.
        if (!c.refused)
            page.m_entries[0].density = 2.0f;
    }
}
