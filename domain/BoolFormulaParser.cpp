// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/BoolFormulaParser.h"

#include "domain/GeoEnvelope.h"
#include "lineparser/LineParser.h"

#include <algorithm>
#include <cctype>

namespace {

// From the loosest to the tightest binding.
const char* const kTokens[] = {"/\\", "\\/", "-"};

// The cast to unsigned char is required: tolower is undefined for negative values, which a plain
// char can hold.
std::string lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

BoolFormulaParser::BoolFormulaParser() = default;

void BoolFormulaParser::clearAll()
{
    m_variables.clear();
    m_expression.clear();
}

// Names are stored in lower case, as expressions are lowered too, and kept sorted for the binary
// search in getValue. The stable sort leaves equal names in the order they were added, so after
// adding "A" and then "a" the second one is found.
void BoolFormulaParser::addVariable(std::string name, const Crossings& crossings)
{
    m_variables.emplace_back(lowered(std::move(name)), crossings);
    std::stable_sort(m_variables.begin(), m_variables.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

void BoolFormulaParser::setExpression(std::string expression)
{
    m_expression = std::move(expression);
}

BoolFormulaParser::Crossings BoolFormulaParser::compute(std::string* error)
{
    return computeEx(m_expression, error);
}

// The memo keeps how an expression was split, not its value. A repeated expression skips the
// search for operators but is still computed from the current variables. The error may be null,
// and a given one is cleared first.
BoolFormulaParser::Crossings BoolFormulaParser::computeEx(std::string expression, std::string* error)
{
    std::string local;
    std::string& message = error ? *error : local;
    message.clear();
    if (expression.empty()) {
        message = "Empty expression.";
        return {};
    }

    const auto byText = [](const auto& entry, const std::string& text) { return entry.first < text; };
    auto hit = std::lower_bound(m_memo.begin(), m_memo.end(), expression, byText);
    if (hit != m_memo.end() && hit->first == expression) {
        // Replaying takes entries off the front, so it works on a copy and the memo stays whole.
        Record record = hit->second;
        return computeExRecur(expression, message, true, record);
    }

    Record record;
    Crossings result = computeExRecur(expression, message, false, record);
    // An expression that failed is not remembered.
    if (message.empty()) {
        // The memo is ordered by text, so the entry dropped is the first in that order, not the
        // oldest.
        if (!m_memo.empty() && static_cast<long>(m_memo.size()) >= m_capacity)
            m_memo.pop_front();
        m_memo.emplace_back(expression, std::move(record));
        std::sort(m_memo.begin(), m_memo.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return result;
}

// Tries each occurrence from the left until both sides are non-empty and balanced. In "(a-b)-c"
// the first "-" would leave "(a", so the second is taken, giving "(a-b)" and "c".
bool BoolFormulaParser::splitOper(const std::string& text, const std::string& token, Split& split)
{
    for (std::size_t pos = text.find(token); pos != std::string::npos; pos = text.find(token, pos + 1)) {
        std::string left = text.substr(0, pos);
        std::string right = text.substr(pos + token.size());
        if (!left.empty() && !right.empty() && LineParser::isPar(left) && LineParser::isPar(right)) {
            split = {std::move(left), token, std::move(right)};
            return true;
        }
    }
    return false;
}

// The loosest operator is tried first and becomes the outermost: "a-b/\c" splits into "a-b" and
// "c".
bool BoolFormulaParser::split(const std::string& text, Split& split)
{
    for (const char* token : kTokens)
        if (splitOper(text, token, split))
            return true;
    return false;
}

// Evaluates one node and its children. The record lists the nodes in visiting order: 1, the left
// length and the operator's end for a split, 0 for a single name. "a/\b" gives 1, 1, 3, 0, 0.
BoolFormulaParser::Crossings BoolFormulaParser::computeExRecur(std::string text, std::string& error, bool replay,
                                                               Record& record) const
{
    if (!error.empty())
        return {};
    text = LineParser::fullTrim(lowered(std::move(text)));
    if (!LineParser::isPar(text)) {
        error = "Bad parenthesed expression: " + quoted(text);
        return {};
    }
    // Strips outer parentheses until none are left. Recorded positions count from this reduced
    // text, so a replay must reduce it in the same way before it reads them.
    while (LineParser::unPar(text)) {
    }

    Split parts;
    bool found = false;
    if (replay) {
        const auto take = [&record]() {
            // A record that runs out reads as 0, a single name, instead of popping an empty queue.
            if (record.empty())
                return 0.0;
            const double front = record.front();
            record.pop_front();
            return front;
        };
        if (take() != 0.0) {
            const auto leftLength = static_cast<std::size_t>(take());
            const auto operatorEnd = static_cast<std::size_t>(take());
            // Keeps the operator and the right part non-empty and the cuts inside the text.
            if (leftLength < operatorEnd && operatorEnd < text.size()) {
                parts = {text.substr(0, leftLength), text.substr(leftLength, operatorEnd - leftLength),
                         text.substr(operatorEnd)};
                found = true;
            }
        }
    } else {
        found = split(text, parts);
        if (found) {
            record.push_back(1.0);
            record.push_back(static_cast<double>(parts.left.size()));
            record.push_back(static_cast<double>(parts.left.size() + parts.oper.size()));
        } else {
            record.push_back(0.0);
        }
    }

    if (!found)
        return getValue(text, error);

    // Left before right, the order in which the record was written.
    Crossings left = computeExRecur(parts.left, error, replay, record);
    if (!error.empty())
        return {};
    Crossings right = computeExRecur(parts.right, error, replay, record);
    if (!error.empty())
        return {};
    // The position in kTokens also fixes the operation, so reordering the table changes meaning as
    // well as binding.
    if (parts.oper == kTokens[0])
        return GeoEnvelope::setintersect(std::move(left), std::move(right));
    if (parts.oper == kTokens[1])
        return GeoEnvelope::setunion(std::move(left), std::move(right));
    if (parts.oper == kTokens[2])
        return GeoEnvelope::setdifference(std::move(left), std::move(right));
    error = "Unknow expression: " + quoted(text);
    return {};
}

// Looks up a single name, after taking off one leading ! or ~ that asks for the complement.
BoolFormulaParser::Crossings BoolFormulaParser::getValue(std::string text, std::string& error) const
{
    bool complement = false;
    if (!text.empty() && (text[0] == '!' || text[0] == '~')) {
        text.erase(0, 1);
        complement = true;
    }
    // Stepping back from the upper bound lands on the last of several equal names.
    const auto upper = std::upper_bound(m_variables.begin(), m_variables.end(), text,
                                        [](const std::string& name, const auto& entry) { return name < entry.first; });
    if (upper != m_variables.begin() && (upper - 1)->first == text) {
        const Crossings& found = (upper - 1)->second;
        return complement ? GeoEnvelope::setnegate(found) : found;
    }
    error = "Unknow expression: " + quoted(text);
    return {};
}
