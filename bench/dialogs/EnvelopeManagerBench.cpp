// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope-set manager on 5,000 envelopes in 500 folders: opening,
// refreshing the list, rebuilding the tree, selecting everything with the
// menu update, and preselecting every name.
#include "dialogs/CEditList.h"
#include "dialogs/DialogList.h"
#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "dialogs/envelopes/EnvelopeSetPrompts.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/solids/GeoFacesEnvelope.h"

#include <QApplication>
#include <QDialog>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEnvelopes = 5000;
constexpr int kFolders = 500;

// Runs the measured step while the manager is shown, then closes it.
class BenchPrompts : public dialtrix::EnvelopeSetPrompts {
public:
    int runModal(QDialog& dialog) override
    {
        dialog.show();
        QApplication::processEvents();
        if (whileShown)
            whileShown(static_cast<DialogList&>(dialog));
        dialog.hide();
        return DialogList::kOk;
    }
    std::function<void(DialogList&)> whileShown;
};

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
            faces->addFace(a, c, b, 1);
            faces->addFace(a, b, d, 1);
            faces->addFace(a, d, c, 1);
            faces->addFace(b, c, d, 1);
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
        dialog.list()->clearSelection();
        dialog.list()->selectAll();
    });
}

void BM_PreselectAllNames(benchmark::State& state)
{
    const std::vector<std::string> names = allNames();
    whileOpen(state, [&](GeoEnvelopesSetDialogPeer&, DialogList& dialog) {
        dialog.list()->clearSelection();
        dialog.selectNames(names);
    });
}

} // namespace

BENCHMARK(BM_OpenManager)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RefreshList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllWithMenuUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreselectAllNames)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The set is built before anything is measured.
    bigSet();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
