// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrameworkObjects.h"

#include "objects/EnvelopeSet.h"

#include "domain/envelopes/GeoEnvelope.h"
#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include "platform/CArchive.h"

#include <map>
#include <sstream>
#include <typeindex>
#include <typeinfo>

GeoEnvelopesSet& theGeoEnvelopesSet()
{
    // Built before any other set of the program, and made the master in
    // case a test or a library built one earlier.
    static GeoEnvelopesSet* set = [] {
        static GeoEnvelopesSet project;
        GeoEnvelopesSet::getMaster(&project);
        return &project;
    }();
    return *set;
}

GeoKrigingThreaded& theKrigingObject()
{
    static GeoKrigingThreaded kriging;
    return kriging;
}

GeoEstimationByScript& theEstimationByScript()
{
    static GeoEstimationByScript estimation;
    return estimation;
}

GeoClassificationByScript& theClassificationByScript()
{
    static GeoClassificationByScript classification;
    return classification;
}

void ResetToDefaults(GeoObject& object)
{
    // One new object per class is kept as the pattern, so that every reset
    // object of a class writes the same bytes (the ids of a new object and
    // of the objects it owns would differ from one reset to the next).
    static std::map<std::type_index, std::unique_ptr<GeoStream>> patterns;
    std::unique_ptr<GeoStream>& pattern = patterns[std::type_index(typeid(object))];
    if (!pattern)
        pattern.reset(object.createInstance());
    const std::int32_t mode = object.getSerialMode();
    object.reset();
    if (pattern)
        pattern->copyTo(&object);
    object.setSerialMode(mode);
}

void ResetGeoEnvelopesSet()
{
    GeoEnvelopesSet& set = theGeoEnvelopesSet();
    set.clear();
    ResetToDefaults(set);
}

void ResetFrameworkObjects()
{
    ResetGeoEnvelopesSet();
    ResetToDefaults(theKrigingObject());
    ResetToDefaults(theEstimationByScript());
    ResetToDefaults(theClassificationByScript());
}

void SerializeFrameworkObject(platform::CArchive& ar, GeoStream& object)
{
    if (ar.IsStoring()) {
        object.Serialize(ar);
        return;
    }
    std::uint32_t count = 0;
    ar >> count;
    if (count > ar.remaining())
        throw platform::CArchiveException(platform::CArchiveException::endOfFile,
                                          "the object's bytes run past the end of the file");
    std::string bytes(count, '\0');
    ar.Read(bytes.data(), count);
    object.setSerialMode(object.getSerialMode());
    std::stringstream in(std::move(bytes), std::ios::in | std::ios::out | std::ios::binary);
    bool read = false;
    try {
        object.serialize(&in, true, false);
        read = !in.fail();
    } catch (const std::exception&) {
        read = false;
    }
    if (!read) {
        std::string what = "the object's bytes do not hold an object of its kind";
        // An envelope set tells which envelope and what of it was refused.
        if (const auto* set = dynamic_cast<const GeoEnvelopesSet*>(&object); set && !set->readFault().empty())
            what += ": " + set->readFault();
        throw platform::CArchiveException(platform::CArchiveException::badSchema, what);
    }
}

FrameworkObjectSnapshot::FrameworkObjectSnapshot(GeoStream& object)
    : m_object(object), m_mode(object.getSerialMode())
{
    m_object.setSerialMode(GEO_SERIAL_BINARY);
    m_bytes = m_object.getStream();
    m_object.setSerialMode(m_mode);
}

void FrameworkObjectSnapshot::Restore()
{
    m_object.setSerialMode(GEO_SERIAL_BINARY);
    m_object.setStream(m_bytes);
    m_object.setSerialMode(m_mode);
}

GeoEnvelope* FrameworkEnvelopeChoice::getEnvelope() const
{
    if (gone)
        return nullptr;
    GeoEnvelopesSet& set = theGeoEnvelopesSet();
    for (std::int32_t i = 0; serial != 0 && i < set.size(); ++i)
        if (set.getSerial(i) == serial)
            return set.getEnvelope(i);
    // Chosen before the set held it, or the set was read anew from its
    // stored form (which gives new serials): by its name, as the followers
    // keep it.
    return name.empty() ? nullptr : set.getEnvelope(name);
}

void PointFrameworkEnvelope(FrameworkEnvelopeChoice& choice, std::uint8_t selected, const std::string& name)
{
    choice.selected = selected;
    // A page shows an envelope that went as none: left so, the choice stays
    // the one that went, told by its name when a run would use it.
    if (choice.gone && name.empty())
        return;
    choice.name = name;
    choice.gone = false;
    choice.serial = 0;
    if (name.empty())
        return;
    GeoEnvelopesSet& set = theGeoEnvelopesSet();
    const std::int32_t index = set.findName(name);
    if (index < 0)
        return;
    choice.name = set.getNameByIndex(index);
    choice.serial = set.getSerial(index);
}

std::string FrameworkEnvelopeRefusal(const FrameworkEnvelopeChoice& choice, const std::string& role,
                                     const std::string& settings)
{
    if (choice.selected == 0 || choice.getEnvelope())
        return std::string();
    if (choice.name.empty())
        return "No external envelope is chosen that " + role + ".\nChoose one, or none, in \"" + settings + "\".";
    const std::string envelope = "The external envelope \"" + choice.name + "\" that " + role;
    if (!choice.gone)
        return envelope + " is not in the envelope set.\nChoose another one, or none, in \"" + settings + "\".";
    // One of its name read in since is another envelope, which the user
    // may mean or not.
    if (theGeoEnvelopesSet().findName(choice.name) >= 0)
        return envelope + " was deleted; the envelope \"" + choice.name
               + "\" in the envelope set now is a new one.\nChoose it again, another one, or none, in \"" + settings
               + "\".";
    return envelope + " was deleted.\nChoose another one, or none, in \"" + settings + "\".";
}

std::string ShownFrameworkEnvelope(const FrameworkEnvelopeChoice& choice)
{
    return choice.gone ? std::string() : choice.name;
}
