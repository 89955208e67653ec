// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

// The text handling shared by the expression evaluator and the boolean
// formula of boolean envelopes: both split a text recursively at the loosest
// operator found outside parentheses, record the splits of a text as they go
// and replay that record when the same text comes again with other values.
// A record lists, in evaluation order, 0 for an operand and 1, the left
// length and the operator end for a split.
namespace expressionsplit {

using SplitRecord = std::deque<double>;

// Texts longer than this, or nested deeper than this many levels of
// operators, calls and parentheses, answer an error text: they would
// otherwise exhaust the stack or take minutes.
constexpr std::size_t kMaxTextLength = 20000;
constexpr int kMaxDepth = 500;
// An error text this long is passed on as it stands instead of being
// wrapped once more by every enclosing call.
constexpr std::size_t kMaxWrappedError = 10000;

inline std::string tooDeepMessage()
{
    return "Expression nested too deeply: more than " + std::to_string(kMaxDepth) + " levels.";
}

struct Split
{
    std::string left;
    std::string oper;
    std::string right;
};

inline std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

inline std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Parentheses balance: a running count never drops below 0 and ends at 0.
inline bool isBalanced(const std::string& text)
{
    long depth = 0;
    for (char c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// The text without blanks, control characters and every byte from 0x80 up
// (compared as signed bytes).
inline std::string fullTrim(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (static_cast<signed char>(c) > ' ')
            out += c;
    return out;
}

// Removes one pair of parentheses enclosing the whole text.
inline bool unPar(std::string& text)
{
    if (text.size() <= 2 || text.front() != '(' || text.back() != ')')
        return false;
    // The opening parenthesis must be closed by the last character, not
    // earlier as in "(a)+(b)".
    long depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(')
            ++depth;
        else if (text[i] == ')' && --depth == 0) {
            if (i != text.size() - 1)
                return false;
            text = text.substr(1, text.size() - 2);
            return true;
        }
    }
    return false;
}

// Removes every pair of parentheses enclosing the whole text, as unPar
// repeated while it succeeds, in one pass over a balanced text.
inline void unParAll(std::string& text)
{
    const std::size_t n = text.size();
    if (n <= 2)
        return;
    // Only the leading "(" that have a ")" at the mirrored place can
    // enclose the text, and unPar leaves at least two characters.
    std::size_t leading = 0, trailing = 0;
    while (leading < n && text[leading] == '(')
        ++leading;
    while (trailing < n && text[n - 1 - trailing] == ')')
        ++trailing;
    const std::size_t candidates = std::min({leading, trailing, (n - 1) / 2});
    if (candidates == 0)
        return;
    // Layer i encloses the text when the depth between the candidates never
    // falls to i: the "(" at i is then closed by the ")" mirroring it.
    long depth = 0, lowest = static_cast<long>(candidates);
    for (std::size_t i = 0; i <= n - candidates; ++i) {
        if (i >= candidates)
            lowest = std::min(lowest, depth);
        if (i < n)
            depth += text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0;
    }
    const std::size_t layers = std::min(candidates, static_cast<std::size_t>(std::max(lowest, 0L)));
    if (layers > 0)
        text = text.substr(layers, n - 2 * layers);
}

// The parenthesis depth of a balanced text before each character: the
// parts before and after a position balance exactly where it is 0.
class DepthProfile
{
public:
    explicit DepthProfile(const std::string& text)
        : m_depth(text.size() + 1, 0)
    {
        for (std::size_t i = 0; i < text.size(); ++i)
            m_depth[i + 1] = m_depth[i] + (text[i] == '(' ? 1 : text[i] == ')' ? -1 : 0);
    }

    bool atTop(std::size_t position) const { return m_depth[position] == 0; }

private:
    std::vector<std::int32_t> m_depth;
};

// The first occurrence of the token in a balanced text at which the texts
// before and after it are both non-empty and balanced.
inline bool splitAtToken(const std::string& text, const DepthProfile& profile, const std::string& token,
                         Split& split)
{
    for (std::size_t pos = text.find(token); pos != std::string::npos; pos = text.find(token, pos + 1)) {
        const std::size_t end = pos + token.size();
        if (pos > 0 && end < text.size() && profile.atTop(pos) && profile.atTop(end)) {
            split = {text.substr(0, pos), token, text.substr(end)};
            return true;
        }
    }
    return false;
}

// Prepares one node text (lower case, trimmed, enclosing parentheses
// removed) and finds its split: in record mode with find(text, profile,
// split), appending to the record; in replay mode from the record's front.
// depth counts the nodes above this one. False with the error text set when
// the node lies too deep or its parentheses do not balance; otherwise
// *found tells whether the node splits.
template <class Find>
bool parseNode(std::string& text, int depth, std::string& error, bool replay, SplitRecord& record, Find find,
               Split& split, bool* found)
{
    *found = false;
    if (depth > kMaxDepth) {
        error = tooDeepMessage();
        return false;
    }
    text = fullTrim(lowerCase(std::move(text)));
    if (!isBalanced(text)) {
        error = "Bad parenthesed expression: " + expressionsplit::quoted(text);
        return false;
    }
    unParAll(text);

    if (replay) {
        const auto take = [&record]() {
            if (record.empty())
                return 0.0;
            const double front = record.front();
            record.pop_front();
            return front;
        };
        if (take() != 0.0) {
            const auto leftLength = static_cast<std::size_t>(take());
            const auto operatorEnd = static_cast<std::size_t>(take());
            // A record that does not fit the text leaves it an operand.
            if (leftLength < operatorEnd && operatorEnd < text.size()) {
                split = {text.substr(0, leftLength), text.substr(leftLength, operatorEnd - leftLength),
                         text.substr(operatorEnd)};
                *found = true;
            }
        }
        return true;
    }

    *found = find(text, DepthProfile(text), split);
    if (*found) {
        record.push_back(1.0);
        record.push_back(static_cast<double>(split.left.size()));
        record.push_back(static_cast<double>(split.left.size() + split.oper.size()));
    } else {
        record.push_back(0.0);
    }
    return true;
}

// The splits of the texts that evaluated cleanly, sorted by text; when it is
// full the entry with the smallest text goes first.
class SplitMemo
{
public:
    const SplitRecord* find(const std::string& text) const
    {
        const auto hit = std::lower_bound(m_entries.begin(), m_entries.end(), text,
                                          [](const auto& entry, const std::string& t) { return entry.first < t; });
        return hit != m_entries.end() && hit->first == text ? &hit->second : nullptr;
    }

    void remember(const std::string& text, SplitRecord record, std::int32_t capacity)
    {
        if (!m_entries.empty() && static_cast<std::int64_t>(m_entries.size()) >= capacity)
            m_entries.pop_front();
        m_entries.emplace_back(text, std::move(record));
        std::sort(m_entries.begin(), m_entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    std::size_t size() const { return m_entries.size(); }

private:
    std::deque<std::pair<std::string, SplitRecord>> m_entries;
};

// One evaluation of a whole text through the memo: "Empty expression." for
// an empty text, an error and failure for a text beyond the length limit; a
// remembered text replays its splits; a text that evaluates without an
// error is remembered. evaluate(text, error, replay, record) evaluates the
// top node.
template <class Value, class Evaluate>
Value evaluateWithMemo(SplitMemo& memo, std::int32_t capacity, const std::string& text, std::string& error,
                       Value emptyResult, Value failure, Evaluate evaluate)
{
    error.clear();
    if (text.empty()) {
        error = "Empty expression.";
        return emptyResult;
    }
    if (text.size() > kMaxTextLength) {
        error = "Expression too long: more than " + std::to_string(kMaxTextLength) + " characters.";
        return failure;
    }
    if (const SplitRecord* remembered = memo.find(text)) {
        SplitRecord record = *remembered;
        return evaluate(text, error, true, record);
    }
    SplitRecord record;
    Value result = evaluate(text, error, false, record);
    if (error.empty())
        memo.remember(text, std::move(record), capacity);
    return result;
}

// Variables sorted by name (byte-wise), names lower case; a name added
// twice keeps both entries and a lookup finds the later one.
template <class Value>
void addSortedVariable(std::deque<std::pair<std::string, Value>>& variables, std::string name, Value value)
{
    // Inserted after every entry of a name not greater, so that the list
    // stays sorted and a later duplicate follows the earlier one.
    std::string key = lowerCase(std::move(name));
    const auto at = std::upper_bound(variables.begin(), variables.end(), key,
                                     [](const std::string& k, const auto& entry) { return k < entry.first; });
    variables.emplace(at, std::move(key), std::move(value));
}

template <class Value>
const Value* findSortedVariable(const std::deque<std::pair<std::string, Value>>& variables, const std::string& name)
{
    const auto upper = std::upper_bound(variables.begin(), variables.end(), name,
                                        [](const std::string& text, const auto& entry) { return text < entry.first; });
    if (upper == variables.begin() || (upper - 1)->first != name)
        return nullptr;
    return &(upper - 1)->second;
}

} // namespace expressionsplit
