// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParameterTestSupport.h"

#include "scripthost/parameters/CListCtrlEx.h"

// Keeps parameter tests apart, since these settings are statics that outlive a test: the fixture
// resets them before and after every run. Its helpers run a script's f() and then reach the object
// left in the module's global handle.
void resetParameterSettings()
{
    ScriptObject::m_locale = 0;
    CListCtrlEx::m_alphabetical = false;
    CListCtrlEx::m_colourScheme = 0;
    CListCtrlEx::m_sharedLocale = 0;
}

void ObjectFixture::SetUp()
{
    ScriptFixture::SetUp();
    resetParameterSettings();
}

void ObjectFixture::TearDown()
{
    resetParameterSettings();
    ScriptFixture::TearDown();
}

std::string ObjectFixture::runObjectScript(const std::string& script)
{
    EXPECT_EQ(run(script, "string f()"), AngelScript::asEXECUTION_FINISHED);
    // A failed EXPECT_EQ does not stop the function, so the state is tested again before reading
    // the result.
    if (context->GetState() != AngelScript::asEXECUTION_FINISHED)
        return std::string();
    return returnedString();
}

ScriptObject* ObjectFixture::scriptObject() const
{
    AngelScript::asIScriptModule* module = engine->GetModule("main");
    if (!module)
        return nullptr;
    const int index = module->GetGlobalVarIndexByName("o");
    if (index < 0)
        return nullptr;
    return *static_cast<ScriptObject**>(module->GetAddressOfGlobalVar(static_cast<AngelScript::asUINT>(index)));
}
