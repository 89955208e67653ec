// SPDX-License-Identifier: GPL-3.0-or-later
// The script class "Object": a reference type made by two factories, with
// the methods of ScriptObject under the declarations scripts use.
#include "scripthost/parameters/ScriptObject.h"

#include <string>

using namespace AngelScript;

namespace {

ScriptObject* createObject()
{
    auto* object = new ScriptObject();
    object->addRef();
    return object;
}

ScriptObject* copyObject(const ScriptObject& other)
{
    auto* object = new ScriptObject(other);
    object->addRef();
    return object;
}

// setTitle has no result; scripts declared it with one, and get true.
bool setTitleForScript(ScriptObject* object, const std::string& title)
{
    object->setTitle(title);
    return true;
}

// The script does not receive edit's result.
void editForScript(ScriptObject* object)
{
    object->edit();
}

bool accepted(int result)
{
    return result >= 0 || result == asALREADY_REGISTERED;
}

bool refused(const std::string& declaration, int result, std::string& error)
{
    error = "The script declaration \"" + declaration + "\" of the class Object could not be registered (error "
        + std::to_string(result) + ").";
    return false;
}

struct Method {
    const char* declaration;
    asSFuncPtr function;
    asDWORD convention;
};

} // namespace

bool RegisterScriptObject(asIScriptEngine* engine, std::string& error)
{
    using S = ScriptObject;
    using std::string;
    int result = engine->RegisterObjectType("Object", sizeof(ScriptObject), asOBJ_REF);
    if (!accepted(result))
        return refused("Object", result, error);

    struct Behaviour {
        asEBehaviours behaviour;
        const char* declaration;
        asSFuncPtr function;
        asDWORD convention;
    };
    const Behaviour behaviours[] = {
        {asBEHAVE_FACTORY, "Object @f()", asFUNCTION(createObject), asCALL_CDECL},
        {asBEHAVE_FACTORY, "Object @f(const Object &in)", asFUNCTION(copyObject), asCALL_CDECL},
        {asBEHAVE_ADDREF, "void f()", asMETHOD(S, addRef), asCALL_THISCALL},
        {asBEHAVE_RELEASE, "void f()", asMETHOD(S, release), asCALL_THISCALL},
    };
    for (const Behaviour& entry : behaviours) {
        result = engine->RegisterObjectBehaviour("Object", entry.behaviour, entry.declaration, entry.function,
                                                 entry.convention);
        if (!accepted(result))
            return refused(entry.declaration, result, error);
    }

    const Method methods[] = {
        {"void setLocale( int &in )", asMETHOD(S, setLocale), asCALL_THISCALL},
        {"int getLocale()", asMETHOD(S, getLocale), asCALL_THISCALL},
        {"void addTranslation( int &in, string &in, string &in )", asMETHOD(S, addTranslation), asCALL_THISCALL},
        {"void addErrorConstraint( string &in, string &in, string &in )", asMETHOD(S, addErrorConstraint),
         asCALL_THISCALL},
        {"void addEnableConstraint( string &in, string &in )", asMETHOD(S, addEnableConstraint), asCALL_THISCALL},
        {"void addWarningConstraint( string &in, string &in, string &in )", asMETHOD(S, addWarningConstraint),
         asCALL_THISCALL},
        {"void addHint( string &in, string &in )", asMETHOD(S, addHint), asCALL_THISCALL},
        {"void addComputation( string &in, string &in )", asMETHOD(S, addComputation), asCALL_THISCALL},
        {"int VAL( string &in )", asMETHOD(S, VAL), asCALL_THISCALL},
        {"int messageBox( string &in, string &in, string &in, string &in )", asMETHOD(S, messageBoxStr),
         asCALL_THISCALL},
        {"int messageBox( string &in, string &in, string &in, string &in, string &in )",
         asMETHOD(S, messageBoxStrEx), asCALL_THISCALL},
        {"void clear()", asMETHOD(S, clear), asCALL_THISCALL},
        {"void edit()", asFUNCTION(editForScript), asCALL_CDECL_OBJFIRST},
        {"bool setTitle( string &in )", asFUNCTION(setTitleForScript), asCALL_CDECL_OBJFIRST},
        {"bool addClass( string &in )", asMETHOD(S, addClass), asCALL_THISCALL},
        {"bool addCategory( string &in )", asMETHOD(S, addCategory), asCALL_THISCALL},
        {"void addOption( string &in )", asMETHOD(S, addOption), asCALL_THISCALL},
        {"bool addOptionProperty( string &in, string &in, int &in, bool &in )", asMETHOD(S, addLongOptionProperty),
         asCALL_THISCALL},
        {"bool addProperty( string &in, string &in, string &in, bool &in )", asMETHOD(S, addStringProperty),
         asCALL_THISCALL},
        {"bool addProperty( string &in, string &in, int &in, string &in, bool &in )", asMETHOD(S, addLongProperty),
         asCALL_THISCALL},
        {"bool addProperty( string &in, string &in, double &in, string &in, bool &in )",
         asMETHOD(S, addDoubleProperty), asCALL_THISCALL},
        {"bool addProperty( string &in, string &in, float &in, string &in, bool &in )",
         asMETHOD(S, addFloatProperty), asCALL_THISCALL},
        {"bool addProperty( string &in, string &in, bool &in, bool &in )", asMETHOD(S, addBoolProperty),
         asCALL_THISCALL},
        {"bool addProperty( string &in, string &in, bool &in, bool &in, int &in )",
         asMETHOD(S, addBoolRadioProperty), asCALL_THISCALL},
        {"int getPropertiesCount()", asMETHOD(S, getPropertiesCount), asCALL_THISCALL},
        {"int getPropertyType( int &in )", asMETHOD(S, getPropertyType), asCALL_THISCALL},
        {"bool getProperty( string &in, string &out )",
         asMETHODPR(S, getStringProperty, (const string&, string&) const, bool), asCALL_THISCALL},
        {"bool getProperty( string &in, int &out )",
         asMETHODPR(S, getLongProperty, (const string&, int32_t&) const, bool), asCALL_THISCALL},
        {"bool getProperty( string &in, double &out )",
         asMETHODPR(S, getDoubleProperty, (const string&, double&) const, bool), asCALL_THISCALL},
        {"bool getProperty( string &in, float &out )",
         asMETHODPR(S, getFloatProperty, (const string&, float&) const, bool), asCALL_THISCALL},
        {"bool getProperty( string &in, bool &out )",
         asMETHODPR(S, getBoolProperty, (const string&, bool&) const, bool), asCALL_THISCALL},
        {"bool setProperty( string &in, string &in )", asMETHOD(S, setStringProperty), asCALL_THISCALL},
        {"bool setProperty( string &in, int &in )", asMETHOD(S, setLongProperty), asCALL_THISCALL},
        {"bool setProperty( string &in, double &in )", asMETHOD(S, setDoubleProperty), asCALL_THISCALL},
        {"bool setProperty( string &in, float &in )", asMETHOD(S, setFloatProperty), asCALL_THISCALL},
        {"bool setProperty( string &in, bool &in )", asMETHOD(S, setBoolProperty), asCALL_THISCALL},
    };
    for (const Method& entry : methods) {
        result = engine->RegisterObjectMethod("Object", entry.declaration, entry.function, entry.convention);
        if (!accepted(result))
            return refused(entry.declaration, result, error);
    }
    return true;
}
