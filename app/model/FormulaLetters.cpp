// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FormulaLetters.h"

#include "platform/AsciiCase.h"

#include <QString>

#include <algorithm>
#include <cstring>

namespace {

// Keeps formulas in step with a variable list whose entries move, change their names or go. A text
// with '#' refers to variables by place, the variable at place k being the character 0x61 + k;
// other expressions hold the names themselves, matched as whole words in any case. FollowFormula
// joins the two ways: it returns false, with text and record untouched, when a removed variable is
// still used or a rename cannot be written, and otherwise updates both.
constexpr unsigned char kFirstLetter = 0x61;
// The range runs past 'z' and holds 31 places, 0 to 30.
constexpr unsigned char kLastLetter = 0x7F;

bool isLetter(unsigned char c)
{
    return c >= kFirstLetter && c <= kLastLetter;
}

bool isRunCharacter(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Calls visit(start, length) for each run of the text, in order.
template <typename Visit>
void forEachRun(const std::string& text, Visit visit)
{
    // In "Au + cu_2" the visits are (0, 2) and (5, 4). Numbers are runs too, and bytes outside
    // ASCII always separate runs.
    std::size_t i = 0;
    while (i < text.size()) {
        if (!isRunCharacter(text[i])) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && isRunCharacter(text[i]))
            ++i;
        visit(start, i - start);
    }
}

} // namespace

bool IsExpressionFormula(const std::string& text)
{
    // A text holding "double" is taken for a script function, as the
    // Formula dialog takes it.
    return !text.empty() && !IsLegacyFormula(text) && text.find("double") == std::string::npos;
}

bool IsExpressionName(const std::string& name)
{
    // Such a name forms exactly one run, so ExpressionNames can find it again once it is written
    // into a text.
    return !name.empty() && std::all_of(name.begin(), name.end(), isRunCharacter);
}

bool ExpressionNames(const std::string& text, const std::string& name)
{
    bool found = false;
    forEachRun(text, [&](std::size_t start, std::size_t length) {
        found = found || platform::sameInAnyCase(text.substr(start, length), name);
    });
    return found;
}

std::string RenameInExpression(const std::string& text,
                               const std::vector<std::pair<std::string, std::string>>& renames)
{
    std::string out;
    // End of the source text already written out. Each run is looked up once in the source and
    // never in the output, so swapped names work: "a+b" with a to b and b to a gives "b+a".
    std::size_t copied = 0;
    forEachRun(text, [&](std::size_t start, std::size_t length) {
        const std::string run = text.substr(start, length);
        for (const auto& [from, to] : renames) {
            if (!platform::sameInAnyCase(run, from))
                continue;
            out.append(text, copied, start - copied);
            out += to;
            copied = start + length;
            break;
        }
    });
    out.append(text, copied, std::string::npos);
    return out;
}

bool IsLegacyFormula(const std::string& text)
{
    return text.find('#') != std::string::npos;
}

bool NamesVariable(const std::string& text, const std::string& name)
{
    const QString lower = QString::fromStdString(text).toLower();
    const QString word = QString::fromStdString(name).toLower();
    if (word.isEmpty())
        return false;
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); };
    // A hit inside a longer word is passed over and the search goes on one character later: for
    // "cu" in "cu2 + cu" the hit at 0 fails on the '2' and the one at 6 counts.
    for (qsizetype at = lower.indexOf(word); at >= 0; at = lower.indexOf(word, at + 1)) {
        const bool before = at == 0 || !isWord(lower[at - 1]);
        const qsizetype after = at + word.size();
        if (before && (after >= lower.size() || !isWord(lower[after])))
            return true;
    }
    return false;
}

bool FormulaUses(const std::string& text, const Rpns& record, std::size_t position, const std::string& name)
{
    if (text.empty())
        return false;
    if (!IsLegacyFormula(text))
        return NamesVariable(text, name);
    // Places above 30 have no letter, so a formula of this kind cannot refer to them.
    if (position > static_cast<std::size_t>(kLastLetter - kFirstLetter))
        return false;
    const char letter = static_cast<char>(kFirstLetter + position);
    // The letters are looked for in the record, not in the text, and only up to its terminator, so
    // leftovers behind it do not count.
    return std::memchr(record.text, letter, strnlen(record.text, Rpns::kTextSize)) != nullptr;
}

void ShiftLetters(char* text, std::size_t size, char removed)
{
    // Closes the gap of a removed letter: with 'c' removed, 'd' becomes 'c' and 'b' stays. The
    // removed letter would shift as well, so the text must not use it any more.
    for (std::size_t i = 0; i < size && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= static_cast<unsigned char>(removed) && c <= kLastLetter)
            text[i] = static_cast<char>(c - 1);
    }
}

void ShiftLetters(std::string& text, char removed)
{
    ShiftLetters(text.data(), text.size(), removed);
}

void RemapLetters(char* text, std::size_t size, const std::vector<int>& newPosition)
{
    for (std::size_t i = 0; i < size && text[i] != '\0'; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isLetter(c))
            continue;
        const std::size_t old = c - kFirstLetter;
        // Letters of places outside the list or without a new place are kept. Each character is
        // mapped once from its old value, so {1, 0} turns "ab" into "ba".
        if (old >= newPosition.size() || newPosition[old] < 0)
            continue;
        const int moved = kFirstLetter + newPosition[old];
        if (moved <= kLastLetter)
            text[i] = static_cast<char>(moved);
    }
}

void RemapLetters(std::string& text, const std::vector<int>& newPosition)
{
    RemapLetters(text.data(), text.size(), newPosition);
}

bool FollowFormula(std::string& text, Rpns& record, const ListChange& all)
{
    if (text.empty())
        return true;
    const std::vector<std::string>& old = all.OldNames();
    if (IsLegacyFormula(text)) {
        std::vector<int> newPosition(old.size());
        for (std::size_t k = 0; k < old.size(); ++k) {
            const auto place = static_cast<std::int32_t>(k);
            // The whole list is checked before any letter is changed, so a refusal leaves text and
            // record as they were.
            if (all.Removes(place) && FormulaUses(text, record, k, old[k]))
                return false;
            newPosition[k] = all.Follow(place);
        }
        RemapLetters(text, newPosition);
        // The record has to follow with the text, because FormulaUses reads its letters from
        // there.
        RemapLetters(record.text, Rpns::kTextSize, newPosition);
        return true;
    }
    // A script function is left alone and counts as followed.
    if (!IsExpressionFormula(text))
        return true;
    for (const std::string& gone : all.RemovedNames())
        if (ExpressionNames(text, gone))
            return false;
    const std::vector<std::pair<std::string, std::string>> renames = all.Renames();
    // A new name such as "Au ppm" would fall apart into two runs and never be matched again. It
    // only matters when the formula uses the old name.
    for (const auto& [from, to] : renames)
        if (ExpressionNames(text, from) && !IsExpressionName(to))
            return false;
    const std::string renamed = RenameInExpression(text, renames);
    // Checked on the finished result before anything is stored, since longer names can push a
    // fitting formula over the limit.
    if (renamed.size() > kMaxFormulaText)
        return false;
    text = renamed;
    // Clears what a longer old formula would leave behind the new one.
    std::memset(record.text, 0, sizeof record.text);
    std::memcpy(record.text, renamed.data(), renamed.size());
    return true;
}
