// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "project/ListChange.h"

#include <string>
#include <vector>

// The titles the block and composite files give their columns: fixed ones,
// and one per variable, which a loaded variable adds two to, its
// estimation error ("Error Au") and its sample count ("#Samples Au"). The
// block model's fields, the colour bins and the map profiles name a
// variable's columns by these titles; the exports write them and the loads
// read the columns by them.

std::string ErrorTitle(const std::string& variable);
std::string SamplesTitle(const std::string& variable);

// A title after the variable lists changed in one edit (loaded, then
// calculated): a variable's name or its error or sample-count title
// follows the variable, empty when that one went; a title of no variable
// of the lists stays as it is.
std::string FollowVariableTitle(const std::string& title, const ListChange& loaded, const ListChange& calculated);

// The fixed titles of the block and composite files, as the exports write
// them and the loads read them.
const std::vector<std::string>& FixedFileTitles();

// Why a variable (loaded or calculated) cannot be called name beside the
// other variables: another variable is, in any case of their ASCII letters
// (formulas name variables in any case), or the files would hold a title
// twice, a fixed title or another variable's error or sample-count title
// equal to one of its own in any case. Empty when it can.
std::string VariableNameRefusal(const std::string& name, bool loaded, const std::vector<std::string>& otherLoaded,
                                const std::vector<std::string>& otherCalculated);
