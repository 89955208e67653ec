// SPDX-License-Identifier: GPL-3.0-or-later
// Digitised-section datasets (".dig"): one envelope per name of a file in,
// one envelope or several out, each in the columns the user describes.
#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "dialogs/envelopes/DImportSpec.h"
#include "dialogs/envelopes/DigDataset.h"

#include "domain/envelopes/GeoDigEnvelope.h"
#include "domain/envelopes/GeoDigEnvelopeLines.h"
#include "domain/envelopes/GeoEnvelopesSet.h"

#include "platform/ByteOrderMark.h"
#include "platform/SafeFileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

using dialtrix::DigItem;
using dialtrix::DigRecordKind;

constexpr std::int32_t kHeaderId = 1;
constexpr std::int32_t kVertexId = 2;
// Items of the header layout.
constexpr std::size_t kNameItem = 1;
constexpr std::size_t kColorItem = 4;
// The colour of a dataset name without a colour of its own.
constexpr int kDefaultGrey = 200;

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The layouts the dialog starts from: an import reads only the record id
// and the name of a header unless told more; an export writes every item.
std::vector<DigRecordKind> defaultLayouts(bool forExport)
{
    const std::int32_t headerLength = forExport ? 10 : 0;
    return {{"Header records",
             kHeaderId,
             {{"Record ID", 1, 1, 0},
              {"Name", 2, 20, 0},
              {"Thick.(back)", 22, headerLength, 0},
              {"Thick.(front)", 32, headerLength, 0},
              {"Color", 42, headerLength, 0}}},
            {"Vertex records",
             kVertexId,
             {{"Record ID", 1, 1, 0}, {"Easting", 2, 10, 2}, {"Northing", 12, 10, 2}, {"Elevation", 22, 10, 2}}}};
}

GeoDigEnvelope::DataFile dataFile(const DigRecordKind& kind)
{
    GeoDigEnvelope::DataFile layout;
    const std::size_t count = std::min<std::size_t>(kind.items.size(), GeoDigEnvelope::kMaxItems);
    layout.NbItem = static_cast<long>(count);
    for (std::size_t i = 0; i < count; ++i) {
        const DigItem& item = kind.items[i];
        std::strncpy(layout.name[i], item.name.c_str(), GeoDigEnvelope::kItemNameSize - 1);
        layout.Pos[i] = item.start;
        layout.Len[i] = item.length;
        layout.Dec[i] = item.decimals;
    }
    return layout;
}

// Digits with a sign or none, and nothing else.
bool wholeNumber(const std::string& text)
{
    const std::size_t digits = text[0] == '-' || text[0] == '+' ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// The colour as the dataset stores it: red in the lowest byte, then green
// and blue.
std::int32_t storedColour(int red, int green, int blue)
{
    return static_cast<std::int32_t>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

} // namespace

bool GeoEnvelopesSetDialogPeer::importDig(std::string path, std::string fileName, std::vector<std::string>* names)
{
    // A spreadsheet's "Unicode Text" holds no column the layout could name:
    // it is told as such before any layout is asked for.
    if (const File file(std::fopen(path.c_str(), "rb"), &std::fclose); file && GeoDigEnvelopeLines(file.get()).utf16()) {
        m_readReason = platform::kUtf16Told;
        return false;
    }
    std::vector<DigRecordKind> layouts = defaultLayouts(false);
    std::int32_t thicknessMode = 0;
    double thickness = std::fabs(envelopeSet->getGridModel().getZBlockSize() / 2.0);
    if (!dialtrix::AnalyseDataset(*m_prompts, dialtrix::GetFileSample(path), "Dig File Format", layouts, false,
                                  &thicknessMode, &thickness)) {
        m_cancelled = true;
        return false;
    }
    const CPersistentWaitCursor wait;
    const DigItem id = layouts[0].items[0];
    const DigItem name = layouts[0].items[kNameItem];
    const DigItem colour = layouts[0].items.size() > kColorItem ? layouts[0].items[kColorItem] : DigItem();
    if (name.start < 1 || name.length < 1)
        return false;

    // The names in the file, sorted, each with its colour; one name met in
    // two colours is shown white.
    std::map<std::string, std::int32_t> colours;
    // The first colour of each name that was not a whole number, told with
    // its line: the name is refused.
    std::map<std::string, std::string> badColours;
    // A vertex record under a header: the file holds an outline.
    bool outline = false;
    // What the lines held that is told: a line read two ways.
    std::string words;
    {
        const File file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file)
            return false;
        // Names and colours are read from the columns the envelope's own
        // reading counts: a line's characters, a byte of no UTF-8 character
        // one, from after a byte-order mark.
        GeoDigEnvelopeLines lines(file.get());
        std::string line;
        while (lines.next(line)) {
            const long lineNumber = lines.number();
            const bool characters = true;
            bool error = false;
            const std::int32_t record = dialtrix::ReadInt(line, id.start, id.length, &error, characters);
            outline = outline || (record == kVertexId && !colours.empty());
            if (record != kHeaderId)
                continue;
            const std::string dataset =
                dialtrix::trim(dialtrix::ReadString(line, name.start, name.length, &error, characters));
            std::int32_t value = storedColour(kDefaultGrey, kDefaultGrey, kDefaultGrey);
            if (colour.length > 0) {
                // A colour that is not a whole number ("red", "255.5", "12x")
                // would show as the number before its first letter.
                const std::string text =
                    dialtrix::trim(dialtrix::ReadString(line, colour.start, colour.length, &error, characters));
                if (!text.empty() && !wholeNumber(text))
                    badColours.emplace(dataset, "line " + std::to_string(lineNumber) + ": the colour \"" + text +
                                                    "\" is not a whole number");
                value = dialtrix::ReadLong(line, colour.start, colour.length, &error, characters);
            }
            const auto [known, added] = colours.emplace(dataset, value);
            if (!added && known->second != value)
                known->second = -1;
        }
        words = lines.strays().text(fileName);
        // A read that fails is no end of the file: the names after it would
        // be missed.
        if (std::ferror(file.get())) {
            m_readReason = "the file could not be read to its end";
            return false;
        }
    }

    // An empty file, or one of headers only, is refused whole: no envelope
    // without a slab is added.
    if (!outline) {
        m_readReason = "no outline in the file";
        return false;
    }

    const GeoDigEnvelope::DataFile header = dataFile(layouts[0]);
    const GeoDigEnvelope::DataFile vertex = dataFile(layouts[1]);
    std::vector<std::string> added;
    for (const auto& [dataset, value] : colours) {
        auto envelope = std::make_unique<GeoDigEnvelope>();
        envelope->setDigFormat(dataset, header, vertex, thicknessMode, thickness);
        envelope->setFilePath(path);
        std::string why;
        const auto badColour = badColours.find(dataset);
        if (badColour != badColours.end())
            why = badColour->second;
        if (!why.empty() || !envelope->loadFromDig(&why)) {
            char text[512];
            std::snprintf(text, sizeof text, "Error loading envelope %s. Check for syntax and integrity.",
                          dataset.c_str());
            // What was refused, and where, follows the message.
            error(why.empty() ? std::string(text) : std::string(text) + "\n" + why,
                  dialtrix::MessageOwner::ActiveWindow);
            continue;
        }
        std::string final = fileName + "_" + dataset;
        envelopeSet->add(envelope.release(), "dig", &final, path, fileName, std::string());
        const std::int32_t rgb = value < 0 ? storedColour(255, 255, 255) : value;
        envelopeSet->setDisplay(final, rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF, importedDisplay(kSections), 0,
                                0);
        added.push_back(final);
    }
    // Told once for the file, the envelopes read kept.
    if (!added.empty() && !words.empty())
        message("Warning", words, dialtrix::MessageIcon::Warning, dialtrix::MessageButtons::Ok,
                dialtrix::MessageOwner::ActiveWindow);
    // Only the names that became envelopes: the caller selects them.
    if (names)
        *names = std::move(added);
    return true;
}

bool GeoEnvelopesSetDialogPeer::exportDig(std::string name, std::string path, GeoEnvelope* envelope)
{
    std::vector<DigRecordKind> layouts = defaultLayouts(true);
    if (!dialtrix::AnalyseDataset(*m_prompts, dialtrix::columnRuler(200), "Dig File Format", layouts, false, nullptr,
                                  nullptr)) {
        m_cancelled = true;
        return false;
    }
    auto* sections = dynamic_cast<GeoDigEnvelope*>(envelope);
    if (!sections)
        return false;
    const CPersistentWaitCursor wait;
    const DisplayValues display = displayOf(name);
    return sections->saveToDig(path, name, dataFile(layouts[0]), dataFile(layouts[1]),
                               storedColour(display.red, display.green, display.blue));
}

bool GeoEnvelopesSetDialogPeer::saveDig(std::string path, std::vector<std::int32_t> indices)
{
    std::vector<DigRecordKind> layouts = defaultLayouts(true);
    if (!dialtrix::AnalyseDataset(*m_prompts, dialtrix::columnRuler(200), "Dig File Format", layouts, false, nullptr,
                                  nullptr)) {
        m_cancelled = true;
        return false;
    }
    const CPersistentWaitCursor wait;
    const GeoDigEnvelope::DataFile header = dataFile(layouts[0]);
    const GeoDigEnvelope::DataFile vertex = dataFile(layouts[1]);
    // Written beside the target and put in place only when every envelope
    // went in whole.
    try {
        platform::SafeFileWriter writer(path);
        File file(std::fopen(writer.temporaryPath().c_str(), "w"), &std::fclose);
        if (!file)
            return false;
        for (std::int32_t index : indices) {
            auto* sections = dynamic_cast<GeoDigEnvelope*>(envelopeSet->getEnvelope(index));
            const std::string name = envelopeSet->getNameByIndex(index);
            if (!sections)
                return false;
            const DisplayValues display = displayOf(name);
            if (!sections->saveToDig(file.get(), name, header, vertex,
                                     storedColour(display.red, display.green, display.blue)))
                return false;
        }
        if (std::fflush(file.get()) != 0 || std::fclose(file.release()) != 0)
            return false;
        writer.commit();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}
