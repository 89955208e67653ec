// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/solids/DxfFaceTokenizer.h"

#include "platform/ByteOrderMark.h"

#include <charconv>
#include <string>
#include <string_view>

namespace {

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The leading number of a line, as "%d" and "%lf" read it; false when the
// line does not start with one.
template <class T>
bool leadingNumber(std::string_view line, T& value)
{
    std::string_view text = trimmed(line);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T parsed{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (error != std::errc() || end == text.data())
        return false;
    value = parsed;
    return true;
}

} // namespace

DxfFaceTokenizer::DxfFaceTokenizer(std::istream& in) : m_in(in)
{
    // The mark that editors put before UTF-8 text would glue onto the first
    // group code and hide a face that starts the file.
    platform::skipByteOrderMark(m_in);
}

bool DxfFaceTokenizer::readLine(std::string& line)
{
    if (m_ended || !std::getline(m_in, line))
        return false;
    ++m_line;
    // A line feed closed the line, or a carriage return that the end of the
    // file cut from its line feed.
    m_lineEnded = !m_in.eof() || (!line.empty() && line.back() == '\r');
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // Codes and values alternate from the first line: a code line that is
    // no number (a blank line put in, a line lost) puts every pair after it
    // out of step.
    const bool codeLine = m_codeNext;
    m_codeNext = !m_codeNext;
    int code = 0;
    if (codeLine && m_damageLine == 0 && !leadingNumber(line, code)) {
        m_damageLine = m_line;
        m_damageText = line;
    }
    return true;
}

std::string DxfFaceTokenizer::refusal(const std::string& file) const
{
    if (m_in.bad())
        return "The file " + file + " could not be read to its end.";
    if (m_damageLine != 0)
        return "Line " + std::to_string(m_damageLine) + " of " + file +
               (trimmed(m_damageText).empty() ? std::string(" is blank") : " holds \"" + m_damageText + "\"") +
               " where a group code belongs: the codes and values after it are out of step.";
    if (m_faces == 0)
        return "no face in the file";
    return {};
}

bool DxfFaceTokenizer::nextFace()
{
    std::string line;
    while (readLine(line)) {
        if (m_afterCodeZero) {
            const std::string_view name = trimmed(line);
            if (name == "3DFACE") {
                ++m_faces;
                return true;
            }
            // What follows the file's end marker (a blank line an editor
            // left) is no part of the drawing.
            if (name == "EOF") {
                m_ended = true;
                return false;
            }
        }
        int code = -1;
        m_afterCodeZero = leadingNumber(line, code) && code == 0;
    }
    return false;
}

DxfFaceTokenizer::Entity DxfFaceTokenizer::readEntity()
{
    Entity entity;
    // Before the first code line the code is 1, which is skipped.
    int code = 1;
    std::string line;
    while (readLine(line)) {
        int parsed = 0;
        // A code line that is not a number leaves the previous code in force.
        if (leadingNumber(line, parsed))
            code = parsed;
        if (code == 0) {
            entity.endedAtCodeZero = true;
            break;
        }
        if (!readLine(line))
            break;
        const int axis = code / 10 - 1;
        const int corner = code % 10;
        if (code < 10 || code > 33 || corner > 3)
            continue;
        double value = 0.0;
        // A value that the end of the file cut from its line end may be a
        // number cut short.
        if (!m_lineEnded || !leadingNumber(line, value)) {
            ++entity.badValues;
            continue;
        }
        entity.corners[static_cast<std::size_t>(corner)][static_cast<std::size_t>(axis)] = value;
        entity.found |= 1u << (3 * corner + axis);
        ++entity.count;
    }
    m_afterCodeZero = entity.endedAtCodeZero;
    return entity;
}
