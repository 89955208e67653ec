// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/ColumnSet.h"
#include "shell/loaders/CompositeLoader.h"

#include "LoaderFixture.h"

#include <functional>

namespace {

using CompositeLoader = LoaderTest;

constexpr const char* kTagged = "Name,X Coordinate,Y Coordinate,Z Coordinate,Tag,Au,Cu\n";
constexpr const char* kPlain = "Name,X Coordinate,Y Coordinate,Z Coordinate,Au,Cu\n";

} // namespace

TEST_F(CompositeLoader, TagsFromTheFile)
{
    m_ui.importPath = File("t.csv", std::string(kTagged) + "DH1,100,10,5, A ,1,2\nDH2,200,20,6,,3,4\nDH3,150,30,7,A,5,6\n");
    m_ui.composites = CompositeLoadChoice{1, "", false};
    EXPECT_EQ(LoadComposites(0), LoadResult::Loaded);
    const auto& list = theCompositeModel().composites;
    ASSERT_EQ(list.size(), 3u);
    ASSERT_EQ(theCompositeTags().m_aTags.size(), 1u);
    EXPECT_EQ(theCompositeTags().m_aTags[0], Tag("A", Tag::kManual));
    EXPECT_EQ(list[0].userTag, 0);
    EXPECT_EQ(list[1].userTag, -1);
    EXPECT_EQ(list[2].userTag, 0);
    EXPECT_EQ(list[1].name, "DH2");
    EXPECT_FLOAT_EQ(list[2].values[1], 6.0f);
    EXPECT_EQ(theCompositeModel().compositeCount, 3);
    EXPECT_EQ(theProjectSettings().m_bCompositesLoaded, 1);
    EXPECT_EQ(m_ui.messages.back().first, "3 Composites Loaded");
    EXPECT_EQ(m_ui.questions, (std::vector<std::string>{"Rotate the input coordinates?"}));
    ASSERT_EQ(m_ui.imports.size(), 1u);
    EXPECT_EQ(m_ui.imports[0], (std::pair<std::string, std::string>("cmp", "Composite File")));
}

TEST_F(CompositeLoader, FirstDataSetsTheOriginAtTheCentreOfItsExtents)
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_bOriginSet = 0;
    ps.m_ptMin.fill(CProjectSettings::kLoaderEmptyMin);
    ps.m_ptMax.fill(CProjectSettings::kLoaderEmptyMax);
    m_ui.importPath = File("o.csv", std::string(kPlain) + "a,100,0,10,1,1\nb,200,40,30,1,1\n");
    m_ui.composites = CompositeLoadChoice{};
    ASSERT_EQ(LoadComposites(0), LoadResult::Loaded);
    EXPECT_EQ(ps.m_bOriginSet, 1);
    EXPECT_DOUBLE_EQ(ps.m_ptOrigin[0], 150.0);
    EXPECT_DOUBLE_EQ(ps.m_ptOrigin[1], 20.0);
    EXPECT_DOUBLE_EQ(ps.m_ptOrigin[2], 20.0);
    EXPECT_EQ(ps.m_ptZoomMax, ps.m_ptMax);
    const Composite& c = theCompositeModel().composites[0];
    EXPECT_EQ(c.envelopeTag, -1);
    EXPECT_EQ(c.seamTag, -1);
}

TEST_F(CompositeLoader, OneTagForAllAndTheQuestionOfATagInUse)
{
    theCompositeTags().m_aTags = {Tag("ore", Tag::kEnvelope), Tag("DDH", Tag::kManual)};
    CompositeLoadChoice choice{2, " DDH ", false};
    EXPECT_FALSE(CheckCompositeTagName(choice).question.empty());
    EXPECT_EQ(CheckCompositeTagName({2, "  ", false}).refusal, "You must enter a name for the Tag.");
    EXPECT_EQ(CheckCompositeTagName({2, "ore", false}).question, ""); // envelope tags are not user tags
    m_ui.importPath = File("all.csv", std::string(kPlain) + "a,1,1,1,1,1\n");

    choice.useExistingTag = true;
    m_ui.composites = choice;
    ASSERT_EQ(LoadComposites(0), LoadResult::Loaded);
    EXPECT_EQ(m_ui.pageNames, (std::vector<std::string>{"DDH"}));
    EXPECT_EQ(theCompositeModel().composites.back().userTag, 1);
    EXPECT_EQ(theCompositeTags().m_aTags.size(), 2u);

    choice.useExistingTag = false;
    m_ui.composites = choice;
    ASSERT_EQ(LoadComposites(1), LoadResult::Loaded);
    EXPECT_EQ(theCompositeModel().composites.back().userTag, 2);
    ASSERT_EQ(theCompositeTags().m_aTags.size(), 3u);
    EXPECT_EQ(theCompositeTags().m_nTagCount, 3);
}

TEST_F(CompositeLoader, BadRowLeavesTheCompositesAndTagsAsTheyWere)
{
    m_ui.importPath = File("ok.csv", std::string(kTagged) + "a,1,1,1,A,1,1\n");
    m_ui.composites = CompositeLoadChoice{1, "", false};
    ASSERT_EQ(LoadComposites(0), LoadResult::Loaded);
    const struct {
        const char* rows;
        const char* message;
    } cases[] = {
        {"b,1,1,1,B,1,1\nc,1,zz,1,B,1,1\n", "Error Occured At Line #3 While Trying To Load From Specified File\n\n"
                                             "Line 3, field 3 (Y Coordinate): \"zz\" is not a number."},
        {"b,1,1,1,B,1,1\nc,1,1,1,B,1,?\n", "Error Occured While Trying To Load From Specified File\n\n"
                                            "Line 3, field 7 (Cu): \"?\" is not a number."},
    };
    for (const auto& c : cases) {
        m_ui.messages.clear();
        m_ui.importPath = File("bad.csv", std::string(kTagged) + c.rows);
        EXPECT_EQ(LoadComposites(3), LoadResult::Failed); // overwrite all, but only after a good read
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, c.message);
        ASSERT_EQ(theCompositeModel().composites.size(), 1u);
        EXPECT_EQ(theCompositeModel().composites[0].name, "a");
        EXPECT_EQ(theCompositeTags().m_aTags.size(), 1u);
        EXPECT_EQ(theProjectSettings().m_bCompositesLoaded, 1);
    }
    // A failed load in another tag mode keeps the last good load's file,
    // tag mode and import description, so the project saves as before.
    const std::string goodFile = theProjectSettings().m_strCompositeFile;
    const long goodColumns = theCompositeModel().importFile->getColumnCount();
    m_ui.messages.clear();
    m_ui.importPath = File("bad-plain.csv", std::string(kPlain) + "b,1,1,1,1,1\nc,1,zz,1,1,1\n");
    m_ui.composites = CompositeLoadChoice{};
    EXPECT_EQ(LoadComposites(3), LoadResult::Failed);
    EXPECT_EQ(theProjectSettings().m_strCompositeFile, goodFile);
    EXPECT_EQ(theProjectSettings().m_bTagsFromFile, 1);
    EXPECT_EQ(theCompositeModel().importFile->getColumnCount(), goodColumns);
    EXPECT_EQ(theCompositeModel().importFile->getFullPath(), goodFile);
    // A 2-D row with a bad Y gets the message with its line.
    theProjectSettings().m_nModelType = 1;
    m_ui.messages.clear();
    m_ui.importPath = File("flat.csv", "Name,X Coordinate,Y Coordinate,Tag,Au,Cu\nb,1,yy,B,1,1\n");
    EXPECT_EQ(LoadComposites(1), LoadResult::Failed);
    EXPECT_EQ(m_ui.messages.at(0).first, "Error Occured At Line #2 While Trying To Load From Specified File\n\n"
                                         "Line 2, field 3 (Y Coordinate): \"yy\" is not a number.");
}

TEST_F(CompositeLoader, AFieldThatIsNoNumberIsToldWithTheFilesLineItsColumnAndItsText)
{
    const auto delimited = [](bool header, long loadType) {
        return [=](GeoUserFlatFile& f) {
            f.setHeader(header);
            f.setLoadType(loadType);
        };
    };
    // Name, X, Y, Z, Au and Cu ten characters wide from column 1.
    const auto fixed = [](GeoUserFlatFile& f) {
        f.setFileType(GeoUserFlatFile::TypeFixedWidth);
        for (long i = 0; i < f.getColumnCount(); ++i) {
            f.column(i)->position = 1 + 10 * i;
            f.column(i)->length = 10;
        }
    };
    const struct {
        const char* what;
        std::function<void(GeoUserFlatFile&)> describe;
        std::string text;
        const char* message;
    } cases[] = {
        {"the header line read as a row", delimited(false, 0), std::string(kPlain) + "a,1,1,1,1,1\n",
         "Error Occured At Line #1 While Trying To Load From Specified File\n\n"
         "Line 1, field 2 (X Coordinate): \"X Coordinate\" is not a number."},
        {"a text grade, fields in file order", delimited(true, 0), std::string(kPlain) + "a,1,1,1,1,1\nb,1,1,1,n/a,1\n",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 3, field 5 (Au): \"n/a\" is not a number."},
        {"a blank last grade", delimited(true, 0), std::string(kPlain) + "a,1,1,1,1,\n",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 2, field 6 (Cu): the field is empty."},
        {"a missing grade, fields by title", delimited(true, 1), std::string(kPlain) + "a,1,1,1,1\n",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 2, field 6 (Cu): the field is empty."},
        {"a quoted row over two lines before it", delimited(true, 1),
         std::string(kPlain) + "\"a\nb\",1,1,1,1,1\nc,1,1,1,1,x\n",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 4, field 6 (Cu): \"x\" is not a number."},
        {"fixed columns with CR LF", fixed,
         "a                1.0       2.0       3.0       1.0       1.0\r\n"
         "b                1.0       2.0       3.0       abc       1.0\r\n",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 2, columns 41 to 50 (Au): \"abc\" is not a number."},
        {"a fixed coordinate", fixed, "a                1.0       2.0       zz        1.0       1.0\n",
         "Error Occured At Line #1 While Trying To Load From Specified File\n\n"
         "Line 1, columns 31 to 40 (Z Coordinate): \"zz\" is not a number."},
    };
    m_ui.composites = CompositeLoadChoice{};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.messages.clear();
        m_ui.describeFile = c.describe;
        m_ui.importPath = File("told.txt", c.text);
        EXPECT_EQ(LoadComposites(1), LoadResult::Failed);
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, c.message);
        EXPECT_TRUE(theCompositeModel().composites.empty());
    }
}

TEST_F(CompositeLoader, RotationAnsweredOrCancelled)
{
    m_ui.importPath = File("r.csv", std::string(kPlain) + "a,10,0,0,1,1\n");
    m_ui.composites = CompositeLoadChoice{};
    m_ui.answers = {true};
    EXPECT_EQ(LoadComposites(0), LoadResult::Cancelled); // no rotation given: the dialog is cancelled
    EXPECT_TRUE(theCompositeModel().composites.empty());
    EXPECT_TRUE(m_ui.imports.empty());

    CParamsRotation quarter;
    quarter.SetAngles(90.0, 0.0, 0.0);
    m_ui.rotation = quarter;
    m_ui.answers = {true};
    ASSERT_EQ(LoadComposites(0), LoadResult::Loaded);
    EXPECT_EQ(theCompositeModel().rotateInput, 1);
    EXPECT_DOUBLE_EQ(theCompositeModel().importRotation.GetTheta(), 90.0);
    DPoint3D expected;
    theCompositeModel().importRotation.Transform(10, 0, 0, expected);
    EXPECT_NEAR(theCompositeModel().composites[0].x, expected.x, 1e-9);
    EXPECT_NEAR(theCompositeModel().composites[0].y, expected.y, 1e-9);
}

TEST_F(CompositeLoader, CancelAtThePage)
{
    m_ui.composites.reset();
    theProjectSettings().m_bCompositesLoaded = 1;
    EXPECT_EQ(LoadComposites(0), LoadResult::Cancelled);
    EXPECT_EQ(theProjectSettings().m_bCompositesLoaded, 0); // no composites exist
    EXPECT_TRUE(m_ui.questions.empty());
}
