// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever holds a loaded or a calculated variable follows it when the user
// removes, renames or replaces it in "Edit Variables", and a save and open
// afterwards gives the same.
#include "BlockFixture.h"

#include "../ModalHelper.h"

#include "model/CVariableCalculatedDialog.h"
#include "model/CVariableEditDialog.h"
#include "model/CVariableLoadedDialog.h"
#include "model/FrameworkObjects.h"
#include "model/ResourceReport.h"
#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "sections/MapProfileDef.h"
#include "shell/CQuarrixDoc.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <list>
#include <map>

namespace {

// The %g format drops trailing zeros and keeps six significant digits, so -91.0 reads "-91" and a
// float 0.5 reads "0.5". Integers and flags convert to double on the way in, which lets one helper
// print every numeric holder. The longest %g text fits well within the 32 characters.
std::string number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::vector<std::string> loadedNames()
{
    const CompositeModel& c = theCompositeModel();
    // The loaded variables stand behind the fixed columns, so the first kFixedFields names are
    // skipped. The list must hold at least that many names, or the iterator range is invalid.
    return std::vector<std::string>(c.fieldNames.begin() + CompositeModel::kFixedFields, c.fieldNames.end());
}

// Loaded names come first and calculated names after them, which is the numbering the index
// settings use. With the variables of Build, 0 to 2 are Au, Cu and SG, 3 is Cu2 and 4 is Cu3.
// Removing a loaded variable therefore shifts the index of each calculated one.
std::vector<std::string> allNames()
{
    std::vector<std::string> names = loadedNames();
    names.insert(names.end(), theCompositeModel().calcNames.begin(), theCompositeModel().calcNames.end());
    return names;
}

std::string joined(const std::vector<std::string>& items)
{
    // The separator depends on the text built so far, so an empty item at the front leaves no
    // trace in the result. A caller whose items may be empty has to mark them itself, as the
    // colour bins do with a closing bar.
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : " ") + item;
    return text;
}

// "name=value" for each variable of names, the values held by place.
template <typename Describe>
std::string byVariable(const std::vector<std::string>& names, Describe describe)
{
    // The description gets the place, not the name, so a value that stayed behind when its
    // variable moved shows up beside the wrong name.
    std::vector<std::string> items;
    for (std::size_t i = 0; i < names.size(); ++i)
        items.push_back(names[i] + "=" + describe(i));
    return joined(items);
}

// An index outside the list, negative or too high, reads as "-". The sign is tested before the
// cast, since a negative index cast to size_t would become a huge one.
std::string variableAt(std::int32_t index)
{
    const std::vector<std::string> names = allNames();
    return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[static_cast<std::size_t>(index)]
                                                                         : "-";
}

// An estimator's assays by name: its list, then the selected, gravity and
// recovery assays ("-" for none).
std::string estimatorAssays(const GeoEstimationAlgorithm& estimator)
{
    // An empty name would vanish between the spaces of the result, so "none" is given a visible
    // mark.
    const auto shown = [](const std::string& name) { return name.empty() ? std::string("-") : name; };
    return joined(estimator.getAssayNames()) + " / " + shown(estimator.getAssayToEstimateName()) + " "
           + shown(estimator.getAssayDensityName()) + " " + shown(estimator.getAssayRecoveryName());
}

// Each holder of a variable, read as what it holds for which variable.
std::map<std::string, std::string> readHolders()
{
    // Everything is turned into text so that one comparison covers lists, numbers and names alike,
    // and a mismatch prints the whole state of that holder. The per-variable arrays are read with
    // at(), so an array that is too short for the list of variables throws instead of giving stray
    // values.
    std::map<std::string, std::string> h;
    const CompositeModel& c = theCompositeModel();
    const std::vector<std::string> loaded = loadedNames();
    const std::vector<std::string>& calculated = c.calcNames;
    h["variables"] = joined(loaded) + " | " + joined(calculated);
    h["defaults and missing codes"] =
        byVariable(loaded, [&](std::size_t i) { return number(c.defaultValues.at(i)) + "/" + number(c.missingValues.at(i)); });
    h["composite values"] = byVariable(loaded, [&](std::size_t i) { return number(c.composites.at(0).values.at(i)); });
    h["formulas"] = joined(c.formulas);
    // The estimation settings hold places rather than names. Turning them into names here shows
    // whether the places were moved along with the variables: {2, 0} reads "SG Au" before an edit.
    std::vector<std::string> assays;
    for (const std::int32_t a : theEstimationSettings().m_assays)
        assays.push_back(variableAt(a));
    h["estimation assays"] = joined(assays);
    h["framework assays"] = "kriging " + estimatorAssays(theKrigingObject()) + "; script "
                            + estimatorAssays(theEstimationByScript()) + "; classes "
                            + estimatorAssays(theClassificationByScript());
    const CProjectSettings& ps = theProjectSettings();
    h["specific gravity, recovery, thickness"] = variableAt(ps.m_nSGVariable) + " "
                                                 + variableAt(ps.m_nRecoveryVariable) + " "
                                                 + variableAt(ps.m_nThicknessVariable);
    // The report keeps separate arrays for loaded and calculated variables, each counted from 0. A
    // value reads as selected/minimum cutoff/maximum cutoff, with " | " between the two groups.
    const ResourceReport& r = theResourceReport();
    h["report choices and cutoffs"] =
        byVariable(loaded, [&](std::size_t i) {
            return number(r.loadedSelected.at(i)) + "/" + number(r.loadedMinCutoffs.at(i)) + "/"
                   + number(r.loadedMaxCutoffs.at(i));
        })
        + " | " + byVariable(calculated, [&](std::size_t i) {
              return number(r.calculatedSelected.at(i)) + "/" + number(r.calculatedMinCutoffs.at(i)) + "/"
                     + number(r.calculatedMaxCutoffs.at(i));
          });
    // The Whittle settings carry their own list of names, so their arrays are read by that list
    // and not by the model's. A name that is out of date there shows in the expected text.
    const WhittleExportSettings& w = theWhittleExportSettings();
    h["Whittle per variable"] = byVariable(w.variableNames, [&](std::size_t i) {
        return number(w.useAsCommodity.at(i)) + "/" + number(w.unitPrice.at(i)) + "/" + w.recoveryFormula.at(i);
    });
    h["Whittle names"] = joined(w.variableNames);
    // Both the written formula and the parsed record are read, because they are separate fields
    // and a rename has to reach the two of them.
    h["Whittle process formula"] = w.processFormula + " " + w.processRpn.text;
    h["Whittle year variable"] = variableAt(w.yearVariable);
    std::vector<std::string> entries;
    // Only the first profile is read, so there must be at least one. Its entries are found by
    // name, and those that are not a variable of the model at this moment are left out of the
    // text.
    for (const MapVariablesDef& v : MapProfiles().front().blockVariables) {
        const std::vector<std::string> names = allNames();
        if (std::find(names.begin(), names.end(), v.name) != names.end())
            entries.push_back(v.name + "=" + number(v.plot) + "/" + number(v.maxCutoff));
    }
    h["map profile entries"] = joined(entries);
    std::vector<std::string> bins;
    // The bar closes each bin's name, so a bin without a name still holds its place. Five bins
    // with the first and fourth empty read "| Cu| Cu2| | #Samples Cu|".
    for (int n = 0; n < 5; ++n)
        bins.push_back(theColorTable().Bin(0, n).GetVariableName() + "|");
    h["colour bins"] = joined(bins);
    // The column lists begin with fixed fields and need the offset, while highCutoffs has one
    // entry for each loaded variable and is counted from 0. Mixing the two up would give Cu the
    // cutoff of another column.
    const FigureSet& f = theFigureSet();
    h["figure columns"] =
        byVariable(loaded, [&](std::size_t i) {
            return f.reserveColumns.names.at(FigureSet::kReserveFixedFields + i) + "/"
                   + number(f.reserveColumns.decimals.at(FigureSet::kReserveFixedFields + i)) + "/"
                   + number(f.highCutoffs.at(i));
        })
        + " | " + byVariable(calculated, [&](std::size_t i) {
              return f.calculatedColumns.names.at(i) + "/" + number(f.calculatedColumns.decimals.at(i));
          });
    const ConeSet& cones = theConeSet();
    // The number of fixed cone columns is worked out from the end: the loaded variables are taken
    // to be the last columns of the reserve list.
    const std::size_t coneFixed = cones.reserveColumns.size() - loaded.size();
    h["cone columns"] =
        byVariable(loaded, [&](std::size_t i) {
            return cones.reserveColumns.names.at(coneFixed + i) + "/"
                   + number(cones.reserveColumns.decimals.at(coneFixed + i));
        })
        + " | " + byVariable(calculated, [&](std::size_t i) {
              return cones.calculatedColumns.names.at(i) + "/" + number(cones.calculatedColumns.decimals.at(i));
          });
    const BlockModel& b = theBlockModel();
    // Besides the value of each loaded variable, the block layout holds an "Error" and a
    // "#Samples" field for it, grouped by kind. Listing all names after the fixed ones checks that
    // these derived fields follow a rename or a removal as well.
    std::vector<std::string> fields(b.valueFields.names.begin() + BlockModel::kFixedValueFields,
                                    b.valueFields.names.end());
    h["block fields"] = byVariable(loaded, [&](std::size_t i) {
                            return number(b.valueFields.decimals.at(BlockModel::kFixedValueFields + i));
                        })
                        + " | " + joined(fields) + " | " + joined(b.calculatedFields.names);
    h["stored blocks"] = number(b.storedBlockCount);
    return h;
}

using Holders = std::map<std::string, std::string>;

// The decimals of Au, Cu and SG in the field layouts.
constexpr std::int32_t kDecimals[] = {1, 3, 4};

// Loaded Au, Cu and SG (the specific gravity), calculated Cu2 and Cu3
// (the recovery), and a holder of each kind set for every variable with
// values of its own; the thickness variable, not in use in a 3-D model,
// names thickness.
class VariableListFollowersTest : public ::testing::Test {
protected:
    // The settings put back here are process-wide and Build overwrites them, so the copies taken
    // when the fixture was constructed are written back for the tests that run afterwards in the
    // same process.
    void TearDown() override
    {
        theResourceReport() = m_report;
        theFigureSet() = m_figures;
        theConeSet() = m_cones;
        MapProfiles() = m_profiles;
        CurrentMapProfile() = m_current;
        theKrigingObject() = m_kriging;
        theEstimationByScript() = m_estimation;
        theClassificationByScript() = m_classification;
    }

    // Sets up the whole starting state. It is called once for each case in a test's loop, so it
    // has to reset everything the previous case edited or opened. A failed ASSERT leaves only this
    // method, and the caller goes on.
    void Build(const std::string& cu3Formula, std::int32_t thickness, const std::string& processFormula)
    {
        resetCollections();
        theColorTable().Reset();
        MapProfiles().clear();
        BlockModel& m = theBlockModel();
        ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 3, 2, 1));
        TestVariables v;
        v.loaded = {"Au", "Cu", "SG"};
        // Each value differs from variable to variable, so a value left in the wrong place can be
        // recognised. If the defaults did not move up when Au is removed, Cu would read 1/-91
        // where 2/-92 is expected.
        v.defaults = {1.0, 2.0, 3.0};
        v.missing = {-91.0, -92.0, -93.0};
        // The letter in such a formula stands for a variable's place, so b is the second one, Cu.
        // When Au is removed, Cu becomes the first and the formula has to become "a#2*", while a
        // rename leaves it alone.
        v.calculated = {{"Cu2", "b#2*"}, {"Cu3", cu3Formula}};
        defineVariables(m, v);
        m.InitializeBlocks();
        // These two blocks are what "stored blocks" counts. The expected count is 0 after a loaded
        // variable is removed or added, and stays 2 after a rename or after an edit of the
        // calculated variables.
        ASSERT_TRUE(m.PutBlock(0, numberedBlock(m, 1.0f)));
        ASSERT_TRUE(m.PutBlock(5, numberedBlock(m, 2.0f)));
        for (std::size_t i = 0; i < 3; ++i)
            m.valueFields.decimals[BlockModel::kFixedValueFields + i] = kDecimals[i];

        CompositeModel& c = theCompositeModel();
        // The composite is sized from the counts of the model, so the variables must be defined
        // before this point.
        Composite composite(c.loadedCount, c.calculatedCount);
        composite.name = "DH0";
        composite.values = {11.0f, 12.0f, 13.0f};
        c.composites = {composite};
        c.compositeCount = 1;
        // The order SG, Au differs from the order of the model, so the test also sees that the
        // chosen order is kept. After Au is removed the 2 must become 1, since place 2 would then
        // name Cu2.
        theEstimationSettings().m_assays = {2, 0};
        theEstimationSettings().m_assayCount = 2;
        const auto chooseAssays = [&v](GeoEstimationAlgorithm& estimator, const char* assay, const char* gravity,
                                       const char* recovery) {
            // The estimators live as long as the process, so the list of the previous case is
            // cleared before this one is filled. An empty name stands for no choice and is shown
            // as "-".
            estimator.clearAssay();
            for (const std::string& name : v.loaded)
                estimator.addAssay(name);
            estimator.setAssayToEstimate(assay);
            estimator.setAssayDensity(gravity);
            estimator.setAssayRecovery(recovery);
        };
        chooseAssays(theKrigingObject(), "Au", "", "");
        chooseAssays(theEstimationByScript(), "Cu", "SG", "Au");
        chooseAssays(theClassificationByScript(), "Cu", "SG", "SG");

        // These settings hold places in the joint list: 2 is SG and 4 is Cu3. With Au gone the
        // same two variables are at 1 and 3, so the settings have to be moved for their names to
        // stay. The thickness place comes from the caller, who points it at the variable that the
        // test edits.
        CProjectSettings& ps = theProjectSettings();
        ps.m_bVariableSG = 1;
        ps.m_nSGVariable = 2;
        ps.m_nRecoveryMode = 2;
        ps.m_nRecoveryVariable = 4;
        ps.m_nThicknessVariable = thickness;

        ResourceReport& r = theResourceReport();
        // SG and Cu3 are not selected but have cutoffs all the same, which shows that the values
        // of an unselected variable are kept too.
        r.loadedSelected = {1, 1, 0};
        r.loadedMinCutoffs = {0.1, 0.2, 0.3};
        r.loadedMaxCutoffs = {10.0, 20.0, 30.0};
        r.calculatedSelected = {1, 0};
        r.calculatedMinCutoffs = {0.4, 0.5};
        r.calculatedMaxCutoffs = {40.0, 50.0};

        WhittleExportSettings& w = theWhittleExportSettings();
        w = WhittleExportSettings();
        // The reset comes before the single entries are written, because recoveryFormula and
        // recoveryRpn are only indexed below and must already have an entry for each of the five
        // variables. The four recovery formulas not written here keep what the reset gave them,
        // expected as "1#".
        w.ResetForModel(5, 0);
        w.variableNames = {"Au", "Cu", "SG", "Cu2", "Cu3"};
        w.useAsCommodity = {1, 0, 0, 1, 0};
        w.unitPrice = {500.0, 200.0, 300.0, 400.0, 100.0};
        w.recoveryFormula[1] = "b#2*";
        w.recoveryRpn[1] = blockFormula("b#2*");
        // The text, the displayed text and the parsed record are set from the same formula, so
        // they agree before the edit.
        w.processFormula = w.processFormulaDisplay = processFormula;
        w.processRpn = blockFormula(processFormula);
        w.yearVariable = 0;

        MapProfileDef profile;
        profile.name = "Plan";
        // The sync fills the profile from the variables of the project, so it has to come after
        // they are defined and before the loop that sets their values.
        profile.SyncWithProject();
        const std::map<std::string, std::pair<int, double>> plots{
            {"Au", {1, 10.0}}, {"Cu", {0, 20.0}}, {"SG", {1, 30.0}}, {"Cu2", {1, 40.0}}, {"Cu3", {0, 50.0}}};
        // The profile may hold entries that are not among the five variables. The count test skips
        // them, as at() would throw for a name that is not in the map.
        for (MapVariablesDef& entry : profile.blockVariables)
            if (plots.count(entry.name)) {
                entry.plot = plots.at(entry.name).first;
                entry.maxCutoff = plots.at(entry.name).second;
            }
        MapProfiles().push_back(profile);

        theColorTable().Bin(0, 0).SetVariableName("Au");
        theColorTable().Bin(0, 1).SetVariableName("Cu");
        theColorTable().Bin(0, 2).SetVariableName("Cu2");
        // The last two bins name derived fields, not variables. They have to follow the variable
        // inside the name: "Error Au" becomes "Error Gold" on a rename, and is emptied when Au is
        // removed.
        theColorTable().Bin(0, 3).SetVariableName("Error Au");
        theColorTable().Bin(0, 4).SetVariableName("#Samples Cu");
        for (int n = 0; n < 5; ++n)
            theColorTable().Bin(0, n).m_dHigh = 1.0 + n;

        FigureSet& f = theFigureSet();
        f.Reset();
        f.UpdateLoadedAssays({});
        f.UpdateCalculatedVariables({});
        f.UpdateLoadedAssays(v.loaded);
        f.UpdateCalculatedVariables({"Cu2", "Cu3"});
        f.highCutoffs = {1.0f, 2.0f, 3.0f};
        ConeSet& cones = theConeSet();
        cones.Reset();
        // The cone set is given no names here. After its reset the last three reserve columns are
        // taken to be Au, Cu and SG, so the variables must be defined by now.
        const std::size_t coneFixed = cones.reserveColumns.size() - 3;
        for (std::size_t i = 0; i < 3; ++i) {
            f.reserveColumns.decimals[FigureSet::kReserveFixedFields + i] = kDecimals[i];
            cones.reserveColumns.decimals[coneFixed + i] = kDecimals[i];
        }
        // Each list is replaced as a whole and needs one number for each calculated variable, here
        // Cu2 and Cu3.
        f.calculatedColumns.decimals = {5, 6};
        cones.calculatedColumns.decimals = {5, 6};
    }

    // Runs the command on the dialog as the action leaves it; the message
    // the command shows afterwards, if any.
    std::string Run(bool calculated, const std::function<void(CVariableEditDialog&)>& action)
    {
        // The hooks take the place of the questions and of the dialog, so nothing waits for a
        // user. Returning true from m_runVariables counts as OK, and the command then applies what
        // the action did to the dialog. The hook refers to the action by reference, so it is valid
        // only during this call; each Run sets it again.
        doc.m_askClearBlocks = [] { return true; };
        doc.m_runVariables = [&](CVariableEditDialog& d) {
            d.m_confirmRemove = [] { return true; };
            action(d);
            return true;
        };
        // The answerer has to exist before the command starts in order to catch its message.
        // Several messages would be joined by "|", so comparing with one text also checks that
        // there was just one.
        ModalAnswerer answers;
        if (calculated)
            doc.OnDefineCalculatedVariables();
        else
            doc.OnDefineLoadedAssays();
        // Pending events are handled before the messages are read, so that one shown by way of the
        // event loop is not missed.
        QApplication::processEvents();
        return answers.messages.join("|").toStdString();
    }

    // Remove and Edit work on the current item, so a row has to be chosen first. Rows count only
    // the kind of variable the dialog shows: row 0 is Au among the loaded variables and Cu2 among
    // the calculated ones.
    static void selectRow(CVariableEditDialog& d, int row)
    {
        d.m_list->setCurrentItem(d.m_list->topLevelItem(row));
    }

    // The holders after the edit, and after a save and an open of it.
    void Check(const Holders& expected, const std::string& what)
    {
        // Only the holders named in the expected map are compared, so a case may leave out those
        // it has nothing to say about. A holder name that readHolders does not know makes at()
        // throw.
        const Holders now = readHolders();
        for (const auto& [holder, text] : expected)
            EXPECT_EQ(now.at(holder), text) << what << ": " << holder;
        const QString path = dir.filePath(QStringLiteral("vars.qrd"));
        ModalAnswerer answers;
        ASSERT_TRUE(doc.OnSaveDocument(path)) << what;
        // A second document does the opening, so nothing kept in the first one can help. The
        // holders are process-wide, and reading them again gives what came out of the file. This
        // also means that the state after Check is the opened one, which the next Build replaces.
        CQuarrixDoc reader;
        reader.m_askTrust = [](const QString&, const std::string&) { return true; };
        ASSERT_TRUE(reader.OnOpenDocument(path)) << what;
        const Holders opened = readHolders();
        for (const auto& [holder, text] : expected) {
            if (holder != "stored blocks") {
                EXPECT_EQ(opened.at(holder), text) << what << ", saved and opened: " << holder;
            }
        }
    }

    // Members are constructed in this order and destroyed in reverse. The guards come first and so
    // outlive the copies and the document, and the copies are taken before the test body runs
    // Build. The document is declared after the temporary folder and is gone before the folder is
    // deleted.
    ProcessWideGuard guard;
    ProcessBlockModelGuard blocks;
    ResourceReport m_report = theResourceReport();
    FigureSet m_figures = theFigureSet();
    ConeSet m_cones = theConeSet();
    std::list<MapProfileDef> m_profiles = MapProfiles();
    MapProfileDef m_current = CurrentMapProfile();
    GeoKrigingThreaded m_kriging = theKrigingObject();
    GeoEstimationByScript m_estimation = theEstimationByScript();
    GeoClassificationByScript m_classification = theClassificationByScript();
    QTemporaryDir dir;
    CQuarrixDoc doc;
};

// The pieces of the message after a removal, in the order they appear. The first names the
// settings left with no choice, the second those that lost one variable but still have others, and
// the last is added when a Whittle formula used the removed variable.
const char* const kTold = "Variables chosen in these settings were removed and are now none: ";
const char* const kKept = "\nVariables chosen in these settings were removed; what else is chosen there stays: ";
const char* const kWhittleFormula = "\nA Whittle formula that named one of them is back to its default.";

} // namespace

// Au is the first variable, so its removal shifts the place of all the others, loaded and
// calculated. That makes it the hardest case for holders that keep places. Build points the
// thickness and the year at Au and uses it in the process formula, so these must end as none or as
// the default formula.
TEST_F(VariableListFollowersTest, EveryHolderFollowsTheFirstLoadedVariable)
{
    // The estimation keeps SG, the colour bins, the report and the profile
    // their other variables.
    const std::string goneTold = std::string(kTold)
                                 + "Krige Settings, Estimation By Script Settings, Model Thickness Settings, Whittle "
                                   "Export Settings, Whittle Block Data Import." + kKept
                                 + "Estimation Settings, Colour Tables, Resource Report Settings, Map Profile \"Plan\"."
                                 + kWhittleFormula;
    const struct {
        const char* what;
        std::function<void(CVariableEditDialog&)> edit;
        std::string told;
        Holders expected;
    } cases[] = {
        {"Au removed",
         [](CVariableEditDialog& d) {
             // Kriging loses its assay and the estimation script its recovery assay, so both are
             // told as now none. The classification script used only Cu and SG, so it is not
             // mentioned although its list of assays gets shorter.
             selectRow(d, 0);
             d.OnRemove();
         },
         goneTold,
         {{"variables", "Cu SG | Cu2 Cu3"},
          {"defaults and missing codes", "Cu=2/-92 SG=3/-93"},
          {"composite values", "Cu=12 SG=13"},
          {"formulas", "a#2* Cu2 + 1"},
          {"estimation assays", "SG"},
          {"framework assays", "kriging Cu SG / - - -; script Cu SG / Cu SG -; classes Cu SG / Cu SG SG"},
          {"specific gravity, recovery, thickness", "SG Cu3 -"},
          {"report choices and cutoffs", "Cu=1/0.2/20 SG=0/0.3/30 | Cu2=1/0.4/40 Cu3=0/0.5/50"},
          {"Whittle per variable", "Cu=0/200/a#2* SG=0/300/1# Cu2=1/400/1# Cu3=0/100/1#"},
          {"Whittle process formula", "15# 0#"},
          {"map profile entries", "Cu=0/20 SG=1/30 Cu2=1/40 Cu3=0/50"},
          {"colour bins", "| Cu| Cu2| | #Samples Cu|"},
          {"Whittle year variable", "-"},
          {"figure columns", "Cu=Cu/3/2 SG=SG/4/3 | Cu2=Cu2/5 Cu3=Cu3/6"},
          {"cone columns", "Cu=Cu/3 SG=SG/4 | Cu2=Cu2/5 Cu3=Cu3/6"},
          {"block fields", "Cu=3 SG=4 | Cu SG Error Cu Error SG #Samples Cu #Samples SG | Cu2 Cu3"},
          {"stored blocks", "0"}}},
        {"Au renamed Gold",
         [](CVariableEditDialog& d) {
             selectRow(d, 0);
             // The hook stands in for the inner dialog of one variable: it writes the fields and
             // returns true for OK. A rename changes no place and no value, so no message is
             // expected and both blocks stay.
             d.m_runLoaded = [](CVariableLoadedDialog& v) {
                 v.m_name = "Gold";
                 return true;
             };
             d.OnEdit();
         },
         "",
         {{"variables", "Gold Cu SG | Cu2 Cu3"},
          {"defaults and missing codes", "Gold=1/-91 Cu=2/-92 SG=3/-93"},
          {"composite values", "Gold=11 Cu=12 SG=13"},
          {"formulas", "b#2* Cu2 + 1"},
          {"estimation assays", "SG Gold"},
          {"framework assays",
           "kriging Gold Cu SG / Gold - -; script Gold Cu SG / Cu SG Gold; classes Gold Cu SG / Cu SG SG"},
          {"specific gravity, recovery, thickness", "SG Cu3 Gold"},
          {"report choices and cutoffs", "Gold=1/0.1/10 Cu=1/0.2/20 SG=0/0.3/30 | Cu2=1/0.4/40 Cu3=0/0.5/50"},
          {"Whittle per variable", "Gold=1/500/1# Cu=0/200/b#2* SG=0/300/1# Cu2=1/400/1# Cu3=0/100/1#"},
          {"Whittle process formula", "Gold * 3 Gold * 3"},
          {"map profile entries", "Gold=1/10 Cu=0/20 SG=1/30 Cu2=1/40 Cu3=0/50"},
          {"colour bins", "Gold| Cu| Cu2| Error Gold| #Samples Cu|"},
          {"Whittle year variable", "Gold"},
          {"figure columns", "Gold=Gold/1/1 Cu=Cu/3/2 SG=SG/4/3 | Cu2=Cu2/5 Cu3=Cu3/6"},
          {"cone columns", "Gold=Gold/1 Cu=Cu/3 SG=SG/4 | Cu2=Cu2/5 Cu3=Cu3/6"},
          {"block fields",
           "Gold=1 Cu=3 SG=4 | Gold Cu SG Error Gold Error Cu Error SG #Samples Gold #Samples Cu #Samples SG | Cu2 Cu3"},
          {"stored blocks", "2"}}},
        {"Au replaced by a new Au",
         [](CVariableEditDialog& d) {
             selectRow(d, 0);
             d.OnRemove();
             // A new variable is not the old one, even under the same name. It comes last, its
             // composite value is its missing code -97, its cutoffs are 0 and its decimals 2, and
             // nothing that had lost Au chooses it again. The message is therefore the same as for
             // a plain removal, and the map profile has no entry for it.
             d.m_runLoaded = [](CVariableLoadedDialog& v) {
                 v.m_name = "Au";
                 v.m_default = 7.0;
                 v.m_missing = -97.0;
                 return true;
             };
             d.OnAdd();
         },
         goneTold,
         {{"variables", "Cu SG Au | Cu2 Cu3"},
          {"defaults and missing codes", "Cu=2/-92 SG=3/-93 Au=7/-97"},
          {"composite values", "Cu=12 SG=13 Au=-97"},
          {"formulas", "a#2* Cu2 + 1"},
          {"estimation assays", "SG"},
          {"framework assays", "kriging Cu SG / - - -; script Cu SG / Cu SG -; classes Cu SG / Cu SG SG"},
          {"specific gravity, recovery, thickness", "SG Cu3 -"},
          {"report choices and cutoffs", "Cu=1/0.2/20 SG=0/0.3/30 Au=0/0/0 | Cu2=1/0.4/40 Cu3=0/0.5/50"},
          {"Whittle per variable", "Cu=0/200/a#2* SG=0/300/1# Au=0/100/1# Cu2=1/400/1# Cu3=0/100/1#"},
          {"Whittle process formula", "15# 0#"},
          {"map profile entries", "Cu=0/20 SG=1/30 Cu2=1/40 Cu3=0/50"},
          {"colour bins", "| Cu| Cu2| | #Samples Cu|"},
          {"Whittle year variable", "-"},
          {"figure columns", "Cu=Cu/3/2 SG=SG/4/3 Au=Au/2/0 | Cu2=Cu2/5 Cu3=Cu3/6"},
          {"cone columns", "Cu=Cu/3 SG=SG/4 Au=Au/2 | Cu2=Cu2/5 Cu3=Cu3/6"},
          {"block fields",
           "Cu=3 SG=4 Au=2 | Cu SG Au Error Cu Error SG Error Au #Samples Cu #Samples SG #Samples Au | Cu2 Cu3"},
          {"stored blocks", "0"}}},
    };
    for (const auto& c : cases) {
        // Thickness place 0 is Au, which the process formula names too.
        Build("Cu2 + 1", 0, "Au * 3");
        EXPECT_EQ(Run(false, c.edit), c.told) << c.what;
        Check(c.expected, c.what);
    }
}

// An edit of a calculated variable must leave the loaded ones, their composites and the stored
// blocks alone. Cu3 moves from place 4 to 3 when Cu2 goes, and the thickness was at 3. A thickness
// left unmoved would silently read Cu3, so the expected "-" checks that it was set to none.
TEST_F(VariableListFollowersTest, EveryHolderFollowsTheFirstCalculatedVariable)
{
    const std::string goneTold = std::string(kTold) + "Model Thickness Settings, Whittle Export Settings." + kKept
                                 + "Colour Tables, Resource Report Settings, Map Profile \"Plan\"." + kWhittleFormula;
    // The loaded half of the report text is the same in each case, since only calculated variables
    // are edited here.
    const std::string loaded = "Au=1/0.1/10 Cu=1/0.2/20 SG=0/0.3/30 | ";
    const struct {
        const char* what;
        std::function<void(CVariableEditDialog&)> edit;
        std::string told;
        Holders expected;
    } cases[] = {
        {"Cu2 removed",
         [](CVariableEditDialog& d) {
             selectRow(d, 0);
             d.OnRemove();
         },
         goneTold,
         {{"variables", "Au Cu SG | Cu3"},
          {"defaults and missing codes", "Au=1/-91 Cu=2/-92 SG=3/-93"},
          {"composite values", "Au=11 Cu=12 SG=13"},
          {"formulas", "c#1+"},
          {"estimation assays", "SG Au"},
          {"framework assays",
           "kriging Au Cu SG / Au - -; script Au Cu SG / Cu SG Au; classes Au Cu SG / Cu SG SG"},
          {"specific gravity, recovery, thickness", "SG Cu3 -"},
          {"report choices and cutoffs", loaded + "Cu3=0/0.5/50"},
          {"Whittle per variable", "Au=1/500/1# Cu=0/200/b#2* SG=0/300/1# Cu3=0/100/1#"},
          {"Whittle process formula", "15# 0#"},
          {"map profile entries", "Au=1/10 Cu=0/20 SG=1/30 Cu3=0/50"},
          {"colour bins", "Au| Cu| | Error Au| #Samples Cu|"},
          {"Whittle year variable", "Au"},
          {"figure columns", "Au=Au/1/1 Cu=Cu/3/2 SG=SG/4/3 | Cu3=Cu3/6"},
          {"cone columns", "Au=Au/1 Cu=Cu/3 SG=SG/4 | Cu3=Cu3/6"},
          {"block fields",
           "Au=1 Cu=3 SG=4 | Au Cu SG Error Au Error Cu Error SG #Samples Au #Samples Cu #Samples SG | Cu3"},
          {"stored blocks", "2"}}},
        {"Cu2 renamed Gold2",
         [](CVariableEditDialog& d) {
             selectRow(d, 0);
             // Only the name is changed, and the formula of the variable stays as the dialog had
             // it. The rename has to reach the process formula, both in its text and in its parsed
             // record.
             d.m_runCalculated = [](CVariableCalculatedDialog& v) {
                 v.m_name = "Gold2";
                 return true;
             };
             d.OnEdit();
         },
         "",
         {{"variables", "Au Cu SG | Gold2 Cu3"},
          {"formulas", "b#2* c#1+"},
          {"estimation assays", "SG Au"},
          {"specific gravity, recovery, thickness", "SG Cu3 Gold2"},
          {"report choices and cutoffs", loaded + "Gold2=1/0.4/40 Cu3=0/0.5/50"},
          {"Whittle per variable", "Au=1/500/1# Cu=0/200/b#2* SG=0/300/1# Gold2=1/400/1# Cu3=0/100/1#"},
          {"Whittle process formula", "Gold2 * 3 Gold2 * 3"},
          {"map profile entries", "Au=1/10 Cu=0/20 SG=1/30 Gold2=1/40 Cu3=0/50"},
          {"colour bins", "Au| Cu| Gold2| Error Au| #Samples Cu|"},
          {"figure columns", "Au=Au/1/1 Cu=Cu/3/2 SG=SG/4/3 | Gold2=Gold2/5 Cu3=Cu3/6"},
          {"cone columns", "Au=Au/1 Cu=Cu/3 SG=SG/4 | Gold2=Gold2/5 Cu3=Cu3/6"},
          {"block fields",
           "Au=1 Cu=3 SG=4 | Au Cu SG Error Au Error Cu Error SG #Samples Au #Samples Cu #Samples SG | Gold2 Cu3"},
          {"stored blocks", "2"}}},
        {"Cu2 replaced by a new Cu2",
         [](CVariableEditDialog& d) {
             selectRow(d, 0);
             d.OnRemove();
             // As the hook runs in place of the dialog, it has to supply the parsed record along
             // with the two texts. The new Cu2 comes after Cu3 with fresh settings, so its report
             // values read 0/0/0 and not the 1/0.4/40 of the old one.
             d.m_runCalculated = [](CVariableCalculatedDialog& v) {
                 v.m_name = "Cu2";
                 v.m_formulaText = v.m_displayFormula = "a#1+";
                 v.m_record = blockFormula("a#1+");
                 return true;
             };
             d.OnAdd();
         },
         goneTold,
         {{"variables", "Au Cu SG | Cu3 Cu2"},
          {"formulas", "c#1+ a#1+"},
          {"specific gravity, recovery, thickness", "SG Cu3 -"},
          {"report choices and cutoffs", loaded + "Cu3=0/0.5/50 Cu2=0/0/0"},
          {"Whittle per variable", "Au=1/500/1# Cu=0/200/b#2* SG=0/300/1# Cu3=0/100/1# Cu2=0/100/1#"},
          {"Whittle process formula", "15# 0#"},
          {"map profile entries", "Au=1/10 Cu=0/20 SG=1/30 Cu3=0/50"},
          {"colour bins", "Au| Cu| | Error Au| #Samples Cu|"},
          {"figure columns", "Au=Au/1/1 Cu=Cu/3/2 SG=SG/4/3 | Cu3=Cu3/6 Cu2=Cu2/2"},
          {"cone columns", "Au=Au/1 Cu=Cu/3 SG=SG/4 | Cu3=Cu3/6 Cu2=Cu2/2"},
          {"block fields",
           "Au=1 Cu=3 SG=4 | Au Cu SG Error Au Error Cu Error SG #Samples Au #Samples Cu #Samples SG | Cu3 Cu2"},
          {"stored blocks", "2"}}},
    };
    for (const auto& c : cases) {
        // The formula of Cu3 does not use Cu2 here, so it stays "c#1+" when Cu2 is removed. Place
        // 3 makes Cu2 the thickness variable.
        Build("c#1+", 3, "Cu2 * 3");
        EXPECT_EQ(Run(true, c.edit), c.told) << c.what;
        Check(c.expected, c.what);
    }
}

// Formulas are rewritten after an edit, but scripts are the user's own text and are only reported.
// The message is built from the names before and after the whole dialog, not from the single steps
// in it.
TEST_F(VariableListFollowersTest, TheScriptsThatNameAVariableByANameItNoLongerHasAreTold)
{
    // Makes an action that performs several renames in one dialog, one after another. The steps
    // are captured by value because the action runs long after this call has returned. Rows keep
    // their places during renames, so each step can count on the original order.
    const auto rename = [](std::vector<std::pair<int, std::string>> renames) {
        return [renames](CVariableEditDialog& d) {
            for (const auto& step : renames) {
                selectRow(d, step.first);
                const std::string name = step.second;
                d.m_runLoaded = [name](CVariableLoadedDialog& v) {
                    v.m_name = name;
                    return true;
                };
                d.OnEdit();
            }
        };
    };
    const std::string heading =
        "The scripts of these settings name a variable by a name it no longer has, and were not changed: ";
    // In the swap, Au goes by way of "t" so that two variables never share a name. Cu ends as Au,
    // and a script naming "Cu" is told of although a variable of that name exists again; "t" is
    // not mentioned. A name counts only as a whole word in the same case, so "cu", "Cu2" and
    // "CuEq" do not match Cu. Ready-made scripts are not told of, even when they contain the name.
    const struct {
        const char* what;
        std::function<void(CVariableEditDialog&)> edit;
        std::string estimation, classification;
        std::string told; // the last line of the words after the edit
        std::int32_t method; // 0 the user's script, 1 a ready-made one
    } cases[] = {
        {"Cu renamed", rename({{1, "Copper"}}), "double v = GetBlockValue(GetValueIndex(\"Cu\"));",
         "int au = GetValueIndex(\"Au\");", heading + "Estimation By Script Settings (\"Cu\" now \"Copper\").", 0},
        {"Au removed",
         [](CVariableEditDialog& d) {
             // Both scripts name Au, so both settings are listed in one line. The first script has
             // the name twice but is listed once.
             selectRow(d, 0);
             d.OnRemove();
         },
         "// Au first\nint au = GetValueIndex(\"Au\");", "GetValueIndex(\"Cu\") + GetValueIndex(\"Au\")",
         heading + "Estimation By Script Settings (\"Au\" removed), Classification By Script Settings (\"Au\" removed).",
         0},
        {"Au and Cu swap names", rename({{0, "t"}, {1, "Au"}, {0, "Cu"}}), "GetValueIndex(\"SG\")",
         "if (GetBlockValue(GetValueIndex(\"Cu\")) > 1) return \"High\";",
         heading + "Classification By Script Settings (\"Cu\" now \"Au\").", 0},
        {"names held only in another case or inside a longer word", rename({{1, "Copper"}}),
         "double cu = 0; int i = GetValueIndex(\"Cu2\");", "CuEq", "", 0},
        {"ready-made scripts, which read the assay chosen", rename({{1, "Copper"}}), "GetValueIndex(\"Cu\")",
         "GetValueIndex(\"Cu\")", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build("Cu2 + 1", 0, "Au * 3");
        // Build itself chooses only the assays of these two objects, so the method and the script
        // are set here for each case.
        theEstimationByScript().setMethod(c.method, 0.0, 0.0, 0.0);
        theClassificationByScript().setMethod(c.method, 0.0, 0.0, 0.0);
        theEstimationByScript().setScript(c.estimation);
        theClassificationByScript().setScript(c.classification);
        const std::string told = Run(false, c.edit);
        // The removal of Au also brings the lines about settings that lost it, and the line about
        // scripts comes last. Without a line break the message is a single line and is taken
        // whole.
        const std::size_t line = told.rfind('\n');
        const std::string last = line == std::string::npos ? told : told.substr(line + 1);
        if (c.told.empty())
            EXPECT_EQ(told.find("The scripts"), std::string::npos) << told;
        else
            EXPECT_EQ(last, c.told) << told;
        // The scripts stay as the user wrote them.
        EXPECT_EQ(theEstimationByScript().getScript(), c.estimation);
        EXPECT_EQ(theClassificationByScript().getScript(), c.classification);
    }
}
