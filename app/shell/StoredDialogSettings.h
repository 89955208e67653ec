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
//                  2 the script estimation's fewest samples: int32 (its
//                    search page takes 1 or more)
//                  3 the script classification's fewest samples: int32
//                  4 the map profiles' colour tables of composite names by
//                    place, as earlier versions wrote them: int32 n, the
//                    number of profiles (1 or more), then n int32 tables in
//                    the profiles' order, each -1 (none) to 9
//                  5 and above: int32 n, then the n bytes of the value:
//                  5 the map profiles' colour tables of composite names,
//                    each naming its profile: int32 m, the number of
//                    profiles (1 or more), then m times the profile's name
//                    (a string as the records write it) and its table,
//                    int32 -1 (none) to 9, in the profiles' order
//                  6 and above, a setting a later version adds
// Each kind is given once; the settings are written in the order of their
// kinds, the tables by name (5), never by place. A setting the stream does
// not list is at its default: "Entire Model" off, one sample, the first
// colour table. A setting of a kind this program does not know is kept as
// the project read it and written back after the others, for the program
// that wrote it.
//
// A project read lands its dialogs' settings here once its records are
// read (Apply): what of them, the stream's or the records', a dialog does
// not take is brought to the nearest value it takes, with a word.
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
    // what is wrong. A value the layout allows that no dialog takes reads
    // as the nearest one it takes, which Apply tells: "Entire Model" other
    // than 0 or 1, a fewest samples below 1; a colour table past the ten
    // or below none is brought in by Apply.
    static StoredDialogSettings FromBytes(const std::string& bytes);
    // Makes them the project's settings, once its records are read: the
    // profile maps are drawn from, the last one read, takes its colour
    // table too. What no longer fits the project is left out, and what its
    // dialogs do not take is the nearest value they take; the words
    // returned tell it, each a paragraph naming the setting; else they are
    // empty:
    // - a value the stream gave out of range (above), a colour table the
    //   nearest of -1 (none) to 9;
    // - a setting of the records out of what its page takes: the counts of
    //   the "Estimation Settings" page (most and fewest samples 1 or more,
    //   same names 1 to 1000, octants 0 to 8, samples per octant 0 to
    //   1000); the searches of the kriging and the script estimators (most
    //   samples, and the kriging's fewest, 1 or more; samples per drill
    //   hole 1 to 100000 while that limit is on, a limit on with a count
    //   below 1 switched off); the script classification's "Indicated
    //   ellipsoid size", 1 to 100;
    // - tables by place for another number of profiles than the records
    //   hold (kept by a program that did not know them through a change of
    //   the list): every profile on the first table;
    // - a table by name whose profile the records do not hold (of several
    //   profiles of one name, the tables of that name go to them in
    //   order): a profile no table names is on the first, and a table
    //   left out that is the first loses nothing and goes without a word;
    // - tables by name beside tables by place: those by place hold, as
    //   only a program that keeps the named ones unread writes both.
    std::string Apply() const;
    // Puts settings taken from the project (Taken) back on it, as a
    // project that could not be read leaves it: the profile maps are drawn
    // from keeps its own table.
    void PutBack() const;

    bool operator==(const StoredDialogSettings&) const = default;

private:
    // A map profile's colour table of composite names under its name.
    struct NamedTable {
        std::string profile;
        std::int32_t table = 0;
        bool operator==(const NamedTable&) const = default;
    };

    // Sets them on the project; returns the words that tell what did not
    // fit.
    std::string Set() const;
    // Reads the value of the tables by name.
    static std::vector<NamedTable> ReadNamedTables(const std::string& value, const std::string& which);

    std::int32_t m_classifyEntireModel = 0;
    std::int32_t m_estimationMinSamples = 1;
    std::int32_t m_classificationMinSamples = 1;
    // Empty: every profile on the first table.
    std::vector<std::int32_t> m_placedTables;
    std::vector<NamedTable> m_namedTables;
    // The settings of kinds this program does not know, each whole (its
    // kind, its size and its value) in the stream's order.
    std::vector<std::string> m_otherKinds;
    // What the stream gave that was brought into range, in words.
    std::string m_adjusted;
};
