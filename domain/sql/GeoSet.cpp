// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/sql/GeoSet.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSetInfo.h"
#include "domain/framework/GeoDeque.h"
#include "domain/sql/SqlDatabase.h"
#include "domain/sql/SqlQuery.h"

#include "platform/CodePage1252.h"

#include <cstdio>
#include <exception>
#include <sstream>

namespace {

// Manages a list of named elements beside a parallel list of info records, and reads each
// element's content from the database when it is first requested. Index i means the same entry in
// both lists, so entries must be removed from both together. Names are matched without regard to
// ASCII case, while keys are matched exactly and locate the stored row. A failed read keeps the
// element marked as not loaded and records an error.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares bytes and folds A to Z only, so accented letters in different case count as different.
bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    return true;
}

} // namespace

GeoSet::GeoSet() = default;

GeoSet::~GeoSet() = default;

std::int32_t GeoSet::size() const
{
    return m_elements ? m_elements->size() : 0;
}

GeoSetInfo* GeoSet::infoAt(std::int32_t index) const
{
    // The index must be valid in both lists. The -1 of a failed search ends here as null, so
    // callers can pass search results straight in.
    if (index < 0 || index >= size() || static_cast<std::size_t>(index) >= m_infos.size())
        return nullptr;
    return m_infos[static_cast<std::size_t>(index)].get();
}

// Keeps ASCII letters and digits, and slashes on request; any other character becomes "_".
// "Ab-1/x" gives "Ab_1/x" with slashes kept and "Ab_1_x" without.
std::string GeoSet::normString(const std::string& text, bool keepSlashes)
{
    // One "_" per character, not per byte: the names and keys keep the
    // lengths they have in the single-byte text of stored records.
    std::string out = platform::utf8ToCp1252(text);
    for (char& c : out) {
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && !(keepSlashes && c == '/'))
            c = '_';
    }
    return out;
}

std::string GeoSet::makekey(const GeoSetInfo& record) const
{
    return makekey(record, std::time(nullptr));
}

std::string GeoSet::makekey(const GeoSetInfo& record, std::time_t when) const
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[80];
    // tm_mon counts from 0 and tm_year from 1900, hence the additions. The stamp holds the size,
    // day, month, year and local time.
    std::snprintf(stamp, sizeof stamp, "_%d_%02d_%02d_%d %02d_%02d_%02d", static_cast<int>(record.size),
                  local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour, local.tm_min,
                  local.tm_sec);
    // The inner pass removes slashes from the name, and the outer pass turns the space inside the
    // stamp into "_". A record "Wall/A" of size 12 thus gets a key that starts with "Wall_A_12_".
    const std::string key = normString(normString(record.name, false) + stamp, true);

    // Elements of one name and size made in one second, or names that
    // normalise alike, would share a key; references resolve by key first.
    auto takenByAnother = [&](const std::string& candidate) {
        // The record is recognised by its address, so its own present key is no conflict. A copy
        // of a listed record would collide with the original.
        for (const auto& info : m_infos)
            if (info.get() != &record && info->key == candidate)
                return true;
        return false;
    };
    std::string candidate = key;
    // The plain key is tried first, then key_1, key_2 and so on. The loop ends because the list
    // holds a finite number of keys.
    for (int n = 1; takenByAnother(candidate); ++n)
        candidate = key + "_" + std::to_string(n);
    return candidate;
}

// Returns the first match in list order, or -1.
std::int32_t GeoSet::findName(const std::string& name) const
{
    for (std::size_t i = 0; i < m_infos.size(); ++i)
        if (equalsIgnoringCase(m_infos[i]->name, name))
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t GeoSet::findKey(const std::string& key) const
{
    for (std::size_t i = 0; i < m_infos.size(); ++i)
        if (m_infos[i]->key == key)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::string GeoSet::getNameByKey(const std::string& key) const
{
    const GeoSetInfo* info = infoAt(findKey(key));
    return info ? info->name : std::string();
}

std::string GeoSet::getKeyByName(const std::string& name) const
{
    const GeoSetInfo* info = infoAt(findName(name));
    return info ? info->key : std::string();
}

std::string GeoSet::getNameByIndex(std::int32_t index) const
{
    const GeoSetInfo* info = infoAt(index);
    return info ? info->name : std::string();
}

std::string GeoSet::geKeyByIndex(std::int32_t index) const
{
    const GeoSetInfo* info = infoAt(index);
    return info ? info->key : std::string();
}

std::int64_t GeoSet::getTimeStamp(std::int32_t index) const
{
    const GeoSetInfo* info = infoAt(index);
    if (!info)
        return -1;
    // The time goes through its stored form and back, so the caller gets the value as the stored
    // form represents it, not the raw field.
    return GeoSetInfo::timeStampFromStored(GeoSetInfo::storedTimeStamp(info->timeStamp));
}

std::int64_t GeoSet::getTimeStamp(const std::string& name) const
{
    return getTimeStamp(findName(name));
}

bool GeoSet::setComment(const std::string& name, const std::string& comment)
{
    GeoSetInfo* info = infoAt(findName(name));
    if (!info)
        return false;
    info->comment = comment;
    return true;
}

// Changes the display name only; the key stays, so the stored row can still be found. newName is
// input and output: it is normalised in place, and stays so even when a later check refuses the
// rename.
bool GeoSet::rename(std::string oldName, std::string* newName, std::string* error)
{
    auto fail = [error](const std::string& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!newName || newName->empty())
        return fail("The name can't be empty.");
    *newName = normString(*newName, true);
    // Compared after normalising, with exact case. Equal names succeed at once, without checking
    // that such an element exists.
    if (oldName == *newName)
        return true;
    GeoSetInfo* info = infoAt(findName(oldName));
    if (!info)
        return fail("Unknow name \"" + oldName + "\".");
    // The element itself counts: a change of case alone is refused.
    if (findName(*newName) >= 0)
        return fail("The envelope \"" + *newName + "\" already exists.");
    info->name = *newName;
    return true;
}

bool GeoSet::remove(const std::string& name)
{
    std::string dropTable;
    // The table is chosen while the last element still exists, because its type is gone after the
    // removal. Other element types leave dropTable empty, and nothing is dropped.
    if (size() == 1) {
        const auto* only = dynamic_cast<const GeoObject*>(m_elements->getElementAt(0));
        const std::int32_t type = only ? only->getType() : 0;
        if (type == GEO_TYPE_BLOCKS_MODEL)
            dropTable = KRV_SET_BLOCKSMODEL;
        else if (type >= GEO_TYPE_FACES_ENVELOPE && type <= GEO_TYPE_DIG_ENVELOPE)
            dropTable = KRV_SET_ENVELOPE;
    }
    const std::int32_t index = findName(name);
    // This return also covers a name that is not found while one element remains, so the table
    // chosen above is left alone.
    if (index < 0 || index >= size())
        return false;
    // Both lists lose the same index, or later entries would pair with the wrong info.
    m_infos.erase(m_infos.begin() + index);
    m_elements->removeX(index);
    // The table goes only when the set has become empty and a database is open. A failed drop does
    // not undo the removal, and true is still returned.
    if (size() == 0 && getDB() && !dropTable.empty()) {
        try {
            SqlQuery{*getDB()}("DROP table " + dropTable + ";");
        } catch (const std::exception&) {
            // the table may never have been written
        }
    }
    return true;
}

// Replaces the element's content with the text form in the stream, or restores the previous
// content and returns false. Either way the element is left in text mode.
bool GeoSet::readStored(GeoElement* element, std::stringstream& stream)
{
    element->setSerialMode(GEO_SERIAL_TEXT);
    // The element as it was, to put back when the stored form is cut or damaged.
    std::stringstream saved(std::ios::in | std::ios::out | std::ios::binary);
    element->setSerialMode(GEO_SERIAL_BINARY);
    // The second argument selects the direction: false writes the element out, true reads it in.
    // The backup must be complete before the read below starts to overwrite the element.
    element->serialize(&saved, false, false);
    element->setSerialMode(GEO_SERIAL_TEXT);
    element->serialize(&stream, true, true);
    // Reaching the end of the stream alone does not set fail, so a record read exactly to its end
    // counts as good.
    if (!stream.fail())
        return true;
    element->setSerialMode(GEO_SERIAL_BINARY);
    saved.seekg(0);
    element->serialize(&saved, true, false);
    element->setSerialMode(GEO_SERIAL_TEXT);
    return false;
}

// Fetches the row by the record's key and reads it into the element. On failure it sets reason,
// which must not be null, and returns false.
bool GeoSet::readFromTable(SqlDatabase& db, GeoElement* element, const GeoSetInfo& record, std::string* reason) const
{
    std::stringstream stream;
    const int result = db.stdReadBlob(&stream, record.key, m_tableName, "Key", "Value");
    if (result != 0) {
        *reason = db.errorText(result);
        return false;
    }
    // No row for the key (a damaged file can lose the row or its index) or a
    // row without its value: never an empty element.
    if (stream.rdbuf()->in_avail() <= 0) {
        *reason = "the stored element was not found.";
        return false;
    }
    if (!readStored(element, stream)) {
        *reason = "the stored element is damaged.";
        return false;
    }
    // The content now matches the stored row, so it is not a change waiting to be saved.
    element->setIsModified(false);
    return true;
}

// Returns null for a bad index or an entry that is not a GeoElement. After a failed read the
// element is still returned, so callers must look at the error to notice it; the next call tries
// the read again.
GeoElement* GeoSet::getElement(std::int32_t index)
{
    GeoSetInfo* info = infoAt(index);
    auto* element = info ? dynamic_cast<GeoElement*>(m_elements->getElementAt(index)) : nullptr;
    if (!element)
        return nullptr;
    if (!info->loaded && getDB()) {
        // A failure leaves the element not loaded, so that a later save
        // cannot write the blank element over the stored one.
        std::string reason;
        if (readFromTable(*getDB(), element, *info, &reason))
            info->loaded = true;
        else
            setError("Failed to read \"" + info->name + "\": " + reason + "\n");
    }
    // Applied on every call and after the read, so the density in the info record overrides
    // whatever the element held or has just loaded.
    if (info->type >= GEO_TYPE_FACES_ENVELOPE && info->type <= GEO_TYPE_DIG_ENVELOPE) {
        auto* envelope = dynamic_cast<GeoEnvelope*>(element);
        auto* envelopeInfo = dynamic_cast<GeoEnvelopesSetInfo*>(info);
        if (envelope && envelopeInfo)
            envelope->setRelativeDensity(envelopeInfo->density);
    }
    return element;
}

GeoElement* GeoSet::getElement(const std::string& name)
{
    const std::int32_t index = findName(name);
    return index < 0 ? nullptr : getElement(index);
}

void GeoSet::loadAll()
{
    if (!getDB())
        return;
    // Called for its loading effect; the returned pointers are not needed. A failed element does
    // not stop the loop, and entries already loaded are not read again.
    for (std::int32_t i = 0; i < size(); ++i)
        getElement(i);
}
