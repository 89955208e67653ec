// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/editor/ScriptVariables.h"

#include <angelscript/scriptarray.h>

#include <cstdint>
#include <cstring>
#include <locale>
#include <sstream>
#include <type_traits>

using namespace AngelScript;

namespace scriptel {

namespace {

// Lists the variables in scope in the top frame of a halted script context and turns their values
// into text or numbers. The list holds addresses, not values, and the values are read on request,
// so an entry is good only while the context stays halted at that point. For text, valueText tries
// primitives, then arrays, whose elements come back through it, then strings; numbers take the
// primitive path alone. Primitives are copied out bytewise, so their address needs no alignment.
template <typename T>
T read(const void* address)
{
    T value;
    std::memcpy(&value, address, sizeof value);
    return value;
}

std::string realText(double value)
{
    std::ostringstream out;
    // Keeps the decimal point a point whatever the global locale. The stream's default precision
    // gives six significant digits: 3.14159265 becomes 3.14159.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

bool isArrayType(asIScriptEngine* engine, int typeId)
{
    if (!(typeId & asTYPEID_MASK_OBJECT))
        return false;
    const asITypeInfo* type = engine->GetTypeInfoById(typeId);
    // The name is the same for every element type, and the template flag rules out an ordinary
    // class called array.
    return type && std::strcmp(type->GetName(), "array") == 0 && (type->GetFlags() & asOBJ_TEMPLATE);
}

bool isStringType(asIScriptEngine* engine, int typeId)
{
    if (!(typeId & asTYPEID_MASK_OBJECT))
        return false;
    const asITypeInfo* type = engine->GetTypeInfoById(typeId);
    return type && std::strcmp(type->GetName(), "string") == 0;
}

// Calls visit with the primitive value at the address, typed as the script
// declared it; false for other types.
template <typename Visit>
bool visitPrimitive(int typeId, const void* address, Visit visit)
{
    switch (typeId) {
    // Read as a byte because a C++ bool holding anything but 0 or 1 is undefined; any nonzero byte
    // counts as true.
    case asTYPEID_BOOL: visit(read<uint8_t>(address) != 0); return true;
    case asTYPEID_INT8: visit(read<int8_t>(address)); return true;
    case asTYPEID_INT16: visit(read<int16_t>(address)); return true;
    case asTYPEID_INT32: visit(read<int32_t>(address)); return true;
    case asTYPEID_INT64: visit(read<int64_t>(address)); return true;
    case asTYPEID_UINT8: visit(read<uint8_t>(address)); return true;
    case asTYPEID_UINT16: visit(read<uint16_t>(address)); return true;
    case asTYPEID_UINT32: visit(read<uint32_t>(address)); return true;
    case asTYPEID_UINT64: visit(read<uint64_t>(address)); return true;
    case asTYPEID_FLOAT: visit(read<float>(address)); return true;
    case asTYPEID_DOUBLE: visit(read<double>(address)); return true;
    default: return false;
    }
}

bool primitiveText(int typeId, const void* address, std::string& text)
{
    // The visitor's parameter type picks the format. An int8 of 65 becomes "65", not "A", because
    // to_string promotes it to int.
    return visitPrimitive(typeId, address, [&text](auto value) {
        using T = decltype(value);
        if constexpr (std::is_same_v<T, bool>)
            text = value ? "true" : "false";
        else if constexpr (std::is_floating_point_v<T>)
            text = realText(value);
        else
            text = std::to_string(value);
    });
}

std::string valueText(asIScriptEngine* engine, int typeId, void* address);

std::string arrayText(asIScriptEngine* engine, const CScriptArray* array)
{
    if (!array)
        return "Unitialized";
    const int elementTypeId = array->GetElementTypeId();
    const bool nested = isArrayType(engine, elementTypeId);
    // Two ints 4 and 7 give "{[0] = 4, [1] = 7}" and an empty array gives "{}". Arrays of arrays
    // start each element on a new line.
    std::string text = "{";
    const asUINT size = array->GetSize();
    for (asUINT i = 0; i < size; ++i) {
        if (i > 0)
            text += ", ";
        if (nested)
            text += "\n";
        text += "[" + std::to_string(i) + "] = ";
        text += valueText(engine, elementTypeId, const_cast<void*>(array->At(i)));
    }
    return text + "}";
}

// The address is the variable's (a handle's own address for handles, the
// object's for objects), as the context and the array give them.
std::string valueText(asIScriptEngine* engine, int typeId, void* address)
{
    if (!address)
        return "Unitialized";
    std::string text;
    if (primitiveText(typeId, address, text))
        return text;
    if (!(typeId & asTYPEID_MASK_OBJECT))
        return "???";
    // A handle variable has an address even when it refers to nothing, so the object can still be
    // null here; the array and string branches each test for that.
    void* object = (typeId & asTYPEID_OBJHANDLE) ? *static_cast<void**>(address) : address;
    if (isArrayType(engine, typeId))
        return arrayText(engine, static_cast<const CScriptArray*>(object));
    if (isStringType(engine, typeId))
        return object ? "\"" + *static_cast<const std::string*>(object) + "\"" : "Unitialized";
    return "???";
}

} // namespace

std::vector<ScriptVariable> variablesInScope(asIScriptContext* context)
{
    std::vector<ScriptVariable> variables;
    if (!context)
        return variables;
    const asEContextState state = context->GetState();
    // Variables can be looked at only while execution is halted with its stack intact. A running,
    // finished or unprepared context gives an empty list, as a null one does.
    if (state != asEXECUTION_SUSPENDED && state != asEXECUTION_EXCEPTION)
        return variables;
    const int count = context->GetVarCount(0);
    for (int i = 0; i < count; ++i) {
        const auto index = static_cast<asUINT>(i);
        // Leaves out variables of blocks that the current statement is not inside, which the
        // function's variable list also holds.
        if (!context->IsVarInScope(index, 0))
            continue;
        const char* name = context->GetVarName(index, 0);
        if (!name || !*name)
            continue;
        const char* declaration = context->GetVarDeclaration(index, 0);
        ScriptVariable variable;
        variable.name = name;
        variable.declaration = declaration ? declaration : "";
        variable.typeId = context->GetVarTypeId(index, 0);
        variable.address = context->GetAddressOfVar(index, 0);
        variables.push_back(std::move(variable));
    }
    return variables;
}

std::string variableValueText(asIScriptEngine* engine, const ScriptVariable& variable)
{
    return valueText(engine, variable.typeId, variable.address);
}

bool variableAsNumber(const ScriptVariable& variable, double& value)
{
    if (!variable.address)
        return false;
    // The value is left untouched when the type is not primitive. A bool becomes 1 or 0, and
    // 64-bit integers beyond 2^53 may be rounded.
    return visitPrimitive(variable.typeId, variable.address,
                          [&value](auto typed) { value = static_cast<double>(typed); });
}

std::string describeVariable(asIScriptContext* context, const std::string& name, bool withValue)
{
    // The first match wins: an int x of 5 gives "int x", or "int x = 5" with the value. A null
    // context yields an empty list, so GetEngine is not reached with one.
    for (const ScriptVariable& variable : variablesInScope(context)) {
        if (variable.name != name)
            continue;
        if (!withValue)
            return variable.declaration;
        return variable.declaration + " = " + variableValueText(context->GetEngine(), variable);
    }
    return std::string();
}

} // namespace scriptel
