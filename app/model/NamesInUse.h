// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// Envelopes, seams and user tags are found by name in one list of composite
// tags, which gives an envelope or a seam no tag of its own where another
// item holds its name: a name belongs to one item of the three lists, and
// none takes a word the lists show for the items in none ("Outside All
// Envelopes", "No User Tag" and the like). Every place that gives an item
// of the three lists a name checks it against these.

// Where a name given is one of them.
inline constexpr const char* kObjectNameTaken =
    "An envelope, seam, or tag already exists with that name.\nPlease choose another name.";

// The names taken: every envelope's, seam's and user tag's name, in that
// order, then the words the lists show for none.
std::vector<std::string> ObjectNamesInUse(const std::vector<std::string>& envelopes,
                                          const std::vector<std::string>& seams,
                                          const std::vector<std::string>& userTags);
// The names the project's envelopes, seams and user tags take; without the
// envelopes' own where a new envelope may join one of its name.
std::vector<std::string> ObjectNamesInUse(bool withEnvelopes = true);

// Whether names holds name, both compared without the blanks at their
// ends (names are made trimmed; a project may hold older ones that are not).
bool NameTaken(const std::vector<std::string>& names, const std::string& name);

// The name itself when free, else the first free of "name 2", "name 3",
// and so on.
std::string FreeObjectName(const std::string& name, const std::vector<std::string>& taken);
