// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterTestSupport.h"

#include <functional>
#include <iterator>
#include <vector>

using namespace AngelScript;

namespace {

// Tests the script class Object by running short AngelScript bodies and comparing what they leave
// behind. Each table row is wrapped in a function f(), and its returned string, its property
// letters and, where a check is given, a page built from a copy of the object are compared. The
// tests after the table match the registered interface against a written list, follow copies and
// shared handles through their reference counts, and make sure that a refused registration makes
// the configuration fail.
struct ObjectCase {
    // Becomes the suffix of the test's name through the lambda that closes the table, so it has to
    // be unique and made of letters, digits or underscores.
    const char* name;
    // Statements on the global handle o that append their results to r.
    const char* body;
    // Compared with the whole of r. Nothing separates the results unless the body appends a
    // separator, so two successful calls in a row read "truetrue".
    const char* returned;
    // The type letters of o's properties afterwards.
    const char* letters;
    // Further checks on a copy of o, with the page made over all of it.
    std::function<void(ObjectProbe&, BareList&)> check;
};

// Gives one letter per property in index order, so the string checks the number, order and kind of
// the properties at once. An object without properties gives an empty string.
std::string letters(const ScriptObject& object)
{
    std::string out;
    for (int32_t i = 0; i < object.getPropertiesCount(); ++i)
        out += object.typeLetter(i);
    return out;
}

class ObjectCaseTest : public ObjectFixture, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(ObjectCaseTest, buildsWhatTheScriptDeclared)
{
    const ObjectCase& c = GetParam();
    // The handle o is a global of the module and not a local of f, so the object it refers to is
    // still there for the checks after f has returned.
    const std::string script = std::string("Object@ o;\nstring f() {\n  @o = Object();\n  string r;\n") + c.body
        + "\n  return r;\n}\n";
    // An expectation and not an assertion, so a wrong result string still lets the letters and the
    // page be compared.
    EXPECT_EQ(runObjectScript(script), c.returned);
    ScriptObject* object = scriptObject();
    // This one must stop the test, because the lines below dereference the pointer.
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(letters(*object), c.letters);
    if (c.check) {
        // The probe is a copy, so a check may call the protected operations on it without touching
        // the object that the script built.
        ObjectProbe probe(*object);
        BareList page;
        // The arguments are the first and last property index. Rows that declare no property but
        // have a check therefore pass 0 and -1.
        probe.makePage(page, 0, probe.getPropertiesCount() - 1);
        c.check(probe, page);
    }
}

// Checks address properties by index, counting only those that were added: in a row where a second
// 'x' is refused, x is 0 and the following n is 1. The row on getters shows that a property has a
// slot for each kind: reading the double 2.5 as an int succeeds and replaces 7 with 0, storing the
// int 9 changes only the int slot, and the double still reads 2.5.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ObjectCaseTest,
    ::testing::Values(
        ObjectCase{"duplicateName",
                   "r += o.addProperty('x', 'X', 'v', true); r += ','; r += o.addProperty('x', 'Y', 5, '', true);"
                   " r += ',' + o.getPropertiesCount();",
                   "true,false,1", "s", nullptr},
        ObjectCase{"failedOptionPropertyStillTakesThePendingOptions",
                   "o.addProperty('x', 'X', 'v', true); o.addOption('A'); o.addOption('B');"
                   " r += o.addOptionProperty('x', 'X', 0, true); r += ','; r += o.addProperty('n', 'N', 3, 'm', true);",
                   "false,true", "sl",
                   [](ObjectProbe&, BareList& page) {
                       // The refused addOptionProperty has used up A and B. Had they stayed
                       // pending, the long n would have become an option list, with the letter 'o'
                       // instead of 'l'.
                       EXPECT_TRUE(page.m_options.empty());
                       // Index 1 is n; its unit 'm' is appended to the number format of a long.
                       EXPECT_EQ(page.m_formats[1], "%d m");
                   }},
        ObjectCase{"longWithPendingOptionsIsAnOptionListWithoutFormat",
                   "o.addOption('A'); o.addOption('B'); r += o.addProperty('k', 'K', 1, 'color', true);"
                   " r += o.addProperty('l', 'L', 1, 'm', true);",
                   "truetrue", "ol",
                   [](ObjectProbe&, BareList& page) {
                       // Both options go to k, the first property added after them. Nothing is
                       // left for l, which stays an ordinary long.
                       EXPECT_EQ(page.m_options[0], (std::vector<std::string>{"A", "B"}));
                       // Pending options win over the unit: k is declared with 'color' and still
                       // gets the letter 'o', not 'c'.
                       EXPECT_EQ(page.m_formats[0], "");
                       EXPECT_EQ(page.m_formats[1], "%d m");
                   }},
        ObjectCase{"colorIsAColourAndColorIsALong",
                   "o.addProperty('a', 'A', 255, 'color', true); o.addProperty('b', 'B', 255, 'Color', true);"
                   " r += o.getPropertyType(0); r += o.getPropertyType(1);",
                   "00", "cl",
                   [](ObjectProbe&, BareList& page) {
                       // A colour shows no unit; the ordinary long does.
                       EXPECT_EQ(page.m_formats[0], "");
                       // The comparison with 'color' respects case, so 'Color' is just a unit
                       // text. Both properties report type 0, and only the letter and the format
                       // tell them apart.
                       EXPECT_EQ(page.m_formats[1], "%d Color");
                   }},
        ObjectCase{"floatIsADouble",
                   "float v = 1.5f; o.addProperty('f', 'F', v, 't', true); r += o.getPropertyType(0);"
                   " double d; o.getProperty('f', d); r += ',' + d; float g; o.getProperty('f', g); r += ',' + g;",
                   "1,1.5,1.5", "d",
                   [](ObjectProbe&, BareList& page) { EXPECT_EQ(page.m_formats[0], "%g t"); }},
        ObjectCase{"gettersReadTheirOwnSlotWhateverTheKind",
                   "o.addProperty('d', 'D', 2.5, '', true); int v = 7; r += o.getProperty('d', v); r += ',' + v;"
                   " o.setProperty('d', 9); o.getProperty('d', v); r += ',' + v; double x; o.getProperty('d', x);"
                   " r += ',' + x; r += ',' + o.getProperty('none', x);",
                   "true,0,9,2.5,false", "d", nullptr},
        ObjectCase{"namesOfTheTableAreExact",
                   "r += o.VAL('bu_ok') + ',' + o.VAL('BU_OK') + ',' + o.VAL('IC_QUESTION') + ',' + o.VAL('ID_YESTOALL')"
                   " + ',' + o.VAL('');",
                   "0,15,103,215,0", "", nullptr},
        ObjectCase{"translationTablesGrowUpToTheLocale",
                   "o.setLocale(1); o.addTranslation(2, 'Depth', 'Profundidad'); o.addTranslation(0, 'Depth', 'x');"
                   " o.addTranslation(-1, 'Depth', 'x'); r += o.getLocale();",
                   "1", "",
                   [](ObjectProbe& probe, BareList&) {
                       // Locale 2 is the highest one accepted, which makes two tables. The calls
                       // with 0 and -1 add none.
                       EXPECT_EQ(probe.translationTables(), 2u);
                       EXPECT_EQ(probe.translate(std::string("Depth")), "Depth"); // locale 1 has no entry
                       // The locale is a static and not part of the object, so changing it here
                       // takes effect on the existing probe. The fixture sets it back to 0
                       // afterwards.
                       ScriptObject::m_locale = 2;
                       EXPECT_EQ(probe.translate(std::string("Depth")), "Profundidad");
                       // A locale beyond the last table falls back to the text itself, just as a
                       // table without an entry does.
                       ScriptObject::m_locale = 3;
                       EXPECT_EQ(probe.translate(std::string("Depth")), "Depth");
                   }},
        ObjectCase{"classesAreUniqueAndCategoriesNot",
                   "r += o.addClass('P'); r += o.addClass('P'); r += o.addCategory('C'); r += o.addCategory('C');",
                   "truefalsetruetrue", "", nullptr},
        ObjectCase{"typeOutOfRangeIsMinusOne",
                   "r += o.getPropertyType(0); o.addProperty('s', 'S', '', true);"
                   " r += ',' + o.getPropertyType(-1) + ',' + o.getPropertyType(1) + ',' + o.getPropertyType(0);",
                   "-1,-1,-1,3", "s", nullptr},
        ObjectCase{"clearLeavesNothingForNewProperties",
                   "r += o.setTitle('T'); o.addProperty('a', 'A', 1, '', true); o.addHint('a', 'H');"
                   " o.addComputation('a', '2'); o.addErrorConstraint('a', '0', 'E');"
                   " o.addWarningConstraint('a', '0', 'W'); o.addEnableConstraint('a', '0'); o.addClass('K');"
                   " o.addCategory('C'); o.addOption('Z'); o.addTranslation(1, 'B', 'b'); o.clear();"
                   " r += ',' + o.getPropertiesCount(); o.addProperty('b', 'B', true, true);"
                   " o.addProperty('n', 'N', 1, '', true); o.addHint('gone', 'H');",
                   "true,0", "bl",
                   [](ObjectProbe& probe, BareList& page) {
                       EXPECT_EQ(probe.getTitle(), "");
                       EXPECT_EQ(probe.translationTables(), 0u);
                       // Covers two cases: the hint for 'a' went with clear(), and the later hint
                       // for 'gone' names no property and is dropped.
                       EXPECT_TRUE(page.m_hints.empty());
                       EXPECT_TRUE(page.m_computations.empty());
                       EXPECT_TRUE(page.m_errorConstraints.empty());
                       EXPECT_TRUE(page.m_warningConstraints.empty());
                       EXPECT_TRUE(page.m_enableConstraints.empty());
                       EXPECT_TRUE(page.m_categories.empty());
                       // Only the bool b has an entry, at its new index 0. It was declared without
                       // a radio position, which is stored as -1; the long n gets no entry.
                       EXPECT_EQ(page.m_radioPositions, (std::map<int32_t, int32_t>{{0, -1}}));
                   }},
        ObjectCase{"radioPositionsAndValuesGoToTheStore",
                   "o.addProperty('r0', 'R0', false, true, 0); o.addProperty('r1', 'R1', true, false, 2);"
                   " o.addProperty('t', 'T', 'text', true); o.addProperty('l', 'L', -4, '', true);",
                   "", "bbsl",
                   [](ObjectProbe&, BareList& page) {
                       // The key is the property index and the value the declared position: r1 has
                       // index 1 and position 2. The string and the long have no entry.
                       EXPECT_EQ(page.m_radioPositions, (std::map<int32_t, int32_t>{{0, 0}, {1, 2}}));
                       // For a bool the value comes first and the editable flag second, so r1,
                       // declared with true and false, is switched on but not editable.
                       EXPECT_EQ(page.m_editable, (std::vector<bool>{true, false, true, true}));
                       // The shared stores run parallel to the properties, with four slots each
                       // here. A property fills the slot at its own index in the store of its
                       // kind, so -4 lands at index 3 of the longs and the other slots keep false,
                       // "" or 0.
                       EXPECT_EQ(CListCtrlEx::m_sharedBools, (std::vector<bool>{false, true, false, false}));
                       EXPECT_EQ(CListCtrlEx::m_sharedStrings, (std::vector<std::string>{"", "", "text", ""}));
                       EXPECT_EQ(CListCtrlEx::m_sharedLongs, (std::vector<int32_t>{0, 0, 0, -4}));
                   }}),
    [](const ::testing::TestParamInfo<ObjectCase>& info) { return std::string(info.param.name); });

TEST_F(ObjectFixture, everyDeclarationOfTheClassIsRegistered)
{
    // Written from the list of the class's declarations.
    const char* declarations[] = {
        "void setLocale(int &in)", "int getLocale()", "void addTranslation(int &in, string &in, string &in)",
        "void addErrorConstraint(string &in, string &in, string &in)", "void addEnableConstraint(string &in, string &in)",
        "void addWarningConstraint(string &in, string &in, string &in)", "void addHint(string &in, string &in)",
        "void addComputation(string &in, string &in)", "int VAL(string &in)",
        "int messageBox(string &in, string &in, string &in, string &in)",
        "int messageBox(string &in, string &in, string &in, string &in, string &in)", "void clear()", "void edit()",
        "bool setTitle(string &in)", "bool addClass(string &in)", "bool addCategory(string &in)",
        "void addOption(string &in)", "bool addOptionProperty(string &in, string &in, int &in, bool &in)",
        "bool addProperty(string &in, string &in, string &in, bool &in)",
        "bool addProperty(string &in, string &in, int &in, string &in, bool &in)",
        "bool addProperty(string &in, string &in, double &in, string &in, bool &in)",
        "bool addProperty(string &in, string &in, float &in, string &in, bool &in)",
        "bool addProperty(string &in, string &in, bool &in, bool &in)",
        "bool addProperty(string &in, string &in, bool &in, bool &in, int &in)", "int getPropertiesCount()",
        "int getPropertyType(int &in)", "bool getProperty(string &in, string &out)",
        "bool getProperty(string &in, int &out)", "bool getProperty(string &in, double &out)",
        "bool getProperty(string &in, float &out)", "bool getProperty(string &in, bool &out)",
        "bool setProperty(string &in, string &in)", "bool setProperty(string &in, int &in)",
        "bool setProperty(string &in, double &in)", "bool setProperty(string &in, float &in)",
        "bool setProperty(string &in, bool &in)"};
    // GetMethodByDecl parses the declaration and matches the whole signature, so a changed
    // parameter type or a swap of &in and &out makes the lookup fail.
    asITypeInfo* type = engine->GetTypeInfoByName("Object");
    ASSERT_NE(type, nullptr);
    // Scripts use Object through handles, which needs a type registered as a reference type.
    EXPECT_TRUE(type->GetFlags() & asOBJ_REF);
    for (const char* declaration : declarations)
        EXPECT_NE(type->GetMethodByDecl(declaration), nullptr) << declaration;
    // The loop finds methods that are listed but not registered; the count finds those that are
    // registered but not listed. A new method must therefore be added to the list as well.
    EXPECT_EQ(type->GetMethodCount(), std::size(declarations));
    EXPECT_NE(type->GetFactoryByDecl("Object @Object()"), nullptr);
    EXPECT_NE(type->GetFactoryByDecl("Object @Object(const Object &in)"), nullptr);
    EXPECT_EQ(type->GetFactoryCount(), 2u);
}

TEST_F(ObjectFixture, aCopyIsIndependentAndHandlesShareOneObject)
{
    const std::string script = "Object@ o;\n"
                               "string f() {\n"
                               "  Object a; a.addProperty('v', 'V', 1, '', true);\n"
                               "  Object b(a); b.setProperty('v', 2);\n"
                               "  @o = a; o.addProperty('w', 'W', 3, '', true);\n"
                               "  int va, vb; a.getProperty('v', va); b.getProperty('v', vb);\n"
                               "  return '' + va + vb + a.getPropertiesCount() + b.getPropertiesCount();\n"
                               "}\n";
    // The digits are va, vb and the two property counts. Setting v on b leaves a at 1 and gives b
    // 2; adding w through o gives a a second property, as o and a are one object, while b keeps
    // its single one.
    EXPECT_EQ(runObjectScript(script), "1221");
    ScriptObject* object = scriptObject();
    ASSERT_NE(object, nullptr);
    // The global handle is the one reference left once f has returned.
    EXPECT_EQ(object->refCount(), 1);

    ScriptObject original;
    original.addRef();
    original.addRef();
    ScriptObject copy(original);
    // The two references belong to the holders of the original. A copy has no holders yet, so it
    // starts at 0 instead of taking over 2.
    EXPECT_EQ(copy.refCount(), 0);
    ScriptObject target;
    target.addRef();
    target = original;
    // Assignment replaces the contents but not the count: the target keeps its own single
    // reference and does not take the 2 of the original.
    EXPECT_EQ(target.refCount(), 1);
}

} // namespace

namespace {

TEST(ObjectRegistration, aRefusedDeclarationFailsConfiguration)
{
    asIScriptEngine* engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    // A global property of that name makes the engine refuse the type.
    static int clash = 0;
    // Has to come before the configuration, so that the name is already taken when the type is
    // registered. AngelScript reports errors as negative values.
    ASSERT_GE(engine->RegisterGlobalProperty("int Object", &clash), 0);
    EXPECT_EQ(ConfigureScriptEngine(engine), nullptr);
    // The error text has to name the refused declaration in quotes; the full text is printed if it
    // does not.
    EXPECT_NE(ScriptConfigurationError().find("\"Object\""), std::string::npos) << ScriptConfigurationError();
    // The failed call returned null, and the test still holds the engine it created, so it
    // releases it here.
    engine->ShutDownAndRelease();
}

} // namespace
