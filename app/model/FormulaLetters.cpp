// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FormulaLetters.h"

#include <QString>

#include <cstring>

namespace {

constexpr unsigned char kFirstLetter = 0x61;
constexpr unsigned char kLastLetter = 0x7F;

bool isLetter(unsigned char c)
{
    return c >= kFirstLetter && c <= kLastLetter;
}

} // namespace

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
    if (position > static_cast<std::size_t>(kLastLetter - kFirstLetter))
        return false;
    const char letter = static_cast<char>(kFirstLetter + position);
    return std::memchr(record.text, letter, strnlen(record.text, Rpns::kTextSize)) != nullptr;
}

void ShiftLetters(char* text, std::size_t size, char removed)
{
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
