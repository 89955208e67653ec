// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/VariableEdits.h"

#include "exchange/WhittleExportSettings.h"

#include "model/BlockModel.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "model/FormulaLetters.h"
#include "model/FrameworkAssays.h"
#include "model/VariableListFollowers.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"
#include "project/RedrawRequests.h"
#include "project/VariableTitles.h"

#include "platform/ClassicFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Takes the variable definitions out of the project as working copies, checks and makes edits on
// them, and carries them back. The copies are parallel lists indexed by a variable's place;
// removing a loaded variable only marks it in editStates, while a calculated one is erased at once
// and the rest keep their old places in calcOrigins. LoadedChange and CalculatedChange turn the
// difference into a ListChange. The apply functions hand that to FollowVariableLists first, then
// write the values and formulas, and recompute the calculated defaults once those are in place.
template <typename T>
T valueAt(const std::vector<T>& list, std::size_t i, T otherwise)
{
    return i < list.size() ? list[i] : otherwise;
}

// An index past the end leaves the list alone, so parallel lists of unequal length can all be
// erased at the same place.
template <typename T>
void eraseAt(std::vector<T>& list, std::size_t i)
{
    if (i < list.size())
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

// A formula's record holds the text of an expression as typed.
void setRecordText(Rpns& record, const std::string& text)
{
    // The whole text is cleared first, so that a shorter formula leaves no tail of the longer one
    // it replaces. Text beyond kMaxFormulaText is cut off, which RenameInFormulas rules out by
    // refusing such a length beforehand.
    std::memset(record.text, 0, sizeof record.text);
    std::memcpy(record.text, text.data(), std::min(text.size(), kMaxFormulaText));
}

// A renamed variable a formula names, which cannot take the new name.
std::string notAnExpressionName(const std::string& name, const std::string& formula)
{
    return "The variable \"" + name + "\" is named by " + formula
           + ", which can name a variable only by letters, digits and underscores.\n"
             "Choose such a name, or edit that formula first.";
}

std::string tooLongWith(const std::string& name, const std::string& formula)
{
    return "The variable \"" + name + "\" is named by " + formula
           + ", which would be too long with the new name.\nChoose a shorter name, or edit that formula first.";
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
    // fieldNames begins with the fixed fields, while the value lists begin at the first loaded
    // variable: field kFixedFields + 2 has its default at index 2.
    for (std::size_t i = CompositeModel::kFixedFields; i < c.fieldNames.size(); ++i) {
        const std::size_t v = i - CompositeModel::kFixedFields;
        e.loadedNames.push_back(c.fieldNames[i]);
        // A value list shorter than the names is filled up here with 0 for a default, -1 for a
        // missing value and 0 for the two switches, so the copies all have one entry per name.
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
            // The copy stops at kTextSize - 1 bytes, so the last byte of the fresh record stays
            // zero and closes the text even when the stored one fills its whole array.
            std::memcpy(record.text, stored.text, strnlen(stored.text, Rpns::kTextSize - 1));
            record.status = stored.status;
            std::copy_n(stored.constants, Rpns::kStoredConstants, record.constants);
        }
        e.formulaRecords.push_back(record);
        // Each variable starts as its own origin. Once an earlier one is erased, this number alone
        // ties the variable to its old name and place.
        e.calcOrigins.push_back(static_cast<std::int32_t>(m));
    }
    e.originalCalcNames = e.calcNames;
    // Only a choice the project uses holds its variable.
    e.sgVariable = ps.m_bVariableSG != 0 ? ps.m_nSGVariable : -1;
    e.recoveryVariable = ps.m_nRecoveryMode == 2 ? ps.m_nRecoveryVariable : -1;
    e.thicknessVariable = ps.m_nModelType == 1 ? ps.m_nThicknessVariable : -1;
    return e;
}

ListChange VariableEdits::LoadedChange() const
{
    std::vector<std::string> after;
    std::vector<std::int32_t> origins;
    // Removed variables stay in the list until OK, so index i is still the old place. With A, B
    // and C loaded, B removed and D added behind them, after is A, C, D and origins is 0, 2, -1.
    for (std::size_t i = 0; i < loadedNames.size(); ++i) {
        const std::int32_t state = valueAt(editStates, i, std::int32_t{kUnchanged});
        if (state == kRemoved)
            continue;
        after.push_back(loadedNames[i]);
        origins.push_back(i < originalLoadedNames.size() && state != kAdded ? static_cast<std::int32_t>(i) : -1);
    }
    return ListChange::FromOrigins(originalLoadedNames, after, origins);
}

ListChange VariableEdits::CalculatedChange() const
{
    return ListChange::FromOrigins(originalCalcNames, calcNames, calcOrigins);
}

std::string VariableEdits::NameRefusal(const std::string& name, bool calculated, std::size_t i) const
{
    // A variable keeps a name it has, even one an older project let share
    // a title.
    const std::vector<std::string>& own = calculated ? calcNames : loadedNames;
    if (i < own.size() && own[i] == name)
        return {};
    std::vector<std::string> otherLoaded;
    std::vector<std::string> otherCalculated;
    // Index i counts within the variable's own kind, so it is left out of that list only; the
    // other kind is compared whole. A loaded variable marked removed no longer holds its name,
    // which another may take before OK.
    for (std::size_t j = 0; j < loadedNames.size(); ++j)
        if ((calculated || j != i) && valueAt(editStates, j, std::int32_t{kUnchanged}) != kRemoved)
            otherLoaded.push_back(loadedNames[j]);
    for (std::size_t m = 0; m < calcNames.size(); ++m)
        if (!calculated || m != i)
            otherCalculated.push_back(calcNames[m]);
    return VariableNameRefusal(name, !calculated, otherLoaded, otherCalculated);
}

std::string VariableEdits::RenameInFormulas(bool calculated, std::size_t i, const std::string& to)
{
    // The old name is read from the lists, and this method does not write the new one there: the
    // caller has to call it before changing the name, and change the name only when the message is
    // empty.
    const std::string from = calculated ? calcNames.at(i) : loadedNames.at(i);
    if (from == to)
        return {};
    // The formulas kept outside the definitions follow the renames on OK,
    // all at once; they name the variable as it was when the dialog opened.
    if (const std::string original = OriginalName(calculated, i); !original.empty() && original != to) {
        // A copy with this one name changed gives all the renames OK would make, earlier ones in
        // the dialog included, so the length checked below is that of the formula after all of
        // them.
        VariableEdits renamed = *this;
        (calculated ? renamed.calcNames : renamed.loadedNames)[i] = to;
        const std::vector<std::pair<std::string, std::string>> renames =
            ListChange::Joined(renamed.LoadedChange(), renamed.CalculatedChange()).Renames();
        for (const auto& [what, text] : theWhittleExportSettings().NamedFormulas()) {
            if (!IsExpressionFormula(text) || !ExpressionNames(text, original))
                continue;
            if (!IsExpressionName(to))
                return notAnExpressionName(from, what);
            if (RenameInExpression(text, renames).size() > kMaxFormulaText)
                return tooLongWith(from, what);
        }
    }
    const std::vector<std::pair<std::string, std::string>> renames{{from, to}};
    // The first loop only checks and collects the new texts, and the second writes them, so a
    // refusal at the last formula leaves the earlier ones untouched. An empty entry marks a
    // formula that does not name the variable.
    std::vector<std::string> renamed(calcNames.size());
    for (std::size_t m = 0; m < calcNames.size(); ++m) {
        const std::string& text = formulaTexts[m];
        if (!IsExpressionFormula(text) || !ExpressionNames(text, from))
            continue;
        const std::string what = "the formula of \"" + calcNames[m] + "\"";
        if (!IsExpressionName(to))
            return notAnExpressionName(from, what);
        renamed[m] = RenameInExpression(text, renames);
        if (renamed[m].size() > kMaxFormulaText)
            return tooLongWith(from, what);
    }
    for (std::size_t m = 0; m < calcNames.size(); ++m) {
        if (renamed[m].empty())
            continue;
        // The display formula follows only where it equals the formula's text. The comparison has
        // to come before that text is overwritten.
        if (displayFormulas[m] == formulaTexts[m])
            displayFormulas[m] = renamed[m];
        formulaTexts[m] = renamed[m];
        setRecordText(formulaRecords[m], renamed[m]);
    }
    return {};
}

std::string VariableEdits::OriginalName(bool calculated, std::size_t i) const
{
    // A calculated variable is found through its origin, because removals shift its place: with
    // the first of two removed, the one now at 0 has origin 1. A loaded variable keeps its place
    // until OK, so its own index serves.
    if (calculated) {
        const std::int32_t origin = valueAt(calcOrigins, i, std::int32_t{-1});
        return origin >= 0 ? valueAt(originalCalcNames, static_cast<std::size_t>(origin), std::string()) : std::string();
    }
    if (valueAt(editStates, i, std::int32_t{kUnchanged}) == kAdded)
        return {};
    return valueAt(originalLoadedNames, i, std::string());
}

std::string VariableEdits::SettingsRemovalRefusal(bool calculated, std::size_t i) const
{
    // The variable's place in the value order as filled; a variable added
    // since holds no setting.
    std::int32_t position = -1;
    if (!calculated && i < originalLoadedNames.size() && valueAt(editStates, i, std::int32_t{kUnchanged}) != kAdded)
        position = static_cast<std::int32_t>(i);
    const std::int32_t origin = valueAt(calcOrigins, i, std::int32_t{-1});
    // Calculated variables come behind the loaded ones as filled: with 3 loaded variables, the
    // calculated one of origin 1 has position 4.
    if (calculated && origin >= 0)
        position = static_cast<std::int32_t>(originalLoadedNames.size()) + origin;
    // This has to come before the comparisons: a setting that uses no variable is -1 too, and
    // would otherwise match a variable just added.
    if (position < 0)
        return {};
    const auto refusal = [](const char* what) {
        return std::string("That variable has ") + what + " dependent upon it.\nPlease edit " + what
               + " before deleting";
    };
    if (position == sgVariable)
        return refusal("Specific Gravity");
    if (position == recoveryVariable)
        return refusal("Recovery");
    if (position == thicknessVariable)
        return refusal("Thickness");
    return {};
}

std::string VariableEdits::UserOf(std::size_t position, const std::string& name, std::size_t skipCalculated) const
{
    // Gives the first user in list order, not all of them. skipCalculated leaves out a variable's
    // own formula; the list's size as its value skips none, as the check of a loaded variable
    // needs.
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
    // A variable renamed in the dialog is named by its new name there.
    std::string user = UserOf(i, originalLoadedNames[i], calcNames.size());
    if (user.empty() && i < loadedNames.size())
        user = UserOf(i, loadedNames[i], calcNames.size());
    return user.empty() ? std::string() : usedByMessage(loadedNames[i], user);
}

std::string VariableEdits::CalculatedRemovalRefusal(std::size_t m) const
{
    // The place counts every entry of loadedNames, those marked removed included, and
    // RemoveCalculated reckons its letter the same way.
    const std::size_t position = loadedNames.size() + m;
    std::string user = UserOf(position, calcNames[m], m);
    const std::int32_t origin = valueAt(calcOrigins, m, std::int32_t{-1});
    // The second search uses the name as filled, for a formula that still holds it after the
    // variable was renamed in the dialog.
    if (user.empty() && origin >= 0)
        user = UserOf(position, originalCalcNames[static_cast<std::size_t>(origin)], m);
    return user.empty() ? std::string() : usedByMessage(calcNames[m], user);
}

void VariableEdits::RemoveCalculated(std::size_t m)
{
    // With 3 loaded variables and m = 1 the letter is 'a' + 4, an 'e'. Nothing here checks for
    // formulas that use the variable, so CalculatedRemovalRefusal has to be asked first.
    const char letter = static_cast<char>('a' + loadedNames.size() + m);
    // The five lists share one index and must lose the same entry together, or names and formulas
    // would no longer belong to each other.
    eraseAt(calcNames, m);
    eraseAt(formulaTexts, m);
    eraseAt(displayFormulas, m);
    eraseAt(formulaRecords, m);
    eraseAt(calcOrigins, m);
    for (std::size_t j = 0; j < formulaRecords.size(); ++j) {
        Rpns& record = formulaRecords[j];
        // Only a text with a '#' has letters to move. The search is bounded by the array, so it
        // ends even in a text without a closing zero.
        if (!std::memchr(record.text, '#', strnlen(record.text, Rpns::kTextSize)))
            continue;
        // The record and the formula's text are two copies of one formula, so both are shifted by
        // the same letter.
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
    // Entries that are new start at 0, the others keep their value: the evaluation below is given
    // the old default of its variable before the result replaces it.
    c.calcDefaultValues.resize(c.calcNames.size(), 0.0);
    for (std::size_t m = 0; m < c.calcNames.size() && m < c.compiledFormulas.size(); ++m) {
        int status = 0;
        const double value =
            EvaluateCalculatedField(c.calcDefaultValues[m], names, calculated, values, c.compiledFormulas[m], status);
        c.calcDefaultValues[m] = value;
        // The result is stored before the next variable is evaluated: with 3 loaded variables, the
        // second calculated one finds the first one's default at index 3.
        values[loaded + m] = value;
    }
}

namespace {

// Stays silent when nothing was cleared and no script is named, or when the caller gave no tell,
// as with the default prompts of ApplyCalculatedVariables.
void tellCleared(const VariablePrompts& prompts, const ClearedChoices& cleared, const ClearedChoices& scripts = {})
{
    if ((!cleared.Empty() || !scripts.Empty()) && prompts.tell)
        prompts.tell(ClearedVariableChoicesText(cleared, scripts));
}

std::vector<std::string> loadedNamesOf(const CompositeModel& c)
{
    // The smaller of the two counts keeps the start within the list; with no more than the fixed
    // fields present the result is empty.
    const auto fixed = static_cast<std::ptrdiff_t>(std::min<std::size_t>(c.fieldNames.size(), CompositeModel::kFixedFields));
    return std::vector<std::string>(c.fieldNames.begin() + fixed, c.fieldNames.end());
}

} // namespace

void ApplyCalculatedVariables(const VariableEdits& edits, const VariablePrompts& prompts)
{
    CompositeModel& c = theCompositeModel();
    // Only the calculated list changes here, so the loaded one is passed as unchanged. The lists
    // assigned below are already in the new order, and are written only after the holders have
    // followed the change.
    const ClearedChoices cleared =
        FollowVariableLists(ListChange::Unchanged(loadedNamesOf(c)), edits.CalculatedChange());
    // The formulas as the dialog left them: each names the variables it
    // named, its letters moved and its names renamed there.
    c.formulas = edits.formulaTexts;
    c.displayFormulas = edits.displayFormulas;
    c.compiledFormulas = edits.formulaRecords;
    if (!c.composites.empty())
        c.ProcessComposites();
    // Reads the names, the loaded defaults and the compiled formulas from the model, so it has to
    // come after the new ones are in place.
    RecomputeCalculatedDefaults();
    reportScriptErrors = false;
    tellCleared(prompts, cleared);
}

bool ApplyLoadedVariables(const VariableEdits& edits, const VariablePrompts& prompts)
{
    CompositeModel& c = theCompositeModel();
    BlockModel& blocks = theBlockModel();
    CProjectSettings& ps = theProjectSettings();
    const ListChange loaded = edits.LoadedChange();
    const ListChange calculated = ListChange::Unchanged(c.calcNames);

    // Renames alone keep every variable in its place, and the stored
    // blocks with them; any other change moves the values blocks store.
    const bool changed = !loaded.KeepsPlaces();
    const auto kept = static_cast<std::int64_t>(loaded.NewCount());

    // This refusal and the next come before the first change to the project, so that false leaves
    // everything as it was. A new check that can refuse belongs up here too.
    if (changed && !BlockModel::FitsBlockStore(blocks.seamEntryCount, kept)) {
        // The limit told is the store's pairs divided by the seam entries; taking at least 1 keeps
        // the division defined for a block with none.
        if (prompts.tell)
            prompts.tell(platform::formatClassic(
                "A block of %d seam entries holds at most %d loaded variables: %d cannot be stored.",
                static_cast<int>(blocks.seamEntryCount),
                static_cast<int>(BlockModel::kMaxValuePairs / std::max<std::int32_t>(1, blocks.seamEntryCount)),
                static_cast<int>(kept)));
        return false;
    }
    const bool clearBlocks = changed && blocks.gridDefined != 0 && blocks.storedBlockCount > 0;
    // Without a confirmClear the answer counts as no, so stored blocks are never cleared unasked.
    if (clearBlocks && !(prompts.confirmClear && prompts.confirmClear()))
        return false;
    if (clearBlocks)
        GetRedrawRequests().FlushBlockBins();

    // From here on the project changes, and no later step can refuse.
    const ClearedChoices cleared = FollowVariableLists(loaded, calculated);

    // What each variable kept or added holds, as the dialog left it.
    c.defaultValues.clear();
    c.missingValues.clear();
    ps.m_aShowErrors.clear();
    ps.m_aShowSamples.clear();
    // Skipping the removed entries gives the same order as LoadedChange: with old place 1 of three
    // removed, old places 0 and 2 become 0 and 1. The other lists are read without a bounds check,
    // so each must be as long as loadedNames.
    for (std::size_t i = 0; i < edits.loadedNames.size(); ++i) {
        if (edits.editStates[i] == VariableEdits::kRemoved)
            continue;
        c.defaultValues.push_back(edits.defaults[i]);
        c.missingValues.push_back(edits.missing[i]);
        ps.m_aShowErrors.push_back(edits.showErrors[i]);
        ps.m_aShowSamples.push_back(edits.showSamples[i]);
    }
    // Called once missingValues has its entry for each variable of the new list, the added ones
    // included.
    c.MarkNewValuesMissing(loaded);
    // Expressions were renamed in the dialog; legacy letters move with
    // their variables now (the calculated ones follow the loaded ones in
    // the value order).
    const ListChange all = ListChange::Joined(loaded, calculated);
    std::vector<int> positions;
    // Entry k is the new place of old variable k: with A, B, C loaded, X calculated and B removed,
    // the list is 0, kGone, 1, 2. X moves although the calculated list itself is unchanged.
    for (std::int32_t k = 0; k < all.OldCount(); ++k)
        positions.push_back(all.Follow(k));
    // Index m means the same variable in the model and in the edits, because this command leaves
    // the calculated list as it is.
    for (std::size_t m = 0; m < c.calcNames.size() && m < edits.formulaTexts.size(); ++m) {
        if (IsLegacyFormula(c.formulas[m])) {
            RemapLetters(c.formulas[m], positions);
            RemapLetters(c.compiledFormulas[m].text, Rpns::kTextSize, positions);
        } else if (edits.formulaTexts[m] != c.formulas[m]) {
            // An expression takes the dialog's text, where renames were already made. Only the
            // text of the record is copied; its status and constants stay as the project holds
            // them.
            c.formulas[m] = edits.formulaTexts[m];
            c.displayFormulas[m] = edits.displayFormulas[m];
            std::memcpy(c.compiledFormulas[m].text, edits.formulaRecords[m].text, Rpns::kTextSize);
        }
    }

    // Comes after the formulas are settled, since the composites and blocks are processed with
    // them. Renames alone skip it.
    if (changed) {
        blocks.ForgetBlocksOfOtherVariables();
        c.ProcessComposites();
        blocks.ProcessBlocks();
    }
    RecomputeCalculatedDefaults();
    reportScriptErrors = false;
    // Scripts that use an old name are only reported, in the same message as the cleared choices.
    tellCleared(prompts, cleared, ScriptsNamingOldNames(loaded));
    return true;
}
