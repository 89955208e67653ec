// SPDX-License-Identifier: GPL-3.0-or-later
// The composite and block loads through their commands, the pages and
// dialogs answered as the loaders' tests answer them. The first byte
// chooses the load (bit 0: composites or blocks), how the file is described
// (bits 1 and 2: delimited with a title line, its fields in file order or
// found by their titles; delimited without one; ten-wide fixed columns), the
// answer to every question (bit 3: the rotation, a table a blank line ends
// early) and, for composites, appending or overwriting all (bit 4) in a
// project of three or two dimensions (bit 5), for blocks, the file read whole
// or in parts of a line or two on several threads (bit 4). The second byte
// chooses the composites' tag mode, or the blocks' load and envelope modes.
// The rest is the file. Every input starts from the same project: its grid
// with one block stored and one composite loaded.
#include "FuzzApplication.h"
#include "FuzzProject.h"
#include "FuzzScene.h"
#include "FuzzSupport.h"

#include "model/Block.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "objects/EnvelopeSet.h"
#include "project/CParamsRotation.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "shell/loaders/BlockLoader.h"
#include "shell/loaders/CompositeLoader.h"
#include "shell/loaders/LoadResult.h"
#include "shell/loaders/LoaderUi.h"
#include "view/ViewSettings.h"

#include "scene/Scene.h"

#include "flatfile/GeoUserFlatFile.h"

#include <QCoreApplication>
#include <QEvent>

#include <string>
#include <vector>

namespace {

class Answers : public LoaderUi {
public:
    std::string path;
    int kind = 0;
    bool yes = false;
    CompositeLoadChoice composites;
    BlockLoadChoice blocks;

    bool CompositesPage(CompositeLoadChoice& choice, const std::vector<std::string>&) override
    {
        choice = composites;
        return true;
    }
    bool BlocksPage(BlockLoadChoice& choice, const std::vector<std::string>&) override
    {
        choice = blocks;
        return true;
    }
    // The columns by their names, ten characters wide each in a fixed-width
    // file.
    bool ImportFile(GeoUserFlatFile& file, const std::string&, const std::string&) override
    {
        file.setFullPath(path);
        file.setFileType(kind == 3 ? GeoUserFlatFile::TypeFixedWidth : GeoUserFlatFile::TypeDelimited);
        file.setHeader(kind < 2);
        file.setLoadType(kind == 1 ? 1 : 0);
        for (long i = 0; i < file.getColumnCount(); ++i) {
            file.column(i)->peer = file.column(i)->name;
            file.column(i)->position = 1 + 10 * i;
            file.column(i)->length = 10;
        }
        return true;
    }
    bool RotationDialog(CParamsRotation& rotation) override
    {
        rotation.SetAngles(30, 0, 0);
        rotation.SetCentre({50, 50, 25});
        return true;
    }
    void Message(const std::string&, Icon) override {}
    bool AskYesNo(const std::string&) override { return yes; }
};

// A project of the loaded variables "Au" and "Cu" over 10 x 10 x 5 blocks
// of 10 m from the origin, one composite loaded as the user loads one.
void setUp(Answers& answers)
{
    fuzz::auCuProject();
    answers.path = fuzz::file("first.csv", "Name,X Coordinate,Y Coordinate,Z Coordinate,Au,Cu\nDH1,15,25,35,1.5,0.5\n");
    LoadComposites(1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    fuzz::viewScene();
    static Answers* const answers = [] {
        auto* made = new Answers;
        LoaderUi::Install(made);
        setUp(*made);
        return made;
    }();
    static const CProjectSettings project = theProjectSettings();
    static const CompositeModel composites = theCompositeModel();
    static const CompositeTagSet tags = theCompositeTags();
    if (size < 2)
        return 0;
    const unsigned first = data[0], second = data[1];
    const bool blocks = first % 2 == 1;
    answers->kind = static_cast<int>(first / 2 % 4);
    answers->yes = first / 8 % 2 == 1;
    answers->path = fuzz::file(answers->kind == 3 ? "rows.dat" : "rows.csv", fuzz::text(data + 2, size - 2));

    // The same project and an empty scene.
    theScene().reset();
    theViewSettings().sceneInitialised = 0;
    theViewSettings().InitializeScene(1);
    theProjectSettings() = project;
    theCompositeModel() = composites;
    theCompositeTags() = tags;
    theEnvelopeSet().Reset();
    BlockModel& model = theBlockModel();
    model.InitializeBlocks();
    Block stored(theCompositeModel().loadedCount, theCompositeModel().calculatedCount, model.seamEntryCount);
    stored.status = Block::kLoaded;
    stored.values[0][0] = 1.5f;
    stored.values[0][1] = 2.5f;
    model.PutBlock(model.GetBlockNumber(5, 5, 4), stored);

    if (blocks) {
        SetBlockFileReading(first / 16 % 2 == 1 ? 40 : 0, first / 16 % 2 == 1 ? 4 : 1);
        answers->blocks = BlockLoadChoice{static_cast<std::int32_t>(second % 3),
                                          static_cast<std::int32_t>(second / 3 % 3), "ore"};
        LoadBlocks();
    } else {
        theProjectSettings().m_nModelType = static_cast<std::int32_t>(first / 32 % 2);
        answers->composites = CompositeLoadChoice{static_cast<std::int32_t>(second % 3), "DDH", false};
        LoadComposites(first / 16 % 2 == 1 ? 3 : 1);
    }
    // The progress windows the load closed go, as the program's event loop
    // deletes them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
