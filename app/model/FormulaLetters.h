// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include "project/ListChange.h"

#include <cstddef>
#include <string>
#include <utility>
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

// Whether the formula is an expression (neither legacy nor a script
// function): it names variables by their names, in any case, each as one
// run of letters, digits and underscores.
bool IsExpressionFormula(const std::string& text);
// Whether a name can stand in an expression as a variable's name.
bool IsExpressionName(const std::string& name);
// Whether the expression names the variable (runs compared in any case).
bool ExpressionNames(const std::string& text, const std::string& name);
// The expression with every run that names a renamed variable (old name,
// new name) replaced by the new name, all renames at once: a swap stays a
// swap. Everything else of the text stays as it is.
std::string RenameInExpression(const std::string& text,
                               const std::vector<std::pair<std::string, std::string>>& renames);

// Gives every variable letter the position its variable takes now:
// newPosition[old] (a negative entry leaves the letter as it is).
void RemapLetters(char* text, std::size_t size, const std::vector<int>& newPosition);
void RemapLetters(std::string& text, const std::vector<int>& newPosition);

// A formula kept outside the variable definitions follows the variables of
// the value order (all: the loaded, then the calculated ones, changed in one
// edit): a legacy formula's letters move with their variables, an
// expression's names follow their renames. False, with nothing changed,
// when it uses a variable that went or cannot name a renamed one (a name
// that is no run of letters, digits and underscores, or a text too long to
// keep); a script function is left as it is.
bool FollowFormula(std::string& text, Rpns& record, const ListChange& all);
