// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ElementDescription.h"

#include "view/CQuarrixView.h"
#include "view/ViewSettings.h"

#include "model/Block.h"
#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "project/CProjectSettings.h"
#include "shell/CQuarrixDoc.h"

#include "platform/ClassicFormat.h"


namespace {

// The loaded variables' names, then the calculated ones'.
void variableNames(std::vector<std::string>& loaded, std::vector<std::string>& calculated)
{
    // GetVariableNames fills two parallel lists, and each name is appended to its own kind's list
    // in that order. A name's position in loaded or calculated is the index its value is read by
    // later, so sorting or filtering here would put names beside the wrong values.
    std::vector<std::string> names;
    std::vector<bool> isCalculated;
    theCompositeModel().GetVariableNames(names, isCalculated);
    for (std::size_t i = 0; i < names.size(); ++i)
        (isCalculated[i] ? calculated : loaded).push_back(names[i]);
}

// The project origin is subtracted in double precision before the cast to float, because a float
// would lose the decimals of large map coordinates: x 512345.25 with origin 512000 gives 345.25. A
// null document is accepted and only skips the flag.
void setSpinCentre(CQuarrixView& view, CQuarrixDoc* document, double x, double y, double z)
{
    const CProjectSettings::Point& o = theProjectSettings().m_ptOrigin;
    view.spinCentre = {static_cast<float>(x - o[0]), static_cast<float>(y - o[1]), static_cast<float>(z - o[2])};
    if (document)
        document->m_bObjectSelected = 1;
}

// An index outside the set gives an empty string, so callers can pass a tag or a block's envelope
// unchecked and treat empty as no envelope.
std::string envelopeName(std::int32_t index)
{
    const EnvelopeSet& set = theEnvelopeSet();
    if (index < 0 || index >= static_cast<std::int32_t>(set.envelopes.size()))
        return {};
    return set.envelopes[static_cast<std::size_t>(index)].name;
}

std::string describeComposite(std::int32_t id, CQuarrixView& view, CQuarrixDoc* document)
{
    CompositeModel& model = theCompositeModel();
    if (id < 0 || id >= static_cast<std::int32_t>(model.composites.size()))
        return {};
    // A reference into the model, not a copy: the calculated values and the seam are refreshed in
    // the stored composite, and must be before c.calcValues is printed below.
    Composite& c = model.composites[static_cast<std::size_t>(id)];
    model.CalculateCompositeValues(c);
    model.FindCompositeSeam(c);
    const CProjectSettings& ps = theProjectSettings();
    const bool twoD = ps.m_nModelType == 1;
    // A 2-D model passes the origin's own z, which setSpinCentre subtracts again, so the spin
    // centre lies at height 0.
    setSpinCentre(view, document, c.x, c.y, twoD ? ps.m_ptOrigin[2] : c.z);
    std::string envelope = envelopeName(c.envelopeTag);
    // Besides a negative tag, a tag past the end of the set and an envelope without a name also
    // read as "No Envelope".
    if (c.envelopeTag < 0 || envelope.empty())
        envelope = "No Envelope";
    std::string text;
    if (twoD)
        text += platform::formatClassic("Composite: \"%.24s\"  Envelope: \"%.24s\"   X: %.2lf   Y: %.2lf", c.name.c_str(),
               envelope.c_str(), c.x, c.y);
    else
        text += platform::formatClassic("Composite: \"%.24s\"  Envelope: \"%.24s\"   X: %.2lf   Y: %.2lf   Z: %.2lf", c.name.c_str(),
               envelope.c_str(), c.x, c.y, c.z);
    // The counter runs on from the loaded to the calculated values, so lines break after every
    // fifth value whatever its kind. With 3 loaded and 4 calculated values, the first five follow
    // the heading and the last two start a new line.
    int entry = 0;
    auto value = [&](const std::string& name, double v) {
        if (entry > 0 && entry % 5 == 0)
            text += "\r\n    ";
        text += platform::formatClassic(" %s: %.4lf", name.c_str(), v);
        ++entry;
    };
    std::vector<std::string> loaded, calculated;
    variableNames(loaded, calculated);
    // Stopping at the shorter of the two lists keeps a composite with more or fewer values than
    // there are names from being read out of range.
    for (std::size_t i = 0; i < c.values.size() && i < loaded.size(); ++i)
        value(loaded[i], c.values[i]);
    for (std::size_t i = 0; i < c.calcValues.size() && i < calculated.size(); ++i)
        value(calculated[i], c.calcValues[i]);
    return text;
}

std::string describeBlock(std::int32_t id, CQuarrixView& view, CQuarrixDoc* document)
{
    BlockModel& model = theBlockModel();
    const CompositeModel& composites = theCompositeModel();
    // The block's arrays are sized from the composite model's variable counts and the block
    // model's seam entries, so they have to match what GetBlock is asked to fill in.
    Block block(composites.loadedCount, composites.calculatedCount, model.seamEntryCount);
    const CProjectSettings& ps = theProjectSettings();
    // This must come before ComputeSurfaceFractions, which works on the block read here, and both
    // must come before any field of the block is printed.
    model.GetBlock(id, block, true, true, true, true, 0);
    // The block's fractions and its weighted grades between the project's
    // surfaces: what the report weighs the block by.
    model.ComputeSurfaceFractions(block, ps.m_nTopSurface, ps.m_nBottomSurface, ps.m_nOverburdenSurface);
    setSpinCentre(view, document, block.x, block.y, block.z);
    const bool twoD = ps.m_nModelType == 1;
    std::string text;
    // ix, iy and iz count from 0, while the text shows 1-based indices: ix 0 is printed as (1).
    if (twoD)
        text += platform::formatClassic("Block  X: %.2lf (%d)   Y: %.2lf (%d)", block.x, block.ix + 1, block.y, block.iy + 1);
    else
        text += platform::formatClassic("Block  X: %.2lf (%d)   Y: %.2lf (%d)   Z: %.2lf (%d)", block.x, block.ix + 1, block.y,
               block.iy + 1, block.z, block.iz + 1);
    const std::string envelope = envelopeName(block.envelope);
    text += platform::formatClassic("\r\nEnvelope: \"%.24s\"", block.envelope >= 0 && !envelope.empty() ? envelope.c_str() : "None");
    // A negative surface index means that none is chosen, and one chosen surface of the two is
    // enough for the share to be shown. A fraction of 0.25 prints as 25.00.
    if (ps.m_nTopSurface >= 0 || ps.m_nBottomSurface >= 0)
        text += platform::formatClassic("   Topo%%: %.2f", static_cast<double>(block.fracBetweenTopos) * 100.0);
    if (ps.m_nOverburdenSurface >= 0)
        text += platform::formatClassic("   Overburden%%: %.2f", static_cast<double>(block.fracOverburden) * 100.0);
    text += "    ";
    const struct {
        std::int32_t bit;
        const char* word;
    } statuses[] = {{1, "DELETED"}, {2, "MINED OUT"}, {4, "ESTIMATED"}, {8, "LOADED"}, {16, "DEFAULT GRADES"}};
    // Only the lowest set bit of the table is named, because the loop stops at the first match:
    // status 6 (2 + 4) prints "MINED OUT" and not "ESTIMATED". Status 0 prints nothing.
    for (const auto& st : statuses)
        if (block.status & st.bit) {
            text += st.word;
            break;
        }
    // The class by its label, as the reports, the export and the maps name it.
    const std::vector<BlockClassification>& classes = theClassificationSettings().selectedClasses;
    // An index below 0 or past the selected classes falls to "UNCLASSIFIED", so a block whose
    // index no longer fits the list is still described.
    if (block.classIndex >= 0 && block.classIndex < static_cast<std::int32_t>(classes.size()))
        text += platform::formatClassic("     Classification: %s",
                                        classes[static_cast<std::size_t>(block.classIndex)].classLabel.c_str());
    else
        text += "     Classification: UNCLASSIFIED";

    std::vector<std::string> loaded, calculated;
    variableNames(loaded, calculated);
    // The flag lists may be shorter than the list of variables; a variable without a flag counts
    // as switched off.
    auto flag = [](const std::vector<std::int32_t>& flags, std::size_t v) { return v < flags.size() && flags[v] != 0; };
    // The error and sample-count parts of a loaded value of one seam entry.
    auto extras = [&](std::size_t seam, std::size_t v) {
        if (flag(ps.m_aShowErrors, v) && seam < block.errors.size() && v < block.errors[seam].size())
            text += platform::formatClassic("Error: %.4lf   ", static_cast<double>(block.errors[seam][v]));
        if (flag(ps.m_aShowSamples, v) && seam < block.sampleCounts.size() && v < block.sampleCounts[seam].size())
            text += platform::formatClassic("#Samples: %d", block.sampleCounts[seam][v]);
    };
    const SeamSet& seams = theSeamSet();
    // With a single seam entry the weighted grades below carry the errors and sample counts
    // themselves, taken from entry 0. With several, these belong to one seam each and appear only
    // in the listing per seam, which needs m_bFullBlockQuery.
    const bool oneSeam = seams.count <= 1;
    if (!oneSeam && ps.m_bFullBlockQuery == 1) {
        for (std::size_t seam = 0; seam < block.seamFraction.size(); ++seam) {
            std::string name;
            // Entry 0 is not a seam of its own but the whole model or what lies outside the seams,
            // so the names in seams.seams are used from index 1 on.
            if (seam == 0)
                name = seams.estimateEntireModel == 1 ? "Entire Model" : "Outside All Seams";
            else if (seam < seams.seams.size())
                name = seams.seams[seam].name;
            const double fraction = block.seamFraction[seam];
            text += platform::formatClassic("\r\n    Seam: %s   Block %% in Seam: %.2f", name.c_str(), fraction * 100.0);
            // A seam that takes up practically none of the block keeps its heading with the
            // percentage, but its grades are left out.
            if (fraction < 1e-6)
                continue;
            for (std::size_t v = 0; v < loaded.size(); ++v) {
                if (seam < block.values.size() && v < block.values[seam].size())
                    text += platform::formatClassic("\r\n      %s: %.4lf   ", loaded[v].c_str(), static_cast<double>(block.values[seam][v]));
                extras(seam, v);
            }
            for (std::size_t c = 0; c < calculated.size(); ++c)
                if (seam < block.calcValues.size() && c < block.calcValues[seam].size())
                    text += platform::formatClassic("\r\n      %s: %.4lf   ", calculated[c].c_str(),
                           static_cast<double>(block.calcValues[seam][c]));
        }
        text += "\r\nWeighted Block Grades";
    }
    // These are the values for the block as a whole, printed with or without the listing per seam;
    // the heading above them is written only after such a listing.
    for (std::size_t v = 0; v < loaded.size() && v < block.blockValues.size(); ++v) {
        text += platform::formatClassic("\r\n    %s: %.4lf   ", loaded[v].c_str(), static_cast<double>(block.blockValues[v]));
        if (oneSeam)
            extras(0, v);
    }
    for (std::size_t c = 0; c < calculated.size() && c < block.blockCalcValues.size(); ++c)
        text += platform::formatClassic("\r\n    %s: %.4lf   ", calculated[c].c_str(), static_cast<double>(block.blockCalcValues[c]));
    return text;
}

std::string describeEnvelope(std::int32_t id)
{
    // The identifier packs two numbers: the last two digits are the envelope's 0-based index and
    // the rest is the contour. 1203 means index 3, contour 12.
    const std::int32_t index = id % 100;
    const std::string name = envelopeName(index);
    if (name.empty() && index >= static_cast<std::int32_t>(theEnvelopeSet().envelopes.size()))
        return {};
    std::string text;
    text += platform::formatClassic("Envelope: %s  Contour: %ld\r\n", name.c_str(), static_cast<long>(id / 100));
    // The blocks inside, when the envelope's bench runs cover the model's benches.
    const BlockRuns& runs = theEnvelopeSet().envelopes[static_cast<std::size_t>(index)].Runs();
    if (!runs.empty() && static_cast<std::int32_t>(runs.size()) == theBlockModel().benchCount) {
        // Each row holds pairs of first and last block, both ends included, hence the + 1. A row
        // of 2, 5, 9, 9 counts 4 + 1 = 5 blocks. The test on i + 1 ignores a last entry without a
        // partner.
        long blocks = 0;
        for (const auto& bench : runs)
            for (const auto& row : bench)
                for (std::size_t i = 0; i + 1 < row.size(); i += 2)
                    blocks += row[i + 1] - row[i] + 1;
        text += platform::formatClassic("#Blocks in Envelope L3D: %ld", blocks);
    }
    return text;
}

double percentOre(double ore, double total)
{
    // A figure or cone without tonnage reports 0 percent instead of dividing by zero.
    return total != 0.0 ? ore / total * 100.0 : 0.0;
}

// The grades of a figure or a cone: loaded, then calculated, three a line.
void appendGrades(std::string& text, const std::vector<double>& loaded, const std::vector<double>& calculated)
{
    std::vector<std::string> loadedNames, calculatedNames;
    variableNames(loadedNames, calculatedNames);
    int entry = 0;
    auto grade = [&](const std::string& name, double v) {
        // Entry 0 also passes this test, so the first grade starts a line of its own below the
        // tonnages. The count runs on from loaded to calculated grades: 2 loaded and 2 calculated
        // give lines of three and one.
        if (entry % 3 == 0)
            text += "\r\n";
        text += platform::formatClassic("%s: %10.4lf     ", name.c_str(), v);
        ++entry;
    };
    for (std::size_t i = 0; i < loaded.size() && i < loadedNames.size(); ++i)
        grade(loadedNames[i], loaded[i]);
    for (std::size_t i = 0; i < calculated.size() && i < calculatedNames.size(); ++i)
        grade(calculatedNames[i], calculated[i]);
}

std::string describeCone(std::int32_t id)
{
    const ConeSet& set = theConeSet();
    // As with envelopes, the last two digits select the element, but here they count from 1: 205
    // is cone number 5, at index 4. Number 0 names no cone and gives an empty text.
    const std::int32_t number = id % 100; // 1-based
    if (number < 1 || number > static_cast<std::int32_t>(set.cones.size()))
        return {};
    const FigureCone& cone = set.cones[static_cast<std::size_t>(number - 1)];
    std::string text;
    text += platform::formatClassic("Cone: %s", cone.name.c_str());
    text += platform::formatClassic("\r\nTotal Tonnage: %.1lf   Percent Ore: %.1lf   Total Volume: %.1lf", cone.totalTonnage,
           percentOre(cone.oreTonnage, cone.totalTonnage), cone.volume);
    // Model type 1 is the 2-D model, for which a cone's whole tonnage split is left out;
    // describeFigure drops only the overburden.
    if (theProjectSettings().m_nModelType != 1)
        text += platform::formatClassic("\r\nOre Tonnage: %.1lf     Waste Tonnage: %.1lf   Overburden Tonnage: %.1lf", cone.oreTonnage,
               cone.wasteTonnage, cone.overburdenTonnage);
    appendGrades(text, cone.loadedGrades, cone.calculatedGrades);
    return text;
}

std::string describeFigure(std::int32_t id)
{
    const FigureSet& set = theFigureSet();
    // A figure's identifier is its plain 1-based number with nothing packed into it, so it is not
    // reduced by % 100 as for cones and envelopes.
    const std::int32_t index = id - 1;
    if (index < 0 || index >= static_cast<std::int32_t>(set.figures.size()))
        return {};
    const Figure& f = set.figures[static_cast<std::size_t>(index)];
    std::string text;
    if (f.zoneFlag)
        text += platform::formatClassic("Figure: %s    [Zone Figure] Group: %s", f.name.c_str(), f.group.c_str());
    else
        text += platform::formatClassic("Figure: %s    [Normal Figure] Group %s", f.name.c_str(), f.group.c_str());
    text += platform::formatClassic("\r\nTotal Tonnage: %.1lf   Percent Ore: %.1lf   Surface Area: %.1lf   Total Volume: %.1lf",
           f.totalTonnage, percentOre(f.oreTonnage, f.totalTonnage), f.area, f.volume);
    if (theProjectSettings().m_nModelType == 1)
        text += platform::formatClassic("\r\nOre Tonnage: %.1lf     Waste Tonnage: %.1lf", f.oreTonnage, f.wasteTonnage);
    else
        text += platform::formatClassic("\r\nOre Tonnage: %.1lf     Waste Tonnage: %.1lf   Overburden Tonnage: %.1lf", f.oreTonnage,
               f.wasteTonnage, f.overburdenTonnage);
    appendGrades(text, f.grades, f.calculatedValues);
    return text;
}

} // namespace

std::string DescribeElement(std::int32_t id, CQuarrixView& view, CQuarrixDoc* document)
{
    const ViewSettings& settings = theViewSettings();
    const CProjectSettings& ps = theProjectSettings();
    // The identifier does not say what kind it belongs to, so the first kind that is both
    // selectable and present decides how it is decoded. There is no falling through: if
    // describeCone finds no such cone, the result is empty even when composites are selectable
    // too. Changing the order of these tests changes what an identifier means.
    if (settings.conesSelectable && !theConeSet().cones.empty())
        return describeCone(id);
    if (settings.compositesSelectable && ps.m_bCompositesLoaded == 1)
        return describeComposite(id, view, document);
    if (settings.blocksSelectable && theBlockModel().gridDefined)
        return describeBlock(id, view, document);
    if (settings.envelopesSelectable && ps.m_bEnvelopesLoaded == 1)
        return describeEnvelope(id);
    if (settings.figuresSelectable && !theFigureSet().figures.empty())
        return describeFigure(id);
    return {};
}
