// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoClassificationByScript.h"

#include "AlgorithmRecord.h"
#include "ScriptEstimationSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Serves both as the head of the test scripts and as the function name quoted in the expected
// error texts, so its blanks matter.
const std::string kClassifyBlock = "string ClassifyBlock( double cx, double cy, double cz )";

// Runs over the classifier's own grid and returns the blocks that were written. run() is expected
// to return true even when the script fails; such a failure shows as an empty result together with
// the error text.
Written classify(GeoClassificationByScript& classifier)
{
    GeoGridValues values(classifier.getGrid());
    EXPECT_TRUE(classifier.run(&values));
    return writtenBlocks(values);
}

// The names in the order the table lists them, which is by class number. The returned count must
// agree with the list.
std::vector<std::string> classNames(const GeoClassificationByScript& classifier)
{
    std::vector<std::string> names;
    std::vector<std::int32_t> numbers;
    const std::int32_t count = classifier.getStringTable(&names, &numbers);
    EXPECT_EQ(count, static_cast<std::int32_t>(names.size()));
    return names;
}

// One block at the origin, an upright sphere of 10 and one composite at the
// given distance along X.
void oneBlock(GeoClassificationByScript& classifier, double distance)
{
    placeOnBlocks(classifier, 1, 1, 1, 10);
    classifier.addComposite(distance, 0, 0, 1, "A", 1, 1);
}

} // namespace

// Runs the same model through the built-in method 1 and through the script generated for it, run
// as method 0, and expects the same blocks, values and class names from both.
TEST_F(ScriptEstimationTest, classicalMethodEqualsItsReadyMadeScript)
{
    for (double factor : {2.0, 1.5, 1.0}) {
        SCOPED_TRACE(factor);
        Written builtIn, scripted;
        std::vector<std::string> builtInNames, scriptedNames;
        for (bool script : {false, true}) {
            // A new classifier for each run, since class names found by the first would otherwise
            // stay in the table and affect the numbering of the second.
            GeoClassificationByScript classifier;
            bind(classifier);
            fillModel(classifier, 40);
            classifier.setSearchParameters(0, 3, 1, 0, 0, 0);
            if (script) {
                classifier.setScript(GeoClassificationByScript::getPredefinedScript(1, factor, 0, 0));
                classifier.setMethod(0, 0, 0, 0);
            } else {
                classifier.setMethod(1, factor, 0, 0);
            }
            (script ? scripted : builtIn) = classify(classifier);
            (script ? scriptedNames : builtInNames) = classNames(classifier);
            EXPECT_FALSE(classifier.inError()) << classifier.getErrorText();
        }
        // Guards the comparisons below, which two empty results would also pass.
        EXPECT_EQ(builtIn.size(), 256u);
        EXPECT_EQ(builtIn, scripted);
        EXPECT_EQ(builtInNames, scriptedNames);
        // A factor of 1 leaves nothing between the two searches.
        const bool indicated = std::find(builtInNames.begin(), builtInNames.end(), "Indicated") != builtInNames.end();
        // With factor 1 the second search uses the same ellipsoid as the first, so it cannot find
        // what the first missed. The larger factors must yield at least one such block, or the
        // second search would go untested.
        EXPECT_EQ(indicated, factor > 1.0);
    }
}

TEST_F(ScriptEstimationTest, theEnlargedSearchSeesBeyondTheBaseWindows)
{
    // The composite lies beyond the box the base ellipsoid reaches from the
    // grid, so the base search never sees it; the ellipsoid enlarged twice does.
    const struct {
        // The base radius is 10 and the enlarged one 20: 8 lies within the first, 15 only within
        // the second, 25 beyond both.
        double distance;
        const char* expected;
    } cases[] = {{8, "Measured"}, {15, "Indicated"}, {25, "Inferred"}};
    for (const auto& c : cases) {
        for (bool script : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.distance << (script ? " script" : " built-in"));
            GeoClassificationByScript classifier;
            bind(classifier);
            oneBlock(classifier, c.distance);
            // Only the scripted run sets a method. The built-in run relies on the defaults of a
            // new classifier, method 1 with factor 2, which the stored record test below reads
            // back.
            if (script) {
                classifier.setScript(GeoClassificationByScript::getPredefinedScript(1, 2, 0, 0));
                classifier.setMethod(0, 0, 0, 0);
            }
            const Written blocks = classify(classifier);
            ASSERT_EQ(blocks.size(), 1u);
            EXPECT_EQ(classNames(classifier), std::vector<std::string>{c.expected});
            // The table starts empty, so whichever class the block gets is number 0.
            EXPECT_EQ(blocks.begin()->second.value, 0);
        }
    }
}

TEST_F(ScriptEstimationTest, classNumbersFromTheTable)
{
    GeoClassificationByScript classifier;
    bind(classifier);
    // Four blocks in a row with centres at 0, 10, 20 and 30, so the limits 5, 15 and 25 in the
    // script pick out one block each.
    placeOnBlocks(classifier, 4, 1, 1, 1);
    classifier.addComposite(0, 0, 0, 1, "A", 1, 1);
    classifier.setScript(kClassifyBlock + R"( {
        if ( cx < 5 ) return "Ore" ;
        if ( cx < 15 ) return "" ;
        if ( cx < 25 ) return "Waste" ;
        return "Ore" ;
    })");
    classifier.setMethod(0, 0, 0, 0);

    // An empty table: the first new name is 0. The script searched nothing.
    Written blocks = classify(classifier);
    // Block 1 received an empty name and is therefore missing; block 3 takes up number 0 again
    // because "Ore" is already known.
    EXPECT_EQ(blocks, (Written{{{0, 0, 0}, {0, 0}}, {{2, 0, 0}, {0, 1}}, {{3, 0, 0}, {0, 0}}}));
    EXPECT_EQ(classNames(classifier), (std::vector<std::string>{"Ore", "Waste"}));

    // The caller's classes keep their numbers; a new name follows the highest.
    classifier.clearStringTable();
    classifier.addToStringTable("Waste", 7);
    classifier.addToStringTable("Low", 2);
    classifier.addComposite(0, 0, 0, 1, "A", 1, 1);
    blocks = classify(classifier);
    // "Ore" is new to this table and the highest number is 7, so it becomes 8; the free numbers
    // below 7 are not used.
    EXPECT_EQ(blocks.at({0, 0, 0}).value, 8);
    EXPECT_EQ(blocks.at({2, 0, 0}).value, 7);
    std::vector<std::string> names;
    std::vector<std::int32_t> numbers;
    EXPECT_EQ(classifier.getStringTable(&names, &numbers), 3);
    // Listed by number, not in the order of entry. "Low" is there although no block was given it.
    EXPECT_EQ(names, (std::vector<std::string>{"Low", "Waste", "Ore"}));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{2, 7, 8}));

    // A name entered again takes the new number; the old number keeps it.
    classifier.addToStringTable("Low", 1);
    // The vectors still hold the previous answer. The call replaces their contents rather than
    // appending, or more than four names would come back.
    classifier.getStringTable(&names, &numbers);
    EXPECT_EQ(names, (std::vector<std::string>{"Low", "Low", "Waste", "Ore"}));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{1, 2, 7, 8}));

    // Any method but the two classifies nothing.
    classifier.setMethod(3, 2, 0, 0);
    classifier.addComposite(0, 0, 0, 1, "A", 1, 1);
    // classify() also expects run() to return true, so an unknown method number is not an error:
    // it simply writes no block.
    EXPECT_TRUE(classify(classifier).empty());
}

// A class name counts without blanks at its ends: the class a script names
// "Measured " is the class "Measured" of the table, a new one " Waste" is
// "Waste" however its blocks spell it, and blanks alone name no class.
TEST_F(ScriptEstimationTest, classNamesCountWithoutBlanksAtTheirEnds)
{
    GeoClassificationByScript classifier;
    bind(classifier);
    // Five blocks with centres from 0 to 40, one for each return in the script.
    placeOnBlocks(classifier, 5, 1, 1, 1);
    classifier.addComposite(0, 0, 0, 1, "A", 1, 1);
    // In a raw string the escapes \t, \r and \n stay as typed, so it is the script's compiler that
    // turns them into blanks.
    classifier.setScript(kClassifyBlock + R"( {
        if ( cx < 5 ) return "Measured " ;
        if ( cx < 15 ) return " Waste" ;
        if ( cx < 25 ) return "\tWaste\r\n" ;
        if ( cx < 35 ) return "   " ;
        return "Measured" ;
    })");
    classifier.setMethod(0, 0, 0, 0);
    // Names are trimmed on entry too. The number 3 makes the next new class 4.
    classifier.addToStringTable(" Measured\t", 3);

    const Written blocks = classify(classifier);
    EXPECT_FALSE(classifier.inError()) << classifier.getErrorText();
    // Blocks 1 and 2 spell "Waste" differently and still share number 4. Block 3 returned blanks
    // alone and is missing, and block 4 finds "Measured" under 3 as block 0 does.
    EXPECT_EQ(blocks, (Written{{{0, 0, 0}, {0, 3}}, {{1, 0, 0}, {0, 4}}, {{2, 0, 0}, {0, 4}}, {{4, 0, 0}, {0, 3}}}));
    std::vector<std::string> names;
    std::vector<std::int32_t> numbers;
    EXPECT_EQ(classifier.getStringTable(&names, &numbers), 2);
    EXPECT_EQ(names, (std::vector<std::string>{"Measured", "Waste"}));
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{3, 4}));
}

TEST_F(ScriptEstimationTest, classificationFailuresGiveTheirText)
{
    // One case for each stage that can fail: compiling (a number returned as a string), finding
    // ClassifyBlock, running Initialize, and running ClassifyBlock for a block. The division goes
    // through a variable holding 0, so that the script compiles and fails only when it runs.
    const struct {
        std::string script;
        std::string error;
    } cases[] = {
        {kClassifyBlock + " { return 1 ; }", "Error in script compilation.\nScript is ignored."},
        {"double EstimateBlock( double cx, double cy, double cz ) { return 1 ; }",
         "Unable to prepare function : \"" + kClassifyBlock + "\""},
        {"void Initialize() { int a = 0 ; a = 1 / a ; } " + kClassifyBlock + " { return \"x\" ; }",
         "Runtime error in function : \"void Initialize()\""},
        {kClassifyBlock + " { int a = 0 ; a = 1 / a ; return \"x\" ; }",
         "Runtime error in function : \"" + kClassifyBlock + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        GeoClassificationByScript classifier;
        bind(classifier);
        fillModel(classifier, 10);
        classifier.setScript(c.script);
        classifier.setMethod(0, 0, 0, 0);
        EXPECT_TRUE(classify(classifier).empty());
        EXPECT_EQ(classifier.getErrorText(), c.error);
        // A failed run must leave no class names in the table either.
        EXPECT_TRUE(classNames(classifier).empty());
    }
}

TEST(GeoClassificationByScript, classicalScriptText)
{
    // Compared character by character, so blanks and line ends count as well. The factor appears
    // as 1.5 here and as plain 2, without decimals, in the last check.
    const std::string expected =
        "///////////////////////////////////////////////////////////////////\n"
        "//               CLASSICAL CLASSIFICATION METHOD                 //\n"
        "// Measured  : N (user defined) composites in the base ellipsoid //\n"
        "// Indicated : N composites in a bigger (by factor) ellipsoid    //\n"
        "// Inferred  : All other estimated blocks                        //\n"
        "///////////////////////////////////////////////////////////////////\n"
        "\n"
        "string ClassifyBlock( double cx, double cy, double cz )\n"
        "{\n"
        "   double rx, ry, rz, factor = 1.5 ;\n"
        "\n"
        "   // nb is the number of composites in the search ellipsoid\n"
        "   // SearchComposites return 0 if the number of composites found is\n"
        "   // less than the user specified minimum.\n"
        "\n"
        "   int nb = SearchComposites( cx, cy, cz ) ;\n"
        "   if ( nb != 0 ) return \"Measured\" ;\n"
        "\n"
        "   GetEllipsoid( rx, ry, rz ) ;\n"
        "   nb = SearchComposites( cx, cy, cz,\n"
        "        rx * factor, ry * factor, rz * factor ) ;\n"
        "   if ( nb != 0 ) return \"Indicated\" ;\n"
        "\n"
        "   return \"Inferred\";\n"
        "}\n";
    EXPECT_EQ(GeoClassificationByScript::getPredefinedScript(1, 1.5, 0, 0), expected);
    // Method numbers without a ready-made script give an empty text, not an error.
    EXPECT_EQ(GeoClassificationByScript::getPredefinedScript(2, 1.5, 0, 0), "");
    EXPECT_NE(GeoClassificationByScript::getPredefinedScript(1, 2, 0, 0).find("factor = 2 ;"), std::string::npos);
}

TEST(GeoClassificationByScript, storedRecordNestsTheEstimatorsRecordOnly)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        StoredForm form(mode);
        form.header("GeoClassificationByScript");
        // Writes the estimator's record into the form already open, between this class's header
        // and its own fields.
        algorithmRecord(form);
        form.str("theScript", "").i32("theMethod", 1);
        form.f64("parameter_1", 1.5).f64("parameter_2", 0).f64("parameter_3", 0);
        form.footer("GeoClassificationByScript");

        GeoClassificationByScript classifier;
        classifier.addToStringTable("Measured", 0);
        classifier.setSerialMode(mode);
        classifier.setStream(form.text());
        // Reading the record and writing it again must reproduce the text exactly in each mode.
        EXPECT_EQ(classifier.getStream(), form.text());
        double factor = 0;
        EXPECT_EQ(classifier.getMethod(&factor, nullptr, nullptr), 1);
        EXPECT_EQ(factor, 1.5);
        // The record's max_index_1 is 2 and its min_index_1 is 0, which makes three rows. This
        // shows that the nested part was read as well.
        EXPECT_EQ(classifier.getGrid().getYNumberOfBlocks(), 3);
        // The class table is the caller's: not stored, not read.
        EXPECT_EQ(classNames(classifier), std::vector<std::string>{"Measured"});

        GeoClassificationByScript kept;
        kept.setSerialMode(mode);
        // Half of the record, ending before this class's own fields, which stand at the very end.
        std::stringstream cut(form.text().substr(0, form.text().size() / 2),
                              std::ios::in | std::ios::out | std::ios::binary);
        kept.serialize(&cut, true, false);
        EXPECT_TRUE(cut.fail());
        EXPECT_EQ(kept.getMethod(&factor, nullptr, nullptr), 1);
        // The record holds 1.5, so 2.0 shows that the failed read left the default factor in
        // place.
        EXPECT_EQ(factor, 2.0);
    }
}
