// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/BlockRowParser.h"

#include "shell/loaders/ColumnCutNames.h"
#include "shell/loaders/ColumnSet.h"
#include "shell/loaders/UnreadField.h"

#include "project/CProjectSettings.h"

#include "model/BlockClassification.h"
#include "model/ClassLabels.h"
#include "model/BlockModel.h"
#include "model/CompositeModel.h"

#include "objects/EnvelopeSet.h"

#include "flatfile/GeoUserFlatFile.h"
#include "platform/TextBlanks.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace {

// The largest block index or sample count: one of 32 bits.
constexpr double kWholeLimit = 2147483647.0;
// A value the store holds: a single-precision one (1e39 would be stored as
// an infinity that every report and estimate then carries).
constexpr double kValueLimit = std::numeric_limits<float>::max();

// The next column as a number within limit, a whole one when whole: false
// when it holds none (a reader that looks fields up by title takes 1.5 for
// an integer, so every field is read as a number and tested). With unread,
// the field is placed first and what could not be read told there. The
// cursor moves on either way.
bool ReadNumber(GeoUserFlatFile& file, double limit, bool whole, double& value, BlockRowParser::Telling* unread)
{
    if (unread) {
        unread->field = UnreadField::Read(file, unread->row, limit, value, whole);
        return !unread->field;
    }
    const bool isNumber = file.isDouble();
    value = file.getDouble(0);
    return UnreadField::Takes(file, isNumber, value, limit, whole);
}

bool ReadInteger(GeoUserFlatFile& file, std::int64_t& value, BlockRowParser::Telling* unread)
{
    double number = 0.0;
    if (!ReadNumber(file, kWholeLimit, true, number, unread))
        return false;
    value = static_cast<std::int64_t>(number);
    return true;
}

bool ReadValue(GeoUserFlatFile& file, float& value, BlockRowParser::Telling* unread)
{
    double number = 0.0;
    if (!ReadNumber(file, kValueLimit, false, number, unread))
        return false;
    value = static_cast<float>(number);
    return true;
}

} // namespace

void ParsedBlockRows::clearRows()
{
    rows.clear();
    values.clear();
    counts.clear();
    unknownClassRows.clear();
    wide = RowTooWide();
    quote = OpenQuote();
    tail = TextAfterQuote();
}

void ParsedBlockRows::clearNames()
{
    envelopeNames.clear();
    envelopeRead.clear();
    envelopeOnAfter.clear();
    envelopeAt.clear();
    envelopePastBlank.clear();
    unknownClassNames.clear();
    unknownClassNumbers.clear();
}

BlockRowParser::BlockRowParser(std::int32_t envelopeMode, const std::vector<std::size_t>& errorVars,
                               const std::vector<std::size_t>& sampleVars)
    : m_envelopeMode(envelopeMode), m_errorVars(errorVars), m_sampleVars(sampleVars),
      m_loaded(static_cast<std::size_t>(std::max(0, theCompositeModel().loadedCount))),
      m_twoD(theProjectSettings().m_nModelType == 1),
      m_noEnvelopeIsAName(envelopeMode == 0 && NoEnvelopeIsAName())
{
}

bool BlockRowParser::NoEnvelopeIsAName()
{
    for (const Envelope& envelope : theEnvelopeSet().envelopes)
        if (platform::trimmed(envelope.name) == BlockModel::kNoEnvelope)
            return true;
    return false;
}

std::int32_t BlockRowParser::ClassIndex(const std::string& label, GeoUserFlatFile& file, ParsedBlockRows& out)
{
    if (label.empty())
        return -1;
    auto known = m_classes.find(label);
    if (known == m_classes.end()) {
        // Labels are matched by the one rule of their blanks, whatever set
        // them.
        std::int32_t index = ParsedBlockRow::kUnknownClass;
        const auto& classes = theClassificationSettings().selectedClasses;
        for (std::size_t i = 0; i < classes.size(); ++i)
            if (BlockClassification::Label(classes[i].classLabel) == label) {
                index = static_cast<std::int32_t>(i);
                break;
            }
        // The exports write a block without class as the writers' empty
        // text, "-": read back, it is none (where no class has that label).
        if (index < 0 && label == classlabels::kNoClass)
            index = -1;
        known = m_classes.emplace(label, index).first;
    }
    if (known->second != ParsedBlockRow::kUnknownClass)
        return known->second;
    // A name that matches no class gives a block without class, told with
    // its blocks and the line of the first.
    const auto name = out.unknownClassNumbers.try_emplace(
        label, static_cast<std::int32_t>(out.unknownClassNames.size()));
    if (name.second)
        out.unknownClassNames.push_back(label);
    out.unknownClassRows.push_back({name.first->second, file.lineOfRow()});
    return ParsedBlockRow::kUnknownClass - static_cast<std::int32_t>(out.unknownClassRows.size() - 1);
}

std::int32_t BlockRowParser::EnvelopeName(std::string_view name, std::string_view read, std::string_view onAfter,
                                          ParsedBlockRows& out)
{
    // The name is copied only when it is new to these rows; the last one
    // found is tried first, whatever rows it was found in.
    std::vector<std::string>& names = out.envelopeNames;
    const std::vector<std::string>& after = out.envelopeOnAfter;
    const auto last = static_cast<std::size_t>(m_lastEnvelope);
    if (m_lastEnvelope >= 0 && last < names.size() && names[last] == name && after[last] == onAfter)
        return m_lastEnvelope;
    const std::size_t key = EnvelopeKey(name, onAfter);
    for (auto [known, end] = out.envelopeAt.equal_range(key); known != end; ++known) {
        const auto at = static_cast<std::size_t>(known->second);
        if (names[at] == name && after[at] == onAfter) {
            m_lastEnvelope = known->second;
            return m_lastEnvelope;
        }
    }
    m_lastEnvelope = static_cast<std::int32_t>(names.size());
    out.envelopeAt.emplace(key, m_lastEnvelope);
    names.emplace_back(name);
    out.envelopeRead.emplace_back(read);
    out.envelopeOnAfter.emplace_back(onAfter);
    return m_lastEnvelope;
}

std::size_t BlockRowParser::EnvelopeKey(std::string_view name, std::string_view onAfter)
{
    const std::size_t first = std::hash<std::string_view>{}(name);
    return first ^ (std::hash<std::string_view>{}(onAfter) + 0x9e3779b97f4a7c15ULL + (first << 6) + (first >> 2));
}

void BlockRowParser::Parse(GeoUserFlatFile& file, ParsedBlockRows& out)
{
    ParseRow(file, out, nullptr);
}

std::optional<UnreadField> BlockRowParser::Unread(GeoUserFlatFile& file, long row)
{
    ParsedBlockRows scratch;
    Telling unread{row, std::nullopt};
    ParseRow(file, scratch, &unread);
    return unread.field;
}

void BlockRowParser::ParseRow(GeoUserFlatFile& file, ParsedBlockRows& out, Telling* unread)
{
    const BlockModel& model = theBlockModel();
    ParsedBlockRow& row = out.rows.emplace_back();
    // A blank line of a fixed-width file, or a row of bare delimiters, holds
    // no block.
    if (file.rowIsBlank()) {
        row.kind = ParsedBlockRow::Blank;
        return;
    }
    // A row wider than its titles would be read with its values moved.
    // A quote its line leaves open would take in the rows after it.
    if (file.rowOpensQuote()) {
        row.kind = ParsedBlockRow::QuoteOpen;
        if (!out.quote.open())
            out.quote = file.openQuote();
        return;
    }
    // A field that goes on after its closing quote moves the fields after
    // it, or joins two.
    if (file.rowHasTextAfterQuote()) {
        row.kind = ParsedBlockRow::QuoteTail;
        if (!out.tail.found())
            out.tail = file.textAfterQuote();
        return;
    }
    if (file.rowTooWide()) {
        row.kind = ParsedBlockRow::TooWide;
        if (!out.wide.wide())
            out.wide = file.wideRow();
        return;
    }
    // Read again to be told, a row that lacks fields is told by the first
    // it lacks, wherever the fields read would stop on it.
    if (unread && (unread->field = UnreadField::Missing(file, unread->row)))
        return;
    std::int64_t index[3] = {0, 0, 0};
    for (int axis = 0; axis < (m_twoD ? 2 : 3); ++axis) {
        if (!ReadInteger(file, index[axis], unread))
            return;
        --index[axis];
    }
    const std::int64_t ix = index[0], iy = index[1];
    const std::int64_t iz = m_twoD ? model.minIndexZ : index[2];
    if (ix < model.minIndexX || ix > model.maxIndexX || iy < model.minIndexY || iy > model.maxIndexY
        || iz < model.minIndexZ || iz > model.maxIndexZ) {
        row.kind = ParsedBlockRow::Outside;
        return;
    }
    row.number = model.GetBlockNumber(static_cast<std::int32_t>(ix), static_cast<std::int32_t>(iy),
                                      static_cast<std::int32_t>(iz));
    row.ix = static_cast<std::int32_t>(ix);
    row.runKey = (iz - model.minIndexZ) * model.rowCount + (iy - model.minIndexY);
    row.kind = ParsedBlockRow::BadValues;
    if (m_envelopeMode == 0) {
        // The export writes a block without envelope as "None": read back,
        // it is none (where no envelope of the project has that name).
        const std::string_view read = platform::trimmedView(file.getString());
        // A name that ran on past its column is an envelope of its own, by
        // its whole text: two names cut alike stay two.
        const std::string ranOn = file.textRanOn();
        const std::string_view name = ranOn.empty() ? read : std::string_view(ranOn);
        const bool none = name.empty() || (name == BlockModel::kNoEnvelope && !m_noEnvelopeIsAName);
        row.envelope = none ? -1 : EnvelopeName(name, read, ranOn.empty() ? file.textOnAfterBlank() : "", out);
        if (!none && ranOn.empty())
            if (std::string past = file.textOnPastBlank(); FreeNameForm(past, read))
                out.envelopePastBlank.insert(std::move(past));
    }
    const std::size_t first = out.values.size();
    const std::size_t firstCount = out.counts.size();
    out.values.resize(first + ValueStride());
    float* values = out.values.data() + first;
    std::size_t nextError = 0, nextSample = 0;
    bool read = true;
    for (std::size_t v = 0; v < m_loaded && read; ++v) {
        read = ReadValue(file, values[v], unread);
        if (!read)
            break;
        if (nextError < m_errorVars.size() && m_errorVars[nextError] == v) {
            read = ReadValue(file, values[m_loaded + nextError++], unread);
            if (!read)
                break;
        }
        if (nextSample < m_sampleVars.size() && m_sampleVars[nextSample] == v) {
            ++nextSample;
            std::int64_t count = 0;
            read = ReadInteger(file, count, unread);
            if (read)
                out.counts.push_back(static_cast<std::int32_t>(count));
        }
    }
    if (!read) {
        out.values.resize(first);
        out.counts.resize(firstCount);
        return;
    }
    row.classIndex = ClassIndex(platform::trimmed(file.getString()), file, out);
    // A delimited row without its last fields is refused as one whose value
    // cannot be read: its block would lose the class it lacks.
    if (file.rowCutShort()) {
        out.values.resize(first);
        out.counts.resize(firstCount);
        return;
    }
    row.kind = ParsedBlockRow::Good;
}
