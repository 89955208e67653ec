// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/loaders/UnreadField.h"

#include "flatfile/OpenQuote.h"
#include "flatfile/RowTooWide.h"
#include "flatfile/TextAfterQuote.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class GeoUserFlatFile;

// What one row of a block file gave, read on any thread; the loader takes
// the rows (or refuses the load at one) in file order.
struct ParsedBlockRow {
    enum Kind : std::uint8_t {
        BadIndex,  // a block index that is no whole number
        Outside,   // indices outside the model's grid
        Good,
        BadValues, // an envelope, value, error or count that cannot be read, or fields the row lacks
        Blank,     // every field blank: holds nothing
        TooWide,   // text in a field beyond the row's room (ParsedBlockRows::wide)
        QuoteOpen, // a quote its line does not close (ParsedBlockRows::quote)
        QuoteTail, // a field with text after its closing quote (ParsedBlockRows::tail)
    };
    Kind kind = BadIndex;
    std::int32_t ix = 0;
    std::int32_t envelope = -1; // among the names of its ParsedBlockRows
    // The class among the project's, -1 without one; a name that is no
    // class of the project is kUnknownClass - k, k its row among the
    // unknownClassRows of its ParsedBlockRows.
    std::int32_t classIndex = -1;
    static constexpr std::int32_t kUnknownClass = -2;
    std::int64_t number = 0;
    std::int64_t runKey = 0; // the (bench, row) of the model, for envelope runs
};

// A row whose class name is no class of the project: the name, among the
// unknownClassNames of its ParsedBlockRows, and the row's line (0 where the
// source has no lines).
struct UnknownClassRow {
    std::int32_t name = 0;
    long line = 0;
};

// The rows of one part of a block file, or of one row.
struct ParsedBlockRows {
    std::vector<ParsedBlockRow> rows;
    std::vector<float> values;        // per Good row: the values, then the errors read
    std::vector<std::int32_t> counts; // per Good row: the sample counts read
    std::vector<std::string> envelopeNames;
    // Per envelope name, what its column held: the name cut where it ran
    // on past the column (the name is then its whole text), else the name.
    std::vector<std::string> envelopeRead;
    // Per envelope name, the text its line goes on with past a blank after
    // the column the name filled (textOnAfterBlank), else empty: names
    // read alike are told apart by it, to be told.
    std::vector<std::string> envelopeOnAfter;
    // The envelope names by the hash of the name with what its line goes
    // on with (BlockRowParser::EnvelopeKey): a file of as many names as
    // rows looks each row's up at once.
    std::unordered_multimap<std::size_t, std::int32_t> envelopeAt;
    // What lines hold past a blank after the envelope column where it may
    // be a free name (FreeNameForm): no free name takes it.
    std::unordered_set<std::string> envelopePastBlank;
    std::vector<UnknownClassRow> unknownClassRows;
    // The names kept as the envelope names are, with their numbers.
    std::vector<std::string> unknownClassNames;
    std::unordered_map<std::string, std::int32_t> unknownClassNumbers;
    RowTooWide wide;         // the first TooWide row, its line counted in the part
    OpenQuote quote;         // the first QuoteOpen row (a file with quotes is read whole)
    TextAfterQuote tail;     // the first QuoteTail row
    bool endedTable = false; // an empty line ended the table within the part
    bool readFailed = false; // the reader failed after the rows
    bool threw = false;      // reading failed by an exception after the rows

    // The rows, values and counts go; the envelope and class names stay, so
    // that a caller taking one row at a time keeps one table of names.
    void clearRows();
    // The names go too, for rows of another part.
    void clearNames();
};

// Reads the rows of a block file as the block loader lays them out: block
// indices, the envelope name (when read from the file), per loaded variable
// its value, error and sample count as the project shows them, the class
// label. Reads the model and the class settings only, so that parts of one
// file can be read on threads of their own, a parser each.
class BlockRowParser {
public:
    BlockRowParser(std::int32_t envelopeMode, const std::vector<std::size_t>& errorVars,
                   const std::vector<std::size_t>& sampleVars);

    // The row just read (after readLine), appended to the rows.
    void Parse(GeoUserFlatFile& file, ParsedBlockRows& out);
    // The same row read again on a reader of its own, to tell the first
    // field that keeps it from being read (BadIndex, BadValues), or nothing
    // when none does. A row that lacks fields is told by the first it
    // lacks. Each field is
    // placed before it is read, which a load of every row could not afford.
    // row: the row's number, told as its line where the source has no lines.
    std::optional<UnreadField> Unread(GeoUserFlatFile& file, long row);
    // The values and errors of a Good row.
    std::size_t ValueStride() const { return m_loaded + m_errorVars.size(); }

    // What a row read again tells (Unread).
    struct Telling {
        long row = 0;
        std::optional<UnreadField> field;
    };

private:
    void ParseRow(GeoUserFlatFile& file, ParsedBlockRows& out, Telling* unread);
    // The class of the label read (without its blanks), or the row noted
    // among the rows of a name that is no class of the project.
    std::int32_t ClassIndex(const std::string& label, GeoUserFlatFile& file, ParsedBlockRows& out);
    std::int32_t EnvelopeName(std::string_view name, std::string_view read, std::string_view onAfter,
                              ParsedBlockRows& out);
    static std::size_t EnvelopeKey(std::string_view name, std::string_view onAfter);
    // Whether an envelope of the project has the name the block export
    // writes for a block without envelope: a row's envelope of that name is
    // then read as that name, else as none.
    static bool NoEnvelopeIsAName();

    std::int32_t m_envelopeMode;
    const std::vector<std::size_t>& m_errorVars;
    const std::vector<std::size_t>& m_sampleVars;
    std::size_t m_loaded;
    bool m_twoD;
    bool m_noEnvelopeIsAName;
    std::int32_t m_lastEnvelope = -1; // neighbouring rows mostly share one
    // The class of a label; -1: none, kUnknownClass: no class of the project.
    std::unordered_map<std::string, std::int32_t> m_classes;
};
