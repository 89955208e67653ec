// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrameworkAssays.h"

#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationAlgorithm.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include <cctype>

// Keeps the variable names held by the kriging and script objects in step with the loaded
// variables. SetLoadedAssays rebuilds one estimator's assay list from the composite model, while
// FollowFrameworkAssays passes the names an estimator already holds through a ListChange. In that
// path an empty followed name means that the variable went, and it is what turns a shown choice
// into a reported one. ScriptsNamingOldNames reads the same kind of change but alters no
// estimator: it only searches the script texts for old names.
void SetLoadedAssays(GeoEstimationAlgorithm& estimator, bool selectFirst)
{
    const CompositeModel& composites = theCompositeModel();
    estimator.clearAssay();
    const std::size_t first = CompositeModel::kFixedFields;
    // The loaded names stand behind the fixed fields: with loadedCount 3 the loop takes the
    // entries first to first + 2. Its second bound keeps it inside fieldNames when that list is
    // shorter than the count.
    const std::size_t end = first + static_cast<std::size_t>(composites.loadedCount);
    for (std::size_t i = first; i < end && i < composites.fieldNames.size(); ++i)
        estimator.addAssay(composites.fieldNames[i]);
    // Asked only after the list is filled, because a kept name counts as selected (not -1) once
    // the list holds it again.
    if (selectFirst && estimator.getAssayToEstimate() == -1 && composites.loadedCount > 0
        && composites.fieldNames.size() > first)
        estimator.setAssayToEstimate(composites.fieldNames[first]);
}

namespace {

// One estimator's assays follow their variables; true when a choice its
// sheet shows named one that went.
bool followAssays(GeoEstimationAlgorithm& estimator, const ListChange& loaded, bool gravityAndRecoveryShown)
{
    // Taken as an own copy before clearAssay empties the list. The order is kept: Cu, Au, Zn with
    // Cu renamed to Copper and Au removed becomes Copper, Zn.
    const std::vector<std::string> assays = estimator.getAssayNames();
    estimator.clearAssay();
    for (const std::string& name : assays)
        if (const std::string now = loaded.FollowName(name); !now.empty())
            estimator.addAssay(now);

    bool cleared = false;
    const auto follow = [&loaded, &cleared](const std::string& name, bool shown, auto set) {
        // A choice that was never made cannot be lost, so it must not reach the test that raises
        // cleared.
        if (name.empty())
            return;
        const std::string now = loaded.FollowName(name);
        // Stays true once raised, whatever the later choices give. A choice that is not shown is
        // emptied as well, but does not count here.
        cleared = cleared || (shown && now.empty());
        set(now);
    };
    follow(estimator.getAssayToEstimateName(), true,
           [&estimator](const std::string& now) { estimator.setAssayToEstimate(now); });
    follow(estimator.getAssayDensityName(), gravityAndRecoveryShown,
           [&estimator](const std::string& now) { estimator.setAssayDensity(now); });
    follow(estimator.getAssayRecoveryName(), gravityAndRecoveryShown,
           [&estimator](const std::string& now) { estimator.setAssayRecovery(now); });
    return cleared;
}

} // namespace

ClearedChoices FollowFrameworkAssays(const ListChange& loaded)
{
    ClearedChoices cleared;
    // The kriging sheet neither shows nor uses a gravity or recovery assay:
    // those follow untold.
    if (followAssays(theKrigingObject(), loaded, false))
        cleared.Add("Krige Settings");
    if (followAssays(theEstimationByScript(), loaded, true))
        cleared.Add("Estimation By Script Settings");
    if (followAssays(theClassificationByScript(), loaded, true))
        cleared.Add("Classification By Script Settings");
    return cleared;
}

namespace {

bool wordByte(char c)
{
    // isalnum is undefined for negative values, hence the cast. Bytes from 0x80 up count as part
    // of a word, so in UTF-8 text "Cu" is not found in "Cué".
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || std::isalnum(b) != 0 || c == '_';
}

// Whether the text holds the word, in its case, with no letter, digit or
// underscore against either end.
bool holdsWord(const std::string& text, const std::string& word)
{
    // An empty word would otherwise match at position 0 of any text.
    if (word.empty())
        return false;
    // The search goes on one byte after a rejected hit, so a longer word does not hide a later
    // match: for "Cu" in "CuEq + Cu" the hit at 0 fails on the "E" and the one at 7 counts.
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        // An end of the name that is not itself a word byte needs no boundary: "Cu%" is found in
        // "Cu%2", although a digit follows.
        if ((at == 0 || !wordByte(text[at - 1]) || !wordByte(word.front()))
            && (end == text.size() || !wordByte(text[end]) || !wordByte(word.back())))
            return true;
    }
    return false;
}

} // namespace

ClearedChoices ScriptsNamingOldNames(const ListChange& loaded)
{
    // What became of each old name that no longer names its variable.
    std::vector<std::pair<std::string, std::string>> changed;
    // Names are compared, not positions: a variable that only moved is not listed, while two that
    // swapped names are both listed.
    for (std::int32_t k = 0; k < loaded.OldCount(); ++k) {
        const std::string& old = loaded.OldNames()[static_cast<std::size_t>(k)];
        const std::int32_t now = loaded.Follow(k);
        if (now == ListChange::kGone)
            changed.emplace_back(old, "removed");
        else if (const std::string& name = loaded.NewNames()[static_cast<std::size_t>(now)]; name != old)
            changed.emplace_back(old, "now \"" + name + "\"");
    }
    ClearedChoices scripts;
    const auto check = [&changed, &scripts](const GeoEstimationByScript& estimator, const char* settings) {
        // Only the user's own script (method 0) runs; a ready-made one
        // reads the assay chosen in the settings.
        if (estimator.getMethod(nullptr, nullptr, nullptr) != 0)
            return;
        const std::string script = estimator.getScript();
        std::string names;
        for (const auto& [old, now] : changed)
            if (holdsWord(script, old))
                names += (names.empty() ? "" : ", ") + ("\"" + old + "\" " + now);
        if (!names.empty())
            scripts.Add(std::string(settings) + " (" + names + ")");
    };
    check(theEstimationByScript(), "Estimation By Script Settings");
    check(theClassificationByScript(), "Classification By Script Settings");
    return scripts;
}
