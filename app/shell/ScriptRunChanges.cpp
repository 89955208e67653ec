// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ScriptRunChanges.h"

#include "shell/CQuarrixDoc.h"
#include "shell/StoredDialogSettings.h"

#include "model/CookieStores.h"
#include "model/FrameworkObjects.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"

#include "platform/CArchive.h"

#include <exception>

// Compares the bytes that Stored gives at construction with those it gives at destruction, and
// marks the document when they differ.
ScriptRunChanges::ScriptRunChanges(CQuarrixDoc& doc) : m_doc(doc), m_before(Stored()) {}

ScriptRunChanges::~ScriptRunChanges()
{
    // An exception leaving a destructor would end the program; one caught below leaves this true.
    bool changed = true;
    try {
        changed = Stored() != m_before;
    } catch (const std::exception&) {
        // What cannot be compared may have changed.
    }
    // The flag is never cleared here, so a document modified before the run stays so.
    if (changed)
        m_doc.SetModifiedFlag(true);
}

std::string ScriptRunChanges::Stored()
{
    platform::CArchive ar;
    theCookieStores().Serialize(ar);
    SerializeFrameworkObject(ar, theEstimationByScript());
    SerializeFrameworkObject(ar, theClassificationByScript());
    // The records' bytes delimit themselves; the settings' bytes end it.
    return ar.takeBuffer() + StoredDialogSettings::Taken().Bytes();
}
