// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/framework/GeoObject.h"

// A framework object that can live in an element set. It carries one flag
// telling whether it changed since it was last read from or written to its
// set's table; the flag is not stored with the element. Whoever changes the
// element raises the flag; the set's table clears it.
class GeoElement : public GeoObject
{
public:
    GeoElement() = default;
    GeoElement(const GeoElement& other) = default;
    GeoElement& operator=(const GeoElement& other) = default;
    ~GeoElement() override;

    bool getIsModified() const { return m_modified; }
    void setIsModified(bool modified) { m_modified = modified; }

private:
    bool m_modified = false;
};
