// SPDX-License-Identifier: GPL-3.0-or-later
// Envelope-set files: the first byte chooses the form (binary ".benv", text
// ".tenv" or tagged ".xenv") and the display the envelopes are drawn with
// afterwards; the rest is the file. It is imported through the envelope
// manager as the user imports it, into a set that holds an envelope
// already, and the set is then drawn as the view draws it.
#include "EnvelopeManager.h"
#include "FuzzApplication.h"
#include "FuzzScene.h"
#include "FuzzSupport.h"

#include "dialogs/GeoEnvelopesSetDialogPeer.h"
#include "domain/solids/GeoFacesEnvelope.h"

namespace {

// A tetrahedron named "pit": a name the file's envelopes may meet.
GeoFacesEnvelope* pit()
{
    auto* faces = new GeoFacesEnvelope;
    faces->addPoint(20, 20, 20);
    faces->addPoint(60, 20, 20);
    faces->addPoint(20, 60, 20);
    faces->addPoint(20, 20, 60);
    faces->addFace(0, 2, 1, -1);
    faces->addFace(0, 1, 3, -1);
    faces->addFace(0, 3, 2, -1);
    faces->addFace(1, 2, 3, -1);
    return faces;
}

const char* const kFiles[] = {"set.benv", "set.tenv", "set.xenv"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::application();
    fuzz::viewScene();
    static GeoEnvelopesSet* envelopes = [] {
        auto* set = new GeoEnvelopesSet;
        set->setGridModel(fuzz::modelGrid());
        return set;
    }();
    if (size == 0)
        return 0;
    const int form = data[0] % 3;
    envelopes->clear();
    std::string name = "pit";
    envelopes->add(pit(), "", &name, "", "", "");
    fuzz::EnvelopePrompts prompts;
    prompts.path = fuzz::file(kFiles[form], fuzz::text(data + 1, size - 1));
    prompts.filterIndex = form + 1;
    GeoEnvelopesSetDialogPeer peer(envelopes);
    peer.setPrompts(&prompts);
    std::vector<std::string> names;
    peer.importEnvelope(&names);
    fuzz::drawAsTheView(*envelopes, data[0] / 3 % 6);
    return 0;
}
