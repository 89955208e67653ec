// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class CQuarrixDoc;

// Marks the project modified when a script run changed what the project
// file keeps of what scripts reach: the cookies, the script estimators'
// records and the dialogs' settings kept beside the records (their searches'
// fewest samples). Block values mark the project as a script sets them.
// Taken before the run; the comparison is made when the watch ends, however
// the run ended (an error after a cookie was set included), so that closing
// asks and a save keeps what the run left.
class ScriptRunChanges {
public:
    explicit ScriptRunChanges(CQuarrixDoc& doc);
    ~ScriptRunChanges();
    ScriptRunChanges(const ScriptRunChanges&) = delete;
    ScriptRunChanges& operator=(const ScriptRunChanges&) = delete;

    // What the project file would keep of them now, as its records and the
    // dialogs' settings write it.
    static std::string Stored();

private:
    CQuarrixDoc& m_doc;
    std::string m_before;
};
