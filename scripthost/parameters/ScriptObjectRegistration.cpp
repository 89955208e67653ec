// SPDX-License-Identifier: GPL-3.0-or-later
// The script class "Object": a reference type made by two factories, with
// the methods of ScriptObject under the declarations scripts use.
#include "scripthost/parameters/ScriptObject.h"

#include "scripthost/EngineCall.h"

#include <string>

using namespace AngelScript;
using scriptel::engineFunction;
using scriptel::engineMethod;

namespace {

// The factory hands one counted reference to the script that asked for the object. AngelScript
// adds none of its own for a factory's result and later drops this one through the release
// behaviour, so without addRef here the count would not cover the script's handle.
ScriptObject* createObject()
{
    auto* object = new ScriptObject();
    object->addRef();
    return object;
}

// This serves scripts that construct an Object from another one. The copy constructor does the
// copying, and the new object gets its own reference by the same rule as in createObject.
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
    // The result is fixed, so a script learns nothing from it about what setTitle did.
    return true;
}

// The script does not receive edit's result.
void editForScript(ScriptObject* object)
{
    object->edit();
}

// AngelScript's register calls give a negative code on failure and zero or more on success. The
// code for an entry that is already there is negative too, but it is let through, so an earlier
// registration does not stop the run.
bool accepted(int result)
{
    return result >= 0 || result == asALREADY_REGISTERED;
}

// The result is false in every case, so a caller can fill error and fail in one return statement.
// A VAL entry refused with -10 gives: The script declaration "int VAL( string &in )" of the class
// Object could not be registered (error -10).
bool refused(const std::string& declaration, int result, std::string& error)
{
    error = "The script declaration \"" + declaration + "\" of the class Object could not be registered (error "
        + std::to_string(result) + ").";
    return false;
}

// Every method is called through the engine's call, its object first.
struct Method {
    const char* declaration;
    asSFuncPtr function;
};

} // namespace

// The type, its behaviours and its methods are registered in that order, and the first refusal
// ends the run with false and the declaration named in error. Entries registered before the
// refusal are not taken back. On success error is left as it was.
bool RegisterScriptObject(asIScriptEngine* engine, std::string& error)
{
    using S = ScriptObject;
    using std::string;
    // The type has to exist before a behaviour or method can be attached to its name. asOBJ_REF
    // makes scripts hold it by counted handles, which is why factories and the two counting
    // behaviours follow.
    int result = engine->RegisterObjectType("Object", sizeof(ScriptObject), asOBJ_REF);
    if (!accepted(result))
        return refused("Object", result, error);

    // Behaviours carry their own calling convention because they are mixed: the factories are free
    // functions with no object yet, while addRef and release are members called on one.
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

    // Entries that share a script name are overloads told apart by their parameters, such as the
    // five getProperty entries. Each declaration must agree with the parameters of the function
    // beside it. The casts pick one C++ overload by its exact signature, since the bare name would
    // be ambiguous as a template argument.
    const Method methods[] = {
        {"void setLocale( int &in )", engineMethod<&S::setLocale>()},
        {"int getLocale()", engineMethod<&S::getLocale>()},
        {"void addTranslation( int &in, string &in, string &in )", engineMethod<&S::addTranslation>()},
        {"void addErrorConstraint( string &in, string &in, string &in )", engineMethod<&S::addErrorConstraint>()},
        {"void addEnableConstraint( string &in, string &in )", engineMethod<&S::addEnableConstraint>()},
        {"void addWarningConstraint( string &in, string &in, string &in )", engineMethod<&S::addWarningConstraint>()},
        {"void addHint( string &in, string &in )", engineMethod<&S::addHint>()},
        {"void addComputation( string &in, string &in )", engineMethod<&S::addComputation>()},
        {"int VAL( string &in )", engineMethod<&S::VAL>()},
        {"int messageBox( string &in, string &in, string &in, string &in )", engineMethod<&S::messageBoxStr>()},
        {"int messageBox( string &in, string &in, string &in, string &in, string &in )",
         engineMethod<&S::messageBoxStrEx>()},
        {"void clear()", engineMethod<&S::clear>()},
        {"void edit()", engineFunction<&editForScript>()},
        {"bool setTitle( string &in )", engineFunction<&setTitleForScript>()},
        {"bool addClass( string &in )", engineMethod<&S::addClass>()},
        {"bool addCategory( string &in )", engineMethod<&S::addCategory>()},
        {"void addOption( string &in )", engineMethod<&S::addOption>()},
        {"bool addOptionProperty( string &in, string &in, int &in, bool &in )",
         engineMethod<&S::addLongOptionProperty>()},
        {"bool addProperty( string &in, string &in, string &in, bool &in )", engineMethod<&S::addStringProperty>()},
        {"bool addProperty( string &in, string &in, int &in, string &in, bool &in )",
         engineMethod<&S::addLongProperty>()},
        {"bool addProperty( string &in, string &in, double &in, string &in, bool &in )",
         engineMethod<&S::addDoubleProperty>()},
        {"bool addProperty( string &in, string &in, float &in, string &in, bool &in )",
         engineMethod<&S::addFloatProperty>()},
        {"bool addProperty( string &in, string &in, bool &in, bool &in )", engineMethod<&S::addBoolProperty>()},
        {"bool addProperty( string &in, string &in, bool &in, bool &in, int &in )",
         engineMethod<&S::addBoolRadioProperty>()},
        {"int getPropertiesCount()", engineMethod<&S::getPropertiesCount>()},
        {"int getPropertyType( int &in )", engineMethod<&S::getPropertyType>()},
        {"bool getProperty( string &in, string &out )",
         engineMethod<static_cast<bool (S::*)(const string&, string&) const>(&S::getStringProperty)>()},
        {"bool getProperty( string &in, int &out )",
         engineMethod<static_cast<bool (S::*)(const string&, int32_t&) const>(&S::getLongProperty)>()},
        {"bool getProperty( string &in, double &out )",
         engineMethod<static_cast<bool (S::*)(const string&, double&) const>(&S::getDoubleProperty)>()},
        {"bool getProperty( string &in, float &out )",
         engineMethod<static_cast<bool (S::*)(const string&, float&) const>(&S::getFloatProperty)>()},
        {"bool getProperty( string &in, bool &out )",
         engineMethod<static_cast<bool (S::*)(const string&, bool&) const>(&S::getBoolProperty)>()},
        {"bool setProperty( string &in, string &in )", engineMethod<&S::setStringProperty>()},
        {"bool setProperty( string &in, int &in )", engineMethod<&S::setLongProperty>()},
        {"bool setProperty( string &in, double &in )", engineMethod<&S::setDoubleProperty>()},
        {"bool setProperty( string &in, float &in )", engineMethod<&S::setFloatProperty>()},
        {"bool setProperty( string &in, bool &in )", engineMethod<&S::setBoolProperty>()},
    };
    for (const Method& entry : methods) {
        // One convention serves the whole table, so a function that stands in for a method, like
        // editForScript, has to take the object as its first parameter.
        result = engine->RegisterObjectMethod("Object", entry.declaration, entry.function, asCALL_CDECL_OBJFIRST);
        if (!accepted(result))
            return refused(entry.declaration, result, error);
    }
    return true;
}
