// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/loaders/ColumnCutNames.h"

#include <algorithm>

// Settles names that a file's column cut short and words what the user is told about them.
// NameColumnCuts takes all cuts at once, writes each final name through its pointer and returns
// the message, while NamesOnAfterBlank changes no names: it collects them over calls of Add until
// Text is asked for. FreeNameForm accepts a read name followed by one blank and a number of one to
// four digits without a leading zero: for "ORE", "ORE 12" passes, "ORE 012" and "ORE 12345" do
// not.
bool FreeNameForm(std::string_view text, std::string_view read)
{
    constexpr std::size_t kMostDigits = 4;
    // The size test leaves at least one character after the blank, so front() below has something
    // to read.
    if (read.empty() || text.size() <= read.size() + 1 || !text.starts_with(read) || text[read.size()] != ' ')
        return false;
    const std::string_view number = text.substr(read.size() + 1);
    return number.size() <= kMostDigits && number.front() != '0' &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string CountOf(long count, const std::string& one, const std::string& many)
{
    return count == 1 ? "1 " + one : std::to_string(count) + " " + many;
}

std::string NameColumnCuts(const std::vector<ColumnCutName>& cuts, TakenNames claimed, TakenNames taken,
                           const ColumnCutWords& words)
{
    if (cuts.empty())
        return {};
    // Built before the loop, which overwrites the whole names that the message quotes.
    const std::string firstCut = "\"" + *cuts.front().name + "\" read as \"" + cuts.front().read + "\"";
    long madeOne = 0;
    std::string firstMadeOne;
    for (const ColumnCutName& cut : cuts) {
        std::string given = cut.read;
        // Two names cut alike would be one item.
        if (claimed.Holds(given)) {
            // Only claimed decides whether a name must change; taken supplies the new one. With
            // "NORTH_A" and "NORTH_B" both read as "NORTH", the first keeps "NORTH" if nobody
            // claimed it, and the second gets a free name.
            given = taken.Free(given);
            if (madeOne++ == 0)
                firstMadeOne = "\"" + *cut.name + "\" (" + cut.holds + ") " + words.loaded + " \"" + given + "\"";
        }
        claimed.Add(given);
        taken.Add(given);
        *cut.name = given;
    }
    std::string text = cuts.size() == 1
                           ? "1 " + words.name + " ran on past the columns of \"" + words.column +
                                 "\" and was read cut to them: " + firstCut + "."
                           : std::to_string(cuts.size()) + " " + words.names + " ran on past the columns of \"" +
                                 words.column + "\" and were read cut to them; the first, " + firstCut + ".";
    if (madeOne > 0)
        text += "\n" +
                (madeOne == 1 ? "1 name read as " + words.another + " was given a name of its own: "
                              : std::to_string(madeOne) + " names read as " + words.others +
                                    " were given names of their own; the first, ") +
                firstMadeOne + ".";
    return text;
}

void NamesOnAfterBlank::Add(const std::string& whole, const std::string& read)
{
    // A whole name counts once, however many rows carry it.
    if (!m_seen.emplace(whole, true).second)
        return;
    if (m_count++ == 0)
        m_first = "\"" + whole + "\" read as \"" + read + "\"";
    // The map keeps the first whole name of each read one. "ORE EAST", "ORE WEST" and "ORE SOUTH",
    // all read as "ORE", give a count of 3 but only 2 made one, and the pair told is the first
    // two.
    const auto [first, fresh] = m_firstWholeOf.emplace(read, whole);
    if (!fresh && m_madeOne++ == 0)
        m_firstMadeOne = "\"" + first->second + "\" and \"" + whole + "\" were both loaded as \"" + read + "\"";
}

std::string NamesOnAfterBlank::Text(const ColumnCutWords& words) const
{
    if (m_count == 0)
        return {};
    std::string text = m_count == 1 ? "1 " + words.name + " fills the columns of \"" + words.column +
                                          "\" and its line goes on past a blank with text that was not read: " +
                                          m_first + "."
                                    : std::to_string(m_count) + " " + words.names + " fill the columns of \"" +
                                          words.column +
                                          "\" and their lines go on past a blank with text that was not read; the "
                                          "first, " +
                                          m_first + ".";
    if (m_madeOne > 0)
        text += "\n" +
                (m_madeOne == 1 ? std::string("1 name may be another's cut alike: ")
                                : std::to_string(m_madeOne) + " names may be others' cut alike; the first, ") +
                m_firstMadeOne + ".";
    return text + "\nWhere that text is part of the names, widen the column and load the file again.";
}
