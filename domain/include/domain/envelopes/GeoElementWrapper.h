// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"

#include <string>

class GeoElement;
class GeoSet;

// A reference to one element of an element set that survives a rename (it
// follows the key) and renewed keys (it finds the name again and binds the
// new key). An element that got both a new name and a new key, or that was
// removed, is lost for good: the reference then resolves to nothing.
//
// Resolving refreshes the stored key and name, so even asking for the name
// changes the reference.
class GeoElementWrapper : public GeoObject {
public:
    GeoElementWrapper();
    GeoElementWrapper(const GeoElementWrapper& other);
    GeoElementWrapper& operator=(const GeoElementWrapper& other);
    ~GeoElementWrapper() override;

    // The element's current name in the set; empty when it is gone (or
    // without a set).
    std::string getElementName(GeoSet* set);
    // Points at the named element; a name not yet in the set is bound once
    // an element of that name exists. An empty name empties the reference.
    void setElementName(const std::string& name, GeoSet* set);
    // Read from the set's table on first access; null when unresolved.
    GeoElement* getElement(GeoSet* set);
    bool isEmpty(GeoSet* set);

    // The name the reference holds, as last resolved or given, without
    // resolving it again.
    const std::string& heldName() const { return m_name; }
    const std::string& heldKey() const { return m_key; }
    // The element went: the reference keeps the name, to tell which one it
    // held, and resolves to nothing from now on, not even to a new element
    // of that name, until it is given a name again. Stored as such.
    void markGone(const std::string& name);
    bool isGone() const;

protected:
    std::string m_key;
    std::string m_name;
};
