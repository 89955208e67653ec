// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelopesSet.h"

#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoL3d.h"
#include "domain/framework/GeoDeque.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// Not owned: the master must outlive every lookup made through it.
GeoEnvelopesSet* g_master = nullptr;

} // namespace

EnvelopeCacheEntry::EnvelopeCacheEntry() = default;
EnvelopeCacheEntry::EnvelopeCacheEntry(EnvelopeCacheEntry&&) noexcept = default;
EnvelopeCacheEntry& EnvelopeCacheEntry::operator=(EnvelopeCacheEntry&&) noexcept = default;
EnvelopeCacheEntry::~EnvelopeCacheEntry() = default;

// The first set constructed while there is no master becomes the master; later ones, such as the
// temporary sets used for files, leave it in place.
GeoEnvelopesSet::GeoEnvelopesSet()
{
    m_type = GEO_TYPE_ENVELOPES_SET;
    m_tableName = KRV_SET_ENVELOPE;
    // The envelope handed over here is the deque's prototype, from which loadFromDB creates an
    // instance of the right type for each row.
    m_elements = new GeoDeque(static_cast<GeoObject*>(new GeoEnvelope()));
    if (!g_master)
        g_master = this;
}

GeoEnvelopesSet::~GeoEnvelopesSet()
{
    // The contents go first, because clear() still works through m_elements.
    clear();
    delete m_elements;
    m_elements = nullptr;
    // No other set is promoted here: getMaster(nullptr) gives null until another set is
    // constructed or passed in.
    if (g_master == this)
        g_master = nullptr;
}

// Null is a pure query, anything else replaces the master. insert() uses this to make a temporary
// set the master while a file is read, then switches back.
GeoEnvelopesSet* GeoEnvelopesSet::getMaster(GeoEnvelopesSet* set)
{
    if (set)
        g_master = set;
    return g_master;
}

void GeoEnvelopesSet::setSerialMode(std::int32_t mode)
{
    // The set and its deque each hold a mode, and both must agree for the set's own fields and its
    // envelopes to be written alike.
    GeoSet::setSerialMode(mode);
    m_elements->setSerialMode(mode);
}

GeoStream* GeoEnvelopesSet::createInstance() const
{
    return new GeoEnvelopesSet();
}

GeoEnvelopesSetInfo* GeoEnvelopesSet::envelopeInfo(std::int32_t index) const
{
    // The cast is unchecked and relies on m_infos holding nothing but GeoEnvelopesSetInfo records.
    // Callers pass the -1 of a failed lookup straight in and test the result for null.
    return static_cast<GeoEnvelopesSetInfo*>(infoAt(index));
}

// ---- contents -------------------------------------------------------------------

std::string GeoEnvelopesSet::uniqueName(const std::string& name) const
{
    const std::string base = normString(name, true);
    std::string candidate = base;
    // The suffix is put on the base each time, not on the last attempt: with "Pit" and "Pit_1"
    // taken the result is "Pit_2", not "Pit_1_2".
    for (int n = 1; findName(candidate) >= 0; ++n)
        candidate = base + "_" + std::to_string(n);
    return candidate;
}

// Index i must mean the same envelope in m_elements and m_infos, so both grow together here. Name
// and key are stored as they come, which lets loadFromDB keep those of the table.
void GeoEnvelopesSet::append(GeoEnvelope* envelope, std::unique_ptr<GeoEnvelopesSetInfo> record)
{
    m_elements->add(envelope);
    m_infos.push_back(std::move(record));
}

// The name goes both ways: the caller's wish comes in and the unique name actually stored goes
// back. A null name starts from the empty string. The set takes over the envelope.
void GeoEnvelopesSet::add(GeoEnvelope* envelope, const std::string& extension, std::string* name,
                          const std::string& path, const std::string& filename, const std::string& key)
{
    if (!envelope)
        return;
    auto record = std::make_unique<GeoEnvelopesSetInfo>();
    const std::string unique = uniqueName(name ? *name : std::string());
    envelope->setSerialMode(GEO_SERIAL_BINARY);
    // The size is found by writing the envelope out in binary, which leaves it in that mode; sizes
    // beyond INT32_MAX are recorded as INT32_MAX.
    const std::size_t bytes = envelope->getStream().size();
    record->size = static_cast<std::int32_t>(std::min<std::size_t>(bytes, INT32_MAX));
    record->type = envelope->getType();
    record->extension = extension;
    record->path = path;
    record->filename = filename;
    record->timeStamp = static_cast<std::int64_t>(std::time(nullptr));
    record->name = unique;
    if (name)
        *name = unique;
    // makekey receives the record itself, so the fields above are filled in first. A key passed in
    // is used unchanged, which is how replace() keeps an envelope's identity.
    record->key = key.empty() ? makekey(*record) : key;
    record->red = record->green = record->blue = 100;
    record->display = record->rendering = record->transparency = 0;
    record->loaded = true;
    append(envelope, std::move(record));
}

GeoBoolEnvelope* GeoEnvelopesSet::newBool(std::string* name)
{
    auto* envelope = new GeoBoolEnvelope();
    // Its operands are this set's envelopes, master or not.
    envelope->setMaster(this);
    // The set now holds the envelope, so the pointer returned to the caller is good only until it
    // is removed or the set is cleared.
    add(envelope, std::string(), name, std::string(), std::string(), std::string());
    return envelope;
}

bool GeoEnvelopesSet::remove(const std::string& name, bool withDependents)
{
    const std::int32_t index = findName(name);
    // The dependents are gathered before anything is erased, since getDependences must still find
    // the name in the set.
    const std::vector<std::string> dependents = getDependences(name);
    if (index < 0 || index >= size())
        return false;
    // Record and envelope leave at the same index, or every later pair would be out of step.
    m_infos.erase(m_infos.begin() + index);
    m_elements->removeX(index);
    // Dependents are removed by name because each removal shifts the indexes. They are boolean
    // envelopes, for which getDependences lists nothing, so false loses nothing here.
    if (withDependents)
        for (const std::string& dependent : dependents)
            remove(dependent, false);
    m_lastInsideKey.clear();
    return true;
}

bool GeoEnvelopesSet::replace(const std::string& name, GeoEnvelope* envelope, const std::string& extension,
                              const std::string& path, const std::string& filename)
{
    const GeoEnvelopesSetInfo* record = envelopeInfo(findName(name));
    if (!record || !envelope)
        return false;
    // Name, key and serial are copied out because remove() destroys the record they live in.
    std::string kept = record->name;
    const std::string key = record->key;
    const std::uint64_t serial = record->serial;
    // Boolean envelopes that use this one stay, as the replacement returns under the same key.
    remove(kept, false);
    // With the old entry gone its name is free again, so no suffix is needed. The new envelope
    // lands at the end of the set, whatever its index was before, which is why the serial is
    // restored at size() - 1.
    add(envelope, extension, &kept, path, filename, key);
    envelopeInfo(size() - 1)->serial = serial;
    return true;
}

void GeoEnvelopesSet::clear()
{
    std::fill(std::begin(m_customColors), std::end(m_customColors), 0);
    // clearX is for envelopes the set owns; letGo() calls clear instead, because there the
    // envelopes live on with another owner.
    m_elements->clearX();
    m_infos.clear();
    m_lastInsideKey.clear();
    m_envelopeCache.clear();
}

void GeoEnvelopesSet::letGo()
{
    m_elements->clear();
    // Each record is released before the vector is emptied, otherwise its unique_ptr would delete
    // a record that another set still owns. Records already moved out are null, and releasing
    // those does nothing.
    for (auto& record : m_infos)
        (void)record.release();
    m_infos.clear();
}

// The envelope and record stay the property of another set, although the unique_ptr made here
// looks like an owner. letGo() must run before this set is cleared or destroyed, or both would be
// freed twice.
void GeoEnvelopesSet::share(GeoEnvelope* envelope, GeoSetInfo* record)
{
    m_elements->add(envelope);
    m_infos.emplace_back(record);
}

GeoEnvelope* GeoEnvelopesSet::getEnvelope(const std::string& name)
{
    return dynamic_cast<GeoEnvelope*>(getElement(name));
}

GeoEnvelope* GeoEnvelopesSet::getEnvelope(std::int32_t index)
{
    if (index < 0 || index >= size())
        return nullptr;
    return dynamic_cast<GeoEnvelope*>(getElement(index));
}

GeoEnvelope* GeoEnvelopesSet::getEnvelopeByKey(const std::string& key)
{
    const std::int32_t index = findKey(key);
    return index < 0 ? nullptr : getEnvelope(index);
}

// Envelopes are matched by address, not by content, and -1 means that this very object is not in
// the set.
std::int32_t GeoEnvelopesSet::indexOf(const GeoEnvelope* envelope) const
{
    for (std::int32_t i = 0; i < size(); ++i)
        if (m_elements->getElementAt(i) == envelope)
            return i;
    return -1;
}

std::uint64_t GeoEnvelopesSet::getSerial(std::int32_t index) const
{
    const GeoEnvelopesSetInfo* record = envelopeInfo(index);
    // A missing record gives 0, which a caller cannot tell from a record whose serial is 0.
    return record ? record->serial : 0;
}

std::int32_t GeoEnvelopesSet::getEnvelopeType(const std::string& name) const
{
    // Names are compared exactly here, without going through findName; the first match decides.
    for (const auto& record : m_infos)
        if (record->name == name)
            return record->type;
    return -1;
}

std::int32_t GeoEnvelopesSet::getEnvelopeType(std::int32_t index) const
{
    const GeoSetInfo* record = infoAt(index);
    return record ? record->type : -1;
}

bool GeoEnvelopesSet::rename(std::string oldName, std::string* newName, std::string* error)
{
    // Formulas spell their operands as the set does.
    const GeoSetInfo* before = infoAt(findName(oldName));
    // This has to be a copy, since GeoSet::rename changes the record the name comes from.
    const std::string stored = before ? before->name : oldName;
    if (!GeoSet::rename(oldName, newName, error))
        return false;
    const std::int32_t index = findName(*newName);
    // Formulas need no change when the spelling is the same, or when the renamed envelope is
    // boolean, as those are not treated as operands.
    if (stored == *newName || getEnvelopeType(index) == GEO_TYPE_BOOL_ENVELOPE)
        return true;
    for (std::int32_t i = 0; i < size(); ++i)
        if (getEnvelopeType(i) == GEO_TYPE_BOOL_ENVELOPE)
            if (auto* boolean = dynamic_cast<GeoBoolEnvelope*>(getEnvelope(i)))
                boolean->rename(stored, *newName);
    return true;
}

// ---- information records ----------------------------------------------------------

namespace {

// A null pointer means that the caller does not want the value, so the getters below can be asked
// for any part of a record.
void put(std::string* out, const std::string& value)
{
    if (out)
        *out = value;
}

void put(int* out, std::int32_t value)
{
    if (out)
        *out = value;
}

} // namespace

bool GeoEnvelopesSet::getStringInfo(std::int32_t index, std::string* name, std::string* extension, std::string* path,
                                    std::string* filename, std::string* comment) const
{
    const GeoEnvelopesSetInfo* record = envelopeInfo(index);
    // On failure the caller's variables are left untouched.
    if (!record)
        return false;
    put(name, record->name);
    put(extension, record->extension);
    put(path, record->path);
    put(filename, record->filename);
    put(comment, record->comment);
    return true;
}

bool GeoEnvelopesSet::getStringInfo(const std::string& name, std::string* extension, std::string* path,
                                    std::string* filename, std::string* comment) const
{
    return getStringInfo(findName(name), nullptr, extension, path, filename, comment);
}

bool GeoEnvelopesSet::getStringInfoByKey(const std::string& key, std::string* name, std::string* extension,
                                         std::string* path, std::string* filename, std::string* comment) const
{
    return getStringInfo(findKey(key), name, extension, path, filename, comment);
}

bool GeoEnvelopesSet::setFileInfo(const std::string& name, const std::string& extension, const std::string& path,
                                  const std::string& filename)
{
    GeoEnvelopesSetInfo* record = envelopeInfo(findName(name));
    if (!record)
        return false;
    record->extension = extension;
    record->path = path;
    record->filename = filename;
    return true;
}

bool GeoEnvelopesSet::getDisplay(std::int32_t index, int* red, int* green, int* blue, int* display, int* rendering,
                                 int* transparency) const
{
    const GeoEnvelopesSetInfo* record = envelopeInfo(index);
    if (!record)
        return false;
    put(red, record->red);
    put(green, record->green);
    put(blue, record->blue);
    put(display, record->display);
    put(rendering, record->rendering);
    put(transparency, record->transparency);
    return true;
}

bool GeoEnvelopesSet::getDisplay(const std::string& name, int* red, int* green, int* blue, int* display,
                                 int* rendering, int* transparency) const
{
    return getDisplay(findName(name), red, green, blue, display, rendering, transparency);
}

bool GeoEnvelopesSet::getDisplayByKey(const std::string& key, int* red, int* green, int* blue, int* display,
                                      int* rendering, int* transparency) const
{
    return getDisplay(findKey(key), red, green, blue, display, rendering, transparency);
}

bool GeoEnvelopesSet::setDisplay(const std::string& name, int red, int green, int blue, int display, int rendering,
                                 int transparency)
{
    GeoEnvelopesSetInfo* record = envelopeInfo(findName(name));
    if (!record)
        return false;
    record->red = red;
    record->green = green;
    record->blue = blue;
    // This compares with the old mode, so it must come before the new one is stored. Going from 0
    // to 2 resets the paint stamps; staying at 2 or going back to 0 leaves them alone.
    if (display != record->display && display != 0) {
        // The lookup creates an entry if the key has none yet.
        EnvelopeCacheEntry& entry = m_envelopeCache[record->key];
        entry.paintTimeStamp = 0;
        entry.paintDependencyHash = 0;
    }
    record->display = display;
    record->rendering = rendering;
    record->transparency = transparency;
    return true;
}

bool GeoEnvelopesSet::setDensity(const std::string& name, double density)
{
    GeoEnvelopesSetInfo* record = envelopeInfo(findName(name));
    if (!record)
        return false;
    record->density = density;
    return true;
}

bool GeoEnvelopesSet::getNextInfo(std::string* extension, std::string* name, std::string* path,
                                  std::string* filename, std::string* comment, std::int32_t* type,
                                  std::int32_t* size, std::string* timeStamp, std::string* key, double* density)
{
    const GeoEnvelopesSetInfo* record = envelopeInfo(m_infoIterator);
    // The end of the records gives false without moving the iterator, so further calls keep
    // returning false until it is set back.
    if (m_infoIterator < 0 || !record)
        return false;
    ++m_infoIterator;
    put(extension, record->extension);
    put(name, record->name);
    put(path, record->path);
    put(filename, record->filename);
    put(comment, record->comment);
    if (type)
        *type = record->type;
    if (size)
        *size = record->size;
    if (timeStamp) {
        const auto when = static_cast<std::time_t>(record->timeStamp);
        std::tm local{};
        localtime_r(&when, &local);
        char text[64];
        // The time is local, with tm_mon counted from 0 and tm_year from 1900: a month of 2 prints
        // as 03 and a year of 124 as 2024.
        std::snprintf(text, sizeof text, "%02d-%02d-%04d %02d:%02d", local.tm_mday, local.tm_mon + 1,
                      local.tm_year + 1900, local.tm_hour, local.tm_min);
        *timeStamp = text;
    }
    put(key, record->key);
    if (density)
        *density = record->density;
    return true;
}

// ---- boolean envelopes --------------------------------------------------------------

std::vector<std::string> GeoEnvelopesSet::getDependences(const std::string& name)
{
    std::vector<std::string> dependents;
    const std::int32_t index = findName(name);
    // An unknown name and a boolean envelope both give an empty list; only plain envelopes can
    // have dependents.
    if (index < 0 || getEnvelopeType(index) == GEO_TYPE_BOOL_ENVELOPE)
        return dependents;
    // Formulas are searched for the name as the set spells it, which may differ from the caller's
    // spelling.
    const std::string stored = infoAt(index)->name;
    for (std::int32_t i = 0; i < size(); ++i) {
        if (getEnvelopeType(i) != GEO_TYPE_BOOL_ENVELOPE)
            continue;
        auto* boolean = dynamic_cast<GeoBoolEnvelope*>(getEnvelope(i));
        if (boolean && boolean->depandOf(stored))
            dependents.push_back(infoAt(i)->name);
    }
    return dependents;
}

// Keys are the fixed side here and names are refreshed from them. insert() needs this after
// uniqueName may have renamed operands, as "Pit" to "Pit_1".
void GeoEnvelopesSet::assignBoolFormula()
{
    for (std::int32_t i = 0; i < size(); ++i)
        if (getEnvelopeType(i) == GEO_TYPE_BOOL_ENVELOPE)
            if (auto* boolean = dynamic_cast<GeoBoolEnvelope*>(getEnvelope(i)))
                boolean->assignNameByKey();
}

void GeoEnvelopesSet::OnBoolChange(GeoBoolEnvelope* envelope)
{
    GeoSetInfo* record = infoAt(indexOf(envelope));
    // If the stamp is 1000 and the clock still reads 1000, the new stamp is 1001.
    if (record) {
        // Cached runs are current while the time stamp is unchanged: a change
        // within the second of the previous stamp still gets a new one.
        record->timeStamp = std::max<std::int64_t>(std::time(nullptr), record->timeStamp + 1);
    }
    // The opposite direction to assignBoolFormula: the names in the changed formula are taken as
    // right and the keys follow them.
    if (envelope)
        envelope->assignKeyByName();
}

void GeoEnvelopesSet::makeAllKey(const GeoSet* other)
{
    for (const auto& record : m_infos) {
        const std::string key = makekey(*record);
        std::string candidate = key;
        // A key is taken if the other set has it or if another record here does, including records
        // whose old key has yet to be replaced. The record's own old key does not count, so it may
        // come out unchanged.
        auto taken = [&](const std::string& k) {
            if (other && other->findKey(k) >= 0)
                return true;
            for (const auto& r : m_infos)
                if (r.get() != record.get() && r->key == k)
                    return true;
            return false;
        };
        for (int n = 1; taken(candidate); ++n)
            candidate = key + "_" + std::to_string(n);
        record->key = candidate;
    }
    // Formulas are updated in a second pass, once every key is final; in the first, an operand
    // further down could still change its key. Names are untouched by all this, so they can lead
    // to the new keys.
    for (std::int32_t i = 0; i < size(); ++i)
        if (getEnvelopeType(i) == GEO_TYPE_BOOL_ENVELOPE)
            if (auto* boolean = dynamic_cast<GeoBoolEnvelope*>(getEnvelope(i)))
                boolean->assignKeyByName();
}
