// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Rpns.h"

#include "project/ListChange.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The working copies of the variable definitions that "Edit Variables"
// changes: the loaded variables (with the edit state of each: 0 unchanged,
// 1 added, 2 edited, -1 removed; removals wait for OK) and the calculated
// variables (each with the position it came from, -1 when added). The
// commands fill them from the project and carry them back on OK.
struct VariableEdits {
    enum EditState : std::int32_t { kRemoved = -1, kUnchanged = 0, kAdded = 1, kEdited = 2 };

    // From the composite model and the project settings.
    static VariableEdits FromProject();

    std::int32_t calculatedMode = 0;
    std::vector<std::string> loadedNames;
    std::vector<std::string> originalLoadedNames; // as filled, by position
    std::vector<double> defaults;
    std::vector<double> missing;
    std::vector<std::int32_t> showErrors;
    std::vector<std::int32_t> showSamples;
    std::vector<std::int32_t> editStates;

    std::vector<std::string> calcNames;
    std::vector<std::string> displayFormulas;
    std::vector<std::string> formulaTexts;
    std::vector<Rpns> formulaRecords;
    std::vector<std::int32_t> calcOrigins;
    std::vector<std::string> originalCalcNames; // as filled, by position

    // The variables the project uses as its specific gravity, recovery and
    // thickness (by place in the value order as filled, loaded first), -1
    // where it uses none.
    std::int32_t sgVariable = -1;
    std::int32_t recoveryVariable = -1;
    std::int32_t thicknessVariable = -1;

    // How OK changes each list: old place to new, old name to new, an added
    // variable new (even under a name that went).
    ListChange LoadedChange() const;
    ListChange CalculatedChange() const;

    // Why loaded (or calculated) variable i cannot be called name: another
    // variable is, in any case (formulas name variables in any case), or a
    // new name would give the block or composite files a title twice (a
    // fixed title, another variable's error or sample-count title). An i
    // past the list is a variable being added. Empty when it can.
    std::string NameRefusal(const std::string& name, bool calculated, std::size_t i) const;
    // Loaded (or calculated) variable i is renamed to: the expressions of
    // the calculated variables that name it follow now, and those of the
    // Whittle export settings will on OK. When one cannot (the new name is
    // no run of letters, digits and underscores, or the formula would grow
    // too long), nothing changes and the message names that formula.
    std::string RenameInFormulas(bool calculated, std::size_t i, const std::string& to);
    // The name loaded (or calculated) variable i had when the dialog
    // opened; empty for a variable added since.
    std::string OriginalName(bool calculated, std::size_t i) const;
    // Why loaded (or calculated) variable i cannot go: the project uses it
    // as its specific gravity, recovery or thickness. Empty when it can.
    std::string SettingsRemovalRefusal(bool calculated, std::size_t i) const;

    // The calculated variable whose formula uses the variable at this
    // position of the value order, called name; empty when none does.
    std::string UserOf(std::size_t position, const std::string& name, std::size_t skipCalculated) const;
    // Why loaded variable i (or calculated variable m) cannot go: a message
    // naming the calculated variable that uses it, or empty.
    std::string LoadedRemovalRefusal(std::size_t i) const;
    std::string CalculatedRemovalRefusal(std::size_t m) const;
    // Calculated variable m goes now; the legacy letters above it move down.
    void RemoveCalculated(std::size_t m);
};

// What the commands ask and tell; tests answer them.
struct VariablePrompts {
    // "This will clear the existing block model..." (OK true).
    std::function<bool()> confirmClear;
    std::function<void(const std::string&)> tell;
};

// "Define C&alculated Variables" on OK: the calculated variables become the
// edits' ones, and everything that holds one follows it (renamed ones keep
// their place); calculated defaults recomputed. A choice of a variable that
// went is told.
void ApplyCalculatedVariables(const VariableEdits& edits, const VariablePrompts& prompts = {});
// "Define &Loaded Assays..." on OK. A block of the new variables that the
// store cannot hold is refused, and a change that clears stored blocks is
// asked first; both leave everything as it was (false). Otherwise renames,
// removals and additions reach everything that holds a variable (a choice
// of one that went is told); formulas keep naming the same variables.
bool ApplyLoadedVariables(const VariableEdits& edits, const VariablePrompts& prompts);
// Each calculated variable's default from the loaded defaults and the
// calculated defaults before it.
void RecomputeCalculatedDefaults();
