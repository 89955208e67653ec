// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/CompositeLoader.h"

#include "shell/loaders/ColumnCutNames.h"
#include "shell/loaders/ColumnSet.h"
#include "shell/loaders/LoaderUi.h"
#include "shell/loaders/UnreadField.h"

#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "project/RedrawRequests.h"

#include "model/BlockModel.h"
#include "model/CompositeModel.h"
#include "model/NamesInUse.h"
#include "model/TakenNames.h"

#include "objects/EnvelopeSet.h"
#include "objects/SeamSet.h"

#include "flatfile/FixedLineCut.h"
#include "flatfile/GeoUserFlatFile.h"
#include "flatfile/StrayBytes.h"
#include "flatfile/TableEnd.h"
#include "platform/ClassicFormat.h"
#include "platform/TextBlanks.h"
#include "platform/TextHash.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace {

// The position of the user tag with this name, or -1.
std::int32_t FindManualTag(const std::string& name)
{
    const auto& tags = theCompositeTags().m_aTags;
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].m_nKind == Tag::kManual && tags[i].m_strName == name)
            return static_cast<std::int32_t>(i);
    return -1;
}

// Whether a tag the export writes (a manual tag, an envelope, a seam) has
// the name it writes for a composite without tag: a row's tag of that name
// is then read as that name, else as none.
bool UntaggedIsAName()
{
    const std::string word = CompositeModel::kUntagged;
    for (const Tag& tag : theCompositeTags().m_aTags)
        if (platform::trimmed(tag.m_strName) == word)
            return true;
    for (const Envelope& envelope : theEnvelopeSet().envelopes)
        if (platform::trimmed(envelope.name) == word)
            return true;
    const std::vector<Seam>& seams = theSeamSet().seams;
    for (std::size_t s = 1; s < seams.size(); ++s)
        if (platform::trimmed(seams[s].name) == word)
            return true;
    return false;
}

// "The tag name "None" of 12 composites is the composite export's word for
// a composite without tag and the name of a tag, envelope or seam of the
// project too: those composites were loaded with the tag "None"." (given:
// the tag's name, another where an envelope or a seam holds "None").
std::string UntaggedNamedText(long composites, const std::string& given)
{
    const std::string name = std::string("\"") + CompositeModel::kUntagged + "\"";
    return "The tag name " + name + " of "
         + (composites == 1 ? std::string("1 composite") : std::to_string(composites) + " composites")
         + " is the composite export's word for a composite without tag and the name of a tag, envelope or seam of "
           "the project too: "
         + (composites == 1 ? "that composite was" : "those composites were") + " loaded with the tag \"" + given
         + "\".";
}

std::vector<std::string> ManualTagNames()
{
    std::vector<std::string> names;
    for (const Tag& tag : theCompositeTags().m_aTags)
        if (tag.m_nKind == Tag::kManual)
            names.push_back(tag.m_strName);
    return names;
}

// A tag name of the file, or the page's, that an envelope or a seam of the
// project holds: the new user tag took another name.
struct RenamedTag {
    std::string inFile;
    std::string given;
    long composites = 0;
};

// "The tag name "B" of 12 composites is the name of an envelope or seam of
// the project too: those composites were loaded with the tag "B 2"."; a
// line each, "None" aside.
std::string RenamedTagsText(const std::vector<RenamedTag>& renamed)
{
    std::string text;
    for (const RenamedTag& r : renamed) {
        if (r.inFile == CompositeModel::kUntagged)
            continue;
        text += (text.empty() ? "" : "\n") + std::string("The tag name \"") + r.inFile + "\" of "
              + (r.composites == 1 ? std::string("1 composite") : std::to_string(r.composites) + " composites")
              + " is the name of an envelope or seam of the project too: "
              + (r.composites == 1 ? "that composite was" : "those composites were") + " loaded with the tag \""
              + r.given + "\".";
    }
    return text;
}

// The new user tags named as an envelope or a seam of the project take a
// free name instead: a user tag of such a name would take that one's tag
// from it. Returns what was renamed.
std::vector<RenamedTag> GiveFreeTagNames(std::vector<std::string>& newTags, const std::vector<long>& composites,
                                         const std::vector<std::string>& pastBlank)
{
    const TakenNames objects(ObjectNamesInUse(theEnvelopeSet().Names(), theSeamSet().Names(), {}));
    TakenNames taken = objects;
    taken.Add(newTags);
    taken.Add(pastBlank);
    taken.Add(ManualTagNames());
    std::vector<RenamedTag> renamed;
    for (std::size_t i = 0; i < newTags.size(); ++i) {
        if (!objects.Holds(newTags[i]))
            continue;
        const std::string given = taken.Free(newTags[i]);
        renamed.push_back({newTags[i], given, i < composites.size() ? composites[i] : 0});
        taken.Add(given);
        newTags[i] = given;
    }
    return renamed;
}

const ColumnCutWords kTagWords{"tag name",    "tag names",   "Tag", "another tag's", "other tags'",
                                "was loaded with the tag"};
const ColumnCutWords kNameWords{"composite name",      "composite names",   "Name", "another composite's",
                                "other composites'", "was loaded with the name"};

// The words that tell names cut by their column, then those whose lines
// go on past a blank; empty when neither was met.
std::string CutNamesText(const std::string& cut, const NamesOnAfterBlank& onAfter, const ColumnCutWords& words)
{
    const std::string after = onAfter.Text(words);
    return cut.empty() || after.empty() ? cut + after : cut + "\n" + after;
}

// The new tags whose names ran on past their column (keyed by their whole
// names) take the name the column held, or a free one where another tag has
// it, or where the file holds it past a blank after the column ("NORTHZON
// 2" read as "NORTHZON"): the words that tell it, empty when no name ran on.
std::string NameTagsCut(std::vector<std::string>& newTags, const std::vector<std::string>& read,
                        const std::vector<long>& composites, const std::vector<std::string>& pastBlank)
{
    TakenNames claimed(ManualTagNames());
    std::vector<ColumnCutName> cuts;
    for (std::size_t i = 0; i < newTags.size(); ++i)
        if (newTags[i] == read[i])
            claimed.Add(newTags[i]);
        else
            cuts.push_back({&newTags[i], read[i], CountOf(composites[i], "composite", "composites")});
    TakenNames taken = claimed;
    taken.Add(pastBlank);
    return NameColumnCuts(cuts, std::move(claimed), std::move(taken), kTagWords);
}

// Each text a fixed-width line holds past a blank after a name's column
// (read as `read`) that a free name could be, once, in the order met: no
// free name takes it.
void NotePastBlank(const std::string& whole, const std::string& read, std::vector<std::string>& texts,
                   std::unordered_set<std::string>& seen)
{
    if (FreeNameForm(whole, read) && seen.insert(whole).second)
        texts.push_back(whole);
}

void ClearComposites()
{
    CProjectSettings& ps = theProjectSettings();
    ps.m_bCompositesLoaded = 0;
    if (!theBlockModel().gridDefined && !ps.m_bEnvelopesLoaded && !ps.m_bSurfacesLoaded && !ps.m_bOriginFixed) {
        ps.m_bOriginSet = 0;
        ps.m_ptMax.fill(CProjectSettings::kLoaderEmptyMax);
        ps.m_ptMin.fill(CProjectSettings::kLoaderEmptyMin);
    }
    CompositeModel& model = theCompositeModel();
    model.composites.clear();
    model.composites.reserve(2500);
    model.compositeCount = 0;
    GetRedrawRequests().FlushCompositeBins();
}

// A grade is stored in single precision; a coordinate keeps what the
// reader takes.
constexpr double kGradeLimit = std::numeric_limits<float>::max();
constexpr double kCoordinateLimit = FlatFileReader::kNumberLimit;

} // namespace

CompositeTagCheck CheckCompositeTagName(const CompositeLoadChoice& choice)
{
    CompositeTagCheck check;
    if (choice.tagMode != 2)
        return check;
    const std::string name = platform::trimmed(choice.tagName);
    if (name.empty())
        check.refusal = "You must enter a name for the Tag.";
    else if (FindManualTag(name) >= 0)
        check.question = "That tag name is in use already.\nDo you want the composites tagged with the existing tag?";
    // A user tag of an envelope's or a seam's name would take that one's
    // tag from it.
    else if (NameTaken(ObjectNamesInUse(), name))
        check.refusal = "That name is in use already.\nPlease choose another.";
    return check;
}

LoadResult ReadCompositeFile(const CompositeLoadChoice& choice, std::int32_t how, CompositeFileTold* told)
{
    LoaderUi& ui = LoaderUi::Current();
    LoaderProgress progress("Loading Composites");
    CompositeModel& model = theCompositeModel();
    CompositeTagSet& tagSet = theCompositeTags();
    GeoUserFlatFile& file = *model.importFile;
    // No field of a composite holds a line end: a quote left open is told
    // on its row, not read on into the rows after it.
    file.setOneLineRows(true);
    if (!file.openForReading()) {
        file.close();
        return LoadResult::Failed;
    }
    const bool twoD = theProjectSettings().m_nModelType == 1;
    const auto firstNewTag = static_cast<std::int32_t>(tagSet.m_aTags.size());
    std::vector<std::string> newTags;
    // The composites of each new tag.
    std::vector<long> newTagComposites;
    // What each new tag's column held, cut where its name ran on past it.
    std::vector<std::string> newTagsRead;
    std::int32_t loadTag = -1;
    // The export writes a composite without tag as "None": read back, it is
    // untagged (where nothing it writes as a tag has that name).
    const bool untaggedIsAName = choice.tagMode == 1 && UntaggedIsAName();
    long untaggedNamed = 0;
    if (choice.tagMode == 2) {
        const std::string name = platform::trimmed(choice.tagName);
        loadTag = choice.useExistingTag ? FindManualTag(name) : -1;
        if (loadTag < 0) {
            newTags.push_back(name);
            newTagComposites.push_back(0);
            newTagsRead.push_back(name);
            loadTag = firstNewTag;
        }
    }
    // The tag of each name read: the project's user tag of that name (the
    // first), else a new one.
    std::unordered_map<std::string, std::int32_t, platform::TextHash, std::equal_to<>> tagOf;
    if (choice.tagMode == 1)
        for (std::size_t i = 0; i < tagSet.m_aTags.size(); ++i)
            if (tagSet.m_aTags[i].m_nKind == Tag::kManual)
                tagOf.emplace(tagSet.m_aTags[i].m_strName, static_cast<std::int32_t>(i));
    std::vector<Composite> read;
    // The composite names that ran on past their column, by their whole
    // text in the order met, and the composites that hold them.
    struct CutName {
        std::string read;
        long composites = 0;
    };
    std::vector<std::pair<std::string, CutName>> cutNames;
    std::unordered_map<std::string, std::size_t> cutNameAt;
    std::vector<std::size_t> cutNameRows;
    NamesOnAfterBlank namesOnAfter, tagsOnAfter;
    std::vector<std::string> namesPastBlank, tagsPastBlank;
    std::unordered_set<std::string> namesPastSeen, tagsPastSeen;
    CProjectSettings::Point low{CProjectSettings::kLoaderEmptyMin, CProjectSettings::kLoaderEmptyMin,
                                CProjectSettings::kLoaderEmptyMin};
    CProjectSettings::Point high{CProjectSettings::kLoaderEmptyMax, CProjectSettings::kLoaderEmptyMax,
                                 CProjectSettings::kLoaderEmptyMax};
    const Composite fresh(model.loadedCount, model.calculatedCount);
    long row = 0;
    auto fail = [&](const std::string& message) {
        // A line read two ways before the refusal, or a guess of its
        // reading that cut its columns otherwise, may be its cause: told
        // after it.
        const StrayBytes* strays = file.strayBytes();
        const std::string told =
            strays && strays->tells() ? strays->text(std::filesystem::path(file.getFullPath()).filename().string())
                                      : std::string();
        file.close();
        ui.Message(told.empty() ? message : message + "\n\n" + told, LoaderUi::Icon::Error);
        return LoadResult::Failed;
    };
    TableEnd end;
    const std::string name = std::filesystem::path(file.getFullPath()).filename().string();
    try {
        while (file.readLine()) {
            ++row;
            if (row % 100 == 0)
                ui.Progress(platform::formatClassic("%ld Composites Loaded", row));
            // A blank line of a fixed-width file, or a row of bare
            // delimiters, holds no composite.
            if (file.rowIsBlank())
                continue;
            // A row wider than its titles would be read with its values
            // moved (a decimal comma splits a grade in two), as would one
            // whose field goes on after its closing quote; one that opens a
            // quote its line does not close would take in the rows after.
            if (file.rowUnfit())
                return fail(platform::formatClassic("Error Occured At Line #%ld While Trying To Load From Specified File",
                                                    file.unfitRowLine())
                            + "\n\n" + file.unfitRowText(name));
            // Nor a row with fewer fields than its titles: a field lost, or
            // two joined, and a grade read from the field after it. One that
            // ends inside its quoted field is where the file was cut.
            if (const auto missing = UnreadField::Missing(file, row)) {
                if (const FixedLineCut cut = FixedLineCut::insideQuotes(file, name); cut.cut())
                    return fail("Error Occured While Trying To Load From Specified File\n\n" + cut.text());
                return fail(platform::formatClassic(
                                "Error Occured At Line #%ld While Trying To Load From Specified File", missing->line)
                            + "\n\n" + missing->Told());
            }
            Composite composite = fresh;
            // A fixed-width column pads the name with blanks: the name is the
            // same as in a delimited copy of the file.
            composite.name = platform::trimmed(file.getString());
            // A name that ran on past its column is held by its whole text
            // until the file is read: two names cut alike stay two.
            if (std::string whole = file.textRanOn(); !whole.empty()) {
                const auto [at, fresh] = cutNameAt.try_emplace(whole, cutNames.size());
                if (fresh)
                    cutNames.push_back({whole, {composite.name, 0}});
                ++cutNames[at->second].second.composites;
                cutNameRows.push_back(read.size());
                composite.name = std::move(whole);
            } else {
                if (const std::string after = file.textOnAfterBlank(); !after.empty())
                    namesOnAfter.Add(after, composite.name);
                NotePastBlank(file.textOnPastBlank(), composite.name, namesPastBlank, namesPastSeen);
            }
            double xyz[3] = {0.0, 0.0, 0.0};
            for (int axis = 0; axis < (twoD ? 2 : 3); ++axis) {
                // The line as the user's editor counts it, not the row.
                if (const auto unread = UnreadField::Read(file, row, kCoordinateLimit, xyz[axis]))
                    return fail(platform::formatClassic(
                                    "Error Occured At Line #%ld While Trying To Load From Specified File", unread->line)
                                + "\n\n" + unread->Told());
            }
            if (model.rotateInput == 1) {
                DPoint3D turned;
                model.importRotation.Transform(xyz[0], xyz[1], xyz[2], turned);
                xyz[0] = turned.x;
                xyz[1] = turned.y;
                xyz[2] = turned.z;
            }
            composite.x = xyz[0];
            composite.y = xyz[1];
            composite.z = xyz[2];
            if (choice.tagMode == 1) {
                const std::string cut = platform::trimmed(file.getString());
                // A name that ran on past its column is a tag of its own,
                // by its whole text: two names cut alike stay two.
                const std::string ranOn = file.textRanOn();
                const std::string& name = ranOn.empty() ? cut : ranOn;
                if (const std::string after = ranOn.empty() ? file.textOnAfterBlank() : ""; !after.empty())
                    tagsOnAfter.Add(after, cut);
                if (ranOn.empty())
                    NotePastBlank(file.textOnPastBlank(), cut, tagsPastBlank, tagsPastSeen);
                const bool untaggedWord = name == CompositeModel::kUntagged;
                if (name.empty() || (untaggedWord && !untaggedIsAName)) {
                    composite.userTag = -1;
                } else {
                    auto known = tagOf.find(name);
                    if (known == tagOf.end()) {
                        known = tagOf.emplace(name, firstNewTag + static_cast<std::int32_t>(newTags.size())).first;
                        newTags.push_back(name);
                        newTagComposites.push_back(0);
                        newTagsRead.push_back(cut);
                    }
                    composite.userTag = known->second;
                    if (composite.userTag >= firstNewTag)
                        ++newTagComposites[static_cast<std::size_t>(composite.userTag - firstNewTag)];
                }
                if (untaggedWord && composite.userTag >= 0)
                    ++untaggedNamed;
            } else if (choice.tagMode == 2) {
                composite.userTag = loadTag;
                if (!newTagComposites.empty())
                    ++newTagComposites.front();
            } else {
                composite.envelopeTag = composite.userTag = composite.seamTag = -1;
            }
            for (float& value : composite.values) {
                double read = 0.0;
                if (const auto unread = UnreadField::Read(file, row, kGradeLimit, read))
                    return fail("Error Occured While Trying To Load From Specified File\n\n" + unread->Told());
                value = static_cast<float>(read);
            }
            for (int axis = 0; axis < 3; ++axis) {
                low[static_cast<std::size_t>(axis)] = std::min(low[static_cast<std::size_t>(axis)], xyz[axis]);
                high[static_cast<std::size_t>(axis)] = std::max(high[static_cast<std::size_t>(axis)], xyz[axis]);
            }
            read.push_back(std::move(composite));
        }
        if (file.inError())
            return fail(platform::formatClassic(
                "Error Occured At Line #%ld While Trying To Load From Specified File", row + 1));
        end = TableEnd::after(file, name);
        // A fixed-width last line cut inside its columns would load a
        // shorter number.
        const FixedLineCut cut = FixedLineCut::after(file, name);
        if (cut.cut())
            return fail("Error Occured While Trying To Load From Specified File\n\n" + cut.text());
        // Nor is a file without a composite a load of none, which "Overwrite
        // All" would put in place of the project's composites.
        if (read.empty())
            return fail("Error Occured While Trying To Load From Specified File\n\n"
                        + (end.early() ? end.text() : name + ": no composite in the file."));
    } catch (const std::exception&) {
        return fail("Error Occured While Trying To Load From Specified File");
    }
    const StrayBytes* strays = file.strayBytes();
    const std::string strayBytes = strays ? strays->text(name) : std::string();
    file.close();
    const std::string tagsCut = NameTagsCut(newTags, newTagsRead, newTagComposites, tagsPastBlank);
    std::string namesCut;
    if (!cutNames.empty()) {
        // Each cut name takes what its column held, or a free name where a
        // composite of the file holds that whole.
        std::vector<bool> cut(read.size(), false);
        for (const std::size_t at : cutNameRows)
            cut[at] = true;
        TakenNames claimed;
        for (std::size_t i = 0; i < read.size(); ++i)
            if (!cut[i])
                claimed.Add(read[i].name);
        std::vector<std::string> given;
        given.reserve(cutNames.size());
        std::vector<ColumnCutName> cuts;
        for (const auto& [whole, cutName] : cutNames) {
            given.push_back(whole);
            cuts.push_back({&given.back(), cutName.read, CountOf(cutName.composites, "composite", "composites")});
        }
        // Nor does a free name take a text the file holds past a blank
        // after the column ("NORTH-00 2" read as "NORTH-00").
        TakenNames taken = claimed;
        taken.Add(namesPastBlank);
        namesCut = NameColumnCuts(cuts, std::move(claimed), std::move(taken), kNameWords);
        for (const std::size_t at : cutNameRows)
            read[at].name = given[cutNameAt.at(read[at].name)];
    }
    const std::vector<RenamedTag> renamed = GiveFreeTagNames(newTags, newTagComposites, tagsPastBlank);
    if (told) {
        told->end = end;
        std::string untagged = CompositeModel::kUntagged;
        for (const RenamedTag& r : renamed)
            if (r.inFile == untagged)
                untagged = r.given;
        told->untaggedNamed = untaggedNamed > 0 ? UntaggedNamedText(untaggedNamed, untagged) : std::string();
        told->tagsRenamed = RenamedTagsText(renamed);
        told->tagsCut = CutNamesText(tagsCut, tagsOnAfter, kTagWords);
        told->namesCut = CutNamesText(namesCut, namesOnAfter, kNameWords);
        told->strayBytes = strayBytes;
    }

    // Overwrite All with a file cut short by a blank line would put part of
    // a file in place of the project's composites: only when the user says so.
    if (how == 3 && end.early() && !model.composites.empty()
        && !ui.AskYesNo(end.text()
                        + platform::formatClassic("\n\nOverwrite the %d composites of the project with the %d read?",
                                                  static_cast<int>(model.composites.size()),
                                                  static_cast<int>(read.size()))))
        return LoadResult::Cancelled;

    // The whole file is valid: only now does the project change.
    if (how == 3)
        ClearComposites();
    for (const std::string& name : newTags)
        tagSet.m_aTags.emplace_back(name, Tag::kManual);
    tagSet.m_nTagCount = static_cast<std::int32_t>(tagSet.m_aTags.size());
    CProjectSettings& ps = theProjectSettings();
    if (!read.empty()) {
        for (std::size_t a = 0; a < 3; ++a) {
            ps.m_ptMin[a] = std::min(ps.m_ptMin[a], low[a]);
            ps.m_ptMax[a] = std::max(ps.m_ptMax[a], high[a]);
        }
    }
    model.composites.insert(model.composites.end(), std::make_move_iterator(read.begin()),
                            std::make_move_iterator(read.end()));
    ps.ApplyOriginRule();
    model.compositeCount = static_cast<std::int32_t>(model.composites.size());
    model.ProcessComposites();
    return LoadResult::Loaded;
}

LoadResult LoadComposites(std::int32_t how)
{
    LoaderUi& ui = LoaderUi::Current();
    CProjectSettings& ps = theProjectSettings();
    CompositeModel& model = theCompositeModel();
    CompositeLoadChoice choice;
    if (!ui.CompositesPage(choice, ManualTagNames())) {
        if (model.composites.empty())
            ps.m_bCompositesLoaded = 0;
        return LoadResult::Cancelled;
    }
    // A load that fails leaves the project as it was: the answers below are
    // put back, so the next save writes what the last one did.
    const std::int32_t tagsFromFile = ps.m_bTagsFromFile;
    const std::string compositeFile = ps.m_strCompositeFile;
    const OwnedFlatFile importFile = model.importFile;
    const std::int32_t rotateInput = model.rotateInput;
    const CParamsRotation importRotation = model.importRotation;
    const auto failed = [&](LoadResult result = LoadResult::Failed) {
        ps.m_bTagsFromFile = tagsFromFile;
        ps.m_strCompositeFile = compositeFile;
        model.importFile = importFile;
        model.rotateInput = rotateInput;
        model.importRotation = importRotation;
        if (model.composites.empty())
            ps.m_bCompositesLoaded = 0;
        return result;
    };
    ps.m_bTagsFromFile = choice.tagMode == 1 ? 1 : 0;
    model.rotateInput = ui.AskYesNo("Rotate the input coordinates?") ? 1 : 0;
    if (model.rotateInput == 1) {
        if (!AskRotation(model.importRotation))
            return LoadResult::Cancelled;
    }
    CompositeFileTold told;
    // The load's own count, whatever an Append found there.
    const std::size_t heldBefore = how == 3 ? 0 : model.composites.size();
    try {
        GeoUserFlatFile& file = *model.importFile;
        CompositeColumns(choice.tagMode == 1).DescribeOn(file);
        if (!ui.ImportFile(file, "cmp", "Composite File"))
            return LoadResult::Cancelled;
        ps.m_strCompositeFile = file.getFullPath();
        const LoadResult read = ReadCompositeFile(choice, how, &told);
        if (read != LoadResult::Loaded)
            return failed(read);
    } catch (const std::exception&) {
        ui.Message("Error Occured While Trying To Load From Specified File", LoaderUi::Icon::Error);
        return failed();
    }
    if (choice.tagMode == 0 && theBlockModel().gridDefined) {
        if (!theEnvelopeSet().envelopes.empty()) {
            theEnvelopeSet().ComputeBenchEstimationLimits();
            model.TagCompositesByEnvelope();
        }
        if (theSeamSet().seams.size() > 1)
            model.TagCompositesBySeam();
    }
    ps.m_bCompositesLoaded = 1;
    std::string loaded =
        platform::formatClassic("%d Composites Loaded", static_cast<int>(model.composites.size() - heldBefore));
    const TableEnd& end = told.end;
    const bool warned =
        end.early() || !told.untaggedNamed.empty() || !told.tagsRenamed.empty() || !told.tagsCut.empty() ||
        !told.namesCut.empty() || !told.strayBytes.empty();
    if (end.early())
        loaded += "\n\n" + end.text();
    if (!told.untaggedNamed.empty())
        loaded += "\n\n" + told.untaggedNamed;
    if (!told.tagsRenamed.empty())
        loaded += "\n\n" + told.tagsRenamed;
    if (!told.strayBytes.empty())
        loaded += "\n\n" + told.strayBytes;
    if (!told.namesCut.empty())
        loaded += "\n\n" + told.namesCut;
    if (!told.tagsCut.empty())
        loaded += "\n\n" + told.tagsCut;
    ui.Message(loaded, warned ? LoaderUi::Icon::Exclamation : LoaderUi::Icon::Information);
    return LoadResult::Loaded;
}
