// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ExternalEnvelopeFollowers.h"

#include "model/FrameworkObjects.h"
#include "objects/EnvelopeSet.h"

#include "domain/envelopes/GeoEnvelopeWrapper.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include <algorithm>

namespace {

// The place in the old list of the envelope held by key or name; -1 when
// the old list holds neither.
std::int32_t oldPlace(const ListChange& change, const std::vector<std::string>& oldKeys, const std::string& key,
                      const std::string& name)
{
    // Gives the first place where the text stands, so of two equal names the earlier one is taken.
    const auto find = [](const std::vector<std::string>& list, const std::string& text) {
        const auto found = std::find(list.begin(), list.end(), text);
        return found == list.end() ? -1 : static_cast<std::int32_t>(found - list.begin());
    };
    // The key decides, and the name is tried only when the key is empty or not in the old list.
    // With old keys k1, k2 and old names A, B, a holder of key k2 and name A is at place 1, not 0.
    // Empty texts are not searched for, so they match no empty entry.
    const std::int32_t byKey = key.empty() ? -1 : find(oldKeys, key);
    return byKey >= 0 ? byKey : name.empty() ? -1 : find(change.OldNames(), name);
}

// A framework estimator's reference: held under the new name, or gone.
void followReference(GeoEnvelopeWrapper& reference, const ListChange& change, const std::vector<std::string>& oldKeys,
                     const char* settings, ClearedChoices& cleared)
{
    // One already gone stays gone, or a later envelope of the same name would be taken for it.
    if (reference.isGone())
        return;
    const std::int32_t old = oldPlace(change, oldKeys, reference.heldKey(), reference.heldName());
    // A reference that the old list doesn't know is left untouched and is not reported.
    if (old < 0)
        return;
    const std::int32_t now = change.Follow(old);
    if (now == ListChange::kGone) {
        // The name comes from the old list, not from the reference, which may have been found by
        // its key while holding another name.
        reference.markGone(change.OldNames()[static_cast<std::size_t>(old)]);
        cleared.Add(settings);
        return;
    }
    const std::string& name = change.NewNames()[static_cast<std::size_t>(now)];
    if (reference.heldName() != name)
        reference.setEnvelopeName(name);
}

// Both references report under the one settings title, so a change that removes both envelopes
// adds that title twice.
void followEstimator(GeoEstimationAlgorithm& estimator, const ListChange& change,
                     const std::vector<std::string>& oldKeys, const char* settings, ClearedChoices& cleared)
{
    followReference(estimator.estimationEnvelopeReference(), change, oldKeys, settings, cleared);
    followReference(estimator.screeningEnvelopeReference(), change, oldKeys, settings, cleared);
}

// A run's choice, held by its name and the envelope's identity: under the
// new name, or gone (told when the run uses it).
void followChoice(FrameworkEnvelopeChoice& choice, const ListChange& change, const char* settings,
                  ClearedChoices& cleared)
{
    if (choice.gone)
        return;
    // A choice holds no key, so an empty key list and an empty key leave the search to the name
    // alone.
    const std::int32_t old = oldPlace(change, {}, std::string(), choice.name);
    if (old < 0)
        return;
    const std::int32_t now = change.Follow(old);
    if (now == ListChange::kGone) {
        // The name stays as it was, while the serial no longer points to an envelope. A choice
        // that is not selected becomes gone as well, but without a word to the user.
        choice.serial = 0;
        choice.gone = true;
        if (choice.selected != 0)
            cleared.Add(settings);
        return;
    }
    // Only the name is renewed: a renamed envelope keeps its identity, so the serial still holds.
    choice.name = change.NewNames()[static_cast<std::size_t>(now)];
}

} // namespace

ClearedChoices FollowExternalEnvelopeList(const ListChange& change, const std::vector<std::string>& oldKeys)
{
    ClearedChoices cleared;
    if (!change.Changes())
        return cleared;
    followEstimator(theKrigingObject(), change, oldKeys, "Krige Settings", cleared);
    followEstimator(theEstimationByScript(), change, oldKeys, "Estimation By Script Settings", cleared);
    followEstimator(theClassificationByScript(), change, oldKeys, "Classification By Script Settings", cleared);
    EnvelopeSet& envelopes = theEnvelopeSet();
    followChoice(envelopes.estimationLimit, change, "Estimation Settings", cleared);
    followChoice(envelopes.estimationScreen, change, "Estimation Settings", cleared);
    followChoice(envelopes.blockExportLimit, change, "Export Blocks", cleared);
    followChoice(envelopes.compositeExportLimit, change, "Export Composites", cleared);
    return cleared;
}
