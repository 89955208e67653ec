// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include <cstddef>
#include <string>
#include <vector>

// How formulas name the variables they use: a legacy formula (one holding
// "#") by letter, "a" the first variable of the value order (loaded, then
// calculated); expressions and script functions by name. The variable
// dialogs of project set-up and of the Options menu keep formulas naming
// the same variables when variables go or move.

bool IsLegacyFormula(const std::string& text);

// Whether the text names the variable as a whole word, in any case.
bool NamesVariable(const std::string& text, const std::string& name);

// Whether a formula (its text and its record) uses the variable at this
// position of the value order, called name.
bool FormulaUses(const std::string& text, const Rpns& record, std::size_t position, const std::string& name);

// Lowers every variable letter from the removed one up, so that the later
// letters keep naming the same variables (and the removed letter names the
// one before it).
void ShiftLetters(char* text, std::size_t size, char removed);
void ShiftLetters(std::string& text, char removed);

// Gives every variable letter the position its variable takes now:
// newPosition[old] (a negative entry leaves the letter as it is).
void RemapLetters(char* text, std::size_t size, const std::vector<int>& newPosition);
void RemapLetters(std::string& text, const std::vector<int>& newPosition);
