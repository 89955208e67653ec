// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CompositeModel.h"

#include "model/ArchiveArrays.h"
#include "model/CEstimationSettings.h"

#include "project/CColorTable.h"
#include "project/CProjectSettings.h"

#include "platform/CArchive.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace {

// Each of these is the first file version that holds the data named, so Load compares with >=. A
// file of version 1051 has the first four tag lists, one of version 1054 still lacks the other
// five.
constexpr std::int32_t kVersionCalculatedCutoffs = 524;
constexpr std::int32_t kVersionMissingValues = 539;
constexpr std::int32_t kVersionTagLists = 1051;
constexpr std::int32_t kVersionMoreTagLists = 1055;
constexpr std::int32_t kVersionRotations = 1082;
constexpr std::int32_t kVersionFlatFiles = 1095;

constexpr std::size_t kInt = sizeof(std::int32_t);
constexpr std::size_t kDouble = sizeof(double);
// The smallest stored column: an empty name and three integers.
constexpr std::size_t kMinColumnBytes = 1 + 3 * kInt;
// The smallest stored calculated variable: its column, two empty texts, the
// default, the formula record (128 bytes of text, status, ten constants).
constexpr std::size_t kMinCalculatedBytes = kMinColumnBytes + 2 + kDouble + Rpns::kStoredText + kInt
                                            + Rpns::kStoredConstants * kDouble;
// The smallest stored composite without its values.
constexpr std::size_t kMinCompositeBytes = 1 + 3 * kDouble + 4 * kInt;

struct FixedField {
    const char* name;
    std::int32_t start, width, decimals;
};
// The first four columns adjoin: 1 + 14 = 15, 15 + 10 = 25, 25 + 10 = 35. The row order matters,
// since the field lists hold these entries first and the loaded variables after them.
constexpr FixedField kFixedColumns[CompositeModel::kFixedFields] = {
    {"Name", 1, 14, 0},
    {"X Coordinate", 15, 10, 2},
    {"Y Coordinate", 25, 10, 2},
    {"Z Coordinate", 35, 10, 2},
    {"Tag", 1, 0, 0},
};

template <typename T>
void eraseAt(std::vector<T>& list, std::size_t index)
{
    // Erasing at or past the end would be undefined behaviour, so a list that has fallen out of
    // step with its variables raises an exception instead.
    if (index >= list.size())
        throw std::out_of_range("Variable index outside its list");
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
}

// The count of a record that the data after it must be able to hold.
std::size_t checkedCount(const platform::CArchive& ar, std::int32_t count, std::size_t minBytesPerElement)
{
    CheckStoredCount(ar, count, minBytesPerElement);
    return static_cast<std::size_t>(count);
}

// Runs on scope exit (also when the archive throws).
template <typename F>
class OnExit {
public:
    explicit OnExit(F f) : m_f(std::move(f)) {}
    // The action runs in a destructor, so it must not throw: an exception leaving it would end the
    // program.
    ~OnExit() { m_f(); }
    // A copy would run the action a second time; for a swap that would undo the first.
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    F m_f;
};

} // namespace

CompositeModel& theCompositeModel()
{
    // Built on the first call and shared by every later caller, so references to it stay valid
    // while the program runs.
    static CompositeModel model;
    return model;
}

CompositeModel::CompositeModel()
{
    // The four field lists run in parallel and must grow together. Loaded variable v stands at
    // kFixedFields + v in them, but at v in lists such as powers and in Composite::values.
    for (const FixedField& f : kFixedColumns) {
        fieldNames.emplace_back(f.name);
        fieldStarts.push_back(f.start);
        fieldWidths.push_back(f.width);
        fieldDecimals.push_back(f.decimals);
    }
    exportRotation.SetInverse(1);
}

void CompositeModel::Reset()
{
    loadedCount = calculatedCount = compositeCount = 0;
    const auto fixed = static_cast<std::size_t>(kFixedFields);
    // The minimum lets resize only shorten: eight names with five fixed ones become five, while a
    // shorter list is not padded with empty names. The tag filters, rotations and flat files are
    // left as they are.
    fieldNames.resize(std::min(fieldNames.size(), fixed));
    fieldStarts.resize(std::min(fieldStarts.size(), fixed));
    fieldWidths.resize(std::min(fieldWidths.size(), fixed));
    fieldDecimals.resize(std::min(fieldDecimals.size(), fixed));
    calcNames.clear();
    calcStarts.clear();
    calcWidths.clear();
    calcDecimals.clear();
    calcMaxCutoffs.clear();
    calcMinCutoffs.clear();
    composites.clear();
    sortedByElevation = 0;
    windowFirst.clear();
    windowLast.clear();
    formulas.clear();
    displayFormulas.clear();
    defaultValues.clear();
    missingValues.clear();
    calcDefaultValues.clear();
    powers.clear();
    maxCutoffs.clear();
    minCutoffs.clear();
}

// Works in two passes: variables missing from names are removed, then unknown names are appended.
// Those that stay keep their settings and relative order, whatever the order of names: A, B, C
// updated with D, C gives C, D. Returns whether the colour table reported bins cleared for a
// removed variable.
bool CompositeModel::UpdateLoadedVariables(const std::vector<std::string>& names)
{
    bool binCleared = false;
    CEstimationSettings& estimation = theEstimationSettings();
    const auto fixed = static_cast<std::size_t>(kFixedFields);
    // Runs from the back so that an erase shifts only entries already visited. The test comes
    // before the decrement: with seven entries and five fixed ones it visits 6 and 5, then stops
    // short of the fixed columns.
    for (std::size_t entry = fieldNames.size(); entry-- > fixed;) {
        if (std::find(names.begin(), names.end(), fieldNames[entry]) != names.end())
            continue;
        const std::size_t v = entry - fixed;
        // Needs the name, so it has to come before the name is erased below.
        if (theColorTable().ClearVariableBins(fieldNames[entry]))
            binCleared = true;
        eraseAt(fieldNames, entry);
        eraseAt(fieldWidths, entry);
        eraseAt(fieldStarts, entry);
        eraseAt(fieldDecimals, entry);
        eraseAt(powers, v);
        eraseAt(maxCutoffs, v);
        eraseAt(minCutoffs, v);
        // The estimation's assays name loaded variables by index.
        const auto removed = static_cast<std::int32_t>(v);
        std::vector<std::int32_t>& assays = estimation.m_assays;
        // The removed index goes first and the higher ones move down afterwards. With 2 removed,
        // {0, 2, 3} becomes {0, 3} and then {0, 2}; in the other order the shifted 3 would be
        // taken for the removed variable.
        assays.erase(std::remove(assays.begin(), assays.end(), removed), assays.end());
        for (std::int32_t& a : assays)
            if (a > removed)
                --a;
        estimation.m_assayCount = static_cast<std::int32_t>(assays.size());
        // Every composite loses the value at the same index, which keeps values[v] in step with
        // powers[v]. One holding too few values raises the exception of eraseAt.
        for (Composite& c : composites)
            eraseAt(c.values, v);
    }
    for (const std::string& name : names) {
        // The search skips the fixed columns, so a variable may bear the name of one, such as
        // "Tag". It takes fresh iterators for each name because push_back can move the list.
        if (std::find(fieldNames.begin() + static_cast<std::ptrdiff_t>(fixed), fieldNames.end(), name)
            != fieldNames.end())
            continue;
        fieldNames.push_back(name);
        powers.push_back(1.0);
        maxCutoffs.push_back(100.0);
        minCutoffs.push_back(0.0);
        fieldWidths.push_back(0);
        fieldStarts.push_back(0);
        fieldDecimals.push_back(2);
        // The new value goes to the end, the index the new variable has just been given; -1 stands
        // for not measured.
        for (Composite& c : composites)
            c.values.push_back(-1.0f);
    }
    // One variable per distinct name: a name given twice is added once.
    loadedCount = static_cast<std::int32_t>(fieldNames.size() - fixed);
    return binCleared;
}

// The four arguments are parallel: entry j of each describes one variable, and a text or formula
// list shorter than names throws at the first entry it lacks. A variable already known gets its
// formula replaced but keeps its cutoffs, default value and column layout.
bool CompositeModel::UpdateCalculatedVariables(const std::vector<std::string>& names,
                                               const std::vector<std::string>& formulaTexts,
                                               const std::vector<std::string>& displayTexts,
                                               const std::vector<Rpns>& compiled)
{
    bool binCleared = false;
    for (std::size_t i = calcNames.size(); i-- > 0;) {
        if (std::find(names.begin(), names.end(), calcNames[i]) != names.end())
            continue;
        if (theColorTable().ClearVariableBins(calcNames[i]))
            binCleared = true;
        eraseAt(calcNames, i);
        eraseAt(calcWidths, i);
        eraseAt(calcStarts, i);
        eraseAt(calcDecimals, i);
        eraseAt(calcMaxCutoffs, i);
        eraseAt(calcMinCutoffs, i);
        eraseAt(calcDefaultValues, i);
        eraseAt(compiledFormulas, i);
        eraseAt(displayFormulas, i);
        eraseAt(formulas, i);
    }
    for (std::size_t j = 0; j < names.size(); ++j) {
        // The list searched includes names added earlier in this loop. A name given twice
        // therefore makes one variable, and its last formula wins.
        const auto known = std::find(calcNames.begin(), calcNames.end(), names[j]);
        if (known != calcNames.end()) {
            const auto k = static_cast<std::size_t>(known - calcNames.begin());
            compiledFormulas.at(k) = compiled.at(j);
            displayFormulas.at(k) = displayTexts.at(j);
            formulas.at(k) = formulaTexts.at(j);
            continue;
        }
        calcNames.push_back(names[j]);
        calcWidths.push_back(0);
        calcStarts.push_back(0);
        calcDecimals.push_back(2);
        calcDefaultValues.push_back(0.0);
        calcMaxCutoffs.push_back(0.0);
        calcMinCutoffs.push_back(0.0);
        compiledFormulas.push_back(compiled.at(j));
        displayFormulas.push_back(displayTexts.at(j));
        formulas.push_back(formulaTexts.at(j));
    }
    calculatedCount = static_cast<std::int32_t>(calcNames.size());
    for (Composite& c : composites)
        c.calcValues.resize(calcNames.size(), 0.0f);
    return binCleared;
}

namespace {

// Per-variable values after a fixed prefix follow their variables.
template <typename T>
void carryAfter(std::vector<T>& values, std::size_t prefix, const ListChange& change, const T& fill)
{
    // Padding guarantees that the split point exists. With a prefix of five, a list of eight gives
    // three values to carry; if two remain after the change, the result has seven entries.
    if (values.size() < prefix)
        values.resize(prefix, fill);
    std::vector<T> own(values.begin() + static_cast<std::ptrdiff_t>(prefix), values.end());
    change.Carry(own, fill);
    values.resize(prefix);
    values.insert(values.end(), own.begin(), own.end());
}

} // namespace

// The entries point at this model's own filters: a change made through them changes the model, and
// they must not be used after it is gone.
std::array<CompositeModel::NamedFilter, 3> CompositeModel::NamedFilters()
{
    return {{{"Estimation Settings", &estimationFilter},
             {"Classification Setup", &classificationFilter},
             {"Export Composites", &exportFilter}}};
}

void CompositeModel::FollowVariableLists(const ListChange& loaded, const ListChange& calculated)
{
    const auto fixed = static_cast<std::size_t>(kFixedFields);
    carryAfter(fieldNames, fixed, loaded, std::string());
    // std::copy writes into existing elements and does not lengthen the list, so the carryAfter
    // call before it has to provide the places.
    std::copy(loaded.NewNames().begin(), loaded.NewNames().end(), fieldNames.begin() + static_cast<std::ptrdiff_t>(fixed));
    carryAfter(fieldStarts, fixed, loaded, std::int32_t{0});
    carryAfter(fieldWidths, fixed, loaded, std::int32_t{0});
    carryAfter(fieldDecimals, fixed, loaded, std::int32_t{2});
    // The fills are the values UpdateLoadedVariables gives an added variable: power 1, cutoffs 100
    // and 0. The missing code of -1 agrees with the -1 that carryAll puts into the composites
    // below.
    loaded.Carry(powers, 1.0);
    loaded.Carry(maxCutoffs, 100.0);
    loaded.Carry(minCutoffs, 0.0);
    loaded.Carry(defaultValues, 0.0);
    loaded.Carry(missingValues, -1.0);
    loadedCount = loaded.NewCount();

    calcNames = calculated.NewNames();
    calculated.Carry(calcStarts, std::int32_t{0});
    calculated.Carry(calcWidths, std::int32_t{0});
    calculated.Carry(calcDecimals, std::int32_t{2});
    calculated.Carry(calcMaxCutoffs, 0.0);
    calculated.Carry(calcMinCutoffs, 0.0);
    calculated.Carry(calcDefaultValues, 0.0);
    calculated.Carry(formulas, std::string());
    calculated.Carry(displayFormulas, std::string());
    calculated.Carry(compiledFormulas, Rpns{});
    calculatedCount = calculated.NewCount();

    // Composites are many: their values move in place, through one scratch
    // list, and only for a list whose variables moved.
    const auto carryAll = [this](const ListChange& change, std::vector<float> Composite::*values, float fill) {
        // origins[j] is the old index of the variable now at j, negative for a new one. Taken once
        // here because it is the same for every composite.
        const std::vector<std::int32_t> origins = change.Origins();
        const bool samePlaces = change.KeepsPlaces();
        std::vector<float> scratch;
        for (Composite& c : composites) {
            std::vector<float>& own = c.*values;
            // Unmoved variables alone are not enough to skip a composite; one whose list has the
            // wrong length is still rebuilt.
            if (samePlaces && own.size() == origins.size())
                continue;
            // Refilled for each composite, since after the swap scratch holds the previous one's
            // old values. With origins {2, -1, 0} and fill -1, the values {5, 6, 7} become {7, -1,
            // 5}.
            scratch.assign(origins.size(), fill);
            for (std::size_t j = 0; j < origins.size(); ++j)
                if (origins[j] >= 0 && static_cast<std::size_t>(origins[j]) < own.size())
                    scratch[j] = own[static_cast<std::size_t>(origins[j])];
            // The swap hands the old buffer to scratch, so the next assign can reuse its memory
            // instead of allocating for every composite.
            own.swap(scratch);
        }
    };
    // Not measured for a new variable, as when one is added; the caller
    // gives it its missing code once it has one.
    carryAll(loaded, &Composite::values, -1.0f);
    carryAll(calculated, &Composite::calcValues, 0.0f);
}

// To be called after FollowVariableLists with the same change, once missingValues holds the new
// codes: j is a position in the new list, for the codes and the values alike.
void CompositeModel::MarkNewValuesMissing(const ListChange& loaded)
{
    const std::vector<std::int32_t> origins = loaded.Origins();
    for (std::size_t j = 0; j < origins.size(); ++j) {
        if (origins[j] != ListChange::kGone || j >= missingValues.size())
            continue;
        // Narrowed because values are floats. A code such as -99.9 has no exact float, so the
        // stored value differs slightly from the double in missingValues.
        const auto missing = static_cast<float>(missingValues[j]);
        for (Composite& c : composites)
            if (j < c.values.size())
                c.values[j] = missing;
    }
}

void CompositeModel::GetVariableNames(std::vector<std::string>& names, std::vector<bool>& calculated) const
{
    names.clear();
    calculated.clear();
    // Loaded variables come first, then calculated ones, with the flags in parallel: two loaded
    // and one calculated give false, false, true. The fixed columns are left out.
    for (std::size_t i = kFixedFields; i < fieldNames.size(); ++i) {
        names.push_back(fieldNames[i]);
        calculated.push_back(false);
    }
    for (const std::string& name : calcNames) {
        names.push_back(name);
        calculated.push_back(true);
    }
}

// Returns 1 in both directions; a failure leaves as an exception.
int CompositeModel::Serialize(platform::CArchive& ar)
{
    if (ar.IsStoring()) {
        Store(ar);
        return 1;
    }
    // Read into a copy that replaces the model only when the record is
    // complete. The composites are all read anew, so the copy is made
    // without them.
    std::vector<Composite> live;
    live.swap(composites);
    CompositeModel read = [&] {
        // The returned copy is built before this guard is destroyed, so it sees the emptied list.
        // The guard then gives the live composites back, also when copying throws, and they are in
        // place before Load starts.
        OnExit restore([&] { composites.swap(live); });
        return CompositeModel(*this);
    }();
    read.Load(ar);
    *this = std::move(read);
    return 1;
}

// Writes the newest layout without version tests. Load reads the same sequence, so a field added
// or moved here needs the matching change there, under a version test. The at() calls turn a list
// shorter than its count into an exception.
void CompositeModel::Store(platform::CArchive& ar)
{
    exportFile->Serialize(ar);
    importFile->Serialize(ar);
    ar << loadedCount << calculatedCount << compositeCount;
    // The stored loadedCount leaves out the fixed columns, though their records are written too:
    // three loaded variables make eight column records. Load adds the same number back.
    const auto fields = static_cast<std::size_t>(loadedCount) + kFixedFields;
    for (std::size_t i = 0; i < fields; ++i)
        ar << fieldNames.at(i) << fieldStarts.at(i) << fieldWidths.at(i) << fieldDecimals.at(i);
    const auto calculated = static_cast<std::size_t>(calculatedCount);
    for (std::size_t i = 0; i < calculated; ++i)
        ar << calcNames.at(i) << calcStarts.at(i) << calcWidths.at(i) << calcDecimals.at(i);
    ar << reservedA << reservedB;
    for (std::size_t i = 0; i < static_cast<std::size_t>(compositeCount); ++i)
        composites.at(i).Serialize(ar, loadedCount, calculatedCount);
    ar << sortedByElevation;
    ar << static_cast<std::int32_t>(windowFirst.size());
    for (std::size_t i = 0; i < windowFirst.size(); ++i)
        ar << windowFirst[i] << windowLast.at(i);
    for (std::size_t v = 0; v < static_cast<std::size_t>(loadedCount); ++v)
        ar << powers.at(v) << maxCutoffs.at(v) << minCutoffs.at(v) << defaultValues.at(v) << missingValues.at(v);
    for (std::size_t i = 0; i < calculated; ++i) {
        const Rpns& compiled = compiledFormulas.at(i);
        ar << formulas.at(i) << displayFormulas.at(i) << calcDefaultValues.at(i);
        // Written as a block of fixed length, not as a counted string, so the constants after it
        // stand at the same distance whatever the formula's length.
        ar.Write(compiled.text, Rpns::kStoredText);
        ar << compiled.status;
        for (std::size_t k = 0; k < Rpns::kStoredConstants; ++k)
            ar << compiled.constants[k];
        ar << calcMaxCutoffs.at(i) << calcMinCutoffs.at(i);
    }
    // These lists come in two groups because files gained them at different versions, the first
    // four at 1051 and the next five at 1055. That is why the user tags stand apart from their
    // filters' other lists.
    for (const auto* list : {&classificationFilter.envelopeTags, &classificationFilter.seamTags,
                             &estimationFilter.envelopeTags, &estimationFilter.seamTags})
        StoreArray(ar, *list);
    for (const auto* list : {&classificationFilter.userTags, &estimationFilter.userTags, &exportFilter.envelopeTags,
                             &exportFilter.seamTags, &exportFilter.userTags})
        StoreArray(ar, *list);
    importRotation.Serialize(ar);
    exportRotation.Serialize(ar);
}

// Fills this object directly, so an exception leaves it half read; Serialize therefore calls it on
// a copy. The project's file version must be set beforehand. Fields an older file lacks keep what
// the copy brought along, and entries added by a resize start at zero.
void CompositeModel::Load(platform::CArchive& ar)
{
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    if (version >= kVersionFlatFiles) {
        exportFile->Serialize(ar);
        importFile->Serialize(ar);
    }
    ar >> loadedCount >> calculatedCount >> compositeCount;
    // The counts are checked before any list is sized by them, and loaded comes first because the
    // size of a composite depends on it. With three loaded variables a composite takes at least 41
    // + 3 * 4 = 53 bytes.
    const std::size_t loaded = checkedCount(ar, loadedCount, kMinColumnBytes);
    const std::size_t calculated = checkedCount(ar, calculatedCount, kMinColumnBytes + kMinCalculatedBytes);
    const std::size_t count = checkedCount(ar, compositeCount, kMinCompositeBytes + loaded * sizeof(float));

    const std::size_t fields = loaded + kFixedFields;
    fieldNames.resize(fields);
    fieldStarts.resize(fields);
    fieldWidths.resize(fields);
    fieldDecimals.resize(fields);
    composites.resize(count);
    for (std::size_t i = 0; i < fields; ++i)
        ar >> fieldNames[i] >> fieldStarts[i] >> fieldWidths[i] >> fieldDecimals[i];

    calcNames.resize(calculated);
    calcStarts.resize(calculated);
    calcWidths.resize(calculated);
    calcDecimals.resize(calculated);
    for (std::size_t i = 0; i < calculated; ++i)
        ar >> calcNames[i] >> calcStarts[i] >> calcWidths[i] >> calcDecimals[i];
    ar >> reservedA >> reservedB;
    // The counts just read are passed on explicitly. The overload without counts would ask the
    // process-wide model, which keeps its old counts until Serialize moves the finished copy over
    // it.
    for (Composite& c : composites)
        c.Serialize(ar, loadedCount, calculatedCount);
    ar >> sortedByElevation;

    // Each bench is a pair of integers, hence two per element in the check; both lists get the
    // same length.
    const auto benches = static_cast<std::size_t>(ReadStoredCount(ar, 2 * kInt));
    windowFirst.resize(benches);
    windowLast.resize(benches);
    for (std::size_t i = 0; i < benches; ++i)
        ar >> windowFirst[i] >> windowLast[i];

    powers.resize(loaded);
    maxCutoffs.resize(loaded);
    minCutoffs.resize(loaded);
    defaultValues.resize(loaded);
    missingValues.resize(loaded);
    for (std::size_t v = 0; v < loaded; ++v) {
        // Stored variable by variable, not list by list, so the version test for the missing code
        // has to sit inside the loop.
        ar >> powers[v] >> maxCutoffs[v] >> minCutoffs[v] >> defaultValues[v];
        if (version >= kVersionMissingValues)
            ar >> missingValues[v];
    }

    formulas.resize(calculated);
    displayFormulas.resize(calculated);
    calcDefaultValues.resize(calculated);
    compiledFormulas.resize(calculated, Rpns{});
    calcMaxCutoffs.resize(calculated);
    calcMinCutoffs.resize(calculated);
    for (std::size_t i = 0; i < calculated; ++i) {
        Rpns& compiled = compiledFormulas[i];
        ar >> formulas[i] >> displayFormulas[i] >> calcDefaultValues[i];
        ar.Read(compiled.text, Rpns::kStoredText);
        // A damaged record may hold no terminator; the text never runs on
        // into the bytes the file does not keep.
        if (std::memchr(compiled.text, '\0', Rpns::kStoredText) == nullptr)
            compiled.text[Rpns::kStoredText - 1] = '\0';
        ar >> compiled.status;
        for (std::size_t k = 0; k < Rpns::kStoredConstants; ++k)
            ar >> compiled.constants[k];
        if (version >= kVersionCalculatedCutoffs)
            ar >> calcMaxCutoffs[i] >> calcMinCutoffs[i];
    }

    // The two tests are separate because a file of version 1051 to 1054 has the first group alone.
    // Reading a group the file does not hold would take the bytes of whatever follows as list
    // counts.
    if (version >= kVersionTagLists)
        for (auto* list : {&classificationFilter.envelopeTags, &classificationFilter.seamTags,
                           &estimationFilter.envelopeTags, &estimationFilter.seamTags})
            LoadArray(ar, *list);
    if (version >= kVersionMoreTagLists)
        for (auto* list : {&classificationFilter.userTags, &estimationFilter.userTags, &exportFilter.envelopeTags,
                           &exportFilter.seamTags, &exportFilter.userTags})
            LoadArray(ar, *list);
    if (version >= kVersionRotations) {
        importRotation.Serialize(ar);
        exportRotation.Serialize(ar);
    }
}
