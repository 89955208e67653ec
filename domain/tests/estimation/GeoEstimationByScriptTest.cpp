// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/estimation/GeoEstimationByScript.h"

#include "AlgorithmRecord.h"
#include "ScriptEstimationSupport.h"
#include "domain/estimation/GeoClassificationByScript.h"

#include <angelscript.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace AngelScript;

namespace {

// Used both as the head of the test scripts and inside the expected error texts, so its spacing
// must match, character for character, the declaration the estimator looks up and reports.
const std::string kEstimateBlock = "double EstimateBlock( double cx, double cy, double cz )";

// Runs the estimator on its grid into a new store and returns the blocks.
Written runInto(GeoEstimationByScript& estimator, bool* result = nullptr)
{
    // The store is built on the estimator's grid as it stands now, so the grid has to be set
    // before this helper is called.
    GeoGridValues values(estimator.getGrid());
    // The return value tells whether the run went to its end, not whether the script worked: a
    // failing script still gives true, a stopped run gives false.
    const bool ran = estimator.run(&values);
    if (result)
        *result = ran;
    return writtenBlocks(values);
}

} // namespace

// Runs each case twice on the same model, once by the method number and once by the script
// generated for that number, and expects the same blocks. A change to the arithmetic of one side
// must therefore be made to the other.
TEST_F(ScriptEstimationTest, builtInMethodsEqualTheirReadyMadeScripts)
{
    // For method 1, p1 is the exponent of the distance and p2 picks the extra weight: 1 none, 2
    // gravity, 3 recovery, 4 both. The case with p2 0 lies outside those four. Both methods are
    // also run with search type 1.
    const struct {
        std::int32_t method;
        double p1, p2;
        std::int32_t searchType;
    } cases[] = {
        {1, 2, 1, 0}, {1, 2, 2, 0}, {1, 1.5, 3, 0}, {1, 3, 4, 0}, {1, 2, 0, 0}, {1, 2, 1, 1}, {2, 0, 0, 0}, {2, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " p1 " << c.p1 << " p2 " << c.p2 << " search "
                                        << c.searchType);
        Written builtIn, scripted;
        for (bool script : {false, true}) {
            // Declared inside the loop so that the previous estimator is destroyed first. The
            // script functions act on the current estimator, and a new object takes that place on
            // construction when it is free.
            GeoEstimationByScript estimator;
            bind(estimator);
            fillModel(estimator);
            estimator.setSearchParameters(c.searchType, 2, 8, 0, 2, 0);
            if (script) {
                estimator.setScript(GeoEstimationByScript::getPredefinedScript(c.method, c.p1, c.p2, 0));
                // Method 0 runs the stored script. Script and method may be set in either order;
                // the failure test below sets the method first for some estimators.
                estimator.setMethod(0, 0, 0, 0);
            } else {
                estimator.setMethod(c.method, c.p1, c.p2, 0);
            }
            (script ? scripted : builtIn) = runInto(estimator);
            EXPECT_FALSE(estimator.inError()) << estimator.getErrorText();
        }
        // Two empty results would compare equal, so the comparison below means something only if a
        // fair number of blocks was written.
        EXPECT_GT(builtIn.size(), 20u);
        EXPECT_EQ(builtIn, scripted);
    }
}

// Pins the lower limit on the powered distance. A composite at the block centre has distance 0;
// the limit of 0.00001 turns its weight into 1 / 0.00001 = 100000 where a plain inverse would be
// infinite.
TEST_F(ScriptEstimationTest, aCompositeAtTheCentreWeighsOneHundredThousand)
{
    GeoEstimationByScript estimator;
    bind(estimator);
    placeOnBlocks(estimator, 1, 1, 1, 5);
    // Weights 100000 (clamped) and 1: (0 x 100000 + 100001 x 1) / 100001.
    estimator.addComposite(0, 0, 0, 0, "A", 1, 1);
    // At distance 1 the weight is 1 for any exponent, so the value 100001 cancels the sum of the
    // weights and the estimate is exactly 1.
    estimator.addComposite(1, 0, 0, 100001, "A", 1, 1);
    estimator.setSearchParameters(0, 1, 1, 0, 0, 0);
    estimator.setMethod(1, 2, 1, 0);
    const Written blocks = runInto(estimator);
    ASSERT_EQ(blocks.size(), 1u);
    // The count is 2 although the search parameters give 1 as the most samples: with search type 0
    // that limit does not cut the samples taken.
    EXPECT_EQ(blocks.begin()->second, (WrittenBlock{2, 1.0}));
}

// The script's answer decides whether a block is written: -999 and results that are not finite
// leave it out, while other numbers, 0 included, are stored. pow( 10, 400 ) goes past the largest
// double, about 1.8e308, and so gives infinity.
TEST_F(ScriptEstimationTest, blocksLeftOutAndWrittenByTheScriptsAnswer)
{
    GeoEstimationByScript estimator;
    bind(estimator);
    placeOnBlocks(estimator, 5, 1, 1, 1);
    estimator.addComposite(0, 0, 0, 1, "A", 1, 1);
    // Blocks at x 0, 10, 20, 30, 40: -999, NaN, infinity, a value, a value
    // from GetComposite's bounds.
    estimator.setScript(kEstimateBlock + R"( {
        int nb = SearchComposites( cx, cy, cz ) ;
        if ( cx < 5 ) return -999 ;
        if ( cx < 15 ) return sqrt( -1 ) ;
        if ( cx < 25 ) return pow( 10, 400 ) ;
        if ( cx < 35 ) return cx + 0.5 ;
        double x, y, z, v ;
        int found = 0 ;
        if ( GetComposite( -1, x, y, z, v ) ) found += 1 ;
        if ( GetComposite( nb, x, y, z, v ) ) found += 2 ;
        return found ;
    })");
    estimator.setMethod(0, 0, 0, 0);
    const Written blocks = runInto(estimator);
    EXPECT_FALSE(estimator.inError()) << estimator.getErrorText();
    // The key holds the block's indexes, so x 30 is index 3. Both blocks have a sample count of 0
    // and are still written. The last value is a code: 1 would mean that index -1 was accepted, 2
    // that index nb was, 3 both; 0 shows both were refused.
    EXPECT_EQ(blocks, (Written{{{3, 0, 0}, {0, 30.5}}, {{4, 0, 0}, {0, 0}}}));
}

// Covers each stage at which a script can fail: compiling, finding EstimateBlock, running
// Initialize and running EstimateBlock. In each case the store stays empty and the error text
// names the stage or the function.
TEST_F(ScriptEstimationTest, failuresGiveTheirTextAndWriteNoBlock)
{
    const std::string compileError = "Error in script compilation.\nScript is ignored.";
    // The divisor is a variable so that the script compiles and the division fails as an exception
    // when it runs; a script that did not compile would end in the other error text.
    const std::string divideByZero = "int a = 0 ; int b = 1 / a ;";
    const struct {
        const char* what;
        std::string script;
        std::string error;
    } cases[] = {
        {"does not compile", kEstimateBlock + " { return q ; }", compileError},
        {"has no EstimateBlock", "double Estimate( double x ) { return x ; }",
         "Unable to prepare function : \"" + kEstimateBlock + "\""},
        {"Initialize fails", "void Initialize() { " + divideByZero + " } " + kEstimateBlock + " { return 1 ; }",
         "Runtime error in function : \"void Initialize()\""},
        {"EstimateBlock fails", kEstimateBlock + " { " + divideByZero + " return 1 ; }",
         "Runtime error in function : \"" + kEstimateBlock + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GeoEstimationByScript estimator;
        bind(estimator);
        fillModel(estimator, 20);
        estimator.setScript(c.script);
        estimator.setMethod(0, 0, 0, 0);
        // Starts as false so that the true expected below must come from the run itself.
        bool ran = false;
        EXPECT_TRUE(runInto(estimator, &ran).empty());
        // A script error does not turn the result of run to false; callers have to ask inError as
        // well.
        EXPECT_TRUE(ran);
        EXPECT_TRUE(estimator.inError());
        EXPECT_EQ(estimator.getErrorText(), c.error);
    }

    // A script without Initialize runs, and a new run clears the error.
    GeoEstimationByScript estimator;
    bind(estimator);
    fillModel(estimator, 20);
    estimator.setMethod(0, 0, 0, 0);
    estimator.setScript(kEstimateBlock + " { return 2 ; }");
    // The script answers 2 without searching, so no block is left out and 256 is the whole grid.
    EXPECT_EQ(runInto(estimator).size(), 256u);
    EXPECT_FALSE(estimator.inError());

    // Without the program's functions nothing is called.
    for (int missing : {0, 1}) {
        GeoEstimationByScript alone;
        bind(alone);
        fillModel(alone, 20);
        alone.setMethod(0, 0, 0, 0);
        alone.setScript(kEstimateBlock + " { return 2 ; }");
        // Pass 0 takes away the compile function and pass 1 the run function. Either gap ends in
        // the compilation text, although this script is valid.
        if (missing == 0)
            alone.setCompileFunction(nullptr);
        else
            alone.setRunFunction(nullptr);
        EXPECT_TRUE(runInto(alone).empty());
        EXPECT_EQ(alone.getErrorText(), compileError);
    }

    // A block asked for outside a run finds no prepared script.
    GeoEstimationByScript unprepared;
    unprepared.setMethod(0, 0, 0, 0);
    GeoGridValues values(unprepared.getGrid());
    // Calls the step for one block directly. Preparing the script belongs to run, so here the call
    // stores nothing and leaves an error text of its own.
    unprepared.estimateBlock(0, 0, 0, &values);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(unprepared.getErrorText(), "Unable to run function : \"" + kEstimateBlock + "\"");
}

// Checks that calls made inside a script read and change the estimator that is running it, and
// which of those changes outlast the run.
TEST_F(ScriptEstimationTest, scriptFunctionsActOnTheCurrentEstimator)
{
    GeoEstimationByScript estimator;
    bind(estimator);
    fillModel(estimator, 40);
    GeoEllipsoid ellipsoid = estimator.getEllipsoid();
    // The fractions show how the axes reach the script: cut to whole numbers they are 100, 50 and
    // 20, while rounding would give 101 for the first and 21 for the last.
    ellipsoid.setEllipsoid(100.6, 50.5, 20.9);
    // The ellipsoid was changed in a local copy, so it has to be handed back to take effect.
    estimator.setEllipsoid(ellipsoid);
    estimator.setSearchParameters(1, 1, 9, 0, 2, 3);
    // The axes come back whole; the enlarged search leaves them exact; the
    // fewest and most samples change alone.
    estimator.setScript(kEstimateBlock + R"( {
        double a, b, c ;
        GetEllipsoid( a, b, c ) ;
        if ( a != 100 || b != 50 || c != 20 ) return -1 ;
        SearchComposites( cx, cy, cz, 10, 10, 10 ) ;
        setMinSearchComposites( 2 ) ;
        setMaxSearchComposites( 5 ) ;
        if ( getMinSearchComposites() != 2 || getMaxSearchComposites() != 5 ) return -2 ;
        return SearchComposites( cx, cy, cz ) ;
    })");
    estimator.setMethod(0, 0, 0, 0);
    const Written blocks = runInto(estimator);
    ASSERT_EQ(blocks.size(), 256u);
    int found = 0;
    for (const auto& [where, block] : blocks) {
        // A negative value is one of the script's two failure codes.
        EXPECT_GE(block.value, 0);
        // The count stored with a block must be that of the last search the script made, which is
        // also the value it returned.
        EXPECT_EQ(block.count, block.value);
        found += block.value > 0 ? 1 : 0;
    }
    // Blocks with no samples pass the checks above with 0 equal to 0, so enough blocks must have
    // found some.
    EXPECT_GT(found, 20);
    double major = 0, inter = 0, minor = 0;
    estimator.getEllipsoid().getAxes(&major, &inter, &minor);
    // Compared exactly: widening the axes by 10 and then subtracting 10 again could leave a
    // rounding error, which would build up over the blocks.
    EXPECT_EQ(major, 100.6);
    EXPECT_EQ(inter, 50.5);
    EXPECT_EQ(minor, 20.9);
    std::int32_t p[6] = {};
    estimator.getSearchParameters(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5]);
    // Of the six parameters only the second, from 1 to 2, and the third, from 9 to 5, differ from
    // what was set before the run.
    EXPECT_EQ(std::vector<std::int32_t>(p, p + 6), (std::vector<std::int32_t>{1, 2, 5, 0, 2, 3}));
}

// A count no search page takes is refused: the script stops with an error
// naming the call, the run writes no block and the counts stay as they were,
// so that the project never keeps one.
TEST_F(ScriptEstimationTest, aSearchCountNoSearchPageTakesIsRefusedWithAScriptError)
{
    const std::string fewest = "the fewest samples a search must find is 1 or more.";
    const std::string most = "the most samples a search takes is 1 or more.";
    // The declaration names the function in which the call is placed, and so also the function the
    // error text must name. Both setters are tried from Initialize and from EstimateBlock, with 0
    // and with a negative count.
    const struct {
        const char* call;
        const char* declaration;
        std::string refusal;
    } cases[] = {
        {"setMinSearchComposites( 0 )", "void Initialize()", "setMinSearchComposites( 0 ) was refused: " + fewest},
        {"setMinSearchComposites( -3 )", "double EstimateBlock( double cx, double cy, double cz )",
         "setMinSearchComposites( -3 ) was refused: " + fewest},
        {"setMaxSearchComposites( 0 )", "double EstimateBlock( double cx, double cy, double cz )",
         "setMaxSearchComposites( 0 ) was refused: " + most},
        {"setMaxSearchComposites( -5 )", "void Initialize()",
         "setMaxSearchComposites( -5 ) was refused: " + most},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        GeoEstimationByScript estimator;
        bind(estimator);
        fillModel(estimator, 20);
        // The limits 3 and 9 differ from every refused count, so a setter that stored its argument
        // before refusing it would show below.
        estimator.setSearchParameters(1, 3, 9, 0, 2, 0);
        // Converted to std::string because == on two char pointers would compare addresses, not
        // text.
        const bool inInitialize = std::string(c.declaration) == "void Initialize()";
        const std::string statement = std::string(c.call) + " ;";
        // For the first case this gives "void Initialize() { setMinSearchComposites( 0 ) ; } "
        // followed by an EstimateBlock that returns 1. Without the refusal that script would write
        // blocks.
        estimator.setScript((inInitialize ? "void Initialize() { " + statement + " } " : std::string()) +
                            kEstimateBlock + " { " + (inInitialize ? "" : statement) + " return 1 ; }");
        estimator.setMethod(0, 0, 0, 0);
        EXPECT_TRUE(runInto(estimator).empty());
        // The refusal follows the usual runtime error as a second line. The same words are the
        // exception text of the script context, checked next.
        EXPECT_EQ(estimator.getErrorText(),
                  "Runtime error in function : \"" + std::string(c.declaration) + "\"\n" + c.refusal);
        EXPECT_EQ(context->GetExceptionString(), c.refusal);
        std::int32_t least = 0, greatest = 0;
        // A null pointer skips a parameter the caller does not want.
        estimator.getSearchParameters(nullptr, &least, &greatest, nullptr, nullptr, nullptr);
        EXPECT_EQ(least, 3);
        EXPECT_EQ(greatest, 9);
    }

    // The least counts a page takes are set; a later failure of another kind
    // says nothing of an earlier run's refusal.
    GeoEstimationByScript estimator;
    bind(estimator);
    fillModel(estimator, 20);
    estimator.setSearchParameters(0, 3, 9, 0, 0, 0);
    estimator.setScript(kEstimateBlock + " { setMinSearchComposites( 1 ) ; setMaxSearchComposites( 1 ) ; "
                                         "int a = 0 ; return 1 / a ; }");
    estimator.setMethod(0, 0, 0, 0);
    EXPECT_TRUE(runInto(estimator).empty());
    // The whole text is compared, so a refusal line left over from the runs above would make this
    // fail.
    EXPECT_EQ(estimator.getErrorText(), "Runtime error in function : \"" + kEstimateBlock + "\"");
    std::int32_t least = 0, greatest = 0;
    estimator.getSearchParameters(nullptr, &least, &greatest, nullptr, nullptr, nullptr);
    // The counts set before the division failed stay in place: a failed run does not put back what
    // its script had already changed.
    EXPECT_EQ(least, 1);
    EXPECT_EQ(greatest, 1);
}

// Follows the single current estimator that the static script functions act on: who gets the
// place, how it is handed over and when it falls empty.
TEST_F(ScriptEstimationTest, theCurrentEstimatorFollowsTheObjects)
{
    // Holds only while no other estimator is alive, so one kept beyond its own test would break
    // this.
    ASSERT_EQ(GeoEstimationByScript::getMaster(nullptr), nullptr);
    {
        GeoEstimationByScript first;
        EXPECT_EQ(GeoEstimationByScript::getMaster(nullptr), &first);
        GeoClassificationByScript second;
        // Constructing a second object does not move the place while the first one holds it.
        EXPECT_EQ(GeoEstimationByScript::getMaster(nullptr), &first);
        // Passing an object makes it current; passing null asks without changing anything, as the
        // next line shows.
        EXPECT_EQ(GeoEstimationByScript::getMaster(&second), &second);
        EXPECT_EQ(GeoEstimationByScript::getMaster(nullptr), &second);
    }
    // Gone with its object; the script functions then find nothing.
    EXPECT_EQ(GeoEstimationByScript::getMaster(nullptr), nullptr);
    // Started at 1 so that the zeros below prove that the call writes its outputs even with no
    // estimator.
    double a = 1, b = 1, c = 1;
    GeoEstimationByScript::GetEllipsoid(a, b, c);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(GeoEstimationByScript::SearchCompositesA(0, 0, 0), 0);
    double x = 0, y = 0, z = 0, v = 0;
    EXPECT_FALSE(GeoEstimationByScript::GetCompositeB(0, x, y, z, v));

    // A copy made while there is a current estimator does not take its place;
    // one made while there is none does.
    auto original = std::make_unique<GeoEstimationByScript>();
    GeoEstimationByScript copy(*original);
    EXPECT_EQ(GeoEstimationByScript::getMaster(nullptr), original.get());
    // Frees the place. The older copy, still alive, does not step in: the place goes to the next
    // object constructed, which is copyOfCopy.
    original.reset();
    GeoEstimationByScript copyOfCopy(copy);
    EXPECT_EQ(GeoEstimationByScript::getMaster(nullptr), &copyOfCopy);
}

// Looks up each function by its exact declaration and compares the engine's function count, so
// that both a missing and an additional registration are noticed.
TEST_F(ScriptEstimationTest, scriptFunctionsAreRegisteredOncePerEngine)
{
    const char* declarations[] = {
        "void GetEllipsoid( double &out, double &out, double &out )",
        "int SearchComposites( double &in, double &in, double &in )",
        "int SearchComposites( double &in, double &in, double &in, double &in, double &in, double &in )",
        "bool GetComposite( int &in, double &out, double &out, double &out, double &out )",
        "bool GetComposite( int &in, double &out, double &out, double &out, double &out, double &out )",
        "bool GetComposite( int &in, double &out, double &out, double &out, double &out, double &out, double &out )",
        ("bool GetComposite( int &in, double &out, double &out, double &out, double &out, double &out, double &out, "
         "string &out )"),
        "int getMinSearchComposites()",
        "void setMinSearchComposites( int &in )",
        "int getMaxSearchComposites()",
        "void setMaxSearchComposites( int &in )",
    };
    // Taken before bind, since the engine may already hold functions of its own.
    const asUINT before = engine->GetGlobalFunctionCount();
    GeoEstimationByScript estimator;
    bind(estimator);
    for (const char* declaration : declarations)
        EXPECT_NE(engine->GetGlobalFunctionByDecl(declaration), nullptr) << declaration;
    EXPECT_EQ(engine->GetGlobalFunctionCount(), before + std::size(declarations));
    GeoClassificationByScript other;
    other.setMachine(engine, context, "main");
    // A second object set on the same engine must find the functions there and add none.
    EXPECT_EQ(engine->GetGlobalFunctionCount(), before + std::size(declarations));
    // The flag makes this a pure question; it does not create the module if it is absent.
    EXPECT_NE(engine->GetModule("main", asGM_ONLY_IF_EXISTS), nullptr);

    // Another engine gets them too.
    asIScriptEngine* second = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    // Has to come before setMachine: AngelScript has no built-in string type, and the longest
    // GetComposite declaration needs one to be registered.
    asIScriptContext* secondContext = ConfigureScriptEngine(second);
    ASSERT_NE(secondContext, nullptr);
    estimator.setMachine(second, secondContext, "main");
    for (const char* declaration : declarations)
        EXPECT_NE(second->GetGlobalFunctionByDecl(declaration), nullptr) << declaration;
    // The test created this engine and context itself, so it gives them back here, the context
    // before its engine.
    secondContext->Release();
    second->ShutDownAndRelease();
}

TEST_F(ScriptEstimationTest, stoppedRunSaysSo)
{
    // Static because the hook is a lambda without captures, which can reach a static variable but
    // not a local one.
    static GeoEstimationByScript* stopped = nullptr;
    GeoEstimationByScript estimator;
    bind(estimator);
    fillModel(estimator, 30);
    stopped = &estimator;
    // The progress pump is the caller's hook at every row: stop at the third.
    GeoProgressBlock::setPumpHook([] {
        if (stopped && stopped->getProgressValue() == 3)
            stopped->setBreakFlag(true);
    });
    bool ran = true;
    const Written blocks = runInto(estimator, &ran);
    // The hook is global and would outlast the test, so it is removed, and the pointer cleared,
    // before the estimator is destroyed.
    GeoProgressBlock::setPumpHook(nullptr);
    stopped = nullptr;
    EXPECT_FALSE(ran);
    // Two rows of eight blocks, then the stop before the first block of the third.
    EXPECT_LE(blocks.size(), 16u);
    for (const auto& [where, block] : blocks)
        EXPECT_LE(where[1], 1);
}

// Pins the generated script text, down to spaces and line ends. It uses neither engine nor
// fixture, since getPredefinedScript is static and only builds a string.
TEST(GeoEstimationByScript, readyMadeScripts)
{
    const std::string inverseDistance =
        "///////////////////////////////////////////////////////////\n"
        "//               INVERSE DISTANCE METHOD                 //\n"
        "// Calculation using the inverse of weighted distance    //\n"
        "///////////////////////////////////////////////////////////\n"
        "\n"
        "double EstimateBlock( double cx, double cy, double cz )\n"
        "{\n"
        "   double x, y, z, dx, dy, dz ;\n"
        "   double value, sum = 0, sumweights = 0 ;\n"
        "   double dist, weight, exponent = 2 ;\n"
        "   double gravity, recovery ;\n"
        "   string holename ;\n"
        "\n"
        "   int nb = SearchComposites( cx, cy, cz ) ; // nb is the number of composites in the search ellipsoid\n"
        "   if ( nb == 0 ) return -999 ; // return -999 if the block is not estimated\n"
        "\n"
        "   // for all found composites\n"
        "   for( int i = 0; i < nb; i++ )\n"
        "   {\n"
        "\n"
        "      GetComposite( i, x, y, z, value, gravity, recovery, holename ) ;\n"
        "      dx = cx - x ;\n"
        "      dy = cy - y ;\n"
        "      dz = cz - z ;\n"
        "      dist = sqrt( dx * dx + dy * dy + dz * dz ) ;\n"
        "      weight= pow( dist, exponent ) ;\n"
        "      if ( weight <= 0.00001 ) weight = 0.00001 ;\n"
        "      weight = 1 / weight * gravity ;\n"
        "      sum += value * weight ;\n"
        "      sumweights += weight ;\n"
        "\n"
        "   }\n"
        "\n"
        "   if( sumweights <= 0 ) return -999 ;\n"
        "   return sum / sumweights ;\n"
        "}\n";
    EXPECT_EQ(GeoEstimationByScript::getPredefinedScript(1, 2, 2, 0), inverseDistance);
    EXPECT_EQ(GeoEstimationByScript::getPredefinedScript(3, 0, 0, 0), "");
    EXPECT_EQ(GeoEstimationByScript::getPredefinedScript(0, 2, 1, 0), "");

    // The exponent as a stream writes it; other weightings leave the line out.
    const std::string other = GeoEstimationByScript::getPredefinedScript(1, 2.5, 7, 0);
    EXPECT_NE(other.find("exponent = 2.5 ;\n"), std::string::npos);
    // The weighting 7 matches none of the four, so its line is missing and a lone semicolon
    // remains, which a script reads as an empty statement.
    EXPECT_NE(other.find("weight = 0.00001 ;\n ;\n      sum"), std::string::npos);
    // The weighting 1.9 counts as 1, so the number is cut and not rounded; rounding would give 2
    // and add gravity.
    const struct {
        double p2;
        const char* line;
    } weightings[] = {{1.9, "      weight = 1 / weight ;\n"},
                      {3, "      weight = 1 / weight * recovery ;\n"},
                      {4, "      weight = 1 / weight * gravity * recovery ;\n"}};
    for (const auto& w : weightings)
        EXPECT_NE(GeoEstimationByScript::getPredefinedScript(1, 1234567, w.p2, 0).find(w.line), std::string::npos)
            << w.p2;
    // A stream writes six significant digits by default, so 1234567 reaches the script as 1234570.
    // Long exponents therefore lose digits.
    EXPECT_NE(GeoEstimationByScript::getPredefinedScript(1, 1234567, 1, 0).find("exponent = 1.23457e+06 ;"),
              std::string::npos);

    const std::string closer = GeoEstimationByScript::getPredefinedScript(2, 5, 5, 5);
    // The first 120 characters are the two opening lines, each 59 characters and a line end.
    EXPECT_EQ(closer.substr(0, 120),
              "///////////////////////////////////////////////////////////\n"
              "//                 CLOSER VALUE METHOD                   //\n");
    EXPECT_NE(closer.find("      dist = (cx-x) * (cx-x) + \n             (cy-y) * (cy-y) +\n"), std::string::npos);
    EXPECT_EQ(closer.substr(closer.size() - 19), "\n   return rtr ;\n}\n");
}

// Builds the stored form field by field for each serial mode, then checks that reading and writing
// it back gives the same text and that a shortened record leaves the object as it was.
TEST(GeoEstimationByScript, storedRecordInEachMode)
{
    const std::string script = "double EstimateBlock( double cx, double cy, double cz )\n{ return 1 ; }";
    MasterEnvelopes envelopes;
    // The name matches the envelope expected from the record below, so it is known before the
    // record is read.
    envelopes.addBox("pit", 0, 1, 0, 1, 0, 1);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        StoredForm form(mode);
        form.header("GeoEstimationByScript");
        algorithmRecord(form);
        // The fields follow the shared algorithm part in a fixed order: script, method, then the
        // three parameters. Changing that order in the estimator would break this comparison and
        // records already stored.
        form.str("theScript", script).i32("theMethod", 0);
        form.f64("parameter_1", 2.5).f64("parameter_2", 3).f64("parameter_3", 0.25);
        form.footer("GeoEstimationByScript");

        GeoEstimationByScript estimator;
        // The mode has to be set before the text is read, because it decides how the text is taken
        // apart.
        estimator.setSerialMode(mode);
        estimator.setStream(form.text());
        EXPECT_EQ(estimator.getStream(), form.text());
        EXPECT_EQ(estimator.getScript(), script);
        double p1 = 0, p2 = 0, p3 = 0;
        EXPECT_EQ(estimator.getMethod(&p1, &p2, &p3), 0);
        EXPECT_EQ(p1, 2.5);
        EXPECT_EQ(p2, 3);
        EXPECT_EQ(p3, 0.25);
        EXPECT_EQ(estimator.getEstimationEnvelopeName(), "pit");
        EXPECT_EQ(estimator.getEllipsoid().getMajorAxis(), 100);

        // Cut short: nothing changes.
        GeoEstimationByScript kept;
        // Method 2 differs from the 0 in the record, so a partial load that got as far as the
        // method would show.
        kept.setMethod(2, 1, 1, 1);
        kept.setSerialMode(mode);
        std::stringstream cut(form.text().substr(0, form.text().size() / 2),
                              std::ios::in | std::ios::out | std::ios::binary);
        // Reading from half a record must fail the stream, which is how the caller learns of it.
        kept.serialize(&cut, true, false);
        EXPECT_TRUE(cut.fail());
        EXPECT_EQ(kept.getMethod(nullptr, nullptr, nullptr), 2);
        // Checks the shared algorithm part too: the fields read before the text ran out must not
        // have been kept.
        EXPECT_EQ(kept.getEstimationEnvelopeName(), "");
    }
}
