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
//   int32   the number of settings that follow, 1 to 4
//   each:   int32  which, then its value:
//                  1 the classification's "Entire Model": int32, 0 or 1
//                  2 the script estimation's fewest samples: int32
//                  3 the script classification's fewest samples: int32
//                  4 the map profiles' colour tables of composite names:
//                    int32 n, the number of profiles (1 or more), then n
//                    int32 tables in the profiles' order, each -1 (none)
//                    to 9
// A setting the stream does not list is at its default: "Entire Model"
// off, one sample, the first colour table.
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
    // else than the layout above, raises the archive's error, which says
    // what is wrong.
    static StoredDialogSettings FromBytes(const std::string& bytes);
    // Makes them the project's settings, once its records are read. Colour
    // tables for another number of profiles than the project holds raise
    // the archive's error before anything changes.
    void Apply() const;

    bool operator==(const StoredDialogSettings&) const = default;

private:
    std::int32_t m_classifyEntireModel = 0;
    std::int32_t m_estimationMinSamples = 1;
    std::int32_t m_classificationMinSamples = 1;
    // Empty: every profile on the first table.
    std::vector<std::int32_t> m_compositeNameTables;
};
