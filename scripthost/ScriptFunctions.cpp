// SPDX-License-Identifier: GPL-3.0-or-later
// The host's global script functions: files, console, prompts, message
// boxes, progress, run control and mathematics.
#include "scripthost/ScriptFunctions.h"

#include "scripthost/CThreadedProgressText.h"
#include "scripthost/EngineCall.h"
#include "scripthost/PromptDialog.h"
#include "scripthost/ScriptConsole.h"
#include "scripthost/ScriptMessageBox.h"
#include "scripthost/ScriptRunState.h"
#include "scripthost/SystemTimer.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <vector>

using namespace AngelScript;

namespace scriptel {

// Gives scripts their global functions and registers them with the engine. The functions work on
// the current ScriptRunState, which holds the files, the progress texts and the time limit, and on
// the one ScriptConsole. Those that wait for the user first ask RefuseInputWhileInitialising() and
// then hold an InputStateScope during the wait. The register functions pass declaration and
// function pointer pairs through registerGlobal(), and the first failure ends the registration
// with an error text.
bool registerGlobal(asIScriptEngine* engine, const char* declaration, const asSFuncPtr& function, std::string& error)
{
    const int result = engine->RegisterGlobalFunction(declaration, function, asCALL_CDECL);
    // A function that is already there counts as success, so registering twice on one engine does
    // no harm.
    if (result >= 0 || result == asALREADY_REGISTERED)
        return true;
    error = "The script function \"" + std::string(declaration) + "\" could not be registered (error "
        + std::to_string(result) + ").";
    return false;
}

bool registerGlobals(asIScriptEngine* engine, std::span<const GlobalFunction> functions, std::string& error)
{
    // Entries before a failing one stay registered.
    for (const GlobalFunction& entry : functions)
        if (!registerGlobal(engine, entry.declaration, entry.function, error))
            return false;
    return true;
}

void raiseScriptException(const std::string& text)
{
    // Outside a running script there is no context, and the text is dropped. SetException() only
    // marks the context: the calling function goes on and must return by itself.
    if (asIScriptContext* context = asGetActiveContext())
        context->SetException(text.c_str());
}

namespace {

// Files ---------------------------------------------------------------------

bool openFile(std::FILE*& slot, const std::string& name, const char* mode)
{
    // The old file is closed before the new one is tried, so a failed open leaves the slot null
    // and not on the previous file.
    ScriptRunState::closeFile(slot);
    slot = std::fopen(name.c_str(), mode);
    return slot != nullptr;
}

bool OpenInputFile(const std::string& name)
{
    // While this file is open, the Input functions read from it instead of the console.
    return openFile(runState().inputFile, name, "r");
}

void CloseInputFile()
{
    ScriptRunState::closeFile(runState().inputFile);
}

bool ApendOutputFile(const std::string& name)
{
    return openFile(runState().outputFile, name, "a");
}

bool OpenOutputFile(const std::string& name)
{
    // Mode "w" empties an existing file at once, whereas ApendOutputFile() keeps its content and
    // writes after it.
    return openFile(runState().outputFile, name, "w");
}

void CloseOutputFile()
{
    ScriptRunState::closeFile(runState().outputFile);
}

// Console and input ---------------------------------------------------------

void Print(const std::string& text)
{
    ScriptRunState& state = runState();
    // An open output file takes the text in place of the console, which is then not even shown.
    if (state.outputFile) {
        std::fwrite(text.data(), 1, text.size(), state.outputFile);
        return;
    }
    ScriptConsole& console = ScriptConsole::instance();
    console.prepareAndShow();
    console.write(text);
}

// Reads from the input file count as run time: only waiting for the user
// at the console holds the run-time limit.

void raiseInputLimit(const char* what)
{
    // For a word the text reads "Input: a word longer than 1048576 bytes (1 MiB)".
    raiseScriptException(std::string("Input: ") + what + " longer than "
                         + std::to_string(kMaxInputBytes) + " bytes (1 MiB)");
}

// Skips white space in the input file. False at the end of the file, and
// when the run-time limit passes while it skips (an endless run of blanks):
// the run is then aborted as it would be at its next statement.
bool skipFileSpace(std::FILE* file)
{
    for (std::size_t count = 1;; ++count) {
        // Kept as int, so that EOF differs from the byte 0xFF.
        const int c = std::fgetc(file);
        if (c == EOF)
            return false;
        if (!std::isspace(c)) {
            // Put back, because the read that follows needs it as its first character.
            std::ungetc(c, file);
            return true;
        }
        // Looking at the limit once in 4096 characters keeps the check cheap. No script statement
        // runs during the loop, so nothing else would stop it.
        if (count % 4096 == 0 && runState().limitPassed()) {
            if (asIScriptContext* context = asGetActiveContext())
                context->Abort();
            return false;
        }
    }
}

// Reads one word, delimited by white space, from the input file or else from the console. When
// nothing can be read, out is left as it came.
void InputString(std::string& out)
{
    ScriptRunState& state = runState();
    if (!state.inputFile) {
        if (RefuseInputWhileInitialising())
            return;
        // Lives until the function returns, so it covers the whole wait at the console.
        InputStateScope input;
        ScriptConsole::instance().readWord(out);
        return;
    }
    if (!skipFileSpace(state.inputFile))
        return;
    std::string word;
    int c = std::fgetc(state.inputFile);
    while (c != EOF && !std::isspace(c)) {
        // Tested before adding: a word of exactly 1048576 bytes passes, and one more byte raises
        // the exception with out unchanged.
        if (word.size() == kMaxInputBytes) {
            raiseInputLimit("a word");
            return;
        }
        word += static_cast<char>(c);
        c = std::fgetc(state.inputFile);
    }
    // The blank that ended the word goes back to the file for the next read.
    if (c != EOF)
        std::ungetc(c, state.inputFile);
    out = word;
}

// The conversions read at most one byte more than the bound, so that a
// longer number shows in the count of bytes read.
static_assert(kMaxInputBytes == 1048576, "the widths of the number conversions follow the input bound");

// Shared by the three number inputs. The format must suit T and end in %n, which stores the count
// of bytes read; read is the console's counterpart for the same type.
template <typename T>
void inputNumber(T& out, const char* format, bool (ScriptConsole::*read)(T&))
{
    // The engine hands over an uninitialised temporary for an output
    // argument and copies it back in every case: a value that cannot be
    // read gives 0 rather than whatever the temporary held.
    out = T{};
    ScriptRunState& state = runState();
    if (!state.inputFile) {
        if (RefuseInputWhileInitialising())
            return;
        InputStateScope input;
        (ScriptConsole::instance().*read)(out);
        return;
    }
    if (!skipFileSpace(state.inputFile))
        return;
    T value{};
    int length = 0;
    // %n does not count as a conversion, so success is 1. On a mismatch or at the end of the file,
    // out keeps its 0.
    if (std::fscanf(state.inputFile, format, &value, &length) != 1)
        return;
    // White space is already skipped, so the length is that of the number alone. The format's
    // width of 1048577 lets exactly one byte too many through, which is what this test detects.
    if (static_cast<std::size_t>(length) > kMaxInputBytes) {
        raiseInputLimit("a number");
        return;
    }
    out = value;
}

void InputDouble(double& out)
{
    inputNumber(out, "%1048577lf%n", &ScriptConsole::readDouble);
}

void InputFloat(float& out)
{
    inputNumber(out, "%1048577f%n", &ScriptConsole::readFloat);
}

void InputInt(int& out)
{
    // %i follows the prefix as the console's readInt() does: "0x10" gives 16 from either source.
    inputNumber(out, "%1048577i%n", &ScriptConsole::readInt);
}

// Reads from the console even while an input file is open. A cursor key needs two calls, and 0 can
// also mean that the wait was aborted.
int Inkey()
{
    if (RefuseInputWhileInitialising())
        return 0;
    InputStateScope input;
    return ScriptConsole::instance().readKey();
}

void Clear()
{
    // Without a console nothing happens; none is opened for it.
    ScriptConsole::instance().clear();
}

void SetTextColor(const int& foreground, const int& background)
{
    // Text already on the console keeps its colours.
    ScriptConsole::instance().setColors(foreground, background);
}

void SetTextBold(const bool& foreground, const bool& background)
{
    // Bold means the bright variant of a colour, set separately for foreground and background.
    ScriptConsole::instance().setBright(foreground, background);
}

void ResetText()
{
    ScriptConsole::instance().resetText();
}

void GoToXY(const int& x, const int& y)
{
    // Counts from 0 at the top left; a position outside the console is ignored.
    ScriptConsole::instance().gotoXY(x, y);
}

// Prompts and message boxes -------------------------------------------------

int PromptIntValue(const std::string& label, const int& initial)
{
    // A refused prompt gives 0 and not the initial value; a dialog left without OK does return the
    // initial value.
    if (RefuseInputWhileInitialising())
        return 0;
    InputStateScope input;
    return PromptInt::ask(label, initial);
}

float PromptFloatValue(const std::string& label, const float& initial)
{
    if (RefuseInputWhileInitialising())
        return 0;
    InputStateScope input;
    return PromptFloat::ask(label, initial);
}

double PromptDoubleValue(const std::string& label, const double& initial)
{
    if (RefuseInputWhileInitialising())
        return 0;
    InputStateScope input;
    return PromptDouble::ask(label, initial);
}

std::string PromptStringValue(const std::string& label, const std::string& initial)
{
    // Refused, the string prompt gives an empty string and not the initial one.
    if (RefuseInputWhileInitialising())
        return {};
    InputStateScope input;
    return PromptString::ask(label, initial);
}

bool Question(const std::string& text)
{
    // A refused question counts as answered with false.
    if (RefuseInputWhileInitialising())
        return false;
    InputStateScope input;
    return showScriptMessage(text, MessageIcon::Question);
}

void Information(const std::string& text)
{
    if (RefuseInputWhileInitialising())
        return;
    InputStateScope input;
    // There is nothing to choose, so the box's result is dropped.
    showScriptMessage(text, MessageIcon::Information);
}

void Warning(const std::string& text)
{
    if (RefuseInputWhileInitialising())
        return;
    InputStateScope input;
    showScriptMessage(text, MessageIcon::Warning);
}

void Error(const std::string& text)
{
    if (RefuseInputWhileInitialising())
        return;
    InputStateScope input;
    showScriptMessage(text, MessageIcon::Error);
}

// Progress and run control --------------------------------------------------

void ProgressTitleText(const std::string& title, const std::string& text)
{
    ScriptRunState& state = runState();
    if (!state.progressWindow) {
        // Created at the first use and kept for later calls. The pointer does not own the object
        // in the usual way: after requestEnd() its thread deletes it.
        state.progressWindow = new CThreadedProgressText(&state.progress);
        state.progressWindow->Start();
        // Stays hidden until a call brings a text.
        state.progressWindow->show(0);
    }
    // An empty text hides the window. Called before the mutex is taken, so the lock covers only
    // the two assignments.
    state.progressWindow->show(text.empty() ? 0 : 1);
    std::lock_guard lock(state.progress.mutex);
    // Empty arguments leave the stored strings alone: Progress("", "") only hides the window, and
    // a later title without text does not bring it back.
    if (!text.empty())
        state.progress.text = text;
    if (!title.empty())
        state.progress.title = title;
}

void ProgressText(const std::string& text)
{
    // With a single argument, the same string serves as title and text.
    ProgressTitleText(text, text);
}

void SetMaxRunTime(const int& milliseconds)
{
    ScriptRunState& state = runState();
    state.maxRunTime = milliseconds;
    state.restartLimit();
}

unsigned int GetSystemTime()
{
    // A 32-bit count of milliseconds starts again at 0 after about 49.7 days, so scripts should
    // compare times by their unsigned difference.
    return systemMilliseconds();
}

} // namespace

bool registerHostFunctions(asIScriptEngine* engine, std::string& error)
{
    // The engine cannot check a declaration against its C++ function, so parameters and return
    // type must be kept in step by hand. Input, Prompt and Progress are overloaded for scripts,
    // where the parameter types select among differently named C++ functions.
    const GlobalFunction functions[] = {
        {"bool OpenInputFile( string &in )", engineFunction<&OpenInputFile>()},
        {"void CloseInputFile()", engineFunction<&CloseInputFile>()},
        {"bool ApendOutputFile( string &in )", engineFunction<&ApendOutputFile>()},
        {"bool OpenOutputFile( string &in )", engineFunction<&OpenOutputFile>()},
        {"void CloseOutputFile()", engineFunction<&CloseOutputFile>()},
        {"void Print( string &in )", engineFunction<&Print>()},
        {"void Input( string &out )", engineFunction<&InputString>()},
        {"void Input( double &out )", engineFunction<&InputDouble>()},
        {"void Input( float &out )", engineFunction<&InputFloat>()},
        {"void Input( int &out )", engineFunction<&InputInt>()},
        {"int Inkey()", engineFunction<&Inkey>()},
        {"void Clear()", engineFunction<&Clear>()},
        {"void SetTextColor( int &in, int &in )", engineFunction<&SetTextColor>()},
        {"void SetTextBold( bool &in, bool &in )", engineFunction<&SetTextBold>()},
        {"void ResetText()", engineFunction<&ResetText>()},
        {"void GoToXY( int &in, int &in )", engineFunction<&GoToXY>()},
        {"int Prompt( string &in, int &in )", engineFunction<&PromptIntValue>()},
        {"float Prompt( string &in, float &in )", engineFunction<&PromptFloatValue>()},
        {"double Prompt( string &in, double &in )", engineFunction<&PromptDoubleValue>()},
        {"string Prompt( string &in, string &in )", engineFunction<&PromptStringValue>()},
        {"bool Question( string &in )", engineFunction<&Question>()},
        {"void Information( string &in )", engineFunction<&Information>()},
        {"void Warning( string &in )", engineFunction<&Warning>()},
        {"void Error( string &in )", engineFunction<&Error>()},
        {"void Progress( string &in )", engineFunction<&ProgressText>()},
        {"void Progress( string &in, string &in )", engineFunction<&ProgressTitleText>()},
    };
    return registerGlobals(engine, functions, error);
}

bool registerRunControlFunctions(asIScriptEngine* engine, std::string& error)
{
    // The second registration is tried only if the first succeeded, so error describes the one
    // that failed.
    return registerGlobal(engine, "void SetMaxRunTime( int &in )", asFUNCTION(SetMaxRunTime), error)
        && registerGlobal(engine, "uint GetSystemTime()", asFUNCTION(GetSystemTime), error);
}

bool registerMathFunctions(asIScriptEngine* engine, std::string& error)
{
    using Unary = double (*)(double);
    using Binary = double (*)(double, double);
    using Order = double (*)(int, double);
    // The casts choose the double version, since several of these names are overloaded for other
    // floating-point types and their plain address would be ambiguous. Arguments outside a
    // function's domain raise no script exception: sqrt(-1) gives a NaN, which the script has to
    // test for itself.
    const GlobalFunction functions[] = {
        {"double acos(double)", asFUNCTION(static_cast<Unary>(::acos))},
        {"double asin(double)", asFUNCTION(static_cast<Unary>(::asin))},
        {"double atan(double)", asFUNCTION(static_cast<Unary>(::atan))},
        {"double atan2(double, double)", asFUNCTION(static_cast<Binary>(::atan2))},
        {"double ceil(double)", asFUNCTION(static_cast<Unary>(::ceil))},
        {"double cos(double)", asFUNCTION(static_cast<Unary>(::cos))},
        {"double cosh(double)", asFUNCTION(static_cast<Unary>(::cosh))},
        {"double exp(double)", asFUNCTION(static_cast<Unary>(::exp))},
        {"double fabs(double)", asFUNCTION(static_cast<Unary>(::fabs))},
        {"double floor(double)", asFUNCTION(static_cast<Unary>(::floor))},
        {"double fmod(double, double)", asFUNCTION(static_cast<Binary>(::fmod))},
        {"double log(double)", asFUNCTION(static_cast<Unary>(::log))},
        {"double log10(double)", asFUNCTION(static_cast<Unary>(::log10))},
        {"double pow(double, double)", asFUNCTION(static_cast<Binary>(::pow))},
        {"double sin(double)", asFUNCTION(static_cast<Unary>(::sin))},
        {"double sinh(double)", asFUNCTION(static_cast<Unary>(::sinh))},
        {"double sqrt(double)", asFUNCTION(static_cast<Unary>(::sqrt))},
        {"double tan(double)", asFUNCTION(static_cast<Unary>(::tan))},
        {"double tanh(double)", asFUNCTION(static_cast<Unary>(::tanh))},
        {"double hypot(double, double)", asFUNCTION(static_cast<Binary>(::hypot))},
        {"double j0(double)", asFUNCTION(static_cast<Unary>(::j0))},
        {"double j1(double)", asFUNCTION(static_cast<Unary>(::j1))},
        {"double jn(int, double)", asFUNCTION(static_cast<Order>(::jn))},
        {"double y0(double)", asFUNCTION(static_cast<Unary>(::y0))},
        {"double y1(double)", asFUNCTION(static_cast<Unary>(::y1))},
        {"double yn(int, double)", asFUNCTION(static_cast<Order>(::yn))},
    };
    return registerGlobals(engine, functions, error);
}

} // namespace scriptel
