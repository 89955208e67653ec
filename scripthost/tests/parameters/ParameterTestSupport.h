// SPDX-License-Identifier: GPL-3.0-or-later
// Scripts that build an Object in the global handle "o", and a look inside
// the object they built.
#pragma once

#include "../ScriptTestSupport.h"

#include "scripthost/parameters/CListCtrlEx.h"
#include "scripthost/parameters/ScriptObject.h"

#include <string>

// A copy of a script's object with the protected operations in reach.
class ObjectProbe : public ScriptObject {
public:
    explicit ObjectProbe(const ScriptObject& object) { ScriptObject::operator=(object); }
    using ScriptObject::makePage;
    using ScriptObject::translate;
};

// A page view without a window; its grid, when a test gives it one, is
// freed with it.
class BareList : public CListCtrlEx {};

class ObjectFixture : public ScriptFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs "string f()" of a script that declares "Object@ o;" and returns
    // what f returned.
    std::string runObjectScript(const std::string& script);
    // The object in the script's global handle "o" (null when none).
    ScriptObject* scriptObject() const;
};

// The process-wide settings of the parameter windows, as a new process
// has them.
void resetParameterSettings();
