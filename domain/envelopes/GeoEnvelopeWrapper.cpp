// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/envelopes/GeoEnvelopeWrapper.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"

namespace {

// From this version on the name is stored beside the key.
constexpr double kNamedVersion = 1.0;

} // namespace

GeoEnvelopeWrapper::GeoEnvelopeWrapper()
{
    // A new reference starts at the version whose streams carry the name, so its first write puts
    // out both key and name.
    m_version = kNamedVersion;
}

GeoEnvelopeWrapper::GeoEnvelopeWrapper(const GeoEnvelopeWrapper& other) = default;

GeoEnvelopeWrapper& GeoEnvelopeWrapper::operator=(const GeoEnvelopeWrapper& other) = default;

GeoEnvelopeWrapper::~GeoEnvelopeWrapper() = default;

GeoStream* GeoEnvelopeWrapper::createInstance() const
{
    return new GeoEnvelopeWrapper();
}

// Reading and writing share this one sequence, and each call continues where the last one stopped
// in the stream. Moving a field would make streams already written unreadable.
void GeoEnvelopeWrapper::serialize(std::iostream* stream, bool reading, bool framed)
{
    std::int32_t length = 0;
    const std::int64_t start = serializeStart(stream, reading, framed, length);
    XmlHeader(stream, "GeoEnvelopeWrapper", reading);
    GeoObject::serialize(stream, reading, framed);
    inout(stream, m_key, "key", reading);
    // The test governs both directions: at 0.5, say, a write puts out the key alone, while a read
    // empties the name so that a reused object keeps no stale one.
    if (m_version >= kNamedVersion)
        inout(stream, m_name, "name", reading);
    else if (reading) {
        // An older reference: the next write stores the name.
        m_name.clear();
        m_version = kNamedVersion;
    }
    XmlFooter(stream, "GeoEnvelopeWrapper", reading);
    serializeEnd(stream, reading, framed, start, length);
}

std::string GeoEnvelopeWrapper::getEnvelopeName()
{
    // Passing null only asks for the current master, so the answer follows whichever set is master
    // at the time of the call.
    return getElementName(GeoEnvelopesSet::getMaster(nullptr));
}

void GeoEnvelopeWrapper::setEnvelopeName(const std::string& name)
{
    setElementName(name, GeoEnvelopesSet::getMaster(nullptr));
}

GeoEnvelope* GeoEnvelopeWrapper::getEnvelope()
{
    // The cast gives null for an element that is not a GeoEnvelope.
    return dynamic_cast<GeoEnvelope*>(getElement(GeoEnvelopesSet::getMaster(nullptr)));
}

bool GeoEnvelopeWrapper::isEmpty()
{
    return getEnvelopeName().empty();
}
