// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/WhittleExportSettings.h"

#include "model/BlockModel.h"
#include "model/FormulaLetters.h"
#include "objects/EnvelopeSet.h"

#include "project/ArchiveCounts.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// The file versions from which Load expects certain fields. Store tests none of them and writes
// the newest layout, while Load passes by a field that the file is too old to hold. A file of
// version 1060, for example, has the costs but neither the bench costs nor the recovery mode.
constexpr std::int32_t kVersionYear = 1053;
constexpr std::int32_t kVersionEmptyBlocks = 1059;
constexpr std::int32_t kVersionCosts = 1060;
constexpr std::int32_t kVersionBenchPlaceholders = 1061;
constexpr std::int32_t kVersionBenchCosts = 1062;
constexpr std::int32_t kVersionCostModes = 1065;
constexpr std::int32_t kVersionRecoveryMode = 1066;

// Bytes of one stored formula: its token bytes, status and constants.
constexpr std::size_t kFormulaBytes = Rpns::kStoredText + 4 + Rpns::kStoredConstants * 8;

// The element of a table, or the default for one it does not hold.
template <typename T>
T valueAt(const std::vector<T>& table, std::size_t i, const T& missing)
{
    // Returns a copy, so a temporary may be given as the default.
    return i < table.size() ? table[i] : missing;
}

// The row of a nested table, or a shared empty row where the table is too short. The empty row is
// static, so the returned reference stays valid, and valueAt on it gives the default for every
// index.
template <typename T>
const std::vector<T>& rowAt(const std::vector<std::vector<T>>& table, std::size_t i)
{
    static const std::vector<T> none;
    return i < table.size() ? table[i] : none;
}

// Formulas are stored in groups, interleaved: every token byte of each
// formula in turn, then their statuses, then their constants.
void storeFormulas(platform::CArchive& ar, std::initializer_list<const Rpns*> group)
{
    // For a group of A and B the bytes go A0 B0 A1 B1 and so on. A group therefore cannot be split
    // into several calls: the same formulas stored one by one give another byte order.
    for (std::size_t b = 0; b < Rpns::kStoredText; ++b)
        for (const Rpns* f : group)
            ar << static_cast<std::uint8_t>(f->text[b]);
    for (const Rpns* f : group)
        ar << f->status;
    for (std::size_t k = 0; k < Rpns::kStoredConstants; ++k)
        for (const Rpns* f : group)
            ar << f->constants[k];
}

// Reading: a null entry is a placeholder whose bytes are dropped. What the
// file does not keep of a record is left empty.
void loadFormulas(platform::CArchive& ar, std::initializer_list<Rpns*> group)
{
    // All null entries share this record. Their values must still be read, or everything after
    // them in the archive would be taken from the wrong place.
    Rpns dropped{};
    for (Rpns* f : group) {
        Rpns& r = f ? *f : dropped;
        r = Rpns{};
    }
    for (std::size_t b = 0; b < Rpns::kStoredText; ++b)
        for (Rpns* f : group) {
            // Read as an unsigned byte to mirror the cast in storeFormulas, then turned back into
            // a char.
            std::uint8_t byte = 0;
            ar >> byte;
            (f ? *f : dropped).text[b] = static_cast<char>(byte);
        }
    for (Rpns* f : group)
        ar >> (f ? *f : dropped).status;
    for (std::size_t k = 0; k < Rpns::kStoredConstants; ++k)
        for (Rpns* f : group)
            ar >> (f ? *f : dropped).constants[k];
}

// Passes over integers that the record holds but the settings do not keep. Each call must match in
// number and place what Store writes there with writeZeros or as a literal zero.
void skipInts(platform::CArchive& ar, int n)
{
    std::int32_t dropped = 0;
    for (int i = 0; i < n; ++i)
        ar >> dropped;
}

// The strings are read in full, because their length is known only from the archive itself.
void skipStrings(platform::CArchive& ar, int n)
{
    std::string dropped;
    for (int i = 0; i < n; ++i)
        ar >> dropped;
}

// Fills the integer slots that Load skips.
void writeZeros(platform::CArchive& ar, int n)
{
    for (int i = 0; i < n; ++i)
        ar << std::int32_t{0};
}

// Fills the string slots that Load passes over with skipStrings; the two counts must be equal.
void writeEmptyStrings(platform::CArchive& ar, int n)
{
    for (int i = 0; i < n; ++i)
        ar << std::string();
}

} // namespace

WhittleExportSettings& theWhittleExportSettings()
{
    static WhittleExportSettings settings;
    return settings;
}

// Makes the compiled record of a formula that is a single number. The token text is the same for
// every value and the number sits in constants[0]: for 15.0 the text is "0#" and the constant
// 15.0, while the formula's source text elsewhere is "15#".
Rpns WhittleExportSettings::ConstantFormula(double value)
{
    Rpns r{};
    // Three bytes, so the terminating null is copied with the two characters.
    std::memcpy(r.text, "0#", 3);
    r.status = 0;
    r.constants[0] = value;
    return r;
}

// Sets everything to the defaults for n variables and e envelopes, keeping only the variable
// names. Tables by variable get n entries, tables by envelope get e, and the envRecovery tables
// are indexed by variable first and envelope second.
void WhittleExportSettings::ResetForModel(std::size_t n, std::size_t e)
{
    std::vector<std::string> names;
    // The names are moved aside because the assignment below empties every member.
    names.swap(variableNames);
    *this = WhittleExportSettings();
    // Names past n are dropped and missing ones are blank: three names with n = 5 leave the last
    // two empty.
    names.resize(n);
    variableNames.swap(names);

    envMiningCost.assign(e, 2.0);
    envProcessUsesFormula.assign(e, 0);
    envProcessCost.assign(e, 15.0);
    // A formula is held in three forms, its source text, its display and its compiled record, and
    // the defaults of all three must describe the same number.
    envProcessFormula.assign(e, "15#");
    envProcessFormulaDisplay.assign(e, "15  ENTER  ");
    envProcessRpn.assign(e, ConstantFormula(15.0));
    processFormula = "15#";
    processFormulaDisplay = "15  ENTER  ";
    processRpn = ConstantFormula(15.0);
    reservedFormulaBText = reservedFormulaCText = "0#";
    reservedFormulaBDisplay = reservedFormulaCDisplay = "0  ENTER  ";
    reservedFormulaB = reservedFormulaC = ConstantFormula(0.0);

    useAsCommodity.assign(n, 1);
    unitPrice.assign(n, 100.0);
    fixedRecovery.assign(n, 1.0);
    recoveryMode.assign(n, 0);
    recoveryFormula.assign(n, "1#");
    recoveryFormulaDisplay.assign(n, "1  ENTER");
    recoveryRpn.assign(n, ConstantFormula(1.0));
    envRecoveryUsesFormula.assign(n, std::vector<std::int32_t>(e, 0));
    envRecovery.assign(n, std::vector<double>(e, 1.0));
    envRecoveryFormula.assign(n, std::vector<std::string>(e, "1#"));
    envRecoveryFormulaDisplay.assign(n, std::vector<std::string>(e, "1  ENTER"));
    envRecoveryRpn.assign(n, std::vector<Rpns>(e, ConstantFormula(1.0)));

    // The export limits start as the index limits of the current block model, so theBlockModel
    // must already describe the model the reset is for.
    const BlockModel& model = theBlockModel();
    exportMaxColumn = model.maxIndexX;
    exportMaxRow = model.maxIndexY;
    exportMaxBench = model.maxIndexZ;
    exportMinColumn = model.minIndexX;
    exportMinRow = model.minIndexY;
    exportMinBench = model.minIndexZ;
}

// Brings the settings in line with a changed variable list. The tables by variable are carried
// over first, and then the formulas, which may name variables, are rewritten one by one. Returns
// true if at least one formula could not follow and was put back to its default.
bool WhittleExportSettings::FollowVariables(const ListChange& all)
{
    // Settings that hold no variables have nothing to carry.
    if (variableNames.empty() && useAsCommodity.empty() && recoveryMode.empty())
        return false;
    // A new variable's recoveries by envelope: one per envelope, as the
    // settings hold them.
    const std::size_t envelopes = envProcessUsesFormula.size();
    const Rpns one = ConstantFormula(1.0);
    variableNames = all.NewNames();
    all.Carry(useAsCommodity, std::int32_t{0});
    all.Carry(unitPrice, 100.0);
    all.Carry(fixedRecovery, 1.0);
    all.Carry(recoveryMode, std::int32_t{0});
    all.Carry(recoveryFormula, std::string("1#"));
    all.Carry(recoveryFormulaDisplay, std::string("1  ENTER"));
    all.Carry(recoveryRpn, one);
    all.Carry(envRecoveryUsesFormula, std::vector<std::int32_t>(envelopes, 0));
    all.Carry(envRecovery, std::vector<double>(envelopes, 1.0));
    all.Carry(envRecoveryFormula, std::vector<std::string>(envelopes, "1#"));
    all.Carry(envRecoveryFormulaDisplay, std::vector<std::string>(envelopes, "1  ENTER"));
    all.Carry(envRecoveryRpn, std::vector<Rpns>(envelopes, one));

    bool reset = false;
    // Used for every formula below. It either lets text and record follow the change, or replaces
    // text, display and record together so that the three forms still agree.
    const auto follow = [&all, &reset](std::string& text, std::string& display, Rpns& record, const char* byDefault,
                                       const char* displayByDefault, double value) {
        // Kept because FollowFormula may rewrite the text, and the test on the display needs the
        // old one.
        const std::string before = text;
        if (FollowFormula(text, record, all)) {
            // A display that was a plain copy of the text stays one. A display in its own wording,
            // such as "1  ENTER" beside "1#", is left alone.
            if (display == before)
                display = text;
            return;
        }
        text = byDefault;
        display = displayByDefault;
        record = ConstantFormula(value);
        reset = true;
    };
    // Runs after the carries, so it goes over the tables as they stand for the new list.
    for (std::size_t k = 0; k < recoveryFormula.size(); ++k) {
        follow(recoveryFormula[k], recoveryFormulaDisplay[k], recoveryRpn[k], "1#", "1  ENTER", 1.0);
        // A row's text, display and record lists may differ in length; places that lack one of the
        // three are passed over.
        for (std::size_t e = 0; e < envRecoveryFormula[k].size(); ++e)
            if (e < envRecoveryFormulaDisplay[k].size() && e < envRecoveryRpn[k].size())
                follow(envRecoveryFormula[k][e], envRecoveryFormulaDisplay[k][e], envRecoveryRpn[k][e], "1#",
                       "1  ENTER", 1.0);
    }
    follow(processFormula, processFormulaDisplay, processRpn, "15#", "15  ENTER  ", 15.0);
    for (std::size_t e = 0; e < envProcessFormula.size(); ++e)
        if (e < envProcessFormulaDisplay.size() && e < envProcessRpn.size())
            follow(envProcessFormula[e], envProcessFormulaDisplay[e], envProcessRpn[e], "15#", "15  ENTER  ", 15.0);
    return reset;
}

// Pairs each formula's source text with a phrase that says where it is found, for use in a
// message. Formulas are listed without regard to recoveryMode or the flags by envelope, so one
// that is not in use now appears too.
std::vector<std::pair<std::string, std::string>> WhittleExportSettings::NamedFormulas() const
{
    const std::vector<std::string> envelopes = theEnvelopeSet().Names();
    const auto quoted = [](const std::vector<std::string>& names, std::size_t i, const char* kind) {
        // Without a name the place is counted from one: index 2 gives "number 3" for an envelope
        // and "variable 3" for a variable.
        return i < names.size() ? "\"" + names[i] + "\"" : std::string(kind) + " " + std::to_string(i + 1);
    };
    const std::string in = " in Whittle Export Settings";
    std::vector<std::pair<std::string, std::string>> formulas;
    formulas.emplace_back("the formula of Variable Unit Process Cost" + in, processFormula);
    for (std::size_t e = 0; e < envProcessFormula.size(); ++e)
        formulas.emplace_back("the formula of the unit process cost of envelope " + quoted(envelopes, e, "number") + in,
                              envProcessFormula[e]);
    for (std::size_t k = 0; k < recoveryFormula.size(); ++k) {
        const std::string variable = quoted(variableNames, k, "variable");
        formulas.emplace_back("the formula of the recovery of " + variable + in, recoveryFormula[k]);
        // The outer size is tested as well, since this table may hold fewer variables than
        // recoveryFormula.
        for (std::size_t e = 0; k < envRecoveryFormula.size() && e < envRecoveryFormula[k].size(); ++e)
            formulas.emplace_back("the formula of the recovery of " + variable + " in envelope "
                                      + quoted(envelopes, e, "number") + in,
                                  envRecoveryFormula[k][e]);
    }
    return formulas;
}

// Moves the chosen year variable to its place in the loaded list. True means that the choice was
// lost and the settings had held a model, so the caller has something to report.
bool WhittleExportSettings::FollowYearVariable(const ListChange& loaded)
{
    // A place past the old list named no variable: it stays for the import
    // dialog to show or not.
    if (yearVariable < 0 || yearVariable >= loaded.OldCount())
        return false;
    // Follow gives the new index, or kGone if the variable is no longer in the list.
    yearVariable = loaded.Follow(yearVariable);
    if (yearVariable != ListChange::kGone)
        return false;
    // A negative index means no variable, and a later call returns at the first test.
    yearVariable = -1;
    // Settings that never held a model were never chosen in: the import
    // asks for the variable when it comes to it.
    return !(variableNames.empty() && useAsCommodity.empty() && recoveryMode.empty());
}

// Stores or loads the whole record, as the archive's direction says, and returns 1 either way.
int WhittleExportSettings::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return 1;
    }
    // Read into a copy that replaces the settings once the record is whole.
    WhittleExportSettings read(*this);
    // The copy starts from the present settings, so a single field that an older file does not
    // hold keeps its present value.
    read.Load(ar);
    *this = std::move(read);
    return 1;
}

// Writes the record in the order in which Load reads it. Nothing in the stream names a field, so a
// change to the order, type or number of values here needs the same change in Load, under a
// version test if older files are still to be read.
void WhittleExportSettings::Store(platform::CArchive& ar)
{
    static const Rpns zero{};
    ar << reservedText << whittleType << oreByEnvelope << topSurface << overburdenSurface << bottomSurface
       << defaultOreName << std::int32_t{0} << referenceBench;
    writeZeros(ar, 2);
    ar << benchCostsEnabled << miningCostMode << processCostMode;

    // The tables should hold one entry per variable; one that holds fewer is
    // written with the defaults of a new variable, so the record always
    // reads back.
    const std::size_t n = std::max({variableNames.size(), useAsCommodity.size(), unitPrice.size(),
                                    fixedRecovery.size(), recoveryMode.size(), recoveryFormula.size(),
                                    recoveryFormulaDisplay.size(), recoveryRpn.size(), envRecovery.size()});
    // n is the largest of the table sizes: with three names and two prices, three variables are
    // written and the third price is 100.0.
    ar << static_cast<std::int32_t>(n);
    const Rpns one = ConstantFormula(1.0);
    for (std::size_t i = 0; i < n; ++i) {
        ar << valueAt(useAsCommodity, i, std::int32_t{1}) << valueAt(unitPrice, i, 100.0)
           << valueAt(variableNames, i, std::string()) << valueAt(recoveryFormula, i, std::string("1#"))
           << valueAt(recoveryFormulaDisplay, i, std::string("1  ENTER"));
        // The two zeros belong to the block that Load reads from kVersionCosts on.
        ar << valueAt(fixedRecovery, i, 1.0) << std::int32_t{0} << std::int32_t{0};
        ar << valueAt(recoveryMode, i, std::int32_t{0}) << std::int32_t{0};
        const std::vector<double>& recovery = rowAt(envRecovery, i);
        const std::vector<std::string>& texts = rowAt(envRecoveryFormula, i);
        const std::vector<std::string>& displays = rowAt(envRecoveryFormulaDisplay, i);
        const std::vector<std::int32_t>& uses = rowAt(envRecoveryUsesFormula, i);
        const std::vector<Rpns>& compiled = rowAt(envRecoveryRpn, i);
        // The recovery numbers alone decide how many envelopes are written for this variable.
        // Longer lists beside them are cut to that count and shorter ones filled with defaults.
        ar << static_cast<std::int32_t>(recovery.size());
        for (std::size_t m = 0; m < recovery.size(); ++m) {
            ar << recovery[m] << valueAt(texts, m, std::string("1#")) << valueAt(displays, m, std::string("1  ENTER"))
               << valueAt(uses, m, std::int32_t{0});
            // A named copy, because storeFormulas takes pointers and valueAt returns a temporary.
            const Rpns f = valueAt(compiled, m, one);
            storeFormulas(ar, {&f});
        }
        const Rpns f = valueAt(recoveryRpn, i, one);
        storeFormulas(ar, {&f});
    }

    // Counts the formula tables only. The flags and costs by envelope follow near the end of the
    // record under a count of their own, e2.
    const std::size_t e = std::max({envProcessFormula.size(), envProcessFormulaDisplay.size(), envProcessRpn.size()});
    ar << static_cast<std::int32_t>(e);
    const Rpns fifteen = ConstantFormula(15.0);
    for (std::size_t i = 0; i < e; ++i) {
        writeEmptyStrings(ar, 4);
        ar << valueAt(envProcessFormula, i, std::string("15#"))
           << valueAt(envProcessFormulaDisplay, i, std::string("15  ENTER  "));
        const Rpns f = valueAt(envProcessRpn, i, fifteen);
        // Two blank records precede the real one, and the three are interleaved as one group,
        // which Load reads with two null entries.
        storeFormulas(ar, {&zero, &zero, &f});
    }

    writeEmptyStrings(ar, 6);
    ar << processFormula << processFormulaDisplay << reservedFormulaBText << reservedFormulaBDisplay
       << reservedFormulaCText << reservedFormulaCDisplay;
    // One group of six, of which Load keeps the last three.
    storeFormulas(ar, {&zero, &zero, &zero, &processRpn, &reservedFormulaB, &reservedFormulaC});

    // Written without a count, so the number of factors is part of the layout.
    for (const std::int32_t f : combineFactors)
        ar << f;
    ar << importTopSurface << importPhase << exportMaxColumn << exportMaxRow << exportMaxBench << exportMinColumn
       << exportMinRow << exportMinBench << reservedInt3 << reservedInt4 << reservedInt5;
    ar << yearVariable << exportEmptyBlocks;
    ar << reservedInt1 << reservedInt2 << costPerBenchBelow << costPerBenchAbove;
    writeZeros(ar, 3);
    ar << fixedMiningCost << fixedProcessCost << overburdenMiningCost;
    const std::size_t e2 = envProcessUsesFormula.size();
    ar << static_cast<std::int32_t>(e2);
    // The flags set the length here; missing costs are written as 2.0 for mining and 15.0 for
    // processing.
    for (std::size_t i = 0; i < e2; ++i)
        ar << std::int32_t{0} << envProcessUsesFormula[i] << valueAt(envMiningCost, i, 2.0)
           << valueAt(envProcessCost, i, 15.0);
}

// Reads what Store writes, and older layouts by leaving out what their version lacks. It changes
// the object as it goes, so Serialize calls it on a copy.
void WhittleExportSettings::Load(platform::CArchive& ar)
{
    // The project settings must already hold the version of the file being read, for every test
    // below depends on it.
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    ar >> reservedText >> whittleType >> oreByEnvelope >> topSurface >> overburdenSurface >> bottomSurface >>
        defaultOreName;
    // The zero that Store writes between the ore name and the reference bench; it has no version
    // test.
    skipInts(ar, 1);
    ar >> referenceBench;
    if (version >= kVersionBenchPlaceholders)
        skipInts(ar, 2);
    if (version >= kVersionBenchCosts)
        ar >> benchCostsEnabled;
    if (version >= kVersionCostModes)
        ar >> miningCostMode >> processCostMode;

    // A variable holds at least its numbers, two names, its envelope count
    // and its formula.
    const auto n = static_cast<std::size_t>(ReadStoredCount(ar, 4 + 8 + 3 + 4 + kFormulaBytes));
    // Every table by variable gets the same length before the loop, which indexes them all with i.
    variableNames.resize(n);
    useAsCommodity.resize(n);
    unitPrice.resize(n);
    fixedRecovery.resize(n);
    recoveryMode.resize(n);
    recoveryFormula.resize(n);
    recoveryFormulaDisplay.resize(n);
    recoveryRpn.resize(n, Rpns{});
    envRecoveryUsesFormula.resize(n);
    envRecovery.resize(n);
    envRecoveryFormula.resize(n);
    envRecoveryFormulaDisplay.resize(n);
    envRecoveryRpn.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        ar >> useAsCommodity[i] >> unitPrice[i] >> variableNames[i] >> recoveryFormula[i] >> recoveryFormulaDisplay[i];
        if (version >= kVersionCosts) {
            ar >> fixedRecovery[i];
            skipInts(ar, 2);
        }
        if (version >= kVersionRecoveryMode)
            ar >> recoveryMode[i];
        // Stored after the recovery mode but introduced earlier: a version 1062 file has this
        // integer and no mode before it.
        if (version >= kVersionBenchPlaceholders)
            skipInts(ar, 1);
        // The least one envelope can take: 8 bytes for the number, one for each of two strings,
        // and the formula. The flag is left out, as older files lack it.
        const auto m = static_cast<std::size_t>(ReadStoredCount(ar, 8 + 2 + kFormulaBytes));
        envRecovery[i].resize(m);
        envRecoveryFormula[i].resize(m);
        envRecoveryFormulaDisplay[i].resize(m);
        envRecoveryUsesFormula[i].resize(m);
        envRecoveryRpn[i].resize(m, Rpns{});
        for (std::size_t k = 0; k < m; ++k) {
            ar >> envRecovery[i][k] >> envRecoveryFormula[i][k] >> envRecoveryFormulaDisplay[i][k];
            if (version >= kVersionBenchPlaceholders)
                ar >> envRecoveryUsesFormula[i][k];
            loadFormulas(ar, {&envRecoveryRpn[i][k]});
        }
        // The variable's own formula comes after those of its envelopes, as in Store.
        loadFormulas(ar, {&recoveryRpn[i]});
    }

    // Six strings of at least one byte each, four skipped and two kept, and a group of three
    // formulas.
    const auto e = static_cast<std::size_t>(ReadStoredCount(ar, 6 + 3 * kFormulaBytes));
    envProcessFormula.resize(e);
    envProcessFormulaDisplay.resize(e);
    envProcessRpn.resize(e, Rpns{});
    for (std::size_t i = 0; i < e; ++i) {
        skipStrings(ar, 4);
        ar >> envProcessFormula[i] >> envProcessFormulaDisplay[i];
        // The nulls keep the group at three, which the interleaved bytes require.
        loadFormulas(ar, {nullptr, nullptr, &envProcessRpn[i]});
    }

    skipStrings(ar, 6);
    ar >> processFormula >> processFormulaDisplay >> reservedFormulaBText >> reservedFormulaBDisplay >>
        reservedFormulaCText >> reservedFormulaCDisplay;
    loadFormulas(ar, {nullptr, nullptr, nullptr, &processRpn, &reservedFormulaB, &reservedFormulaC});

    for (std::int32_t& f : combineFactors)
        ar >> f;
    ar >> importTopSurface >> importPhase >> exportMaxColumn >> exportMaxRow >> exportMaxBench >> exportMinColumn >>
        exportMinRow >> exportMinBench >> reservedInt3 >> reservedInt4 >> reservedInt5;
    if (version >= kVersionYear)
        ar >> yearVariable;
    if (version >= kVersionEmptyBlocks)
        ar >> exportEmptyBlocks;
    // Older files end before this block, so the flags and costs by envelope then stay as they were
    // in the copy.
    if (version >= kVersionCosts) {
        ar >> reservedInt1 >> reservedInt2 >> costPerBenchBelow >> costPerBenchAbove;
        skipInts(ar, 3);
        ar >> fixedMiningCost >> fixedProcessCost >> overburdenMiningCost;
        // Each entry takes exactly 24 bytes: a skipped integer, the flag and two doubles.
        const auto e2 = static_cast<std::size_t>(ReadStoredCount(ar, 4 + 4 + 8 + 8));
        envProcessUsesFormula.resize(e2);
        envMiningCost.resize(e2);
        envProcessCost.resize(e2);
        for (std::size_t i = 0; i < e2; ++i) {
            skipInts(ar, 1);
            ar >> envProcessUsesFormula[i] >> envMiningCost[i] >> envProcessCost[i];
        }
    }
}

// Carries the tables by envelope over a changed envelope list, giving a new envelope the same
// defaults as ResetForModel. The formulas' contents are not rewritten.
void WhittleExportSettings::FollowEnvelopes(const ListChange& change)
{
    // A record that never held a model takes every default when the sheet
    // first opens.
    if (variableNames.empty() && envProcessUsesFormula.empty() && recoveryMode.empty())
        return;
    const auto old = static_cast<std::size_t>(change.OldCount());
    // True only if every table given has one entry per envelope of the old list.
    const auto inStep = [old](const auto&... tables) { return ((tables.size() == old) && ...); };
    // The six tables are carried together or not at all. If the old list had four envelopes and
    // one table holds three, places no longer match envelopes and all six stay as they are.
    if (inStep(envMiningCost, envProcessUsesFormula, envProcessCost, envProcessFormula, envProcessFormulaDisplay,
               envProcessRpn)) {
        change.Carry(envMiningCost, 2.0);
        change.Carry(envProcessUsesFormula, std::int32_t{0});
        change.Carry(envProcessCost, 15.0);
        change.Carry(envProcessFormula, std::string("15#"));
        change.Carry(envProcessFormulaDisplay, std::string("15  ENTER  "));
        change.Carry(envProcessRpn, ConstantFormula(15.0));
    }
    // The smallest outer size, so that v is a valid index in all five tables.
    const std::size_t variables = std::min({envRecovery.size(), envRecoveryUsesFormula.size(), envRecoveryFormula.size(),
                                            envRecoveryFormulaDisplay.size(), envRecoveryRpn.size()});
    for (std::size_t v = 0; v < variables; ++v) {
        // Judged for each variable alone: one with rows of another length is passed over, and the
        // rest are still carried.
        if (!inStep(envRecovery[v], envRecoveryUsesFormula[v], envRecoveryFormula[v], envRecoveryFormulaDisplay[v],
                    envRecoveryRpn[v]))
            continue;
        change.Carry(envRecovery[v], 1.0);
        change.Carry(envRecoveryUsesFormula[v], std::int32_t{0});
        change.Carry(envRecoveryFormula[v], std::string("1#"));
        change.Carry(envRecoveryFormulaDisplay[v], std::string("1  ENTER"));
        change.Carry(envRecoveryRpn[v], ConstantFormula(1.0));
    }
}
