// SPDX-License-Identifier: GPL-3.0-or-later
// DXF faces: the first byte chooses the import, the rest is the DXF file.
// The program's "DXF Objects" import (into a new object or merged into the
// one before), or the envelope manager's import as a volume or as a surface,
// each as the user runs it.
#include "EnvelopeManager.h"
#include "FuzzApplication.h"
#include "FuzzScene.h"
#include "FuzzSupport.h"

#include "exchange/DxfLoadPrompts.h"
#include "exchange/DxfSet.h"
#include "model/ModelSources.h"
#include "project/CProjectSettings.h"
#include "view/ProcessScene.h"

#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "scene/Scene.h"

namespace {

// The DXF import's questions: the file, then a name and the merge choice.
class DxfAnswers : public DxfLoadPrompts {
public:
    std::string path;
    std::int32_t mergeIndex = -1;

    std::string AskFile() override { return path; }
    bool AskProperties(const std::vector<std::string>&, Properties& properties) override
    {
        properties.name = "faces";
        properties.mergeIndex = mergeIndex;
        return true;
    }
};

void setUp()
{
    InstallModelSources();
    fuzz::viewScene();
    CProjectSettings& project = theProjectSettings();
    project.m_bOriginSet = 1;
    project.m_ptOrigin = {1000.0, 2000.0, 0.0};
}

void programImport(const std::string& path, bool merge)
{
    DxfSet& set = theDxfSet();
    // One object to merge into at most, so that no input inherits the
    // faces of all the ones before it.
    if (!merge || set.objects.size() > 1) {
        set.objects.clear();
        if (theScene().findSegment("?Model/dxf_tree"))
            theScene().deleteSegment("?Model/dxf_tree");
    }
    DxfAnswers answers;
    answers.path = path;
    answers.mergeIndex = merge && !set.objects.empty() ? 0 : -1;
    set.ImportDxf("", answers);
}

void managerImport(const std::string& path, int filterIndex)
{
    static GeoEnvelopesSet* envelopes = new GeoEnvelopesSet;
    envelopes->clear();
    fuzz::EnvelopePrompts prompts;
    prompts.path = path;
    prompts.filterIndex = filterIndex;
    GeoEnvelopesSetDialogPeer peer(envelopes);
    peer.setPrompts(&prompts);
    std::vector<std::string> names;
    peer.importEnvelope(&names);
    // Asked what the estimation asks of an envelope: is a block centre in it.
    for (const std::string& name : names)
        if (GeoEnvelope* envelope = envelopes->getEnvelope(name)) {
            double x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
            if (envelope->getBox(&x0, &x1, &y0, &y1, &z0, &z1))
                (void)envelope->isInside((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    static const bool ready = (setUp(), true);
    (void)ready;
    if (size == 0)
        return 0;
    const std::string path = fuzz::file("faces.dxf", fuzz::text(data + 1, size - 1));
    switch (data[0] % 4) {
    case 0: programImport(path, false); break;
    case 1: programImport(path, true); break;
    // The manager's open dialog: "Surface in AutoCAD DXF file with 3d-Faces"
    // is its tenth choice, the volume its eleventh.
    case 2: managerImport(path, 10); break;
    default: managerImport(path, 11); break;
    }
    return 0;
}
