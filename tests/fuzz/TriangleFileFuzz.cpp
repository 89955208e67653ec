// SPDX-License-Identifier: GPL-3.0-or-later
// The triangle files read in the program itself, without the mesh helper:
// OFF, OBJ, PLY and text STL, imported by the envelope manager as a volume
// as the user imports one, then drawn as the view draws the set and asked
// what the estimation asks of an envelope. The first byte chooses the
// format (the extension the file is given) and the display it is drawn
// with; the rest is the file. One target for the four: a seed of one format
// given another's extension is an input worth reading too.
#include "EnvelopeManager.h"
#include "FuzzApplication.h"
#include "FuzzScene.h"
#include "FuzzSupport.h"

#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "ivcon/Ivcon.h"

#include <string>
#include <vector>

namespace {

const char* const kExtensions[] = {"off", "obj", "ply", "stl"};

// The manager's open dialog lists its eleven other kinds first, then a
// "Volume in" choice for each triangle file the converter reads.
int filterIndexOf(const std::string& extension)
{
    int index = 12;
    for (const Ivcon::Format& format : Ivcon::formats()) {
        if (!format.read)
            continue;
        if (extension == format.extension)
            return index;
        ++index;
    }
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    fuzz::viewScene();
    static GeoEnvelopesSet* const envelopes = [] {
        // A file the converter hands to the mesh helper (an STL that is
        // binary or does not begin with "solid") is refused at once: this
        // target reads what the program reads itself.
        Ivcon::setMeshReader((fuzz::scratch() / "no-mesh-reader").string(), 0);
        auto* set = new GeoEnvelopesSet;
        set->setGridModel(fuzz::modelGrid());
        return set;
    }();
    if (size == 0)
        return 0;
    const std::string extension = kExtensions[data[0] % 4];
    envelopes->clear();
    fuzz::EnvelopePrompts prompts;
    prompts.path = fuzz::file("solid." + extension, fuzz::text(data + 1, size - 1));
    prompts.filterIndex = filterIndexOf(extension);
    GeoEnvelopesSetDialogPeer peer(envelopes);
    peer.setPrompts(&prompts);
    std::vector<std::string> names;
    if (!peer.importEnvelope(&names))
        return 0;
    fuzz::drawAsTheView(*envelopes, data[0] / 4 % 6);
    for (const std::string& name : names)
        if (GeoEnvelope* envelope = envelopes->getEnvelope(name)) {
            double x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
            if (envelope->getBox(&x0, &x1, &y0, &y1, &z0, &z1))
                (void)envelope->isInside((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2);
        }
    return 0;
}
