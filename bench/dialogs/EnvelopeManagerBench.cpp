// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope-set manager on 5,000 envelopes in 500 folders: opening,
// refreshing the list, rebuilding the tree, selecting everything with the
// menu update, and preselecting every name; and the import of a dataset of
// 100 names and 200,000 vertex lines.
#include "BenchFolder.h"

#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/framework/GeoBlocksGrid.h"
#include "domain/solids/GeoFacesEnvelope.h"

#include <QApplication>
#include <QDialog>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Times the envelope-set manager with no user present: the prompts classes take the place of the
// modal loop, show the dialog, act and return an answer. The steps on an open manager go through
// whileOpen, which puts the benchmark loop inside the prompt's callback, so it runs while edit is
// still waiting for the dialog. They share the one large set from bigSet, whereas the import
// starts from an empty set in each iteration and reads a file written beforehand. main must create
// the QApplication before any of this runs.
constexpr int kEnvelopes = 5000;
constexpr int kFolders = 500;

// Runs the measured step while the manager is shown, then closes it.
class BenchPrompts : public dialtrix::EnvelopeSetPrompts {
public:
    int runModal(QDialog& dialog) override
    {
        dialog.show();
        QApplication::processEvents();
        // The callback is empty when opening itself is measured, and the dialog is then just shown
        // and hidden. The cast is unchecked, so this class may only be given dialogs that are a
        // DialogList.
        if (whileShown)
            whileShown(static_cast<DialogList&>(dialog));
        dialog.hide();
        return DialogList::kOk;
    }
    std::function<void(DialogList&)> whileShown;
};

// The import's file choice and its layout dialog, both answered with OK.
class DatasetPrompts : public dialtrix::EnvelopeSetPrompts {
public:
    explicit DatasetPrompts(std::string path) : m_path(std::move(path)) {}
    int runModal(QDialog& dialog) override
    {
        dialog.show();
        QApplication::processEvents();
        // accept sets the result that the next line returns, so the caller sees the same answer as
        // from a user's OK.
        dialog.accept();
        return dialog.result();
    }
    std::optional<dialtrix::FileAnswer> askFile(const dialtrix::FileRequest&) override
    {
        return dialtrix::FileAnswer{m_path, 4};
    }

private:
    std::string m_path;
};

// Built on the first call and shared by the benchmarks from then on, so a step that altered it
// would shift the figures of those that run later.
GeoEnvelopesSet& bigSet()
{
    static std::unique_ptr<GeoEnvelopesSet> set;
    if (!set) {
        set = std::make_unique<GeoEnvelopesSet>();
        for (int i = 0; i < kEnvelopes; ++i) {
            auto* faces = new GeoFacesEnvelope;
            const long a = faces->addPoint(i, 0, 0);
            const long b = faces->addPoint(i + 1, 0, 0);
            const long c = faces->addPoint(i, 1, 0);
            const long d = faces->addPoint(i, 0, 1);
            // The four faces close a tetrahedron with its right-angled corner at (i, 0, 0) and
            // legs of length 1. The vertex order makes every face's normal point outwards: a, c, b
            // gives (0, 0, -1) for the bottom.
            faces->addFace(a, c, b, 1);
            faces->addFace(a, b, d, 1);
            faces->addFace(a, d, c, 1);
            faces->addFace(b, c, d, 1);
            // The remainder spreads the envelopes evenly, ten to a folder: i = 1234 becomes
            // "pits234/env1234".
            std::string name = "pits" + std::to_string(i % kFolders) + "/env" + std::to_string(i);
            set->add(faces, "volume", &name, "", "", "");
        }
    }
    return *set;
}

std::vector<std::string> allNames()
{
    std::vector<std::string> names;
    for (int i = 0; i < bigSet().size(); ++i)
        names.push_back(bigSet().getNameByIndex(i));
    return names;
}

// Opening: the dialog built, the tree and the list filled, then closed.
void BM_OpenManager(benchmark::State& state)
{
    // Declared before the peer, which is given its address, so that it is destroyed after it.
    BenchPrompts prompts;
    for (auto _ : state) {
        GeoEnvelopesSetDialogPeer peer(&bigSet());
        peer.setPrompts(&prompts);
        peer.edit(0);
    }
}

// Steps measured while one manager is open.
void whileOpen(benchmark::State& state, const std::function<void(GeoEnvelopesSetDialogPeer&, DialogList&)>& step,
               std::vector<std::string> preselect = {})
{
    BenchPrompts prompts;
    GeoEnvelopesSetDialogPeer peer(&bigSet());
    peer.setPrompts(&prompts);
    // Timing begins with the first pass of this loop and ends with its last, so opening and
    // closing the manager are left out. A benchmark state can be looped over only once, so edit
    // must show the dialog exactly once. The captured references stay valid because the callback
    // runs inside edit.
    prompts.whileShown = [&](DialogList& dialog) {
        for (auto _ : state)
            step(peer, dialog);
    };
    peer.edit(std::move(preselect), 0);
}

void BM_RefreshList(benchmark::State& state)
{
    whileOpen(state, [](GeoEnvelopesSetDialogPeer& peer, DialogList&) { peer.OnUpdateAll(); });
}

void BM_RebuildTree(benchmark::State& state)
{
    whileOpen(state, [](GeoEnvelopesSetDialogPeer& peer, DialogList&) { peer.updateCtrlTree(); });
}

// Select all sends one selection change, which updates the menu.
void BM_SelectAllWithMenuUpdate(benchmark::State& state)
{
    whileOpen(state, [](GeoEnvelopesSetDialogPeer&, DialogList& dialog) {
        // Without the clearing, every pass after the first would find all rows already selected
        // and have nothing to change. Its cost is part of the figure.
        dialog.list()->clearSelection();
        dialog.list()->selectAll();
    });
}

void BM_PreselectAllNames(benchmark::State& state)
{
    // Collected before the manager opens, so that reading the names from the set is not timed.
    const std::vector<std::string> names = allNames();
    whileOpen(state, [&](GeoEnvelopesSetDialogPeer&, DialogList& dialog) {
        dialog.list()->clearSelection();
        dialog.selectNames(names);
    });
}

// 100 names of 50 outlines each, every outline 40 vertices on a circle in
// its own plan: 200,000 vertex lines.
std::string datasetFile()
{
    // A path already set means the file has been written, so later calls reuse it.
    static std::string path;
    if (!path.empty())
        return path;
    path = bench_folder::file("envelopes.dig").string();
    std::FILE* file = std::fopen(path.c_str(), "w");
    for (int name = 0; name < 100; ++name) {
        for (int outline = 0; outline < 50; ++outline) {
            // The name line is repeated for each outline, so a name occurs 50 times in the file;
            // the import is expected to gather these into one name.
            std::fprintf(file, "1%-20s\n", ("zone" + std::to_string(name)).c_str());
            for (int v = 0; v < 40; ++v) {
                // The negative sign runs the circle clockwise in steps of 9 degrees: v = 10 lies
                // at the bottom, y = -10. The last vertex, v = 39, stops one step short of the
                // first, so no point is repeated.
                const double angle = -2 * M_PI * v / 40;
                std::fprintf(file, "2%10.2f%10.2f%10.2f\n", 1000 * name + 10 * std::cos(angle),
                             10 * std::sin(angle), 10.0 * outline);
            }
        }
    }
    std::fclose(file);
    return path;
}

void BM_ImportDataset(benchmark::State& state)
{
    DatasetPrompts prompts(datasetFile());
    for (auto _ : state) {
        GeoEnvelopesSet set;
        GeoBlocksGrid grid;
        grid.setGridA(10, 10, 10, 5, 5, 5, 1, 1, 1, 100, 100, 50);
        set.setGridModel(grid);
        GeoEnvelopesSetDialogPeer peer(&set);
        peer.setPrompts(&prompts);
        std::vector<std::string> names;
        // A failed import, or one that yields another number of names, is reported as an error
        // instead of passing for a fast run.
        if (!peer.importEnvelope(&names) || names.size() != 100)
            state.SkipWithError("the dataset did not import");
    }
}

} // namespace

BENCHMARK(BM_ImportDataset)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenManager)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RefreshList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllWithMenuUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreselectAllNames)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt reads the platform when the application is constructed, so this has to come first. A
    // platform already set in the environment is kept; otherwise no display is needed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    // Qt takes the arguments it knows out of argc and argv, and the benchmark library then parses
    // what is left.
    QApplication app(argc, argv);
    // The set is built before anything is measured.
    bigSet();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
