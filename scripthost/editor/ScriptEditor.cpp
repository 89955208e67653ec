// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/ScriptEditor.h"

#include "scripthost/ScriptRunState.h"
#include "scripthost/editor/CEditorDlg.h"

#include <QApplication>

#include <map>

namespace {

// Runs the script editor as a modal dialog on a caller's text, and keeps one handler per engine to
// be called when that engine's main module is replaced. Registration and notification share one
// table, built on first use; an engine without an entry is passed over.
std::map<AngelScript::asIScriptEngine*, MainModuleReplacedHandler>& handlers()
{
    static std::map<AngelScript::asIScriptEngine*, MainModuleReplacedHandler> table;
    return table;
}

} // namespace

void RunScriptEditor(AngelScript::asIScriptEngine* engine, AngelScript::asIScriptContext* context, std::string* text,
                     std::string title)
{
    scriptel::runState().currentContext = context;
    scriptel::CEditorDlg dialog(engine, context, text ? *text : std::string(), QApplication::activeWindow());
    dialog.setTitle(std::move(title));
    dialog.exec();
    dialog.endSession();
    // The text goes back however the dialog was closed. A null text opens an empty editor and gets
    // nothing back.
    if (text)
        *text = dialog.text();
}

void SetMainModuleReplacedHandler(AngelScript::asIScriptEngine* engine, MainModuleReplacedHandler handler)
{
    if (handler)
        handlers()[engine] = std::move(handler);
    else
        handlers().erase(engine);
}

void scriptel::mainModuleReplaced(AngelScript::asIScriptEngine* engine)
{
    const auto found = handlers().find(engine);
    if (found == handlers().end())
        return;
    // A copy: the handler may replace or remove itself.
    const MainModuleReplacedHandler handler = found->second;
    handler(engine);
}
