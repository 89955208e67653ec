// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Settings a user makes in the dialogs that the project's records have no
// place for: the classification's "Entire Model" of the seam set, the
// fewest samples a search must find of the script estimation and of the
// script classification, and each map profile's colour table of composite
// names.
//
// The project file keeps them in a stream of their own beside the records,
// so that the records keep their layout for every reader of them; a project
// whose settings are all at their defaults has no such stream. The stream,
// little-endian:
//   int32   the number of settings that follow, 1 or more
//   each:   int32  which, then its value:
//                  1 the classification's "Entire Model": int32, 0 or 1
//                  2 the script estimation's fewest samples: int32, 1 or
//                    more (as its search page takes it)
//                  3 the script classification's fewest samples: int32, 1
//                    or more
//                  4 the map profiles' colour tables of composite names:
//                    int32 n, the number of profiles (1 or more), then n
//                    int32 tables in the profiles' order, each -1 (none)
//                    to 9
//                  5 and above, a setting a later version adds: int32 n,
//                    then the n bytes of its value
// Each kind is given once; the settings are written in the order of their
// kinds. A setting the stream does not list is at its default: "Entire
// Model" off, one sample, the first colour table. A setting of a kind this
// program does not know is kept as the project read it and written back
// after the others, for the program that wrote it.
class StoredDialogSettings {
public:
    static constexpr const char* kStreamName = "Dialog Settings";

    // Every setting at its default.
    StoredDialogSettings() = default;

    // The project's settings as they stand.
    static StoredDialogSettings Taken();
    // The stream's bytes; empty when every setting is at its default.
    std::string Bytes() const;
    // The settings a stream holds. A stream cut short, or with anything
    // else than the layout above (a value no dialog sets among them),
    // raises the archive's error, which says what is wrong.
    static StoredDialogSettings FromBytes(const std::string& bytes);
    // Makes them the project's settings, once its records are read: the
    // profile maps are drawn from, the last one read, takes its colour
    // table too. Colour tables for another number of profiles than the
    // records hold (kept by a program that did not know them through a
    // change of the list) fit none of them: they are left out, every
    // profile on the first table, and the words returned tell it; else
    // they are empty.
    std::string Apply() const;
    // Puts settings taken from the project (Taken) back on it, as a
    // project that could not be read leaves it: the profile maps are drawn
    // from keeps its own table.
    void PutBack() const;

    bool operator==(const StoredDialogSettings&) const = default;

private:
    void Set() const;

    std::int32_t m_classifyEntireModel = 0;
    std::int32_t m_estimationMinSamples = 1;
    std::int32_t m_classificationMinSamples = 1;
    // Empty: every profile on the first table.
    std::vector<std::int32_t> m_compositeNameTables;
    // The settings of kinds this program does not know, each whole (its
    // kind, its size and its value) in the stream's order.
    std::vector<std::string> m_otherKinds;
};
