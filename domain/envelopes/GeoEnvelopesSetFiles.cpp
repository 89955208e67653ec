// SPDX-License-Identifier: GPL-3.0-or-later
// How an envelope set is stored: its own stream (in the project file and in
// the ".benv", ".tenv" and ".xenv" set files) and the rows of its table.
#include "domain/envelopes/GeoEnvelopesSet.h"

#include "domain/envelopes/GeoBoolEnvelope.h"
#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoEnvelope.h"
#include "domain/framework/GeoDeque.h"
#include "domain/sql/SqlDatabase.h"
#include "domain/sql/SqlQuery.h"
#include "domain/sql/SqlResult.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <set>
#include <string>

namespace {

// A set that only borrows what it holds, for writing a selection; it hands
// everything back before it goes.
class BorrowingSet : public GeoEnvelopesSet {
public:
    ~BorrowingSet() override { letGo(); }
};

} // namespace

void GeoEnvelopesSet::serializeRecord(std::iostream* stream, GeoEnvelopesSetInfo& record, bool reading)
{
    XmlHeader(stream, "information", reading);
    inout(stream, record.name, "name", reading);
    inout(stream, record.extension, "extension", reading);
    inout(stream, record.path, "path", reading);
    inout(stream, record.filename, "filename", reading);
    inout(stream, record.comment, "comment", reading);
    inout(stream, record.type, "type", reading);
    inout(stream, record.size, "size", reading);
    inout(stream, record.key, "key", reading);
    inout(stream, record.red, "r", reading);
    inout(stream, record.green, "g", reading);
    inout(stream, record.blue, "b", reading);
    inout(stream, record.display, "display", reading);
    inout(stream, record.rendering, "rendering", reading);
    inout(stream, record.transparency, "transparency", reading);
    std::int32_t stamp = GeoSetInfo::storedTimeStamp(record.timeStamp);
    inout(stream, stamp, "timestamp", reading);
    if (reading)
        record.timeStamp = GeoSetInfo::timeStampFromStored(stamp);
    XmlFooter(stream, "information", reading);
}

void GeoEnvelopesSet::serialize(std::iostream* stream, bool reading, bool framed)
{
    if (reading)
        clear();
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoEnvelopesSet", reading);
    GeoObject::serialize(stream, reading, framed);
    for (std::int32_t k = 0; k < kCustomColorCount; ++k)
        inout(stream, m_customColors[k], "customColors" + std::to_string(k), reading);

    std::int32_t count = static_cast<std::int32_t>(m_infos.size());
    inout(stream, count, "len", reading);
    XmlHeader(stream, "informations", reading);
    if (reading) {
        // A damaged count ends with the stream, not with the memory.
        for (std::int32_t i = 0; i < count && !stream->fail(); ++i) {
            auto record = std::make_unique<GeoEnvelopesSetInfo>();
            serializeRecord(stream, *record, true);
            record->loaded = true;
            m_infos.push_back(std::move(record));
        }
    } else {
        for (auto& record : m_infos)
            serializeRecord(stream, static_cast<GeoEnvelopesSetInfo&>(*record), false);
    }
    XmlFooter(stream, "informations", reading);

    XmlHeader(stream, "list", reading);
    // Where a failed read stopped: before the envelopes, in the last one
    // read, or after them.
    const bool beforeList = stream->fail();
    m_elements->setSerialMode(m_serialMode);
    m_elements->serialize(stream, reading, framed);
    const bool inList = !beforeList && stream->fail();
    XmlFooter(stream, "list", reading);
    XmlFooter(stream, "GeoEnvelopesSet", reading);

    if (reading && (stream->fail() || count < 0 || m_infos.size() != static_cast<std::size_t>(size()))) {
        m_readFault = readFaultOf(*stream, count, beforeList || (inList && size() == 0), inList);
        // Records and envelopes out of step, or an envelope read in part:
        // nothing of it can be trusted.
        stream->setstate(std::ios::failbit);
        clear();
    }
    computeSizes();
    serializeEnd(stream, reading, framed, start, length);
}

std::string GeoEnvelopesSet::readFaultOf(const std::istream& stream, std::int32_t count, bool beforeEnvelopes,
                                         bool inEnvelope) const
{
    const std::string state = stream.eof() ? "cut short" : "damaged";
    if (getType() != GEO_TYPE_ENVELOPES_SET)
        return foreignFault();
    // A count below none is the first fault met: what follows it is read
    // out of step.
    if (count < 0)
        return "the set counts " + std::to_string(count) + " envelopes";
    if (!stream.fail())
        return "the set lists " + std::to_string(m_infos.size()) + " envelopes and holds " + std::to_string(size());
    if (beforeEnvelopes)
        return "the set is " + state + " before its envelopes";
    if (!inEnvelope)
        return "the set is " + state + " after its envelopes";
    // The envelope the stream failed in is the last one read: it may know
    // why.
    const auto last = static_cast<std::size_t>(size() - 1);
    const std::string envelope =
        last < m_infos.size() ? "the envelope \"" + m_infos[last]->name + "\"" : "envelope " + std::to_string(last + 1);
    const auto* sections = dynamic_cast<GeoDigEnvelope*>(m_elements->getElementAt(size() - 1));
    if (sections && !sections->readFault().empty())
        return envelope + ": " + sections->readFault();
    return envelope + " is " + state;
}

std::string GeoEnvelopesSet::foreignFault() const
{
    return "it holds an object of type " + std::to_string(getType()) + ", not an envelope set";
}

void GeoEnvelopesSet::computeSizes()
{
    for (std::int32_t i = 0; i < size() && static_cast<std::size_t>(i) < m_infos.size(); ++i) {
        auto* envelope = dynamic_cast<GeoStream*>(m_elements->getElementAt(i));
        if (!envelope)
            continue;
        envelope->setSerialMode(GEO_SERIAL_BINARY);
        const std::size_t bytes = envelope->getStream().size();
        m_infos[static_cast<std::size_t>(i)]->size = static_cast<std::int32_t>(std::min<std::size_t>(bytes, INT32_MAX));
    }
}

bool GeoEnvelopesSet::saveToFile(const char* path, const std::vector<std::int32_t>& indices, std::int32_t mode,
                                 bool framed)
{
    if (!path || !*path)
        return false;
    for (const std::int32_t index : indices)
        if (index < 0 || index >= size())
            return false;
    makeAllKey();
    BorrowingSet selection;
    for (const std::int32_t index : indices) {
        GeoEnvelope* envelope = getEnvelope(index);
        if (!envelope)
            return false;
        selection.share(envelope, infoAt(index));
    }
    selection.setSerialMode(mode);
    const bool written = selection.GeoStream::saveToFile(path, nullptr, framed);
    // The envelopes were put in the file's mode; the set's own stays.
    setSerialMode(m_serialMode);
    return written;
}

bool GeoEnvelopesSet::insert(const char* path, std::int32_t mode, std::vector<std::string>* names,
                             std::string* reason)
{
    if (!path || !*path)
        return false;
    GeoEnvelopesSet* const previousMaster = getMaster(nullptr);
    GeoEnvelopesSet incoming;
    // Its boolean envelopes find their operands among the file's envelopes.
    getMaster(&incoming);
    incoming.setSerialMode(mode);
    if (!incoming.loadFromFile(path, 0, false) || incoming.getType() != GEO_TYPE_ENVELOPES_SET) {
        // Without a master before, the reference dies with the temporary set.
        if (previousMaster)
            getMaster(previousMaster);
        if (reason) {
            if (incoming.getType() != GEO_TYPE_ENVELOPES_SET)
                *reason = incoming.foreignFault();
            else if (!incoming.readFault().empty())
                *reason = incoming.readFault();
            else
                *reason = "the file could not be opened";
        }
        return false;
    }
    // New keys, apart from this set's too, so that the file can come twice.
    incoming.makeAllKey(this);
    getMaster(this);

    for (std::int32_t i = 0; i < incoming.size(); ++i) {
        auto* envelope = static_cast<GeoEnvelope*>(incoming.m_elements->getElementAt(i));
        GeoSetInfo* record = incoming.m_infos[static_cast<std::size_t>(i)].get();
        record->name = uniqueName(record->name);
        if (names)
            names->push_back(record->name);
        if (auto* boolean = dynamic_cast<GeoBoolEnvelope*>(envelope))
            boolean->setMaster(this);
        m_elements->add(envelope);
        m_infos.emplace_back(incoming.m_infos[static_cast<std::size_t>(i)].release());
    }
    incoming.letGo();
    assignBoolFormula();
    return true;
}

std::vector<std::string> GeoEnvelopesSet::getUnnresolved(const std::vector<std::int32_t>& indices)
{
    std::set<std::int32_t> selected;
    for (const std::int32_t index : indices)
        if (index >= 0 && index < size() && getEnvelopeType(index) != GEO_TYPE_BOOL_ENVELOPE)
            selected.insert(index);
    std::vector<std::string> unresolved;
    for (const std::int32_t index : indices) {
        if (getEnvelopeType(index) != GEO_TYPE_BOOL_ENVELOPE)
            continue;
        auto* boolean = dynamic_cast<GeoBoolEnvelope*>(getEnvelope(index));
        if (!boolean)
            continue;
        const std::string name = getNameByIndex(index);
        if (std::find(unresolved.begin(), unresolved.end(), name) != unresolved.end())
            continue;
        for (const std::string& operand : boolean->getDependences()) {
            const std::int32_t at = findName(operand);
            if (at < 0 || !selected.count(at)) {
                unresolved.push_back(name);
                break;
            }
        }
    }
    return unresolved;
}

void GeoEnvelopesSet::loadFromDB(SqlDatabase* db)
{
    if (!db) {
        setError("Database not open.");
        return;
    }
    // The rows are read beside the live set, which keeps its envelopes and
    // its connection unless the whole table could be read.
    SqlDatabase* const previous = getDB();
    if (previous != db) {
        releaseDB();
        adoptDB(db);
    }
    // A refused table: the set keeps its envelopes and its connection.
    const auto refuse = [&](const std::string& text) {
        if (previous != db) {
            releaseDB();
            delete db;
            adoptDB(previous);
        }
        setError(text);
    };
    const GeoEnvelopesSetInfo blank;
    std::vector<std::string> names;
    blank.getNames(&names);
    const std::vector<GeoValue>& defaults = blank.getDefaults();
    std::string columns;
    for (const std::string& name : names)
        columns += name + ",";
    if (!columns.empty())
        columns.back() = ' ';
    const auto typeAt = static_cast<std::size_t>(std::find(names.begin(), names.end(), "Type") - names.begin());

    std::vector<std::pair<std::unique_ptr<GeoStream>, std::unique_ptr<GeoEnvelopesSetInfo>>> rows;
    try {
        verifyIntegrity(names, defaults, m_tableName);
        SqlResult result;
        SqlQuery{*db}("SELECT " + columns + "FROM " + m_tableName + ";", &result);
        while (!result.empty()) {
            std::vector<GeoValue> values;
            values.reserve(defaults.size());
            for (const GeoValue& kind : defaults) {
                if (kind.isDouble())
                    values.emplace_back(result.fetchDouble());
                else if (kind.isLong())
                    values.emplace_back(static_cast<std::int32_t>(result.fetchLong()));
                else
                    values.emplace_back(result.fetch());
            }
            std::int32_t type = 0;
            if (typeAt < values.size())
                values[typeAt].getValue(&type);
            // Only the envelope kinds: a row of anything else is passed over
            // whole, so that records and envelopes stay in step.
            if (type < GEO_TYPE_FACES_ENVELOPE || type > GEO_TYPE_POLY_FACES_ENVELOPE)
                continue;
            auto record = std::make_unique<GeoEnvelopesSetInfo>();
            record->setValues(std::move(values));
            record->loaded = false;
            rows.emplace_back(std::unique_ptr<GeoStream>(m_elements->getPrototype()->createInstance(type)),
                              std::move(record));
        }
    } catch (const std::exception& e) {
        refuse(std::string(e.what()) + "\n");
        return;
    }
    // Every envelope is read now, from its row found by its key as a fetch
    // finds it: a damaged file can keep the rows and lose the index that
    // finds them, or one envelope's form. A set of which one envelope
    // cannot be read is refused here, whole, before anything is replaced.
    for (auto& [envelope, record] : rows) {
        std::string reason;
        if (!readFromTable(*db, static_cast<GeoEnvelope*>(envelope.get()), *record, &reason)) {
            refuse("Failed to read \"" + record->name + "\": " + reason + "\n");
            return;
        }
        record->loaded = true;
    }
    if (previous && previous != db) {
        previous->close();
        delete previous;
    }
    clear();
    for (auto& [envelope, record] : rows)
        append(static_cast<GeoEnvelope*>(envelope.release()), std::move(record));
}
