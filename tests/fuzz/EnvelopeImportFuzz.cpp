// SPDX-License-Identifier: GPL-3.0-or-later
// The envelope manager's imports of source files: the first byte chooses
// the kind (a digitised-section dataset, a block index file fixed-width or
// delimited, block runs, a point file fixed-width or delimited) and how its
// column dialogs are answered; the rest is the file. What the import made
// is then drawn as the view draws the set.
#include "EnvelopeManager.h"
#include "FuzzApplication.h"
#include "FuzzScene.h"
#include "FuzzSupport.h"

#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "flatfile/DialogColumnsSelector.h"
#include "flatfile/DialogImportCol.h"
#include "flatfile/DialogImportCsv.h"
#include "flatfile/FlatFileDialogs.h"

namespace {

// The column steps of the point and block files: three fixed-width columns
// of the width, each after the one before; a delimited file with or without
// its title line.
class Columns : public FlatFileDialogs {
public:
    int width = 5;
    bool header = false;

    bool runImportCol(DialogImportCol& d) override
    {
        d.onInitDialog();
        for (int i = 0; i < 3; ++i) {
            d.selectField(i);
            d.leaveEdits(1 + width * i, width);
        }
        std::string message;
        return d.onOk(message);
    }
    bool runImportCsv(DialogImportCsv& d) override
    {
        d.onInitDialog();
        d.setHeader(header);
        return d.onOk();
    }
    void showWarning(const std::string&) override {}
};

struct Kind {
    const char* file;
    int filterIndex;
};

// In the order of the manager's open dialog: "Envelope Dataset Files" is
// its fourth choice, the point files its eighth and ninth.
const Kind kKinds[] = {{"sections.dig", 4}, {"blocks.blk", 5}, {"blocks.csv", 6},
                       {"runs.l3d", 7},     {"points.xyz", 8}, {"points.csv", 9}};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    fuzz::viewScene();
    static GeoEnvelopesSet* envelopes = [] {
        static Columns columns;
        FlatFileDialogs::install(&columns);
        auto* set = new GeoEnvelopesSet;
        set->setGridModel(fuzz::modelGrid());
        return set;
    }();
    if (size == 0)
        return 0;
    const Kind& kind = kKinds[data[0] % 6];
    const unsigned choice = data[0] / 6u;
    auto& columns = static_cast<Columns&>(FlatFileDialogs::current());
    columns.width = choice % 2 == 0 ? 5 : 10;
    columns.header = choice % 2 == 1;

    envelopes->clear();
    fuzz::EnvelopePrompts prompts;
    prompts.path = fuzz::file(kind.file, fuzz::text(data + 1, size - 1));
    prompts.filterIndex = kind.filterIndex;
    prompts.digColour = choice % 2 == 1;
    prompts.digThicknessMode = static_cast<std::int32_t>(choice / 2 % 3);
    GeoEnvelopesSetDialogPeer peer(envelopes);
    peer.setPrompts(&prompts);
    std::vector<std::string> names;
    if (peer.importEnvelope(&names))
        fuzz::drawAsTheView(*envelopes, static_cast<int>(choice / 6 % 6));
    return 0;
}
