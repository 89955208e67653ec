// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

struct FrameworkEnvelopeChoice;
class GeoClassificationByScript;
class GeoEnvelopesSet;
class GeoEstimationByScript;
class GeoKrigingThreaded;
class GeoObject;
class GeoStream;
namespace platform { class CArchive; }

// The framework objects that the program keeps for the whole process and
// saves with the project: the project's envelope set (the master set, in
// which envelope references resolve) and the three estimators that hold the
// kriging, script estimation and script classification settings.
GeoEnvelopesSet& theGeoEnvelopesSet();
GeoKrigingThreaded& theKrigingObject();
GeoEstimationByScript& theEstimationByScript();
GeoClassificationByScript& theClassificationByScript();

// Points a run's framework envelope at the name: the switch, the name and
// the identity of the envelope of that name in the project's envelope set,
// through which the run reaches it as the set holds it at the run (none
// when the set holds no such name). A choice whose envelope went and a page
// that shows it as none (an empty name) keep it gone under its name.
void PointFrameworkEnvelope(FrameworkEnvelopeChoice& choice, std::uint8_t selected, const std::string& name);
// The name a settings page shows for the choice: none for an envelope that
// went, which the page then offers to choose again (its name is the one of
// another envelope, if any, by now).
std::string ShownFrameworkEnvelope(const FrameworkEnvelopeChoice& choice);
// Why a run may not go with the choice: it is switched on but holds no
// envelope (none chosen, one the set does not hold, or one that was
// deleted, named), where the run would take every block or composite
// instead. role says what the envelope does
// ("limits the estimated blocks"), settings where it is chosen. Empty when
// the choice is off or holds its envelope.
std::string FrameworkEnvelopeRefusal(const FrameworkEnvelopeChoice& choice, const std::string& role,
                                     const std::string& settings);

// A framework object back at the defaults of a newly built one of its class
// (GeoObject::reset clears only the name, type and version); every object
// of a class so reset writes the same bytes. The serial mode stays.
void ResetToDefaults(GeoObject& object);


// The project's envelope set emptied and at the defaults of a new set.
void ResetGeoEnvelopesSet();

// The project's envelope set emptied and the four objects at their defaults:
// a new project, and a project file without their records, start so.
void ResetFrameworkObjects();

// One framework object as a record of the project file: a 32-bit byte count,
// then the object's own stored form in its serial mode. Reading checks what
// the object makes of those bytes: a form it cannot read raises the
// archive's error instead of leaving the object half read unnoticed.
void SerializeFrameworkObject(platform::CArchive& ar, GeoStream& object);

// The stored form of one of the objects, kept while a project is read so
// that a project that cannot be read puts it back as it was.
class FrameworkObjectSnapshot {
public:
    explicit FrameworkObjectSnapshot(GeoStream& object);
    FrameworkObjectSnapshot(const FrameworkObjectSnapshot&) = delete;
    FrameworkObjectSnapshot& operator=(const FrameworkObjectSnapshot&) = delete;

    void Restore();

private:
    GeoStream& m_object;
    std::int32_t m_mode = 0;
    std::string m_bytes;
};
