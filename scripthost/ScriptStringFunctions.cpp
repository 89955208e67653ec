// SPDX-License-Identifier: GPL-3.0-or-later
// String functions for scripts. Positions count bytes from 0; the int
// position and length arguments are taken as unsigned sizes, so that a
// negative value acts as a very large one.
#include "scripthost/ScriptFunctions.h"

#include "scripthost/EngineCall.h"

#include <string>

using namespace AngelScript;

namespace scriptel {

namespace {

size_t asSize(int value)
{
    return static_cast<size_t>(static_cast<unsigned int>(value));
}

int asPosition(size_t position)
{
    return position == std::string::npos ? -1 : static_cast<int>(position);
}

int StrSize(const std::string& text)
{
    return static_cast<int>(text.size());
}

int StrFindFrom(const std::string& text, const std::string& what, int start)
{
    return asPosition(text.find(what, asSize(start)));
}

int StrFind(const std::string& text, const std::string& what)
{
    return asPosition(text.find(what));
}

int StrRevFindFrom(const std::string& text, const std::string& what, int start)
{
    return asPosition(text.rfind(what, asSize(start)));
}

int StrRevFind(const std::string& text, const std::string& what)
{
    return asPosition(text.rfind(what));
}

std::string StrInsert(const std::string& text, const std::string& what, int pos)
{
    const size_t at = asSize(pos);
    if (at > text.size()) {
        raiseScriptException("StrInsert: position " + std::to_string(at) + " lies beyond the end of the string");
        return std::string();
    }
    std::string out = text;
    out.insert(at, what);
    return out;
}

std::string StrSubstring(const std::string& text, int start, int count)
{
    const size_t from = asSize(start);
    if (from > text.size()) {
        raiseScriptException("StrSubstring: start " + std::to_string(from) + " lies beyond the end of the string");
        return std::string();
    }
    return text.substr(from, asSize(count));
}

std::string StrChr(int ch)
{
    return std::string(1, static_cast<char>(static_cast<unsigned char>(ch & 0xFF)));
}

int StrAsc(const std::string& text)
{
    return text.empty() ? 0 : static_cast<int>(static_cast<signed char>(text[0]));
}

std::string StrTrim(const std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Only the letters from..from+25 move, to the range that starts at to; no
// locale takes part, so bytes above 127 stay as they are.
std::string mapLetters(const std::string& text, char from, char to)
{
    std::string out = text;
    for (char& c : out)
        if (c >= from && c <= from + 25)
            c = static_cast<char>(c - from + to);
    return out;
}

std::string StrToUpper(const std::string& text)
{
    return mapLetters(text, 'a', 'A');
}

std::string StrToLower(const std::string& text)
{
    return mapLetters(text, 'A', 'a');
}

} // namespace

bool registerStringFunctions(asIScriptEngine* engine, std::string& error)
{
    // The string add-on makes string a value type, which cannot be a handle:
    // the functions return their new string by value.
    const GlobalFunction functions[] = {
        {"int StrSize( string &in )", engineFunction<&StrSize>()},
        {"int StrFind( string &in, string &in, int start )", engineFunction<&StrFindFrom>()},
        {"int StrFind( string &in, string &in )", engineFunction<&StrFind>()},
        {"int StrRevFind( string &in, string &in, int start )", engineFunction<&StrRevFindFrom>()},
        {"int StrRevFind( string &in, string &in )", engineFunction<&StrRevFind>()},
        {"string StrInsert( string &in, string &in, int pos )", engineFunction<&StrInsert>()},
        {"string StrSubstring( string &in, int start, int end )", engineFunction<&StrSubstring>()},
        {"string StrChr( int ch )", engineFunction<&StrChr>()},
        {"int StrAsc( string &in )", engineFunction<&StrAsc>()},
        {"string StrTrim( string &in )", engineFunction<&StrTrim>()},
        {"string StrToUpper( string &in )", engineFunction<&StrToUpper>()},
        {"string StrToLower( string &in )", engineFunction<&StrToLower>()},
    };
    return registerGlobals(engine, functions, error);
}

} // namespace scriptel
