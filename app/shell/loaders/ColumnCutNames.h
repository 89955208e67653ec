// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/TakenNames.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The names a load of a fixed-width file read cut by their column: each is
// kept by its whole text while the rows are read, so that two names cut
// alike stay two, and takes at the end the name its column held, or a free
// one ("NORTH-00 2") where another name of the load has it.
struct ColumnCutName {
    std::string* name;  // the whole text, given back the name it takes
    std::string read;   // what the column held
    std::string holds;  // what carries the name ("12 composites")
};

// How the words name the items: "tag name", "tag names", the column
// "Tag", "another tag's", "other tags'" and "was loaded with the tag".
struct ColumnCutWords {
    std::string name, names, column, another, others, loaded;
};

// Gives every cut name its name: what its column held, or a free name
// where `claimed` holds that (every free name kept clear of `taken`). The
// words that tell it, empty where no name was cut: their count and the
// first, then the names given a name of their own.
std::string NameColumnCuts(const std::vector<ColumnCutName>& cuts, TakenNames claimed, TakenNames taken,
                           const ColumnCutWords& words);

// The names a load read from a column they fill, their line going on past
// a blank with a word that is not read (ColFileReader::textOnAfterBlank):
// a name cut at its blank, or a column of the file that is not read, which
// the load cannot tell apart. They are loaded as read, and told.
class NamesOnAfterBlank {
public:
    // A name read as `read`, its line going on as `whole`.
    void Add(const std::string& whole, const std::string& read);
    // Their count and the first, then the names read alike that may be
    // two made one; empty where there was none.
    std::string Text(const ColumnCutWords& words) const;

private:
    std::unordered_map<std::string, std::string> m_firstWholeOf; // by the name read
    std::unordered_map<std::string, bool> m_seen;                // the wholes met
    long m_count = 0, m_madeOne = 0;
    std::string m_first, m_firstMadeOne;
};

// Whether a text that a line holds past a blank after a name's column (the
// name read as `read`) is a name a free name could be ("NORTH-00 2" of
// "NORTH-00"): a free name keeps clear of it. Free names count up from 2:
// past some thousands of names read alike none is given.
bool FreeNameForm(std::string_view text, std::string_view read);

// "1 composite", "12 composites".
std::string CountOf(long count, const std::string& one, const std::string& many);
