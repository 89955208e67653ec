// SPDX-License-Identifier: GPL-3.0-or-later
// The script editor on a script of 20,000 lines (about 1 MB): opening the
// file with colouring and folding of the whole text, a key press with its
// brace highlight at random places, scrolling and painting at random lines,
// walking and restoring 500 breakpoints, and Replace All of 10,000 matches.
// Targets: open under 1 s, a key press under 20 ms, Replace All under 2 s.
#include "BenchFolder.h"
#include "OffscreenApplication.h"

#include "scripthost/ScriptHost.h"
#include "scripthost/editor/CEditorDlg.h"
#include "scripthost/editor/ScintillaWindow.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include <angelscript.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

namespace {

using scriptel::CEditorDlg;

constexpr int kLines = 20000;

// 20,000 lines of functions with loops, calls, strings and comments; each
// block of four lines holds the word "grade" twice (10,000 in all).
const std::string& script()
{
    static std::string text;
    if (!text.empty())
        return text;
    for (int line = 0; line < kLines; line += 4) {
        const std::string n = std::to_string(line);
        text += "double block" + n + "(double grade) // estimate block " + n + " of the pit, bench by bench\n";
        text += "{\n";
        text += "    for (int i = 0; i < 10; i++) { grade *= 1.0001; Print(\"value \" + i); }\n";
        text += "}\n";
    }
    return text;
}

struct Scratch {
    std::filesystem::path file = bench_folder::file("script.as");
    Scratch() { std::ofstream(file, std::ios::binary) << script(); }
};

const Scratch& scratch()
{
    static Scratch files;
    return files;
}

// An editor as RunScriptEditor shows it, on a configured engine.
struct Editor {
    AngelScript::asIScriptEngine* engine = AngelScript::asCreateScriptEngine(ANGELSCRIPT_VERSION);
    AngelScript::asIScriptContext* context = ConfigureScriptEngine(engine);
    std::unique_ptr<CEditorDlg> dialog;

    explicit Editor(const std::string& text)
    {
        offscreenApplication("ScriptEditorBench");
        dialog = std::make_unique<CEditorDlg>(engine, context, text);
        dialog->show();
        QApplication::processEvents();
    }
    ~Editor()
    {
        dialog.reset();
        context->Release();
        engine->ShutDownAndRelease();
    }
    scriptel::ScintillaWindow& window() { return *dialog->editorWindow(); }
};

// File > Open of the script, then the whole text coloured and folded.
void BM_OpenColourAndFold(benchmark::State& state)
{
    Editor editor("");
    const std::string path = scratch().file.string();
    editor.dialog->m_chooseFile = [&](bool) { return path; };
    for (auto _ : state) {
        editor.dialog->runCommand(CEditorDlg::ID_FILE_OPEN);
        editor.window().colourAll();
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.window().length());
    }
    state.counters["lines"] = editor.window().lineCount();
}
BENCHMARK(BM_OpenColourAndFold)->Unit(benchmark::kMillisecond);

// A closing brace typed at a random line, as the user types it, with the
// repaint and the brace highlight that follow.
void BM_KeyPressWithBraceHighlight(benchmark::State& state)
{
    Editor editor(script());
    editor.window().colourAll();
    std::mt19937 random(29);
    std::uniform_int_distribution<int> line(0, kLines - 2);
    for (auto _ : state) {
        state.PauseTiming();
        editor.window().goToLine(line(random));
        QApplication::processEvents();
        state.ResumeTiming();
        QTest::keyClick(editor.window().view(), Qt::Key_BraceRight, Qt::NoModifier);
        QApplication::processEvents();
        benchmark::DoNotOptimize(editor.window().braceHighlightStart());
    }
}
BENCHMARK(BM_KeyPressWithBraceHighlight)->Unit(benchmark::kMillisecond);

// The frame: a random line brought to the top and the window painted.
void BM_ScrollAndPaint(benchmark::State& state)
{
    Editor editor(script());
    std::mt19937 random(7);
    std::uniform_int_distribution<int> line(0, kLines - 50);
    for (auto _ : state) {
        editor.window().showLineFirst(line(random));
        editor.window().view()->repaint();
    }
}
BENCHMARK(BM_ScrollAndPaint)->Unit(benchmark::kMillisecond);

// Breakpoints on 500 random lines: found marker by marker, as they are
// saved, and put back, as they are restored.
void BM_SaveAndRestoreBreakpoints(benchmark::State& state)
{
    Editor editor(script());
    std::mt19937 random(11);
    std::uniform_int_distribution<int> line(0, kLines - 1);
    for (int i = 0; i < 500; ++i)
        editor.window().addMarker(line(random));
    for (auto _ : state) {
        const std::vector<int> lines = editor.window().markedLines();
        editor.window().deleteAllMarkers();
        for (int marked : lines)
            editor.window().addMarker(marked);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_SaveAndRestoreBreakpoints)->Unit(benchmark::kMillisecond);

// Replace All of the 10,000 "grade" words by "grades", and back.
void BM_ReplaceAll(benchmark::State& state)
{
    Editor editor(script());
    int replaced = 0;
    bool forth = true;
    for (auto _ : state) {
        editor.dialog->setSearchFlags(scriptel::ScintillaWindow::kWholeWord | scriptel::ScintillaWindow::kMatchCase);
        replaced = forth ? editor.dialog->replaceAll("grade", "grades", false)
                         : editor.dialog->replaceAll("grades", "grade", false);
        forth = !forth;
    }
    state.counters["matches"] = replaced;
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

} // namespace

QUARRIX_OFFSCREEN_BENCHMARK_MAIN()
