// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"

#include "model/BlockScriptFunctions.h"
#include "model/CookieScriptFunctions.h"
#include "model/CookieStores.h"
#include "model/ModelScriptFunctions.h"

#include "shell/CQuarrixDoc.h"

#include "scripthost/ScriptHost.h"

#include <angelscript.h>

using namespace AngelScript;

namespace {

// The block, composite and cookie functions as project scripts call them,
// on the document's engine and the model of the estimation fixture (5 x 5 x
// 3 blocks of 10 m, block (1, 1, 1) centred at the origin), with Au and Cu
// loaded and Dbl calculated.
class ModelScriptFunctionsTest : public EstimationFixture {
protected:
    // The walk state and the cookie stores are shared by the whole process, so they are emptied
    // before a test as well as after it; a cursor or cookie left by another test would change the
    // answers here.
    void SetUp() override
    {
        EstimationFixture::SetUp();
        defineVariables(theBlockModel(), {{"Au", "Cu"}, {0, 0}, {-99, -99}, {{"Dbl", "au * 2"}}, {0}});
        BlockScriptFunctions::theWalkState() = {};
        theCookieStores().Clear();
        // The flag starts false, so a test that finds the document modified knows that its own
        // script did it.
        doc.SetModifiedFlag(false);
    }
    void TearDown() override
    {
        BlockScriptFunctions::theWalkState() = {};
        theCookieStores().Clear();
        EstimationFixture::TearDown();
    }

    // Runs "string test()" of the body on the document's engine and returns
    // what it answers.
    std::string run(const std::string& body)
    {
        // The body becomes the inside of a function returning a string, so it has to return one
        // itself; a lone number or bool is turned into text by adding it to ''. Each call compiles
        // anew, but the walk state and cookies live outside the script and carry over from one
        // call to the next within a test.
        const std::string text = "string test() {\n" + body + "\n}\n";
        asIScriptEngine* engine = doc.ScriptEngine();
        // Failures come back as text rather than as an assertion, so the comparison in the calling
        // test fails and shows which stage went wrong.
        if (!engine || CompileScript(engine, &text) != 1)
            return "no compile";
        asIScriptContext* context = doc.ScriptContext();
        asIScriptFunction* test = doc.ScriptModule()->GetFunctionByDecl("string test()");
        if (!test || context->Prepare(test) < 0 || context->Execute() != asEXECUTION_FINISHED)
            return "no run";
        // The returned string belongs to the context and goes away with Unprepare, so it is copied
        // first.
        const std::string answer = *static_cast<std::string*>(context->GetAddressOfReturnValue());
        context->Unprepare();
        return answer;
    }

    // Stores a block at zero-based indices, the same base the scripts' GetBlock takes. Cu is
    // always Au plus 1, so an answer tells which variable was read: 1.5 gives 1.5 and 2.5.
    void storeBlock(std::int32_t ix, std::int32_t iy, std::int32_t iz, float au)
    {
        BlockModel& m = theBlockModel();
        Block b(2, 1, 1);
        b.values[0] = {au, au + 1};
        b.blockValues = {au, au + 1};
        b.status = Block::kLoaded;
        ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(ix, iy, iz), b));
    }

    // A member of the fixture, so it is built before SetUp runs and each test has its own
    // document.
    CQuarrixDoc doc;
};

TEST_F(ModelScriptFunctionsTest, TheDeclarationsAreRegisteredInOrderOnTheDocumentsEngine)
{
    const std::vector<std::string> expected = {
        "void ClearCookies()",
        "void DeleteCookie(string &in)",
        "void SetCookie(string &in, double &in)",
        "bool GetCookie(string &in, double &out)",
        "void SetCookie(string &in, float &in)",
        "bool GetCookie(string &in, float &out)",
        "void SetCookie(string &in, int &in)",
        "bool GetCookie(string &in, int &out)",
        "void SetCookie(string &in, string &in)",
        "bool GetCookie(string &in, string &out)",
        "void ResetBlock()",
        "void ResetComposite()",
        "void GetBlocksMaxIndex( int &out, int &out, int &out )",
        "void GetBlockCenter( int &in, int &in, int &in, double &out, double &out, double &out )",
        "void GetBlockIndex( double &in, double &in, double &in, int &out, int &out, int &out )",
        "bool GetBlock( int &in, int &in, int &in )",
        "bool GetNextBlock()",
        "int GetValueIndex( string &in )",
        "double GetBlockValue( int &in )",
        "bool SetBlockValue( int &in, double &in )",
        "bool GetNextComposite( double &out, double &out, double &out )",
        "double GetCompositeValue( int &in )",
    };
    EXPECT_EQ(ModelScriptDeclarations(), expected);
    asIScriptEngine* engine = doc.ScriptEngine();
    ASSERT_NE(engine, nullptr);
    // Ids have to grow along the list, which proves the order on the engine itself and not just in
    // the list of declarations. Starting at -1 lets an id of 0 pass.
    int previous = -1;
    for (const std::string& declaration : expected) {
        asIScriptFunction* f = engine->GetGlobalFunctionByDecl(declaration.c_str());
        ASSERT_NE(f, nullptr) << declaration;
        EXPECT_GT(f->GetId(), previous) << declaration;
        previous = f->GetId();
    }
    // Registered before the module that scripts go into.
    EXPECT_NE(doc.ScriptModule(), nullptr);
}

TEST_F(ModelScriptFunctionsTest, ARefusedDeclarationStopsTheRegistrationAndIsNamed)
{
    // An engine of its own, so the clash made here does not touch the document's.
    asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    asIScriptContext* context = ConfigureScriptEngine(engine);
    ASSERT_NE(context, nullptr);
    // Taking this declaration beforehand makes the engine refuse it the second time. It is the
    // eleventh in the list: the ten cookie functions before it go in, and the registration stops
    // there.
    ASSERT_GE(engine->RegisterGlobalFunction("void ResetBlock()", asFUNCTION(BlockScriptFunctions::ResetBlock),
                                             asCALL_CDECL),
              0);
    std::string refused;
    EXPECT_FALSE(RegisterModelScriptFunctions(engine, refused));
    EXPECT_EQ(refused, "void ResetBlock()");
    // Without an engine the very first declaration fails, and its name replaces the one left in
    // refused by the call before.
    EXPECT_FALSE(RegisterModelScriptFunctions(nullptr, refused));
    EXPECT_EQ(refused, "void ClearCookies()");
    context->Release();
    engine->ShutDownAndRelease();
}

// Block 1 is centred at 0, so a centre is (index - 1) x 10 and the grid begins at -5. Truncation
// goes toward zero, so -10 still answers index 1 though it lies outside the grid, while 26 gives
// trunc(3.1) + 1 = 4, one above the three levels.
TEST_F(ModelScriptFunctionsTest, GridFunctionsAnswerOneBasedIndicesAlsoOutsideTheGrid)
{
    EXPECT_EQ(run("int i, j, k; GetBlocksMaxIndex(i, j, k); return i + ' ' + j + ' ' + k;"), "5 5 3");
    EXPECT_EQ(run("double x, y, z; GetBlockCenter(2, 1, 3, x, y, z); string a = x + ' ' + y + ' ' + z;"
                  "GetBlockCenter(0, 0, 0, x, y, z); return a + ' ' + x + ' ' + y + ' ' + z;"),
              "10 0 20 -10 -10 -10");
    // trunc(-1.5) + 1 and trunc(-0.5) + 1, without an error.
    EXPECT_EQ(run("int i, j, k; GetBlockIndex(-20, 0, 0, i, j, k); string a = i + ' ' + j + ' ' + k;"
                  "GetBlockIndex(-10, 14, 26, i, j, k); return a + ' ' + i + ' ' + j + ' ' + k;"),
              "0 1 1 1 2 4");
}

TEST_F(ModelScriptFunctionsTest, TheBlockWalkStopsAtTheFirstMissingNumberAndReadsTheBlockAfterTheCursor)
{
    // Numbers 0, 1 and 3 are stored and 2 is left out. The walk answers true for 0 and 1, and the
    // failed step at 2 leaves the cursor there, so the last value read is -999.
    storeBlock(0, 0, 0, 1.5f);
    storeBlock(1, 0, 0, 2.5f);
    storeBlock(3, 0, 0, 4.5f);
    // Post-increment: after the first true the cursor names block 1.
    EXPECT_EQ(run("ResetBlock(); bool first = GetNextBlock(); return first + ' ' + GetBlockValue(0) + ' ' +"
                  "GetBlockValue(1) + ' ' + GetNextBlock() + ' ' + GetNextBlock() + ' ' + GetBlockValue(0);"),
              "true 2.5 3.5 true false -999");
    // Block 2 is missing: the walk from there ends at once although 3 is stored.
    EXPECT_EQ(BlockScriptFunctions::theWalkState().blockCursor, 2);
    // Out-of-range indices answer -999 whatever the block holds.
    EXPECT_EQ(run("GetBlock(3, 0, 0); return GetBlockValue(-1) + ' ' + GetBlockValue(2) + ' ' + GetBlockValue(0);"),
              "-999 -999 4.5");
    // On the new grid only number 1 is stored. The walk starts at 0, finds nothing and does not
    // move, so it never reaches the block that is there.
    ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 4, 2));
    storeBlock(1, 0, 0, 2.5f);
    EXPECT_EQ(run("ResetBlock(); return '' + GetNextBlock();"), "false");
    EXPECT_EQ(BlockScriptFunctions::theWalkState().blockCursor, 0);
}

TEST_F(ModelScriptFunctionsTest, SetBlockValueCreatesTheBlockAndMarksTheProjectModified)
{
    // GetBlock answers false for a block not stored yet but still sets the position, and
    // SetBlockValue creates the block there. The variable not set, Au, reads 0 in the new block,
    // not -999.
    EXPECT_EQ(run("bool before = GetBlock(2, 3, 1); bool set = SetBlockValue(1, 7.25);"
                  "return before + ' ' + set + ' ' + GetBlock(2, 3, 1) + ' ' + GetBlockValue(1) + ' ' +"
                  "GetBlockValue(0);"),
              "false true true 7.25 0");
    EXPECT_TRUE(doc.IsModified());
    BlockModel& m = theBlockModel();

    // An index outside the variables or a number outside the grid changes
    // nothing.
    doc.SetModifiedFlag(false);
    // Kept to show that the refused calls create no block either. Index 2 is one past Cu, as the
    // calculated Dbl has no place among the values that can be set; with GetBlock(9, 9, 9) the
    // index is valid and the position is what fails.
    const std::int32_t stored = m.storedBlockCount;
    EXPECT_EQ(run("GetBlock(2, 3, 1); bool a = SetBlockValue(2, 1); bool b = SetBlockValue(-1, 1);"
                  "GetBlock(9, 9, 9); return a + ' ' + b + ' ' + SetBlockValue(0, 1);"),
              "false false false");
    EXPECT_EQ(m.storedBlockCount, stored);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ModelScriptFunctionsTest, CompositesAreReadInOrderAndTheLastOneRead)
{
    std::vector<Composite> list = {at(1, 2, 3, 0.5f), at(4, 5, 6, 1.5f), at(7, 8, 9, 2.5f)};
    list[2].values[1] = 9.0f;
    setComposites(list);
    // Nothing read yet: -999 for a valid index too.
    EXPECT_EQ(run("return '' + GetCompositeValue(0);"), "-999");
    // The fourth call runs past the three composites and answers false, so the script prints -1
    // instead of x. The last composite read stays current after that: its values 2.5 and 9 are
    // still answered, and index 2 is beyond the variables.
    EXPECT_EQ(run("ResetComposite(); double x, y, z; string a;"
                  "for (int n = 0; n < 4; ++n) {"
                  "  bool got = GetNextComposite(x, y, z); a += got + ' ' + (got ? x : -1.0) + ' '; }"
                  "return a + GetCompositeValue(0) + ' ' + GetCompositeValue(1) + ' ' + GetCompositeValue(2);"),
              "true 1 true 4 true 7 false -1 2.5 9 -999");
    // The copy answers although the composites are gone.
    setComposites({});
    EXPECT_EQ(run("return '' + GetCompositeValue(1);"), "9");
}

TEST_F(ModelScriptFunctionsTest, ValueIndexFindsLoadedVariablesOnly)
{
    // The match is exact in case: 'au' is not found, although the expression of Dbl spells the
    // variable that way.
    EXPECT_EQ(run("return GetValueIndex('Au') + ' ' + GetValueIndex('Cu') + ' ' + GetValueIndex('Dbl') + ' ' +"
                  "GetValueIndex('au');"),
              "0 1 -1 -1");
}

TEST_F(ModelScriptFunctionsTest, CookiesKeepOneStorePerType)
{
    // The type of the argument picks the overload, and with it the store: 1.5 is a double, so the
    // int lookup under the same key finds nothing. This cookie is left in place for the later
    // scripts of the test.
    EXPECT_EQ(run("SetCookie('a', 1.5); int i = 7; bool got = GetCookie('a', i); double d; GetCookie('a', d);"
                  "return got + ' ' + d;"),
              "false 1.5");
    // Setting a key again replaces its value, and the empty string is a key like any other.
    EXPECT_EQ(run("SetCookie('k', 1); SetCookie('k', 2); int i; GetCookie('k', i); SetCookie('', 'empty');"
                  "string s; GetCookie('', s); return i + ' ' + s;"),
              "2 empty");
    // The value goes through a float variable because a plain 0.25 is a double and would choose
    // the other overload.
    EXPECT_EQ(run("float f = 0.25; SetCookie('f', f); float g; bool got = GetCookie('f', g); return got + ' ' + g;"),
              "true 0.25");
    // 'k' is now in the int store, from the script before, and in the string store; one
    // DeleteCookie removes both. Deleting an unknown key does no harm, and 'a' is still there.
    EXPECT_EQ(run("SetCookie('k', 'text'); DeleteCookie('k'); DeleteCookie('nothing'); int i; string s; double d;"
                  "return GetCookie('k', i) + ' ' + GetCookie('k', s) + ' ' + GetCookie('a', d);"),
              "false false true");
    EXPECT_EQ(run("ClearCookies(); double d; return '' + GetCookie('a', d);"), "false");
    EXPECT_TRUE(theCookieStores().Empty());

    // An absent key leaves the output as it was.
    int value = 7;
    // Called directly, because a script's &out argument passes through a temporary and would not
    // show whether the function left the caller's value alone.
    EXPECT_FALSE(CookieScriptFunctions::GetCookieInt("a", value));
    EXPECT_EQ(value, 7);
    std::string text = "kept";
    EXPECT_FALSE(CookieScriptFunctions::GetCookieString("a", text));
    EXPECT_EQ(text, "kept");
}

} // namespace
