// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/VariableEdits.h"

#include "model/BlockModel.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "model/FormulaLetters.h"

#include "objects/FigureSet.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"

#include "platform/ClassicFormat.h"

#include <algorithm>
#include <cstring>

namespace {

template <typename T>
T valueAt(const std::vector<T>& list, std::size_t i, T otherwise)
{
    return i < list.size() ? list[i] : otherwise;
}

template <typename T>
void eraseAt(std::vector<T>& list, std::size_t i)
{
    if (i < list.size())
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

void renameIn(std::vector<std::string>& names, const std::string& from, const std::string& to)
{
    std::replace(names.begin(), names.end(), from, to);
}

// Every colour-table bin that colours by the variable follows its new name.
void renameBins(const std::string& from, const std::string& to)
{
    CColorTable& table = theColorTable();
    for (int t = 0; t < CColorTable::kTables; ++t)
        for (int b = 0; b < CColorTable::kBinsPerTable; ++b)
            if (table.Bin(t, b).GetVariableName() == from)
                table.Bin(t, b).SetVariableName(to);
}

std::string usedByMessage(const std::string& name, const std::string& user)
{
    return "The variable \"" + name + "\" is used by the formula of \"" + user
           + "\".\nEdit that formula before removing the variable.";
}

} // namespace

VariableEdits VariableEdits::FromProject()
{
    const CompositeModel& c = theCompositeModel();
    const CProjectSettings& ps = theProjectSettings();
    VariableEdits e;
    for (std::size_t i = CompositeModel::kFixedFields; i < c.fieldNames.size(); ++i) {
        const std::size_t v = i - CompositeModel::kFixedFields;
        e.loadedNames.push_back(c.fieldNames[i]);
        e.defaults.push_back(valueAt(c.defaultValues, v, 0.0));
        e.missing.push_back(valueAt(c.missingValues, v, -1.0));
        e.showErrors.push_back(valueAt(ps.m_aShowErrors, v, std::int32_t{0}));
        e.showSamples.push_back(valueAt(ps.m_aShowSamples, v, std::int32_t{0}));
        e.editStates.push_back(kUnchanged);
    }
    e.originalLoadedNames = e.loadedNames;
    for (std::size_t m = 0; m < c.calcNames.size(); ++m) {
        e.calcNames.push_back(c.calcNames[m]);
        e.formulaTexts.push_back(valueAt(c.formulas, m, std::string()));
        e.displayFormulas.push_back(valueAt(c.displayFormulas, m, std::string()));
        // The record as the project keeps it: its text, status and the
        // constants a legacy formula uses.
        Rpns record{};
        if (m < c.compiledFormulas.size()) {
            const Rpns& stored = c.compiledFormulas[m];
            std::memcpy(record.text, stored.text, strnlen(stored.text, Rpns::kTextSize - 1));
            record.status = stored.status;
            std::copy_n(stored.constants, Rpns::kStoredConstants, record.constants);
        }
        e.formulaRecords.push_back(record);
        e.calcOrigins.push_back(static_cast<std::int32_t>(m));
    }
    e.originalCalcNames = e.calcNames;
    return e;
}

std::vector<std::string> VariableEdits::KeptLoadedNames() const
{
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < loadedNames.size(); ++i)
        if (valueAt(editStates, i, std::int32_t{kUnchanged}) != kRemoved)
            kept.push_back(loadedNames[i]);
    return kept;
}

std::string VariableEdits::UserOf(std::size_t position, const std::string& name, std::size_t skipCalculated) const
{
    for (std::size_t m = 0; m < calcNames.size(); ++m)
        if (m != skipCalculated && FormulaUses(formulaTexts[m], formulaRecords[m], position, name))
            return calcNames[m];
    return {};
}

std::string VariableEdits::LoadedRemovalRefusal(std::size_t i) const
{
    // An added variable is named by no formula yet; the others by the
    // letter and the name they had when the dialog opened.
    if (i >= originalLoadedNames.size() || valueAt(editStates, i, std::int32_t{kUnchanged}) == kAdded)
        return {};
    const std::string user = UserOf(i, originalLoadedNames[i], calcNames.size());
    return user.empty() ? std::string() : usedByMessage(loadedNames[i], user);
}

std::string VariableEdits::CalculatedRemovalRefusal(std::size_t m) const
{
    const std::size_t position = loadedNames.size() + m;
    std::string user = UserOf(position, calcNames[m], m);
    const std::int32_t origin = valueAt(calcOrigins, m, std::int32_t{-1});
    if (user.empty() && origin >= 0)
        user = UserOf(position, originalCalcNames[static_cast<std::size_t>(origin)], m);
    return user.empty() ? std::string() : usedByMessage(calcNames[m], user);
}

void VariableEdits::RemoveCalculated(std::size_t m)
{
    const char letter = static_cast<char>('a' + loadedNames.size() + m);
    eraseAt(calcNames, m);
    eraseAt(formulaTexts, m);
    eraseAt(displayFormulas, m);
    eraseAt(formulaRecords, m);
    eraseAt(calcOrigins, m);
    for (std::size_t j = 0; j < formulaRecords.size(); ++j) {
        Rpns& record = formulaRecords[j];
        if (!std::memchr(record.text, '#', strnlen(record.text, Rpns::kTextSize)))
            continue;
        ShiftLetters(record.text, Rpns::kTextSize, letter);
        ShiftLetters(formulaTexts[j], letter);
    }
}

void RecomputeCalculatedDefaults()
{
    CompositeModel& c = theCompositeModel();
    std::vector<std::string> names;
    std::vector<bool> calculated;
    c.GetVariableNames(names, calculated);
    const auto loaded = static_cast<std::size_t>(std::max(0, c.loadedCount));
    // Room for every variable twice; a calculated variable sees the ones
    // before it.
    std::vector<double> values(2 * names.size(), 0.0);
    for (std::size_t v = 0; v < loaded && v < c.defaultValues.size(); ++v)
        values[v] = c.defaultValues[v];
    c.calcDefaultValues.resize(c.calcNames.size(), 0.0);
    for (std::size_t m = 0; m < c.calcNames.size() && m < c.compiledFormulas.size(); ++m) {
        int status = 0;
        const double value =
            EvaluateCalculatedField(c.calcDefaultValues[m], names, calculated, values, c.compiledFormulas[m], status);
        c.calcDefaultValues[m] = value;
        values[loaded + m] = value;
    }
}

void ApplyCalculatedVariables(const VariableEdits& edits)
{
    CompositeModel& c = theCompositeModel();
    BlockModel& blocks = theBlockModel();
    FigureSet& figures = theFigureSet();
    // A renamed variable keeps its place (and so its letter) everywhere.
    for (std::size_t m = 0; m < edits.calcNames.size(); ++m) {
        const std::int32_t origin = valueAt(edits.calcOrigins, m, std::int32_t{-1});
        if (origin < 0)
            continue;
        const std::string& from = edits.originalCalcNames[static_cast<std::size_t>(origin)];
        const std::string& to = edits.calcNames[m];
        if (from == to)
            continue;
        renameIn(c.calcNames, from, to);
        renameIn(blocks.calculatedFields.names, from, to);
        renameIn(figures.calculatedColumns.names, from, to);
        renameBins(from, to);
    }
    c.UpdateCalculatedVariables(edits.calcNames, edits.formulaTexts, edits.displayFormulas, edits.formulaRecords);
    blocks.AddVariableFields(edits.calcNames);
    figures.UpdateCalculatedVariables(edits.calcNames);
    // The composites keep their calculated values by position.
    if (!c.composites.empty())
        c.ProcessComposites();
    RecomputeCalculatedDefaults();
    reportScriptErrors = false;
}

bool ApplyLoadedVariables(const VariableEdits& edits, const VariablePrompts& prompts)
{
    CompositeModel& c = theCompositeModel();
    BlockModel& blocks = theBlockModel();
    FigureSet& figures = theFigureSet();
    CProjectSettings& ps = theProjectSettings();
    const std::size_t original = edits.originalLoadedNames.size();

    // The names the definitions hold once the renames are made, and those
    // OK keeps: any other list, even of the same length, is a change.
    std::vector<std::string> renamed = edits.originalLoadedNames;
    for (std::size_t i = 0; i < original; ++i)
        if (edits.editStates[i] == VariableEdits::kEdited)
            renamed[i] = edits.loadedNames[i];
    const std::vector<std::string> kept = edits.KeptLoadedNames();
    const bool changed = kept != renamed;

    if (changed && !BlockModel::FitsBlockStore(blocks.seamEntryCount, static_cast<std::int64_t>(kept.size()))) {
        if (prompts.tell)
            prompts.tell(platform::formatClassic(
                "A block of %d seam entries holds at most %d loaded variables: %d cannot be stored.",
                static_cast<int>(blocks.seamEntryCount),
                static_cast<int>(BlockModel::kMaxValuePairs / std::max<std::int32_t>(1, blocks.seamEntryCount)),
                static_cast<int>(kept.size())));
        return false;
    }
    const bool clearBlocks = changed && blocks.gridDefined != 0 && blocks.storedBlockCount > 0;
    if (clearBlocks && !(prompts.confirmClear && prompts.confirmClear()))
        return false;

    // Renames of variables that were there before.
    for (std::size_t i = 0; i < original; ++i) {
        if (edits.editStates[i] != VariableEdits::kEdited || edits.loadedNames[i] == edits.originalLoadedNames[i])
            continue;
        const std::string& from = edits.originalLoadedNames[i];
        const std::string& to = edits.loadedNames[i];
        renameBins(from, to);
        renameIn(c.fieldNames, from, to);
        const std::size_t column = FigureSet::kReserveFixedFields + i;
        if (column < figures.reserveColumns.names.size() && figures.reserveColumns.names[column] == from)
            figures.reserveColumns.names[column] = to;
        renameIn(blocks.valueFields.names, from, to);
        renameIn(blocks.valueFields.names, "Error " + from, "Error " + to);
        renameIn(blocks.valueFields.names, "#Samples " + from, "#Samples " + to);
    }

    if (clearBlocks) {
        GetRedrawRequests().FlushBlockBins();
        blocks.ClearBlocks();
    }

    // The lists of the variables kept.
    c.defaultValues.clear();
    c.missingValues.clear();
    ps.m_aShowErrors.clear();
    ps.m_aShowSamples.clear();
    std::vector<int> positions;
    int next = 0;
    for (std::size_t i = 0; i < edits.loadedNames.size(); ++i) {
        const bool removed = edits.editStates[i] == VariableEdits::kRemoved;
        if (i < original)
            positions.push_back(removed ? -1 : next);
        if (removed)
            continue;
        ++next;
        c.defaultValues.push_back(edits.defaults[i]);
        c.missingValues.push_back(edits.missing[i]);
        ps.m_aShowErrors.push_back(edits.showErrors[i]);
        ps.m_aShowSamples.push_back(edits.showSamples[i]);
    }

    bool reprocess = clearBlocks;
    if (changed) {
        const int previous = c.loadedCount;
        reprocess = c.UpdateLoadedVariables(kept) || reprocess;
        blocks.RemoveVariableFields(kept, previous);
        figures.UpdateLoadedAssays(kept);
        // The calculated variables follow the loaded ones in the value
        // order: legacy letters move with their variables.
        for (std::size_t m = 0; m < c.calcNames.size(); ++m)
            positions.push_back(next + static_cast<int>(m));
        for (std::size_t m = 0; m < c.compiledFormulas.size(); ++m) {
            if (m >= c.formulas.size() || !IsLegacyFormula(c.formulas[m]))
                continue;
            RemapLetters(c.formulas[m], positions);
            RemapLetters(c.compiledFormulas[m].text, Rpns::kTextSize, positions);
        }
    }
    if (reprocess) {
        c.ProcessComposites();
        blocks.ProcessBlocks();
    }
    RecomputeCalculatedDefaults();
    reportScriptErrors = false;
    return true;
}
