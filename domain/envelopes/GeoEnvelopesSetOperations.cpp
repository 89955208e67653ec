// SPDX-License-Identifier: GPL-3.0-or-later
// What the envelope set adds to its envelopes' geometry: block runs cached
// by key, time stamp and operands' time stamps, point containment, and
// repaint tracking for the display.
#include "domain/envelopes/GeoEnvelopesSet.h"

#include "domain/envelopes/GeoBlocksEnvelope.h"
#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/solids/GeoFacesEnvelope.h"
#include "domain/envelopes/GeoL3d.h"

#include <memory>

// Folds the operands' time stamps into one number by XOR, so their order does not matter. Stamps 5
// and 6 give 3; when the second operand moves to 7 the result is 2, and runs or paint recorded
// under 3 no longer match. Envelopes of other types give 0.
std::int64_t GeoEnvelopesSet::dependencyHash(std::int32_t index)
{
    if (getEnvelopeType(index) != GEO_TYPE_BOOL_ENVELOPE)
        return 0;
    auto* boolean = dynamic_cast<GeoBoolEnvelope*>(getEnvelope(index));
    std::int64_t hash = 0;
    if (boolean)
        for (const std::string& operand : boolean->getDependences())
            hash ^= getTimeStamp(operand);
    return hash;
}

// The runs argument is both input and output: its grid says which blocks are wanted, and its
// contents are replaced only on success. An unknown name, or an envelope that yields no runs,
// returns false and leaves it untouched.
bool GeoEnvelopesSet::getL3d(const std::string& name, GeoL3d* runs)
{
    if (!runs)
        return false;
    const GeoBlocksGrid grid = runs->getGrid();
    // All cached runs belong to one grid, so a request on another grid empties the cache. The
    // paint stamps live in the same entries and go too, which makes needRepaint answer true until
    // repainted is called again.
    if (!grid.equals(m_gridModel)) {
        m_gridModel = grid;
        m_envelopeCache.clear();
    }
    const std::int32_t index = findName(name);
    GeoEnvelope* envelope = index < 0 ? nullptr : getEnvelope(index);
    if (!envelope)
        return false;
    const std::string key = geKeyByIndex(index);
    const std::int64_t stamp = getTimeStamp(index);
    const std::int64_t hash = dependencyHash(index);

    auto cached = m_envelopeCache.find(key);
    // The pointer is tested because repainted can create an entry that holds paint stamps but no
    // runs.
    if (cached != m_envelopeCache.end() && cached->second.l3d && cached->second.l3dTimeStamp == stamp &&
        cached->second.l3dDependencyHash == hash) {
        *runs = *cached->second.l3d;
        return true;
    }
    // A boolean envelope's own run cache knows nothing of its operands: the
    // set saw that they changed, so the envelope computes afresh.
    if (envelope->getType() == GEO_TYPE_BOOL_ENVELOPE)
        envelope->invalidateCaches();
    // Filled apart from the caller's object, so a failed computation changes neither that object
    // nor the cached entry.
    auto fresh = std::make_unique<GeoL3d>(grid);
    if (!envelope->getL3d(fresh.get()))
        return false;
    *runs = *fresh;
    EnvelopeCacheEntry& entry = m_envelopeCache[key];
    entry.l3dTimeStamp = stamp;
    entry.l3dDependencyHash = hash;
    entry.l3d = std::move(fresh);
    return true;
}

// Adds the derived envelope under the source name plus the suffix and hands the new name back
// through name: "pit" with "_blocks" becomes "pit_blocks". A null envelope adds nothing and leaves
// name as it was, so callers can pass on a result without testing it.
bool GeoEnvelopesSet::addDerived(std::string* name, GeoEnvelope* derived, const char* suffix)
{
    if (!derived)
        return false;
    std::string derivedName = (name ? *name : std::string()) + suffix;
    add(derived, std::string(), &derivedName, std::string(), std::string(), std::string());
    if (name)
        *name = derivedName;
    return true;
}

bool GeoEnvelopesSet::createBlocksEnvelope(std::string* name, GeoBlocksGrid& grid)
{
    GeoEnvelope* envelope = name ? getEnvelope(*name) : nullptr;
    if (!envelope)
        return false;
    // The envelope's own runs, not the set's cache; an envelope that fills
    // none gives an empty blocks envelope.
    GeoL3d runs(grid);
    envelope->getL3d(&runs);
    return addDerived(name, new GeoBlocksEnvelope(runs), "_blocks");
}

bool GeoEnvelopesSet::createDigEnvelope(std::string* name, long axis, double spacing, double step, long* count,
                                        double xmin, double xmax, double ymin, double ymax, double zmin, double zmax)
{
    GeoEnvelope* envelope = name ? getEnvelope(*name) : nullptr;
    if (!envelope)
        return false;
    return addDerived(name, envelope->sliceAll(spacing, axis, step, count, xmin, xmax, ymin, ymax, zmin, zmax),
                      "_polygons");
}

bool GeoEnvelopesSet::createRasterFacesEnvelope(std::string* name, GeoBlocksGrid& grid)
{
    GeoEnvelope* envelope = name ? getEnvelope(*name) : nullptr;
    if (!envelope)
        return false;
    // No runs: the envelope rasterises itself.
    return addDerived(name, envelope->getBlockLimitsEnvelope(grid, nullptr), "_faces");
}

// Unlike createRasterFacesEnvelope, this goes through getL3d and its cache, and the result is
// returned without being added to the set. If getL3d fails, the runs passed on are the empty ones
// built from the grid.
GeoFacesEnvelope* GeoEnvelopesSet::getBlockLimitsEnvelope(const std::string& name, GeoBlocksGrid grid)
{
    GeoEnvelope* envelope = getEnvelope(name);
    if (!envelope)
        return nullptr;
    GeoL3d runs(grid);
    getL3d(name, &runs);
    return envelope->getBlockLimitsEnvelope(grid, &runs);
}

// Tries the envelope that held the previous point first, since successive points often fall in the
// same one. Where envelopes overlap, that one wins over a lower index. The hit is remembered by
// key and looked up again on each call, so an envelope no longer in the set just leads to the full
// scan.
std::string GeoEnvelopesSet::isInside(const double& x, const double& y, const double& z)
{
    if (!m_lastInsideKey.empty()) {
        const std::int32_t index = findKey(m_lastInsideKey);
        GeoEnvelope* envelope = index < 0 ? nullptr : getEnvelope(index);
        if (envelope && envelope->isInside(x, y, z))
            return getNameByIndex(index);
    }
    m_lastInsideKey.clear();
    for (std::int32_t i = 0; i < size(); ++i) {
        GeoEnvelope* envelope = getEnvelope(i);
        if (envelope && envelope->isInside(x, y, z)) {
            m_lastInsideKey = geKeyByIndex(i);
            return getNameByIndex(i);
        }
    }
    return std::string();
}

// A key that is not in the set, or has no cache entry, counts as needing paint.
bool GeoEnvelopesSet::needRepaint(const std::string& key)
{
    const std::int32_t index = findKey(key);
    const auto entry = m_envelopeCache.find(key);
    if (index < 0 || entry == m_envelopeCache.end())
        return true;
    if (entry->second.paintTimeStamp != getTimeStamp(index))
        return true;
    return getEnvelopeType(index) == GEO_TYPE_BOOL_ENVELOPE &&
           entry->second.paintDependencyHash != dependencyHash(index);
}

// Records the stamps as they are at the time of the call, so it belongs after the painting it
// reports. Later changes to the envelope or, for a boolean one, to its operands then show up in
// needRepaint as a difference.
void GeoEnvelopesSet::repainted(const std::string& key)
{
    const std::int32_t index = findKey(key);
    if (index < 0)
        return;
    EnvelopeCacheEntry& entry = m_envelopeCache[key];
    entry.paintTimeStamp = getTimeStamp(index);
    entry.paintDependencyHash = dependencyHash(index);
}
