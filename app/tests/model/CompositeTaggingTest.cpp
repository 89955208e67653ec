// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"

#include "../ModalHelper.h"

namespace {

// Sets, sorts, moves and deletes by the tags that tie composites to envelopes, seams, surfaces and
// user tags, and checks the calculated values and colour bins as well. Each test fills the shared
// block model, tag sets or surfaces first and the composites next, then calls the model and reads
// the result back through tagsOf or names. That order matters because the model's methods take
// their geometry and priorities from the shared objects, not from arguments. Envelope and user
// tags count from 0 with -1 for none, whereas seam tags count from 1 with 0 for none.
class CompositeTaggingTest : public EstimationFixture {
protected:
    // Envelope e holds, on bench 0 and row 1, the columns of the pairs.
    static Envelope envelope(const std::string& name, std::vector<std::int32_t> pairs)
    {
        Envelope e;
        e.name = name;
        // The outer list goes by bench and the inner one by row, so the empty list is row 0. A
        // pair {1, 3} covers columns 1, 2 and 3.
        e.blockRuns = {{{}, pairs}};
        return e;
    }

    // Taking a pointer to member lets one helper read any of the integer tags.
    static std::vector<std::int32_t> tagsOf(std::int32_t Composite::*tag)
    {
        std::vector<std::int32_t> out;
        for (const Composite& c : theCompositeModel().composites)
            out.push_back(c.*tag);
        return out;
    }

    static std::vector<std::string> names()
    {
        std::vector<std::string> out;
        for (const Composite& c : theCompositeModel().composites)
            out.push_back(c.name);
        return out;
    }
};

TEST_F(CompositeTaggingTest, EnvelopesByPriorityWithInclusiveRuns)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes = {envelope("A", {1, 3}), envelope("B", {3, 4})};
    set.count = 2;
    // B is tried before A. Column 3 lies in both envelopes and therefore goes to B, while column 1
    // lies in A alone.
    set.priority = {1, 0};
    // Columns 0 to 4 of row 1, bench 0; a point 4.9 off a centre rounds to it.
    setComposites({at(0, 10, 0, 1), at(10, 10, 0, 1), at(30, 10, 0, 1), at(44.9, 10, 0, 1), at(10, 20, 0, 1),
                   at(10, 10, 10, 1)});
    CompositeModel& model = theCompositeModel();
    model.TagCompositesByEnvelope();
    EXPECT_EQ(tagsOf(&Composite::envelopeTag), (std::vector<std::int32_t>{-1, 0, 1, 1, -1, -1}));
    // -1 counts the composites outside the envelopes: the one in column 0, the one in row 2 and
    // the one on bench 1.
    EXPECT_EQ(model.CountCompositesInEnvelope(-1), 3);
    EXPECT_EQ(model.CountCompositesInEnvelope(1), 2);

    // Without a block grid nothing is in an envelope, a seam or off the surfaces.
    theBlockModel().gridDefined = 0;
    model.TagCompositesByEnvelope();
    model.TagCompositesBySeam();
    model.TagCompositesBetweenSurfaces(0, 1);
    for (const Composite& c : model.composites) {
        EXPECT_EQ(c.envelopeTag, -1);
        EXPECT_EQ(c.seamTag, 0);
        EXPECT_EQ(c.betweenSurfaces, 1);
    }
}

TEST_F(CompositeTaggingTest, SeamsByPriorityAndNoneOutsideTheGrid)
{
    const BlockModel& m = theBlockModel();
    setSurfaces({flatSurface(m, 30), flatSurface(m, 0), flatSurface(m, 20), flatSurface(m, -10)});
    // Seam 1 spans 0..30, seam 2 -10..20, seam 3 0..20.
    setSeams({{0, 1}, {2, 3}, {2, 1}});
    // The entries of priority are seam numbers counted from 1. At elevation 15 the entry 4 is
    // taken as seam 3, which spans 0 to 20. The point at X 200 has an elevation inside seam 2, so
    // its 0 comes from lying outside the columns.
    struct Case {
        const char* what;
        std::vector<std::int32_t> priority;
        double x, z;
        std::int32_t expected;
    } cases[] = {
        {"both bracket, seam 1 first", {1, 2, 3}, 10, 10, 1},
        {"both bracket, seam 2 first", {2, 1, 3}, 10, 10, 2},
        {"only seam 2", {1, 2, 3}, 10, -5, 2},
        {"on the top surface", {1, 2, 3}, 10, 30, 1},
        {"above every seam", {1, 2, 3}, 10, 31, 0},
        {"an entry past the list is the last seam", {4, 1, 2}, 10, 15, 3},
        {"outside the grid's columns at elevation 0", {1, 2, 3}, 200, 0, 0},
    };
    for (const Case& c : cases) {
        theSeamSet().priorities = c.priority;
        setComposites({at(c.x, 10, c.z, 1)});
        theCompositeModel().TagCompositesBySeam();
        EXPECT_EQ(theCompositeModel().composites[0].seamTag, c.expected) << c.what;
    }
    // The one-composite form takes the entries as they are.
    theSeamSet().priorities = {4, 1};
    Composite c = at(10, 10, 15, 1);
    // TagCompositesBySeam brings the entry 4 back into the list, but this method throws on it, so
    // a caller has to pass valid priorities.
    EXPECT_THROW(theCompositeModel().FindCompositeSeam(c), std::out_of_range);
    theSeamSet().priorities = {2, 1};
    EXPECT_EQ(theCompositeModel().FindCompositeSeam(c), 2);
}

TEST_F(CompositeTaggingTest, BetweenSurfacesUsesTheProjectExtentsForAMissingSurface)
{
    const BlockModel& m = theBlockModel();
    setSurfaces({flatSurface(m, 20), flatSurface(m, 5), flatSurface(m, BlockModel::kNoElevation)});
    setComposites({at(10, 10, 10, 1), at(10, 10, 25, 1), at(10, 10, 0, 1), at(10, 10, 99, 1), at(300, 10, 10, 1)});
    CompositeModel& model = theCompositeModel();
    // These limits stand in for a surface index of -1: with no top the range is 5 to 100, with no
    // bottom it is -100 to 20.
    theProjectSettings().m_ptMax[2] = 100.0;
    theProjectSettings().m_ptMin[2] = -100.0;
    // The fifth composite lies outside the grid, at X 300. It is refused as soon as one surface
    // has to be looked up, but with neither surface given it is accepted like the others.
    struct Case {
        std::int32_t top, bottom;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {0, 1, {1, 0, 0, 0, 0}},
        {-1, 1, {1, 1, 0, 1, 0}},  // up to the project's highest Z, 100
        {0, -1, {1, 0, 1, 0, 0}},
        {2, 1, {0, 0, 0, 0, 0}},   // no elevation at the top
        {-1, -1, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        model.TagCompositesBetweenSurfaces(c.top, c.bottom);
        EXPECT_EQ(tagsOf(&Composite::betweenSurfaces), c.expected) << c.top << " " << c.bottom;
    }
}

TEST_F(CompositeTaggingTest, ShellSortWithGapsSevenThreeOne)
{
    // Ten composites, the first one higher than the nine level ones: the
    // gap 7 moves it to place 7 and brings composite 7 to the front, the gap
    // 3 cannot move it, the gap 1 walks it to the end.
    std::vector<Composite> list;
    for (int i = 0; i < 10; ++i)
        list.push_back(at(0, 0, i == 0 ? 1.0 : 0.0, 1, "c" + std::to_string(i)));
    setComposites(list);
    CompositeModel& model = theCompositeModel();
    // The bounds are inclusive, the third argument picks the coordinate (0 for X, 2 for Z), and
    // true sorts upwards.
    ASSERT_EQ(model.SortComposites(0, 9, 2, true), 1);
    // The level composites do not keep their order: c7 stays in front of c1. A stable sort would
    // give c1 to c9 and then c0, so this result pins the gap sequence.
    EXPECT_EQ(names(), (std::vector<std::string>{"c7", "c1", "c2", "c3", "c4", "c5", "c6", "c8", "c9", "c0"}));

    // Descending by X, on a part of the list.
    setComposites({at(1, 0, 0, 1, "a"), at(3, 0, 0, 1, "b"), at(2, 0, 0, 1, "c"), at(5, 0, 0, 1, "d")});
    // Places 1 to 3 hold X values 3, 2 and 5 and become 5, 3 and 2; place 0 is outside the range
    // and stays.
    ASSERT_EQ(model.SortComposites(1, 3, 0, false), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "d", "b", "c"}));

    ModalAnswerer answerer;
    // A single place, a reversed range, a start below 0 and an end one past the last place are
    // refused, each with its own message and with the list untouched.
    for (const auto& [first, last] : std::vector<std::pair<int, int>>{{2, 2}, {3, 1}, {-1, 2}, {0, 4}}) {
        EXPECT_EQ(model.SortComposites(first, last, 2, true), 0) << first << " " << last;
        EXPECT_EQ(names(), (std::vector<std::string>{"a", "d", "b", "c"}));
    }
    EXPECT_EQ(answerer.messages, QStringList(4, QStringLiteral("Invalid sort indices")));
}

TEST_F(CompositeTaggingTest, ProcessingCalculatesBinsAndMarksEveryComposite)
{
    // Names in formulas match whatever their case: au finds Au, and sum finds the calculated Sum.
    defineVariables(theBlockModel(), {{"Au", "Cu"}, {0, 0}, {-1, -1}, {{"Sum", "au + cu"}, {"Twice", "sum * 2"}}, {0, 0}});
    ColorBin& bin = theColorTable().Bin(theProjectSettings().m_nColourTable, 3);
    bin.SetVariableName("Twice");
    // Twice is 8 for the first composite, below the bin, and 16 for the second, inside it.
    bin.m_dLow = 10;
    bin.m_dHigh = 20;
    Composite a = at(1, 2, 3, 2);
    Composite b = at(4, 5, 6, 4);
    setComposites({a, b});
    theProjectSettings().m_ptOrigin = {1, 1, 1};
    ProgressTexts progress;
    theCompositeModel().ProcessComposites();
    const CompositeModel& model = theCompositeModel();
    // Later formulas see the earlier results.
    EXPECT_EQ(model.composites[0].calcValues, (std::vector<float>{4, 8}));
    EXPECT_EQ(model.composites[1].calcValues, (std::vector<float>{8, 16}));
    const auto& items = theViewSettings().compositeItems;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items.at(0).bin, CColorTable::kUnbinned);
    EXPECT_EQ(items.at(1).bin, 3);
    // Marks are placed relative to the project origin: 4 - 1 = 3 in X and 6 - 1 = 5 in Z.
    EXPECT_EQ(items.at(1).x, 3.0f);
    EXPECT_EQ(items.at(1).z, 5.0f);
    ASSERT_FALSE(progress.texts.empty());
    EXPECT_EQ(progress.texts.front(), std::make_pair(std::string("Processing Composites"),
                                                     std::string("2 Composites Left To Process In Model")));
}

TEST_F(CompositeTaggingTest, DeletionByEnvelopeSeamAndUserTag)
{
    EnvelopeSet& set = theEnvelopeSet();
    set.envelopes = {envelope("A", {1, 3})};
    set.count = 1;
    theCompositeTags().m_aTags = {Tag("T0", Tag::kManual), Tag("T1", Tag::kManual), Tag("T2", Tag::kManual)};
    theCompositeTags().m_nTagCount = 3;
    auto list = [] {
        std::vector<Composite> l{at(0, 10, 0, 1, "out"), at(10, 10, 0, 1, "in"), at(40, 10, 0, 1, "out2"),
                                 at(20, 10, 0, 1, "in2")};
        // The tags run from -1 to 2, so the list has one untagged composite and one for each of
        // the three tags.
        for (std::size_t i = 0; i < l.size(); ++i)
            l[i].userTag = static_cast<std::int32_t>(i) - 1; // -1, 0, 1, 2
        return l;
    };
    CompositeModel& model = theCompositeModel();
    setComposites(list());
    // The deletions return how many composites are left, not how many went: an unknown name
    // removes nothing and gives 4.
    EXPECT_EQ(model.DeleteCompositesInEnvelope("Nowhere"), 4);
    EXPECT_EQ(model.DeleteCompositesInEnvelope(CompositeModel::kOutsideEnvelopes), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"in", "in2"}));
    setComposites(list());
    EXPECT_EQ(model.DeleteCompositesInEnvelope("A"), 2);
    EXPECT_EQ(names(), (std::vector<std::string>{"out", "out2"}));

    setComposites(list());
    EXPECT_EQ(model.DeleteCompositesWithUserTag("T0"), 3);
    // The tags above the removed one move down a place.
    EXPECT_EQ(tagsOf(&Composite::userTag), (std::vector<std::int32_t>{-1, 0, 1}));
    EXPECT_EQ(model.DeleteCompositesWithUserTag(CompositeModel::kNoUserTag), 2);
    EXPECT_EQ(model.DeleteCompositesWithUserTag("T9"), 2);

    setSurfaces({flatSurface(theBlockModel(), 5), flatSurface(theBlockModel(), -5)});
    setSeams({{0, 1}});
    // Place 1 is the first seam, in line with seam tags that start at 1.
    theSeamSet().seams[1].name = "Coal";
    setComposites({at(10, 10, 0, 1, "seam"), at(10, 10, 10, 1, "above")});
    EXPECT_EQ(model.DeleteCompositesInSeam("Coal"), 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"above"}));
    EXPECT_EQ(model.DeleteCompositesInSeam(CompositeModel::kOutsideSeams), 0);
}

TEST_F(CompositeTaggingTest, RetaggingMovesOneTagAndRefusesUnknownNames)
{
    CompositeTagSet& tags = theCompositeTags();
    tags.m_aTags = {Tag("A", Tag::kManual), Tag("B", Tag::kManual), Tag("A", Tag::kManual)};
    tags.m_nTagCount = 3;
    // Two tags are named A, and the name stands for the later one, 2. Moving A to no tag therefore
    // leaves the composite with tag 0 alone.
    struct Case {
        const char* from;
        const char* to;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {"B", "A", {-1, 0, 2, 2}},                // the last tag of a name
        {"A", "No User Tag", {-1, 0, 1, -1}},
        {"No User Tag", "B", {1, 0, 1, 2}},
        {"B", "Nothing", {-1, 0, 1, 2}},          // unknown: nothing moves
        {"Nothing", "No User Tag", {-1, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<Composite> list;
        for (std::int32_t t : {-1, 0, 1, 2}) {
            list.push_back(at(0, 0, 0, 1));
            list.back().userTag = t;
        }
        setComposites(list);
        // The result is -1 for moves and refusals alike, so it does not tell them apart.
        EXPECT_EQ(theCompositeModel().RetagUserTag(c.from, c.to), -1);
        EXPECT_EQ(tagsOf(&Composite::userTag), c.expected) << c.from << " -> " << c.to;
    }
}

} // namespace
