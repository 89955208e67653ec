// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/ColumnSet.h"
#include "shell/loaders/CompositeLoader.h"

#include "DialectText.h"
#include "LineEnds.h"
#include "LoaderFixture.h"
#include "RealNames.h"

#include "flatfile/ExcelFileWriter.h"
#include "platform/ClassicFormat.h"
#include "platform/CodePage1252.h"
#include "platform/tables/TableFile.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using CompositeLoader = LoaderTest;

constexpr const char* kTagged = "Name,X Coordinate,Y Coordinate,Z Coordinate,Tag,Au,Cu\n";
constexpr const char* kPlain = "Name,X Coordinate,Y Coordinate,Z Coordinate,Au,Cu\n";

// A load of the delimited composite file that file writes from a text,
// described as given, tags from the file: whether it loaded, what it told,
// the composites and the tags.
std::function<std::string(const std::string&, const std::function<void(GeoUserFlatFile&)>&)>
DelimitedCompositeLoad(ScriptedLoaderUi& ui, const std::function<std::string(const std::string&)>& file)
{
    return [&ui, file](const std::string& text, const std::function<void(GeoUserFlatFile&)>& describe) {
        theCompositeModel().composites.clear();
        theCompositeModel().compositeCount = 0;
        theCompositeTags().m_aTags.clear();
        ui.messages.clear();
        ui.composites = CompositeLoadChoice{1, "", false};
        ui.describeFile = describe;
        ui.importPath = file(text);
        std::ostringstream told;
        told << (LoadComposites(0) == LoadResult::Loaded ? "loaded" : "not loaded");
        for (const auto& [message, icon] : ui.messages)
            told << "\n" << message << " (" << static_cast<int>(icon) << ")";
        for (const Composite& c : theCompositeModel().composites) {
            told << "\n" << c.name << " " << c.x << " " << c.y << " " << c.z << " tag " << c.userTag << ":";
            for (const float value : c.values)
                told << " " << value;
        }
        for (const Tag& tag : theCompositeTags().m_aTags)
            told << "\ntag " << tag.m_strName;
        return told.str();
    };
}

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

// "None", which the composite export writes for a composite without tag,
// loads untagged with "Load composite envelope tags from file", with its
// blanks, quoted or not, as an empty field does; where a tag, envelope or
// seam of the project has that name it is read as a name, as every other
// one the export writes, and that is told with its composites. A name an
// envelope or a seam holds gives the user tag a free name, so that the
// envelope or seam keeps a tag of its own; that is told too.
TEST_F(CompositeLoader, TheExportsWordForNoTagLoadsUntaggedUnlessATagHasThatName)
{
    const auto rows = [](const std::vector<std::string>& tags) {
        std::string text = kTagged;
        for (std::size_t r = 0; r < tags.size(); ++r)
            text += "DH" + std::to_string(r + 1) + ",1,1,1," + tags[r] + ",1,1\n";
        return text;
    };
    const std::string word = "\n\nThe tag name \"None\" of ";
    const std::string named = " is the composite export's word for a composite without tag and the name of a tag, "
                              "envelope or seam of the project too: ";
    const struct {
        const char* what;
        std::function<void()> project;
        std::string text;
        std::vector<std::int32_t> userTags;
        std::vector<std::string> tags; // the manual tags after the load
        std::string message;
    } cases[] = {
        {"nothing of that name", [] {}, rows({"None", " None ", "\"None\"", "", "\"\"", "A", "NONE"}),
         {-1, -1, -1, -1, -1, 0, 1}, {"A", "NONE"}, "7 Composites Loaded"},
        {"a manual tag", [] { theCompositeTags().m_aTags = {Tag("None", Tag::kManual)}; },
         rows({"None", "", "A"}), {0, -1, 1}, {"None", "A"},
         "3 Composites Loaded" + word + "1 composite" + named + "that composite was loaded with the tag \"None\"."},
        {"an envelope",
         [] {
             Envelope none;
             none.name = "None ";
             theEnvelopeSet().envelopes = {none};
             theEnvelopeSet().count = 1;
         },
         rows({"None", "A", "\"None\""}), {0, 1, 0}, {"None 2", "A"},
         "3 Composites Loaded" + word + "2 composites" + named
             + "those composites were loaded with the tag \"None 2\"."},
        {"a seam",
         [] {
             setSeams({{-1, -1}});
             theSeamSet().seams.at(1).name = "None";
         },
         rows({"", "None"}), {-1, 0}, {"None 2"},
         "2 Composites Loaded" + word + "1 composite" + named + "that composite was loaded with the tag \"None 2\"."},
        {"an envelope and a seam of other names",
         [] {
             Envelope b;
             b.name = "B";
             theEnvelopeSet().envelopes = {b};
             theEnvelopeSet().count = 1;
             setSeams({{-1, -1}});
             theSeamSet().seams.at(1).name = "S1";
         },
         rows({"B", "S1", "A", "B", "B 2"}), {0, 1, 2, 0, 3}, {"B 3", "S1 2", "A", "B 2"},
         "5 Composites Loaded\n\nThe tag name \"B\" of 2 composites is the name of an envelope or seam of the "
         "project too: those composites were loaded with the tag \"B 3\".\nThe tag name \"S1\" of 1 composite is "
         "the name of an envelope or seam of the project too: that composite was loaded with the tag \"S1 2\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theCompositeTags().Reset();
        theEnvelopeSet().envelopes.clear();
        theEnvelopeSet().count = 0;
        theSeamSet().Reset();
        c.project();
        m_ui.messages.clear();
        m_ui.importPath = File("tags.csv", c.text);
        m_ui.composites = CompositeLoadChoice{1, "", false};
        ASSERT_EQ(LoadComposites(3), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
        std::vector<std::int32_t> userTags;
        for (const Composite& composite : theCompositeModel().composites)
            userTags.push_back(composite.userTag);
        EXPECT_EQ(userTags, c.userTags);
        std::vector<std::string> tags;
        for (const Tag& tag : theCompositeTags().m_aTags)
            if (tag.m_nKind == Tag::kManual)
                tags.push_back(tag.m_strName);
        EXPECT_EQ(tags, c.tags);
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, c.message);
        EXPECT_EQ(m_ui.messages[0].second, c.message.find("\n\nThe tag name") == std::string::npos
                                               ? LoaderUi::Icon::Information
                                               : LoaderUi::Icon::Exclamation);
    }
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

// The load counts the composites it read, not those an Append found there.
TEST_F(CompositeLoader, TheLoadCountsTheCompositesItRead)
{
    const struct {
        const char* what;
        std::int32_t how;
        std::size_t held;
    } cases[] = {
        {"appended", 1, 5},
        {"overwriting all", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_ui.composites = CompositeLoadChoice{1, "", false};
        m_ui.importPath = File("first.csv", std::string(kTagged) + "a,1,1,1,A,1,1\nb,2,1,1,A,1,1\nc,3,1,1,A,1,1\n");
        ASSERT_EQ(LoadComposites(3), LoadResult::Loaded);
        m_ui.messages.clear();
        m_ui.importPath = File("more.csv", std::string(kTagged) + "d,4,1,1,A,1,1\ne,5,1,1,A,1,1\n");
        ASSERT_EQ(LoadComposites(c.how), LoadResult::Loaded);
        EXPECT_EQ(theCompositeModel().composites.size(), c.held);
        ASSERT_FALSE(m_ui.messages.empty());
        EXPECT_EQ(m_ui.messages.back().first, "2 Composites Loaded");
    }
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
    const auto fixed = DialectText::TenWideColumns;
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
         "Error Occured At Line #2 While Trying To Load From Specified File\n\n"
         "Line 2, field 6 (Cu): the field is missing, the row ends before it."},
        {"a missing grade, fields in file order", delimited(true, 0), std::string(kPlain) + "a,1,1,1,1\n",
         "Error Occured At Line #2 While Trying To Load From Specified File\n\n"
         "Line 2, field 6 (Cu): the field is missing, the row ends before it."},
        {"a quoted last row cut inside its last grade, one field short", delimited(true, 1),
         std::string(kPlain) + "\"a\",\"1\",\"1\",\"1\",\"1\",\"1\"\n\"b\",\"1\",\"1\",\"1\",\"1",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 3 of told.txt ends inside a quoted field: the file is cut short."},
        // No composite's field holds a line end: a name quoted over two
        // lines is a quote its line leaves open.
        {"a name quoted over two lines", delimited(true, 1),
         std::string(kPlain) + "\"a\nb\",1,1,1,1,1\nc,1,1,1,1,x\n",
         "Error Occured At Line #2 While Trying To Load From Specified File\n\n"
         "Line 2 of told.txt: field 1 opens a quote that its line does not close (\"a): read on, it would take in "
         "line 3 as its text."},
        {"fixed columns with CR LF", fixed,
         "a                1.0       2.0       3.0       1.0       1.0\r\n"
         "b                1.0       2.0       3.0       abc       1.0\r\n",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 2, columns 41 to 50 (Au): \"abc\" is not a number."},
        {"a fixed coordinate", fixed, "a                1.0       2.0       zz        1.0       1.0\n",
         "Error Occured At Line #1 While Trying To Load From Specified File\n\n"
         "Line 1, columns 31 to 40 (Z Coordinate): \"zz\" is not a number."},
        // A fixed column that holds more than one number, or a Fortran
        // exponent, is no number: not read as its leading part (an Easting
        // of 2 for 2 296 021, a grade of 1.5 for 150).
        {"a fixed coordinate with its digits grouped by blanks", fixed,
         "a         2 296 021 7 414 095 3.0       1.0       1.0\n",
         "Error Occured At Line #1 While Trying To Load From Specified File\n\n"
         "Line 1, columns 11 to 20 (X Coordinate): \"2 296 021\" is not a number."},
        {"a fixed grade holding two numbers", fixed,
         "a         1.0       2.0       3.0       1.0       1.0\n"
         "b         1.0       2.0       3.0       1.5 2.5   1.0\n",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 2, columns 41 to 50 (Au): \"1.5 2.5\" is not a number."},
        {"a fixed grade with a Fortran exponent, CR LF", fixed,
         "a         1.0       2.0       3.0       1.0       1.0\r\n"
         "b         1.0       2.0       3.0       1.0       1.5D+02\r\n",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 2, columns 51 to 60 (Cu): \"1.5D+02\" is not a number."},
        // The fixed-width reader takes blanks for 0: a blank is told as in a
        // delimited file, never stored as 0.
        {"a blank fixed coordinate", fixed, "a         1.0                 3.0       1.0       1.0\n",
         "Error Occured At Line #1 While Trying To Load From Specified File\n\n"
         "Line 1, columns 21 to 30 (Y Coordinate): the field is empty."},
        {"a blank fixed grade", fixed,
         "a         1.0       2.0       3.0       1.0       1.0\n"
         "b         1.0       2.0       3.0                 1.0\n",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 2, columns 41 to 50 (Au): the field is empty."},
        {"a nameless fixed row with a blank coordinate", fixed, "          \n                    2.0\n",
         "Error Occured At Line #2 While Trying To Load From Specified File\n\n"
         "Line 2, columns 11 to 20 (X Coordinate): the field is empty."},
        // A last line without its line end that stops inside its last
        // column: 1500 would load as 15.
        {"a fixed last line cut inside its last grade", fixed,
         "a         1.0       2.0       3.0       1.0       1.0       \n"
         "b         1.0       2.0       3.0       1.0" + std::string(13, ' ') + "15",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 2 of told.txt ends after column 58, before column 60 where its fields end: the file is cut short."},
        // A last line cut inside a quoted field: 15 would load for 1500.
        {"a quoted last grade cut inside its quotes, by title", delimited(true, 1),
         std::string(kPlain) + "\"a\",\"1\",\"1\",\"1\",\"1\",\"1\"\n\"b\",\"1\",\"1\",\"1\",\"1\",\"15",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 3 of told.txt ends inside a quoted field: the file is cut short."},
        {"a quoted last grade cut inside its quotes, in file order, CR LF", delimited(false, 0),
         "a,1,1,1,1,1\r\n\"b\",\"1\",\"1\",\"1\",\"1\",\"15",
         "Error Occured While Trying To Load From Specified File\n\n"
         "Line 2 of told.txt ends inside a quoted field: the file is cut short."},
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

// One fixed-width table of composites whose names hold "Ã", "ñ" and "é"
// before the right-aligned number columns, padded by characters as an
// editor pads them: in UTF-8 and in Latin-1 (code page 1252), in each line
// dialect, it loads the same coordinates and grades, and each name as the
// file holds it; a code page 1252 line whose bytes are also UTF-8 moves no
// column.
TEST_F(CompositeLoader, AFixedWidthTableWithAccentedNamesLoadsTheSameInUtf8AndLatin1)
{
    const DialectText::Rows rows = {{"S\xC3\x83O-1", "414095.85", "9000.5", "1590", "1.25", "0.5"},
                                    {"Pe\xC3\xB1" "asco", "414120.5", "9010", "1602.5", "2", "0.75"},
                                    {"F\xC3\xA9" "b\xC3\xA9-3", "414133", "9020", "1588", "0.5", "1"},
                                    {"DH-4", "414140", "9030", "1590", "3", "1.5"},
                                    // In code page 1252 "É–" and "É" before a
                                    // no-break space are UTF-8 too ("ɖ", "ɠ").
                                    {"\xC3\x89T\xC3\x89\xE2\x80\x93" "1", "512346.25", "9040", "1591", "4", "2"},
                                    {"CAF\xC3\x89\xC2\xA0" "2", "512346.25", "9050", "1592", "5", "2.5"}};
    // The numbers right-aligned, as most programs write them.
    DialectText::Rows aligned = rows;
    for (auto& row : aligned)
        for (std::size_t f = 1; f < row.size(); ++f)
            row[f] = platform::formatClassic("%10s", row[f].c_str());
    const std::string utf8 = DialectText::TenWide(aligned);
    m_ui.composites = CompositeLoadChoice{};
    m_ui.describeFile = DialectText::TenWideColumns;
    for (const bool latin1 : {false, true})
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(latin1 ? "Latin-1, " : "UTF-8, ") + dialect.name);
            m_ui.messages.clear();
            m_ui.importPath =
                File("holes.dat", quarrix_test::inDialect(latin1 ? platform::utf8ToCp1252(utf8) : utf8, dialect));
            ASSERT_EQ(LoadComposites(3), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
            const auto& list = theCompositeModel().composites;
            ASSERT_EQ(list.size(), rows.size());
            for (std::size_t r = 0; r < rows.size(); ++r) {
                SCOPED_TRACE(rows[r][0]);
                EXPECT_EQ(list[r].name, rows[r][0]); // held in UTF-8 either way
                EXPECT_EQ(list[r].x, std::stod(rows[r][1]));
                EXPECT_EQ(list[r].y, std::stod(rows[r][2]));
                EXPECT_EQ(list[r].z, std::stod(rows[r][3]));
                EXPECT_EQ(list[r].values, (std::vector<float>{std::stof(rows[r][4]), std::stof(rows[r][5])}));
            }
        }
}

// A fixed-width last line without its line end that stops before the end
// of its columns is read whole where the file's other lines stop in the
// same column (left-aligned grades whose blanks an editor trimmed, a last
// column described wider than the lines), and refused as cut where they
// reach past it, in every line dialect. Name, X, Y, Z, Au and Cu ten
// characters wide from column 1.
TEST_F(CompositeLoader, AWholeLastLineIsReadWholeAndACutOneRefused)
{
    const std::string padded = "a         1.0       2.0       3.0       1.0       1.25      \n";
    const std::string trimmed = "a         1.0       2.0       3.0       1.0       1.25\n"
                                "c         1.0       2.0       3.0       1.0       0.5\n";
    const struct {
        const char* what;
        std::string text; // LF
        long cuLength;
        float lastCu;         // loaded
        const char* message;  // "" when loaded
    } cases[] = {
        {"left-aligned grades trimmed, the last one too", trimmed + "b         1.0       2.0       3.0       1.0       1.5",
         10, 1.5f, ""},
        {"the last column described wider than every line",
         padded + "b         1.0       2.0       3.0       1.0       1.5       ", 20, 1.5f, ""},
        {"others padded, the last grade cut", padded + "b         1.0       2.0       3.0       1.0       1.2", 10, 0,
         "Line 2 of holes.dat ends after column 53, before column 60 where its fields end: the file is cut short."},
        // Its Cu blank, the row is refused for it first.
        {"others trimmed in their last grade, the last line cut in Au",
         trimmed + "b         1.0       2.0       3.0       1.", 10, 0, "Line 3, columns 51 to 60 (Cu): the field is empty."},
    };
    m_ui.composites = CompositeLoadChoice{};
    for (const auto& c : cases)
        for (const quarrix_test::LineDialect& dialect : quarrix_test::kLineDialects) {
            SCOPED_TRACE(std::string(c.what) + ", " + dialect.name);
            m_ui.messages.clear();
            const long cuLength = c.cuLength;
            m_ui.describeFile = [cuLength](GeoUserFlatFile& f) {
                DialectText::TenWideColumns(f);
                f.column(5)->length = cuLength;
            };
            m_ui.importPath = File("holes.dat", quarrix_test::inDialect(c.text, dialect));
            const bool loaded = *c.message == '\0';
            ASSERT_EQ(LoadComposites(3), loaded ? LoadResult::Loaded : LoadResult::Failed);
            ASSERT_EQ(m_ui.messages.size(), 1u);
            if (!loaded) {
                EXPECT_EQ(m_ui.messages[0].first,
                          std::string("Error Occured While Trying To Load From Specified File\n\n") + c.message);
                continue;
            }
            const auto& list = theCompositeModel().composites;
            ASSERT_FALSE(list.empty());
            EXPECT_EQ(list.back().name, "b");
            EXPECT_EQ(list.back().values.at(1), c.lastCu);
        }
}

// A grade is kept in single precision, so a grade beyond it would be
// stored as an infinity; a coordinate beyond what the reader takes would be
// stored as the column's default. Either refuses the file with its line and
// field, in every dialect, and the composites loaded before stay.
TEST_F(CompositeLoader, AValueBeyondWhatItsStoreHoldsIsToldWithItsLineAndField)
{
    using Rows = DialectText::Rows;
    const std::vector<std::string> titles = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Au", "Cu"};
    struct Dialect {
        const char* what;
        std::function<void(GeoUserFlatFile&)> describe;
        std::function<std::string(const Rows&)> text;
        // The line of row r (0-based) and the place of field f (0-based).
        std::function<long(int)> line;
        std::function<std::string(int)> place;
    };
    const auto delimited = [&titles](const char* quote, const char* end) {
        return [&titles, quote, end](const Rows& rows) {
            Rows lines{titles};
            lines.insert(lines.end(), rows.begin(), rows.end());
            std::string text;
            for (const auto& row : lines) {
                for (std::size_t f = 0; f < row.size(); ++f)
                    text += (f ? "," : "") + std::string(quote) + row[f] + quote;
                text += end;
            }
            return text;
        };
    };
    const auto byTitle = [](GeoUserFlatFile&) {};
    const auto inFileOrder = [](GeoUserFlatFile& f) { f.setLoadType(0); };
    const auto field = [](int f) { return "field " + std::to_string(f + 1); };
    const auto belowTitles = [](int r) { return r + 2L; };
    const Dialect dialects[] = {
        {"fields by title", byTitle, delimited("", "\n"), belowTitles, field},
        {"fields in file order", inFileOrder, delimited("", "\n"), belowTitles, field},
        {"every field quoted", byTitle, delimited("\"", "\n"), belowTitles, field},
        {"CR LF, in file order", inFileOrder, delimited("", "\r\n"), belowTitles, field},
        {"fixed columns", DialectText::TenWideColumns, [](const Rows& rows) { return DialectText::TenWide(rows); },
         [](int r) { return r + 1L; },
         [](int f) { return "columns " + std::to_string(1 + 10 * f) + " to " + std::to_string(10 + 10 * f); }},
    };
    const char* const grades = "is beyond the range of the stored values (-3.40282e+38 to 3.40282e+38).";
    const struct {
        const char* what;
        Rows rows;
        int row, field; // the one refused, or -1
        const char* told;
    } cases[] = {
        {"a grade beyond single precision", {{"a", "1", "1", "1", "1", "2"}, {"b", "1", "1", "1", "1e39", "2"}}, 1, 4,
         grades},
        {"two of opposite signs", {{"a", "1", "1", "1", "1e39", "2"}, {"b", "1", "1", "1", "-1e39", "2"}}, 0, 4, grades},
        {"beyond a double", {{"a", "1", "1", "1", "1", "1e999"}}, 0, 5, grades},
        {"a coordinate beyond the reader's range", {{"a", "1", "1", "1", "1", "2"}, {"b", "1", "-1e60", "1", "1", "2"}},
         1, 2, "is beyond the range of the stored values (-1e+51 to 1e+51)."},
        {"the largest grades", {{"a", "1e50", "1", "1", "3.4e38", "-3.4e38"}}, -1, -1, ""},
    };
    for (const Dialect& dialect : dialects)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(dialect.what) + ", " + c.what);
            theCompositeModel().composites.assign(1, Composite(2, 0));
            theCompositeModel().composites[0].name = "before";
            theCompositeModel().compositeCount = 1;
            m_ui.messages.clear();
            m_ui.describeFile = dialect.describe;
            m_ui.composites = CompositeLoadChoice{};
            m_ui.importPath = File("beyond.txt", dialect.text(c.rows));
            if (c.row < 0) {
                ASSERT_EQ(LoadComposites(1), LoadResult::Loaded);
                const Composite& read = theCompositeModel().composites.at(1);
                EXPECT_EQ(read.x, 1e50);
                EXPECT_EQ(read.values, (std::vector<float>{3.4e38f, -3.4e38f}));
                continue;
            }
            EXPECT_EQ(LoadComposites(1), LoadResult::Failed);
            const long line = dialect.line(c.row);
            const std::string heading =
                c.field < 4 ? "Error Occured At Line #" + std::to_string(line) + " While Trying To Load From Specified File"
                            : std::string("Error Occured While Trying To Load From Specified File");
            const std::string text = c.rows[static_cast<std::size_t>(c.row)][static_cast<std::size_t>(c.field)];
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, heading + "\n\nLine " + std::to_string(line) + ", " + dialect.place(c.field)
                                                  + " (" + titles[static_cast<std::size_t>(c.field)] + "): \"" + text
                                                  + "\" " + c.told);
            ASSERT_EQ(theCompositeModel().composites.size(), 1u);
            EXPECT_EQ(theCompositeModel().composites[0].name, "before");
        }
}

// A blank grade is told the same way however the file writes it: empty,
// blanks, two quotes around nothing or blanks, in a plain or a fully quoted
// file, by title or in file order, with CR LF and a byte-order mark, and in
// a fixed-width column; the composites loaded before stay.
TEST_F(CompositeLoader, ABlankGradeIsToldTheSameHoweverTheFileWritesIt)
{
    using Rows = DialectText::Rows;
    const std::vector<std::string> titles = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Au", "Cu"};
    const auto rows = [](const std::string& blank) {
        return Rows{{"DH1", "100", "10", "5", "1.5", "2"}, {"DH2", "200", "20", "6", blank, "4"}};
    };
    const auto byTitle = [](GeoUserFlatFile&) {};
    const auto inFileOrder = [](GeoUserFlatFile& f) { f.setLoadType(0); };
    const auto fixed = DialectText::TenWideColumns;
    const std::string delimited = "Error Occured While Trying To Load From Specified File\n\n"
                                  "Line 3, field 5 (Au): the field is empty.";
    const std::string fixedWidth = "Error Occured While Trying To Load From Specified File\n\n"
                                   "Line 2, columns 41 to 50 (Au): the field is empty.";
    struct Case {
        std::string what;
        std::function<void(GeoUserFlatFile&)> describe;
        std::string text;
        const std::string& message;
    };
    std::vector<Case> cases;
    for (const char* blank : {"", "   ", "\"\"", "\"  \""}) {
        const std::string shown = std::string("[") + blank + "]";
        const Rows lines = rows(blank);
        cases.push_back({shown + " by title", byTitle, DialectText{lines}.Write(titles), delimited});
        cases.push_back({shown + " in file order", inFileOrder, DialectText{lines}.Write(titles), delimited});
        cases.push_back({shown + " CR LF and a mark", inFileOrder, DialectText{lines, "", "\r\n", true}.Write(titles),
                         delimited});
        cases.push_back({shown + " fixed width", fixed, DialectText::TenWide(lines), fixedWidth});
    }
    // Every field quoted, the blank too.
    for (const char* blank : {"", "   "})
        for (const bool ordered : {false, true}) {
            const Rows lines = rows(blank);
            cases.push_back({std::string("quoted [") + blank + "]" + (ordered ? " in file order" : " by title"),
                             ordered ? std::function<void(GeoUserFlatFile&)>(inFileOrder) : byTitle,
                             DialectText{lines, "\"", "\r\n", true}.Write(titles), delimited});
        }
    m_ui.composites = CompositeLoadChoice{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theCompositeModel().composites.assign(1, Composite(2, 0));
        theCompositeModel().composites[0].name = "before";
        theCompositeModel().compositeCount = 1;
        m_ui.messages.clear();
        m_ui.describeFile = c.describe;
        m_ui.importPath = File("blank.txt", c.text);
        EXPECT_EQ(LoadComposites(1), LoadResult::Failed);
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, c.message);
        ASSERT_EQ(theCompositeModel().composites.size(), 1u);
        EXPECT_EQ(theCompositeModel().composites[0].name, "before");
    }
}

// A workbook's reader does not place its fields: a grade that is no number
// is told with its text from the reader, a blank one as empty.
TEST_F(CompositeLoader, AWorkbookGradeThatIsNoNumberIsToldWithItsText)
{
    const std::filesystem::path templates = m_temp.dir() / "templates";
    std::filesystem::create_directories(templates);
    platform::tables::writeEmptyWorkbook(templates / "template.xlsx");
    struct TemplatesBack {
        std::string saved = FlatFileWriter::templatePath;
        ~TemplatesBack() { FlatFileWriter::setTemplatePath(saved); }
    } templatesBack;
    FlatFileWriter::setTemplatePath(templates.string());
    const std::string names[] = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Au", "Cu"};
    const long types[] = {1, 1, 1, 1, 1, 1};
    const struct {
        const char* au;
        const char* told;
    } cases[] = {
        {"n/a", "\"n/a\" is not a number."},
        {"   ", "the field is empty."},
        {"\"  \"", "the field is empty."},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.au);
        const std::string path = m_temp.file("grades" + std::to_string(n++) + ".xlsx");
        {
            ExcelFileWriter writer(path, "Composites", names, types, 6);
            ASSERT_FALSE(writer.inError()) << writer.getError();
            for (const auto& row : {std::vector<std::string>{"DH1", "100", "10", "5", "1.5", "2"},
                                    std::vector<std::string>{"DH2", "200", "20", "6", c.au, "4"}}) {
                for (const std::string& field : row)
                    writer.putString(field.c_str());
                writer.writeLine();
            }
            ASSERT_TRUE(writer.finish()) << writer.getError();
        }
        m_ui.messages.clear();
        m_ui.composites = CompositeLoadChoice{};
        m_ui.importPath = path;
        m_ui.describeFile = [](GeoUserFlatFile& f) {
            f.setFileType(GeoUserFlatFile::TypeExcel2007);
            f.setTableName("Composites");
        };
        EXPECT_EQ(LoadComposites(1), LoadResult::Failed);
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first,
                  std::string("Error Occured While Trying To Load From Specified File\n\nLine 2 (Au): ") + c.told);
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

// One file of four composites written in every dialect loads the same
// composites; a blank line in the middle of a delimited file ends its table,
// and the load's own message says where and how many lines were not read.
TEST_F(CompositeLoader, EveryDialectLoadsTheSameCompositesOrTellsWhatWasNotRead)
{
    using Rows = DialectText::Rows;
    const std::vector<std::string> titles = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Au", "Cu"};
    const Rows plain = {{"DH1", "100", "10", "5", "1.5", "2"},
                        {"DH2", "200", "20", "6", "3", "4"},
                        {"DH3", "150.5", "30", "7", "5", "6"},
                        {"DH4", "120", "40", "8", "0.25", "150"}};
    // The same numbers as C's %e, numpy and spreadsheets write them.
    const Rows exponents = {{"DH1", "1.0e+02", "1.0E+01", "5.0e+00", "1.5e+00", "2e+00"},
                            {"DH2", "2.0e+02", "2.0E+01", "6.0e+00", "3.0e+00", "4e+00"},
                            {"DH3", "1.505e+02", "3.0E+01", "7.0e+00", "5.0e+00", "6e+00"},
                            {"DH4", "1.2e+02", "4.0E+01", "8.0e+00", "2.5e-01", "1.5e+02"}};
    const auto delimited = [&titles](const DialectText& w) { return w.Write(titles); };
    // Every field ten characters wide, the name padded with blanks.
    const auto fixedText = DialectText::TenWide;
    const auto fixed = DialectText::TenWideColumns;
    const auto byTitle = [](GeoUserFlatFile&) {};
    const auto inFileOrder = [](GeoUserFlatFile& f) { f.setLoadType(0); };
    const std::string whole = "4 Composites Loaded";
    const std::string cut = "2 Composites Loaded\n\nThe table ends at the blank line 4 of dialect.txt: the 2 lines "
                            "after it were not read.";
    const struct {
        const char* what;
        std::function<void(GeoUserFlatFile&)> describe;
        std::string text;
        std::size_t composites;
        const std::string& message;
    } cases[] = {
        {"plain", byTitle, delimited({plain}), 4, whole},
        {"in file order", inFileOrder, delimited({plain}), 4, whole},
        {"CR LF", byTitle, delimited({plain, "", "\r\n"}), 4, whole},
        {"byte-order mark", byTitle, delimited({plain, "", "\n", true}), 4, whole},
        {"every field quoted", byTitle, delimited({plain, "\""}), 4, whole},
        {"quoted, CR LF and a mark, in file order", inFileOrder, delimited({plain, "\"", "\r\n", true}), 4, whole},
        {"numbers with e+", byTitle, delimited({exponents}), 4, whole},
        {"fixed width", fixed, fixedText(plain, "\n"), 4, whole},
        {"fixed width after a mark", fixed, "\xEF\xBB\xBF" + fixedText(plain, "\n"), 4, whole},
        {"fixed width, CR LF, numbers with e+", fixed, fixedText(exponents, "\r\n"), 4, whole},
        {"fixed width, the last line without its line end", fixed,
         fixedText(plain, "\n").substr(0, fixedText(plain, "\n").size() - 1), 4, whole},
        // A blank line of a fixed-width file, or a row of bare delimiters,
        // holds no composite: it is passed over, never a composite at 0.
        {"fixed width, blank lines in the middle and at the end", fixed,
         fixedText({plain[0], plain[1]}, "\n") + "\n" + std::string(60, ' ') + "\n" + fixedText({plain[2], plain[3]}, "\n")
             + "\n\n",
         4, whole},
        {"a row of bare delimiters", byTitle,
         delimited({Rows{plain[0], plain[1], {"", "", "", "", "", ""}, plain[2], plain[3]}}), 4, whole},
        {"a blank line", byTitle, delimited({plain, "", "\n", false, 2}), 2, cut},
        {"a blank line, in file order", inFileOrder, delimited({plain, "", "\n", false, 2}), 2, cut},
        {"a blank line, CR LF", byTitle, delimited({plain, "", "\r\n", false, 2}), 2, cut},
        {"a blank line after a mark", byTitle, delimited({plain, "", "\n", true, 2}), 2, cut},
        {"a blank line, quoted", byTitle, delimited({plain, "\"", "\n", false, 2}), 2, cut},
        {"a blank line, quoted, CR LF and a mark", inFileOrder, delimited({plain, "\"", "\r\n", true, 2}), 2, cut},
    };
    const auto loaded = [] {
        std::vector<std::string> read;
        for (const Composite& c : theCompositeModel().composites)
            read.push_back(c.name + platform::formatClassic(" %g %g %g %g %g", c.x, c.y, c.z,
                                                             static_cast<double>(c.values.at(0)),
                                                             static_cast<double>(c.values.at(1))));
        return read;
    };
    const std::vector<std::string> expected = {"DH1 100 10 5 1.5 2", "DH2 200 20 6 3 4", "DH3 150.5 30 7 5 6",
                                               "DH4 120 40 8 0.25 150"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        theCompositeModel().composites.clear();
        theCompositeModel().compositeCount = 0;
        m_ui.messages.clear();
        m_ui.describeFile = c.describe;
        m_ui.composites = CompositeLoadChoice{};
        m_ui.importPath = File("dialect.txt", c.text);
        ASSERT_EQ(LoadComposites(1), LoadResult::Loaded);
        EXPECT_EQ(loaded(), std::vector<std::string>(expected.begin(),
                                                     expected.begin() + static_cast<std::ptrdiff_t>(c.composites)));
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].first, c.message);
        EXPECT_EQ(m_ui.messages[0].second, c.composites == 4 ? LoaderUi::Icon::Information : LoaderUi::Icon::Exclamation);
    }
}

// A delimited row with text beyond its titles (in file order without
// titles: beyond the six fields read) is refused at its line, told with the
// field, in every dialect, the composites held kept: an unquoted decimal
// comma stored Y 18, Z 25, Au 14 and Cu 2.4 for RC02. Empty fields after the
// last title, a quoted field holding the delimiter, and the same rows
// without the extra field load as before.
TEST_F(CompositeLoader, ARowWiderThanItsTitlesIsRefusedAtItsLine)
{
    const std::vector<std::string> titles = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Au", "Cu"};
    const std::vector<std::string> first = {"RC01", "46", "17", "24", "1.5", "2"};
    const struct {
        const char* what;
        std::vector<std::string> row;
        int field;        // the field told, 0: loaded
        const char* text; // what it holds
    } cases[] = {
        {"a decimal comma", {"RC02", "47", "18", "25", "14", "2.4", "310"}, 7, "310"},
        // 18.5 written 18,5.
        {"a dot flipped to a comma", {"RC02", "47", "18", "5", "25", "14", "2.4"}, 7, "2.4"},
        {"text after an empty field", {"RC02", "47", "18", "25", "14", "2.4", "", "x"}, 8, "x"},
        {"the same row without the extra field", {"RC02", "47", "18", "25", "14", "2.4"}, 0, ""},
        {"an empty field after the last title", {"RC02", "47", "18", "25", "14", "2.4", ""}, 0, ""},
        {"blanks after the last title", {"RC02", "47", "18", "25", "14", "2.4", "   "}, 0, ""},
    };
    m_ui.composites = CompositeLoadChoice{};
    for (const DelimitedDialect& d : kDelimitedDialects)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(d.what) + ", " + c.what);
            const bool titled = d.Titled();
            const std::string text = d.Write({first, c.row, first}, titles);
            theCompositeModel().composites.assign(1, Composite(2, 0));
            theCompositeModel().composites[0].name = "before";
            theCompositeModel().compositeCount = 1;
            m_ui.messages.clear();
            m_ui.describeFile = [&d](GeoUserFlatFile& f) { d.Describe(f); };
            m_ui.importPath = File("wide.csv", text);
            if (c.field == 0) {
                ASSERT_EQ(LoadComposites(1), LoadResult::Loaded);
                ASSERT_EQ(theCompositeModel().composites.size(), 4u);
                const Composite& read = theCompositeModel().composites[2];
                EXPECT_EQ(read.name, "RC02");
                EXPECT_EQ(read.y, 18);
                EXPECT_EQ(read.values, (std::vector<float>{14.0f, 2.4f}));
                continue;
            }
            EXPECT_EQ(LoadComposites(3), LoadResult::Failed);
            const std::string line = std::to_string(titled ? 3 : 2);
            const std::string room = titled ? "its 6 titles" : "the 6 read from each row";
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, "Error Occured At Line #" + line
                                                  + " While Trying To Load From Specified File\n\nLine " + line
                                                  + " of wide.csv holds more fields than " + room + ": field "
                                                  + std::to_string(c.field) + " holds \"" + c.text + "\".");
            ASSERT_EQ(theCompositeModel().composites.size(), 1u);
            EXPECT_EQ(theCompositeModel().composites[0].name, "before");
        }
}

// A file that holds no composite (an empty fixed-width file; a delimited one
// of its title line alone, or cut inside it; blank lines alone; a table whose
// rows all follow a blank line) is refused with the file's name, with
// "Overwrite All" as with the other choices, where it emptied the project's
// composites and reported "0 Composites Loaded"; the composites held stay.
TEST_F(CompositeLoader, AFileWithoutACompositeIsRefused)
{
    const std::string refused = "Error Occured While Trying To Load From Specified File\n\n";
    const std::string none = "none.txt: no composite in the file.";
    const auto fixed = DialectText::TenWideColumns;
    const auto inFileOrder = [](GeoUserFlatFile& f) { f.setLoadType(0); };
    const struct {
        const char* what;
        std::function<void(GeoUserFlatFile&)> describe;
        std::string text;
        std::string told;
    } cases[] = {
        {"an empty fixed-width file", fixed, "", none},
        {"fixed-width blank lines", fixed, "\n" + std::string(60, ' ') + "\r\n\n", none},
        {"the title line alone, by titles", nullptr, kPlain, none},
        {"the title line alone, in file order", inFileOrder, kPlain, none},
        {"cut after Name, by titles", nullptr, "Name", none},
        {"cut after Name, in file order", inFileOrder, "Name,X Coord", none},
        {"a mark and the title line, CR LF", nullptr, "\xEF\xBB\xBFName,X Coordinate,Y Coordinate,Z Coordinate,Au,Cu\r\n",
         none},
        {"delimited blank lines", nullptr, std::string(kPlain) + "\n\n", none},
        {"every row after a blank line", nullptr, std::string(kPlain) + "\na,1,1,1,1,1\n",
         "The table ends at the blank line 2 of none.txt: the 1 line after it was not read."},
    };
    for (const auto& c : cases)
        for (const std::int32_t how : {3, 1}) {
            SCOPED_TRACE(std::string(c.what) + (how == 3 ? ", overwrite all" : ", append"));
            theCompositeModel().composites.assign(1, Composite(2, 0));
            theCompositeModel().composites[0].name = "before";
            theCompositeModel().compositeCount = 1;
            theProjectSettings().m_bCompositesLoaded = 1;
            m_ui.messages.clear();
            m_ui.questions.clear();
            m_ui.describeFile = c.describe;
            m_ui.composites = CompositeLoadChoice{};
            m_ui.importPath = File("none.txt", c.text);
            EXPECT_EQ(LoadComposites(how), LoadResult::Failed);
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first, refused + c.told);
            EXPECT_EQ(m_ui.messages[0].second, LoaderUi::Icon::Error);
            ASSERT_EQ(theCompositeModel().composites.size(), 1u);
            EXPECT_EQ(theCompositeModel().composites[0].name, "before");
            EXPECT_EQ(theCompositeModel().compositeCount, 1);
            EXPECT_EQ(theProjectSettings().m_bCompositesLoaded, 1);
            // Only the rotation question is asked.
            EXPECT_EQ(m_ui.questions, (std::vector<std::string>{"Rotate the input coordinates?"}));
        }
}

// A field that opens a quote its line does not close is refused on its line,
// in every delimited dialect, the composites held kept: read on over the line
// ends it took RC03's row into RC02's name, and "3 Composites Loaded" lost
// RC02. A quote inside a name that does not begin with one is a character of
// the name.
TEST_F(CompositeLoader, AQuoteLeftOpenIsRefusedOnItsLine)
{
    const std::vector<std::string> titles = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Au", "Cu"};
    const DialectText::Rows rows = {{"RC01", "10", "20", "30", "1.5", "0.2"},
                                    {"RC02", "11", "21", "31", "1.6", "0.3"},
                                    {"RC03", "12", "22", "32", "1.7", "0.4"},
                                    {"RC04", "13", "23", "33", "1.8", "0.5"}};
    const struct {
        const char* what;
        bool quoted; // for the dialects whose every field is quoted, else for the others
        std::vector<std::pair<std::string, std::string>> damage; // replaced in the written text
        int field;                                               // 0: loaded
        std::string fieldText;
        std::string lines; // those it would take in
    } cases[] = {
        {"a name opened and closed a line further", false, {{"RC02,", "\"RC02,"}, {"RC03,", "RC03\","}}, 1,
         "RC02,11,21,31,1.6,0.3", "line +1 as its text"},
        {"a quote opened and never closed", false, {{"RC02,", "\"RC02,"}}, 1, "RC02,11,21,31,1.6,0.3",
         "lines +1 to +2, to the end of the file, where no quote closes it"},
        {"a closing quote lost", true, {{"\"0.3\"", "\"0.3"}}, 6, "0.3", "line +1 as its text"},
        {"a quote inside a name", false, {{"RC02,", "RC02 2\" A,"}}, 0, "", ""},
    };
    m_ui.composites = CompositeLoadChoice{};
    for (const DelimitedDialect& d : kDelimitedDialects)
        for (const auto& c : cases) {
            if (c.quoted != (std::string(d.quote) == "\""))
                continue;
            SCOPED_TRACE(std::string(d.what) + ", " + c.what);
            std::string text = d.Write(rows, titles);
            for (const auto& [from, to] : c.damage) {
                const std::size_t at = text.find(from);
                ASSERT_NE(at, std::string::npos) << from;
                text.replace(at, from.size(), to);
            }
            theCompositeModel().composites.assign(1, Composite(2, 0));
            theCompositeModel().composites[0].name = "before";
            theCompositeModel().compositeCount = 1;
            m_ui.messages.clear();
            m_ui.describeFile = [&d](GeoUserFlatFile& f) { d.Describe(f); };
            m_ui.importPath = File("open.csv", text);
            if (c.field == 0) {
                ASSERT_EQ(LoadComposites(1), LoadResult::Loaded);
                ASSERT_EQ(theCompositeModel().composites.size(), 5u);
                EXPECT_EQ(theCompositeModel().composites[2].name, "RC02 2\" A");
                EXPECT_EQ(theCompositeModel().composites[2].y, 21);
                EXPECT_EQ(theCompositeModel().composites[3].name, "RC03");
                continue;
            }
            EXPECT_EQ(LoadComposites(3), LoadResult::Failed);
            const long line = d.Titled() ? 3 : 2;
            std::string lines = c.lines;
            for (const auto& [mark, k] : {std::pair<std::string, long>{"+1", 1}, {"+2", 2}})
                if (const std::size_t at = lines.find(mark); at != std::string::npos)
                    lines.replace(at, mark.size(), std::to_string(line + k));
            ASSERT_EQ(m_ui.messages.size(), 1u);
            EXPECT_EQ(m_ui.messages[0].first,
                      "Error Occured At Line #" + std::to_string(line) +
                          " While Trying To Load From Specified File\n\nLine " + std::to_string(line) +
                          " of open.csv: field " + std::to_string(c.field) +
                          " opens a quote that its line does not close (\"" + c.fieldText +
                          "): read on, it would take in " + lines + ".");
            ASSERT_EQ(theCompositeModel().composites.size(), 1u);
            EXPECT_EQ(theCompositeModel().composites[0].name, "before");
        }
}

// A fully quoted file with a column the load does not read ("Len"), whose
// row 2 lost its name's closing quote ("RC02,"11"), the next field's opening
// quote closing it: it loaded "3 Composites Loaded", RC02 named RC02,"11 at
// X 21, Y 31, Z 1.6 with Au 0.3 and Cu 6 (its Len), in place of the
// composites held under "Overwrite All" and beside them under both append
// choices; so too with the name in column 4. A field with text after its
// closing quote is refused at its line with the field as it stands, and a
// row with fewer fields than its titles (or than the fields read) with the
// first field it lacks, in every delimited dialect, the last row with or
// without its line end, blank lines after the table or none; the composites
// held stay. The same files whole load as before.
TEST_F(CompositeLoader, ARowALostQuoteMovedOrCutShortIsRefusedAtItsLine)
{
    using Rows = DialectText::Rows;
    using Titles = std::vector<std::string>;
    const Titles withLen = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Au", "Cu", "Len"};
    const Titles plain = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Au", "Cu"};
    const Rows rowsWithLen = {{"RC01", "10", "20", "30", "1.5", "0.2", "5"},
                              {"RC02", "11", "21", "31", "1.6", "0.3", "6"},
                              {"RC03", "12", "22", "32", "1.7", "0.4", "7"}};
    Rows rowsPlain = rowsWithLen;
    for (auto& row : rowsPlain)
        row.pop_back();
    // The name in column 4.
    const Titles nameFourth = {"X Coordinate", "Y Coordinate", "Z Coordinate", "Name", "Au", "Cu", "Len"};
    Rows rowsNameFourth = rowsWithLen;
    for (auto& row : rowsNameFourth)
        std::rotate(row.begin(), row.begin() + 1, row.begin() + 4);
    enum Applies { Quoted, Unquoted, Titled, ByTitlesQuoted, Every };
    const std::string tail = " holds text after its closing quote (";
    const std::string missing = ": the field is missing, the row ends before it.";
    using Damage = std::pair<std::string, std::string>; // replaced in the written text
    const struct {
        const char* what;
        Applies applies;
        bool len; // the file has the unread Len column (titled dialects only)
        const Titles* titles;
        const Rows* rows;
        Damage bare, quoted; // in a file that quotes nothing, in one that quotes every field
        std::string told;    // after "Line N", "" when loaded
    } cases[] = {
        {"the name's closing quote lost, Len after", Quoted, true, &withLen, &rowsWithLen, {},
         {"\"RC02\",", "\"RC02,"}, " of lost.csv: field 1" + tail + "\"RC02,\"11\")."},
        {"the name's closing quote lost, the name in column 4", ByTitlesQuoted, true, &nameFourth, &rowsNameFourth, {},
         {"\"RC02\",", "\"RC02,"}, " of lost.csv: field 4" + tail + "\"RC02,\"1.6\")."},
        {"the name's closing quote lost, no column after the grades", Quoted, false, &plain, &rowsPlain, {},
         {"\"RC02\",", "\"RC02,"}, " of lost.csv: field 1" + tail + "\"RC02,\"11\")."},
        {"text after a quoted grade", Unquoted, false, &plain, &rowsPlain, {",1.6,", ",\"1.6\"x,"}, {},
         " of lost.csv: field 5" + tail + "\"1.6\"x)."},
        {"a row without the column not read", Titled, true, &withLen, &rowsWithLen, {"0.3,6", "0.3"},
         {"\"0.3\",\"6\"", "\"0.3\""}, ", field 7 (Len)" + missing},
        {"a row without its last grade", Every, false, &plain, &rowsPlain, {"1.6,0.3", "1.6"},
         {"\"1.6\",\"0.3\"", "\"1.6\""}, ", field 6 (Cu)" + missing},
        {"whole, Len after", Titled, true, &withLen, &rowsWithLen, {}, {}, ""},
        {"whole", Every, false, &plain, &rowsPlain, {}, {}, ""},
    };
    const struct {
        const char* what;
        int ending; // 0 as written, 1 no line end after the last row, 2 blank lines after the table
    } endings[] = {{"", 0}, {", no line end after the last row", 1}, {", blank lines after the table", 2}};
    m_ui.composites = CompositeLoadChoice{};
    for (const DelimitedDialect& d : kDelimitedDialects)
        for (const auto& c : cases)
            for (const auto& e : endings) {
                const bool quoted = *d.quote == '"';
                const bool applies = c.applies == Every || (c.applies == Quoted && quoted)
                    || (c.applies == Unquoted && !quoted) || (c.applies == Titled && d.Titled())
                    || (c.applies == ByTitlesQuoted && quoted && d.loadType == 1);
                if (!applies || (c.len && !d.Titled()))
                    continue;
                std::string text = d.Write(*c.rows, *c.titles);
                const Damage& damage = quoted ? c.quoted : c.bare;
                if (!damage.first.empty()) {
                    const std::size_t at = text.find(damage.first);
                    ASSERT_NE(at, std::string::npos) << damage.first << "\n" << text;
                    text.replace(at, damage.first.size(), damage.second);
                }
                if (e.ending == 1)
                    text.resize(text.size() - std::strlen(d.end));
                else if (e.ending == 2)
                    text += std::string(d.end) + d.end;
                m_ui.describeFile = [&d](GeoUserFlatFile& f) { d.Describe(f); };
                m_ui.importPath = File("lost.csv", text);
                for (const std::int32_t how : {3, 1, 0}) {
                    SCOPED_TRACE(std::string(d.what) + ", " + c.what + e.what + ", load choice " + std::to_string(how));
                    theCompositeModel().composites.assign(1, Composite(2, 0));
                    theCompositeModel().composites[0].name = "before";
                    theCompositeModel().compositeCount = 1;
                    m_ui.messages.clear();
                    const auto& held = theCompositeModel().composites;
                    if (c.told.empty()) {
                        ASSERT_EQ(LoadComposites(how), LoadResult::Loaded);
                        ASSERT_EQ(held.size(), how == 3 ? 3u : 4u);
                        const Composite& rc02 = held[how == 3 ? 1 : 2];
                        EXPECT_EQ(rc02.name, "RC02");
                        EXPECT_EQ(std::vector<double>({rc02.x, rc02.y, rc02.z}), std::vector<double>({11, 21, 31}));
                        EXPECT_EQ(rc02.values, (std::vector<float>{1.6f, 0.3f}));
                        continue;
                    }
                    EXPECT_EQ(LoadComposites(how), LoadResult::Failed);
                    const std::string line = std::to_string(d.Titled() ? 3 : 2);
                    ASSERT_EQ(m_ui.messages.size(), 1u);
                    EXPECT_EQ(m_ui.messages[0].first, "Error Occured At Line #" + line
                                                          + " While Trying To Load From Specified File\n\nLine " + line
                                                          + c.told);
                    ASSERT_EQ(held.size(), 1u);
                    EXPECT_EQ(held[0].name, "before");
                }
            }
    m_ui.describeFile = nullptr;
}

// A composite file written with a tab or a blank loads as the same file
// written with ";", by titles, in file order under a title line with a column
// after those read, and without titles: with a tab a blank Au took Cu's
// value and Cu the Note's, a blank tag gave the composite a second tag read
// from the Au field, or the file was refused for a wrong reason.
TEST_F(CompositeLoader, AFileLoadsAlikeWhateverItsDelimiter)
{
    const std::vector<std::string> titles = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Tag", "Au",
                                             "Cu", "Note"};
    const std::vector<std::string> first = {"DH1", "100", "10", "5", "A", "1", "2", ""};
    const std::vector<std::string> last = {"DH3", "150", "30", "7", "A", "5", "6", "x"};
    // Whether each loads with ";" in every mode.
    const std::vector<EmptyFieldCase> cases = {
        {"a blank tag", {"DH2", "200", "20", "6", "", "3", "4", "9"}, true},
        {"blanks for a tag", {"DH2", "200", "20", "6", "  ", "3", "4", "9"}, true},
        {"a quoted empty tag", {"DH2", "200", "20", "6", "\"\"", "3", "4", "9"}, true},
        {"a blank Au", {"DH2", "200", "20", "6", "B", "", "4", "9"}, false},
        {"a blank name", {"", "200", "20", "6", "B", "3", "4", "9"}, true},
    };
    // What the load told and holds.
    const auto load =
        DelimitedCompositeLoad(m_ui, [this](const std::string& text) { return File("delimited.txt", text); });
    ExpectEveryModeLoadsAlike(titles, first, last, cases, 7, load);
    m_ui.describeFile = nullptr;
}

// A composite file whose title line ends with blank titles, as a
// spreadsheet saves a column of values under a blank title cell, loads as
// the same file without them: every row was refused as wider than its
// titles, or as cut short under a second blank title.
TEST_F(CompositeLoader, BlankTitlesAtTheTitleLineEndNameColumnsARowMayFillOrLeaveOut)
{
    const auto load =
        DelimitedCompositeLoad(m_ui, [this](const std::string& text) { return File("delimited.txt", text); });
    ExpectBlankTitlesAtTheEndLoadAlike(
        {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Tag", "Au", "Cu", "Note"},
        {{"DH1", "100", "10", "5", "A", "1", "2", ""}, {"DH2", "200", "20", "6", "B", "3", "4", "9"},
         {"DH3", "150", "30", "7", "A", "5", "6", "x"}},
        load);
    m_ui.describeFile = nullptr;
}

// In a fixed-width file a tag name longer than the columns of "Tag" is read
// cut to them and told with the count and the first; names the cut makes
// one keep tags of their own, one given a free name, and that is told. A
// name that fills the columns and ends there is no cut. Names that fill the
// columns and go on past a blank with a word are told, those read alike as
// names that may be two made one, as are names that end on a blank at the
// columns' end with a word right after it. A free name is never the text
// of a line that goes on past a blank with a number ("NORTHZON 2", loaded
// as "NORTHZON"). Tag in columns 41 to 48, nothing read from 49 to 60.
TEST_F(CompositeLoader, TagNamesLongerThanTheirColumnsAreToldAndNeverMadeOne)
{
    const auto row = [](const std::string& name, const std::string& tag) {
        return platform::formatClassic("%-10s%10s%10s%10s%-20s%10s%10s\n", name.c_str(), "100", "10", "5",
                                       tag.c_str(), "1", "2");
    };
    const struct {
        const char* what;
        std::vector<std::string> tags;
        std::vector<std::string> made;
        std::vector<std::int32_t> userTags;
        std::string told;
    } cases[] = {
        {"two names cut alike", {"Pit north", "Pit northeast", "Pit north"}, {"Pit nort", "Pit nort 2"}, {0, 1, 0},
         "3 Composites Loaded\n\n2 tag names ran on past the columns of \"Tag\" and were read cut to them; the "
         "first, \"Pit north\" read as \"Pit nort\".\n1 name read as another tag's was given a name of its own: "
         "\"Pit northeast\" (1 composite) was loaded with the tag \"Pit nort 2\"."},
        {"one name cut", {"Pit north", "Waste"}, {"Pit nort", "Waste"}, {0, 1},
         "2 Composites Loaded\n\n1 tag name ran on past the columns of \"Tag\" and was read cut to them: \"Pit "
         "north\" read as \"Pit nort\"."},
        {"names that fill the columns", {"Pit nort", "Waste"}, {"Pit nort", "Waste"}, {0, 1}, "2 Composites Loaded"},
        {"names cut alike at a blank", {"Pit-zone north", "Pit-zone south", "Waste"}, {"Pit-zone", "Waste"},
         {0, 0, 1},
         "3 Composites Loaded\n\n2 tag names fill the columns of \"Tag\" and their lines go on past a blank with "
         "text that was not read; the first, \"Pit-zone north\" read as \"Pit-zone\".\n1 name may be another's "
         "cut alike: \"Pit-zone north\" and \"Pit-zone south\" were both loaded as \"Pit-zone\".\nWhere that "
         "text is part of the names, widen the column and load the file again."},
        {"a number past the blank", {"Pit-zone 12", "Pit-zone 13"}, {"Pit-zone"}, {0, 0}, "2 Composites Loaded"},
        {"names cut alike ending on a blank", {"NORTHPI A", "NORTHPI B"}, {"NORTHPI"}, {0, 0},
         "2 Composites Loaded\n\n2 tag names fill the columns of \"Tag\" and their lines go on past a blank with "
         "text that was not read; the first, \"NORTHPI A\" read as \"NORTHPI\".\n1 name may be another's cut "
         "alike: \"NORTHPI A\" and \"NORTHPI B\" were both loaded as \"NORTHPI\".\nWhere that text is part of "
         "the names, widen the column and load the file again."},
        {"a free name beside a number past the blank", {"NORTHZON 2", "NORTHZON11"}, {"NORTHZON", "NORTHZON 3"},
         {0, 1},
         "2 Composites Loaded\n\n1 tag name ran on past the columns of \"Tag\" and was read cut to them: "
         "\"NORTHZON11\" read as \"NORTHZON\".\n1 name read as another tag's was given a name of its own: "
         "\"NORTHZON11\" (1 composite) was loaded with the tag \"NORTHZON 3\"."},
    };
    m_ui.composites = CompositeLoadChoice{1, "", false};
    m_ui.describeFile = [](GeoUserFlatFile& f) {
        DialectText::TenWideColumns(f);
        f.setHeader(false);
        f.column(4)->length = 8;
        f.column(5)->position = 61;
        f.column(6)->position = 71;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (std::size_t i = 0; i < c.tags.size(); ++i)
            text += row("DH" + std::to_string(i + 1), c.tags[i]);
        m_ui.importPath = File("tags.dat", text);
        ASSERT_EQ(LoadComposites(3), LoadResult::Loaded) << m_ui.messages.back().first;
        EXPECT_EQ(m_ui.messages.back().first, c.told);
        std::vector<std::string> made;
        for (const Tag& tag : theCompositeTags().m_aTags)
            made.push_back(tag.m_strName);
        EXPECT_EQ(made, c.made);
        std::vector<std::int32_t> userTags;
        for (const Composite& composite : theCompositeModel().composites)
            userTags.push_back(composite.userTag);
        EXPECT_EQ(userTags, c.userTags);
        theCompositeTags().Reset();
    }
}

// A tab-delimited composite file read in file order with the comma left
// from the last import: the refusal at "field 2" says that its lines seem
// delimited by tabs.
TEST_F(CompositeLoader, AFileOfAnotherDelimiterIsToldSo)
{
    const auto load =
        DelimitedCompositeLoad(m_ui, [this](const std::string& text) { return File("delimited.txt", text); });
    const std::string told = load(tabulix_test::delimitedRows({{"Name", "X Coordinate", "Y Coordinate",
                                                                 "Z Coordinate", "Tag", "Au", "Cu"},
                                                                {"DH1", "100", "10", "5", "A", "1", "2"}},
                                                               '\t'),
                                  [](GeoUserFlatFile& f) {
                                      f.setDelimiter(',');
                                      f.setHeader(true);
                                      f.setLoadType(0);
                                  });
    EXPECT_EQ(told.rfind("not loaded", 0), 0u) << told;
    EXPECT_NE(told.find("Line 2, field 2 (X Coordinate): the field is missing, the row ends before it.\nThe lines "
                        "of delimited.txt seem delimited by tabs, not by the commas chosen: the delimiter is chosen "
                        "in the import dialog (\"T\" for a tab, \"S\" for a blank)."),
              std::string::npos)
        << told;
    m_ui.describeFile = nullptr;
}

// The same for the composites' own names: "NORTH-0011" and "NORTH-0012" in
// a Name column 8 wide are read cut to it and told; the second, and a
// cut name beside the same text read whole, take a free name, told, so that
// names cut alike are never made one; a free name is never the text of a
// line that goes on past a blank with a number ("NORTH-00 2", loaded as
// "NORTH-00"). Names that end on a blank at the column's end, a word right
// after it, are told. Name in columns 1 to 8, nothing read from 9 to 10.
TEST_F(CompositeLoader, NamesLongerThanTheirColumnAreToldAndNeverMadeOne)
{
    const auto row = [](const std::string& name) {
        return platform::formatClassic("%-10s%10s%10s%10s%10s%10s\n", name.c_str(), "100", "10", "5", "1", "2");
    };
    const struct {
        const char* what;
        std::vector<std::string> names;
        std::vector<std::string> loaded;
        std::string told;
    } cases[] = {
        {"two names cut alike", {"NORTH-0011", "NORTH-0012", "NORTH-0011"}, {"NORTH-00", "NORTH-00 2", "NORTH-00"},
         "3 Composites Loaded\n\n2 composite names ran on past the columns of \"Name\" and were read cut to them; "
         "the first, \"NORTH-0011\" read as \"NORTH-00\".\n1 name read as another composite's was given a name of "
         "its own: \"NORTH-0012\" (1 composite) was loaded with the name \"NORTH-00 2\"."},
        {"a name read whole beside one cut to it", {"NORTH-00", "NORTH-0011"}, {"NORTH-00", "NORTH-00 2"},
         "2 Composites Loaded\n\n1 composite name ran on past the columns of \"Name\" and was read cut to them: "
         "\"NORTH-0011\" read as \"NORTH-00\".\n1 name read as another composite's was given a name of its own: "
         "\"NORTH-0011\" (1 composite) was loaded with the name \"NORTH-00 2\"."},
        {"names that fill the column", {"NORTH-00", "SOUTH-00"}, {"NORTH-00", "SOUTH-00"}, "2 Composites Loaded"},
        {"a free name beside a number past the blank", {"NORTH-00 2", "NORTH-0011"}, {"NORTH-00", "NORTH-00 3"},
         "2 Composites Loaded\n\n1 composite name ran on past the columns of \"Name\" and was read cut to them: "
         "\"NORTH-0011\" read as \"NORTH-00\".\n1 name read as another composite's was given a name of its own: "
         "\"NORTH-0011\" (1 composite) was loaded with the name \"NORTH-00 3\"."},
        {"names cut alike ending on a blank", {"NORTHPI A", "NORTHPI B"}, {"NORTHPI", "NORTHPI"},
         "2 Composites Loaded\n\n2 composite names fill the columns of \"Name\" and their lines go on past a "
         "blank with text that was not read; the first, \"NORTHPI A\" read as \"NORTHPI\".\n1 name may be "
         "another's cut alike: \"NORTHPI A\" and \"NORTHPI B\" were both loaded as \"NORTHPI\".\nWhere that "
         "text is part of the names, widen the column and load the file again."},
    };
    m_ui.composites = CompositeLoadChoice{0, "", false};
    m_ui.describeFile = [](GeoUserFlatFile& f) {
        DialectText::TenWideColumns(f);
        f.setHeader(false);
        f.column(0)->length = 8;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (const std::string& name : c.names)
            text += row(name);
        m_ui.importPath = File("names.dat", text);
        ASSERT_EQ(LoadComposites(3), LoadResult::Loaded) << m_ui.messages.back().first;
        EXPECT_EQ(m_ui.messages.back().first, c.told);
        std::vector<std::string> loaded;
        for (const Composite& composite : theCompositeModel().composites)
            loaded.push_back(composite.name);
        EXPECT_EQ(loaded, c.loaded);
    }
}

// Composites named after real places, three a language and every language
// in one file, delimited by titles and in fixed columns ("%-20s%12.2f..."
// padded by characters), in UTF-8 with and without a byte-order mark and in
// code page 1252 where it holds them: each composite's name as written and
// its coordinates and grades whole. Only a UTF-8 fixed-width file without a
// mark may say that a line read as UTF-8 would have read otherwise in code
// page 1252; nothing is read two ways in the code page.
TEST_F(CompositeLoader, NamesOfEveryLanguageLoadAsWrittenWithEveryNumberWhole)
{
    const std::vector<std::string> titles = {"Name", "X Coordinate", "Y Coordinate", "Z Coordinate", "Au", "Cu"};
    const auto fixedColumns = [](GeoUserFlatFile& f) {
        f.setFileType(GeoUserFlatFile::TypeFixedWidth);
        f.setLoadType(0);
        for (long i = 0; i < f.getColumnCount(); ++i) {
            f.column(i)->position = i == 0 ? 1 : 21 + 12 * (i - 1);
            f.column(i)->length = i == 0 ? 20 : 12;
        }
    };
    std::vector<real_names::Language> sets = real_names::languages();
    sets.push_back({"every language", real_names::allNames(), false});
    for (const real_names::Language& set : sets)
        for (const bool fixed : {false, true})
            for (int encoding = 0; encoding < 3; ++encoding) {
                if (encoding == 2 && !set.codePage)
                    continue;
                SCOPED_TRACE(std::string(set.language) + (fixed ? ", fixed" : ", delimited") +
                             (encoding == 0 ? ", UTF-8" : encoding == 1 ? ", marked" : ", 1252"));
                DialectText::Rows rows;
                std::string text = encoding == 1 ? real_names::kMark : std::string();
                for (std::size_t k = 0; k < set.names.size(); ++k) {
                    rows.push_back({set.names[k] + "-" + std::to_string(k + 1),
                                    platform::formatClassic("%.2f", 414095.25 + static_cast<double>(k)), "9000.50",
                                    "1590.25", "1.25", "0.50"});
                    if (fixed) {
                        text += real_names::padded(rows.back()[0], 20);
                        for (std::size_t f = 1; f < rows.back().size(); ++f)
                            text += platform::formatClassic("%12s", rows.back()[f].c_str());
                        text += "\n";
                    }
                }
                if (!fixed)
                    text += DialectText{rows}.Write(titles);
                m_ui.messages.clear();
                m_ui.composites = CompositeLoadChoice{};
                m_ui.describeFile = fixed ? std::function<void(GeoUserFlatFile&)>(fixedColumns) : nullptr;
                m_ui.importPath = File("holes.dat", encoding == 2 ? platform::utf8ToCp1252(text) : text);
                ASSERT_EQ(LoadComposites(3), LoadResult::Loaded)
                    << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
                const auto& list = theCompositeModel().composites;
                ASSERT_EQ(list.size(), rows.size());
                for (std::size_t r = 0; r < rows.size(); ++r) {
                    SCOPED_TRACE(rows[r][0]);
                    EXPECT_EQ(list[r].name, rows[r][0]);
                    EXPECT_EQ(list[r].x, std::stod(rows[r][1]));
                    EXPECT_EQ(list[r].y, 9000.5);
                    EXPECT_EQ(list[r].z, 1590.25);
                    EXPECT_EQ(list[r].values, (std::vector<float>{1.25f, 0.5f}));
                }
                for (const auto& message : m_ui.messages) {
                    EXPECT_EQ(message.first.find("as code page 1252 and as UTF-8 alike"), std::string::npos)
                        << message.first;
                    if (!fixed || encoding != 0) {
                        EXPECT_EQ(message.first.find("alike"), std::string::npos) << message.first;
                    }
                }
            }
}

// A code page 1252 line whose "Ã" before a symbol ("IRMÃ–-1") is the UTF-8
// "Ö": after a line only the code page reads, it reads as the code page,
// every number whole; alone in its file it reads as UTF-8, and where that
// cuts a number that fills its column ("512345.250" beside "-9000.5000")
// into no number, the refusal says which line was read so and what code
// page 1252 would have read, not only the number.
TEST_F(CompositeLoader, ALineReadTwoWaysIsToldWithTheNumberItCutOtherwise)
{
    const std::string irma = "IRM\xC3\x83\xE2\x80\x93-1"; // in UTF-8, as the project holds it
    const auto row = [](const std::string& name) {
        return name + std::string(10 - platform::utf8Characters(name), ' ') +
               "512345.250-9000.50001590.250001.250000000.50000000\n";
    };
    m_ui.describeFile = DialectText::TenWideColumns;
    m_ui.composites = CompositeLoadChoice{};
    m_ui.messages.clear();
    m_ui.importPath = File("holes.dat", platform::utf8ToCp1252(row("Zon\xC3\xA9-0") + row(irma)));
    ASSERT_EQ(LoadComposites(3), LoadResult::Loaded) << (m_ui.messages.empty() ? "" : m_ui.messages[0].first);
    const auto& list = theCompositeModel().composites;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].name, irma);
    EXPECT_EQ(list[1].x, 512345.25);
    EXPECT_EQ(list[1].y, -9000.5);

    m_ui.messages.clear();
    m_ui.importPath = File("alone.dat", platform::utf8ToCp1252(row(irma)));
    ASSERT_EQ(LoadComposites(3), LoadResult::Failed);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    const std::string& refused = m_ui.messages[0].first;
    EXPECT_NE(refused.find("\"12345.250-\""), std::string::npos) << refused;
    EXPECT_NE(refused.find("\n\nalone.dat holds a line whose bytes read as UTF-8 and as code page 1252 alike, their "
                           "columns falling elsewhere in each: read in UTF-8, as their letters are those of names; "
                           "line 1 read \"IRM\xC3\x96-1   5\" | \"12345.250-\""),
              std::string::npos)
        << refused;
    EXPECT_NE(refused.find("where code page 1252 would read \"" + irma + "\" | \"512345.250\" | \"-9000.5000\""),
              std::string::npos)
        << refused;
}
