// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/WhittleSettingsSheet.h"

#include "model/BlockModel.h"
#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SurfaceSet.h"

#include <algorithm>

namespace {

// Fits stored Whittle export settings to the current block model and moves them between the
// records and the pages of the settings sheet. AdaptWhittleSettings resets the record to the
// model's sizes, copies back from the old one what still applies and returns a text on what was
// lost. Fill loads a working copy and the pages from the settings and the envelope set. WriteBack
// stores that copy and the page choices in the global records, so it needs a Fill before it. The
// pages hold envelopes by name, the envelope set by flag and index, and the two methods translate
// between them.
template <typename T>
void take(std::vector<T>& to, std::size_t k, const std::vector<T>& from, std::size_t j)
{
    // Per-variable lists of an old record may be shorter than its name list; entry k then keeps
    // the default that the reset gave it.
    if (j < from.size())
        to[k] = from[j];
}

std::string joined(const std::vector<std::string>& names)
{
    std::string out;
    for (const std::string& name : names)
        out += (out.empty() ? "" : ", ") + name;
    return out;
}

} // namespace

// Everything is reset first and only then restored piece by piece, so a setting that is not copied
// back below holds its default. A new field of the settings therefore needs its own line here, or
// it is lost whenever the variables change.
std::string AdaptWhittleSettings(WhittleExportSettings& ws, const std::vector<std::string>& names,
                                 std::size_t envelopeCount)
{
    const std::size_t n = names.size();
    const bool sized = ws.variableNames.size() == n && ws.envRecovery.size() == n && ws.recoveryMode.size() == n
        && ws.envProcessUsesFormula.size() == envelopeCount;
    // The names are compared in order, so a renamed or moved variable leads to the rebuild even
    // when the counts are unchanged.
    if (sized && ws.variableNames == names)
        return {};

    // The copy must be taken before ResetForModel, as everything kept below is read from it.
    const WhittleExportSettings old = ws;
    // A record that never held a model takes every default.
    const bool neverSet = old.variableNames.empty() && old.envProcessUsesFormula.empty() && old.recoveryMode.empty();
    ws.variableNames = names;
    ws.ResetForModel(n, envelopeCount);
    ws.variableNames = names;
    if (neverSet)
        return {};

    std::vector<std::string> reset;
    // Scalars, surfaces and names stay.
    ws.reservedText = old.reservedText;
    ws.whittleType = old.whittleType;
    ws.oreByEnvelope = old.oreByEnvelope;
    ws.defaultOreName = old.defaultOreName;
    ws.exportEmptyBlocks = old.exportEmptyBlocks;
    ws.miningCostMode = old.miningCostMode;
    ws.processCostMode = old.processCostMode;
    ws.fixedMiningCost = old.fixedMiningCost;
    ws.fixedProcessCost = old.fixedProcessCost;
    ws.overburdenMiningCost = old.overburdenMiningCost;
    ws.referenceBench = old.referenceBench;
    ws.benchCostsEnabled = old.benchCostsEnabled;
    ws.reservedInt1 = old.reservedInt1;
    ws.reservedInt2 = old.reservedInt2;
    ws.costPerBenchBelow = old.costPerBenchBelow;
    ws.costPerBenchAbove = old.costPerBenchAbove;
    ws.combineFactors = old.combineFactors;
    ws.importTopSurface = old.importTopSurface;
    ws.importPhase = old.importPhase;
    ws.yearVariable = old.yearVariable;
    ws.reservedInt3 = old.reservedInt3;
    ws.reservedInt4 = old.reservedInt4;
    ws.reservedInt5 = old.reservedInt5;
    // A formula the record never held takes its default.
    const auto keepFormula = [](const std::string& text, const std::string& display, const Rpns& record,
                                std::string& toText, std::string& toDisplay, Rpns& toRecord) {
        if (text.empty())
            return;
        // Text, display form and record move together, so that they cannot describe different
        // formulas.
        toText = text;
        toDisplay = display;
        toRecord = record;
    };
    keepFormula(old.processFormula, old.processFormulaDisplay, old.processRpn, ws.processFormula,
                ws.processFormulaDisplay, ws.processRpn);
    keepFormula(old.reservedFormulaBText, old.reservedFormulaBDisplay, old.reservedFormulaB, ws.reservedFormulaBText,
                ws.reservedFormulaBDisplay, ws.reservedFormulaB);
    keepFormula(old.reservedFormulaCText, old.reservedFormulaCDisplay, old.reservedFormulaC, ws.reservedFormulaCText,
                ws.reservedFormulaCDisplay, ws.reservedFormulaC);
    const auto surfaces = static_cast<std::int32_t>(theSurfaceSet().surfaces.size());
    bool surfaceGone = false;
    // An index is kept from -1 (no surface) up to the last surface. With three surfaces, 2 stays
    // and 3 becomes -1; one such change is enough for the message.
    for (auto [to, from] : {std::pair{&ws.topSurface, old.topSurface}, std::pair{&ws.overburdenSurface, old.overburdenSurface},
                            std::pair{&ws.bottomSurface, old.bottomSurface}}) {
        *to = from >= -1 && from < surfaces ? from : -1;
        surfaceGone = surfaceGone || *to != from;
    }
    if (surfaceGone)
        reset.push_back("the bounding surfaces that no longer exist");

    // Per-envelope entries stay while the envelopes are as many.
    const bool sameEnvelopes = old.envProcessUsesFormula.size() == envelopeCount
        && old.envMiningCost.size() == envelopeCount && old.envProcessCost.size() == envelopeCount
        && old.envProcessFormula.size() == envelopeCount && old.envProcessFormulaDisplay.size() == envelopeCount
        && old.envProcessRpn.size() == envelopeCount;
    // Only the number of envelopes and the list sizes are compared, so the entries stay by
    // position, not by envelope name.
    if (sameEnvelopes) {
        ws.envMiningCost = old.envMiningCost;
        ws.envProcessUsesFormula = old.envProcessUsesFormula;
        ws.envProcessCost = old.envProcessCost;
        ws.envProcessFormula = old.envProcessFormula;
        ws.envProcessFormulaDisplay = old.envProcessFormulaDisplay;
        ws.envProcessRpn = old.envProcessRpn;
    } else {
        reset.push_back("the mining and processing costs per envelope");
    }

    // Variables keep their entries by name.
    std::vector<std::string> fresh;
    bool envelopeRecoveriesReset = false;
    for (std::size_t k = 0; k < n; ++k) {
        // Entries follow the name to its new place. With old names Au, Cu and new names Cu, Ag,
        // Au, k = 0 takes from j = 1, Ag is new and keeps its defaults, and k = 2 takes from j =
        // 0.
        const auto found = std::find(old.variableNames.begin(), old.variableNames.end(), names[k]);
        if (found == old.variableNames.end()) {
            fresh.push_back(names[k]);
            continue;
        }
        const auto j = static_cast<std::size_t>(found - old.variableNames.begin());
        take(ws.useAsCommodity, k, old.useAsCommodity, j);
        take(ws.unitPrice, k, old.unitPrice, j);
        take(ws.fixedRecovery, k, old.fixedRecovery, j);
        take(ws.recoveryMode, k, old.recoveryMode, j);
        take(ws.recoveryFormula, k, old.recoveryFormula, j);
        take(ws.recoveryFormulaDisplay, k, old.recoveryFormulaDisplay, j);
        take(ws.recoveryRpn, k, old.recoveryRpn, j);
        // All five recovery tables must have a row j of the full envelope count. They are kept or
        // reset as one, so a formula flag never stays without its formula.
        const bool inner = j < old.envRecovery.size() && old.envRecovery[j].size() == envelopeCount
            && j < old.envRecoveryUsesFormula.size() && old.envRecoveryUsesFormula[j].size() == envelopeCount
            && j < old.envRecoveryFormula.size() && old.envRecoveryFormula[j].size() == envelopeCount
            && j < old.envRecoveryFormulaDisplay.size() && old.envRecoveryFormulaDisplay[j].size() == envelopeCount
            && j < old.envRecoveryRpn.size() && old.envRecoveryRpn[j].size() == envelopeCount;
        if (inner && sameEnvelopes) {
            ws.envRecovery[k] = old.envRecovery[j];
            ws.envRecoveryUsesFormula[k] = old.envRecoveryUsesFormula[j];
            ws.envRecoveryFormula[k] = old.envRecoveryFormula[j];
            ws.envRecoveryFormulaDisplay[k] = old.envRecoveryFormulaDisplay[j];
            ws.envRecoveryRpn[k] = old.envRecoveryRpn[j];
        } else {
            // Raised only for variables that were found; new ones are reported by name instead.
            envelopeRecoveriesReset = true;
        }
    }
    if (!fresh.empty())
        reset.push_back("the commodity settings of the new variables " + joined(fresh));
    if (envelopeRecoveriesReset)
        reset.push_back("the recoveries per envelope");
    // A year variable of none stays none: the sequence import asks for one.
    if (ws.yearVariable < -1 || (ws.yearVariable >= 0 && static_cast<std::size_t>(ws.yearVariable) >= n))
        ws.yearVariable = 0;

    // The export extents stay inside the model.
    const BlockModel& m = theBlockModel();
    bool clamped = false;
    const auto clamp = [&](std::int32_t& to, std::int32_t from, std::int32_t lo, std::int32_t hi) {
        to = std::min(std::max(from, lo), hi);
        clamped = clamped || to != from;
    };
    clamp(ws.exportMinColumn, old.exportMinColumn, m.minIndexX, m.maxIndexX);
    // The lower bound is the minimum just clamped, so the order of the calls matters and the range
    // cannot turn round. In a model with columns 0 to 49, an old range of 60 to 80 becomes 49 to
    // 49.
    clamp(ws.exportMaxColumn, old.exportMaxColumn, ws.exportMinColumn, m.maxIndexX);
    clamp(ws.exportMinRow, old.exportMinRow, m.minIndexY, m.maxIndexY);
    clamp(ws.exportMaxRow, old.exportMaxRow, ws.exportMinRow, m.maxIndexY);
    clamp(ws.exportMinBench, old.exportMinBench, m.minIndexZ, m.maxIndexZ);
    clamp(ws.exportMaxBench, old.exportMaxBench, ws.exportMinBench, m.maxIndexZ);
    if (clamped)
        reset.push_back("the export extents, now inside the block model");

    // Removing or reordering variables adds nothing to the list by itself, so an empty result does
    // not mean that the record is unchanged.
    if (reset.empty())
        return {};
    std::string message = "The block model's variables or envelopes have changed since the Whittle settings were "
                          "made. Every other setting was kept; these were reset:";
    for (const std::string& item : reset)
        message += "\n- " + item;
    return message;
}

WhittleSettingsSheet::WhittleSettingsSheet()
    : sheet("Whittle Export Settings"), general(&sheet), commodities(&sheet), costs(&sheet)
{
    extents.setCaption("Extents To Export");
    extents.m_title = "Extents To Export";
    // The export reads no framework envelope.
    envelopes.m_showExternal = 0;
}

void WhittleSettingsSheet::Fill(const WhittleExportSettings& settings)
{
    sheet.m_settings = settings;
    sheet.AddPage(&general);
    sheet.AddPage(&commodities);
    sheet.AddPage(&costs);
    sheet.AddPage(&extents);
    const EnvelopeSet& set = theEnvelopeSet();
    const std::size_t count = set.envelopes.size();
    // A single envelope can be chosen or left out, but an order of priority needs at least two.
    if (count >= 1)
        sheet.AddPage(&envelopes);
    if (count >= 2)
        sheet.AddPage(&priority);

    const std::int32_t first[3] = {settings.exportMinColumn, settings.exportMinRow, settings.exportMinBench};
    const std::int32_t last[3] = {settings.exportMaxColumn, settings.exportMaxRow, settings.exportMaxBench};
    extents.ShowModel(first, last);

    // Every envelope goes into exactly one of the two lists, after the entry for the blocks
    // outside all envelopes.
    envelopes.m_chosen.clear();
    envelopes.m_other.clear();
    (set.whittleOutside == 1 ? envelopes.m_chosen : envelopes.m_other).push_back(kOutsideAllEnvelopes);
    for (const Envelope& e : set.envelopes)
        (e.whittleSelected == 1 ? envelopes.m_chosen : envelopes.m_other).push_back(e.name);
    // The order is filled even when the priority page is not added, because WriteBack rebuilds the
    // stored priority from it in every case.
    const std::vector<std::string> names = CEstimateEnvPriorityPage::CollectionNames();
    // Fewer entries than envelopes cannot rank them all, so the plain list of names is used. For
    // three envelopes WriteBack may have stored 2, 0, 1, -1: the first three are passed on and the
    // closing -1 is left out.
    if (set.priority.size() < count) {
        priority.m_order = names;
    } else {
        // The first entries as stored; an entry -1 names no envelope.
        const std::vector<std::int32_t> stored(set.priority.begin(),
                                               set.priority.begin() + static_cast<std::ptrdiff_t>(count));
        priority.m_order = CEstimatePriorityPage::ShownOrder(stored, names, 0);
    }
}

void WhittleSettingsSheet::WriteBack()
{
    WhittleExportSettings& ws = theWhittleExportSettings();
    // The working copy replaces the whole record, so it must come before the extents, which would
    // otherwise be overwritten by the copy's old ones.
    ws = sheet.m_settings;
    // The page counts from 1, the settings from 0: column 1 on the page is stored as 0.
    ws.exportMinColumn = extents.m_startIndex[0] - 1;
    ws.exportMinRow = extents.m_startIndex[1] - 1;
    ws.exportMinBench = extents.m_startIndex[2] - 1;
    ws.exportMaxColumn = extents.m_endIndex[0] - 1;
    ws.exportMaxRow = extents.m_endIndex[1] - 1;
    ws.exportMaxBench = extents.m_endIndex[2] - 1;

    // Without envelopes nothing is chosen, which means the entire model:
    // every block lies outside all envelopes and goes to the export.
    EnvelopeSet& set = theEnvelopeSet();
    const std::vector<std::string>& chosen = envelopes.m_chosen;
    // The choice is matched by name, so envelopes that share a name are chosen or left out
    // together.
    const auto listed = [&](const std::string& name) {
        return std::find(chosen.begin(), chosen.end(), name) != chosen.end();
    };
    set.whittleOutside = listed(kOutsideAllEnvelopes) ? 1 : 0;
    GoneEnvelopeChoices::Confirmed(GoneEnvelopeChoices::kWhittle);
    for (Envelope& e : set.envelopes)
        e.whittleSelected = listed(e.name) ? 1 : 0;
    // An empty choice and the single entry for the entire model mean the same. The flags set just
    // above would then select nothing, so they are all overwritten with 1.
    const bool entireModel =
        chosen.empty() || (chosen.size() == 1 && chosen.front() == CEstimateSelectionPage::kEntireModel);
    if (entireModel) {
        for (Envelope& e : set.envelopes)
            e.whittleSelected = 1;
        set.whittleOutside = 1;
    }
    // Names become envelope indices again. With envelopes A, B, C and the order C, A, B the list
    // becomes 2, 0, 1; a name that no envelope has adds nothing.
    set.priority.clear();
    for (const std::string& name : priority.m_order)
        for (std::size_t e = 0; e < set.envelopes.size(); ++e)
            if (set.envelopes[e].name == name)
                set.priority.push_back(static_cast<std::int32_t>(e));
    // The blocks outside all envelopes rank last, as -1. This must follow the entire-model case,
    // which can still set the flag.
    if (set.whittleOutside == 1)
        set.priority.push_back(-1);
    // The selection and the priority have just been rewritten, so the limits are marked as no
    // longer valid.
    set.limitsValid = 0;
}
