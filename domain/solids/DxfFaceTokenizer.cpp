// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/solids/DxfFaceTokenizer.h"

#include "platform/ByteOrderMark.h"
#include "platform/TextLine.h"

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
    if (m_ended || !platform::getTextLine(m_in, line))
        return false;
    ++m_line;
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
    // Every DXF writer ends the file with "EOF"; the faces are whole once
    // the ENTITIES section has ended, whatever sections a cut took after it.
    // An empty file read no line to name.
    if (m_line != 0 && (m_endedInFace || !(m_ended || m_entitiesEnded)))
        return "Line " + std::to_string(m_line) + " of " + file + " is its last, " +
               (m_endedInFace ? std::string("inside a 3DFACE entity")
                              : std::string("before its entities end (0 ENDSEC) and before the file's end (0 EOF)")) +
               ": the file is cut short.";
    if (m_faces == 0)
        return "no face in the file";
    return {};
}

bool DxfFaceTokenizer::nextFace()
{
    std::string line;
    while (readLine(line)) {
        int code = -1;
        const bool number = leadingNumber(line, code);
        // A section is named by the pair of group code 2 that follows its
        // "SECTION".
        if (m_sectionName == SectionName::Value) {
            if (trimmed(line) == "ENTITIES")
                m_inEntities = true;
            m_sectionName = SectionName::None;
        } else if (m_sectionName == SectionName::Code) {
            m_sectionName = number && code == 2 ? SectionName::Value : SectionName::None;
        }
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
            if (name == "SECTION")
                m_sectionName = SectionName::Code;
            if (name == "ENDSEC" && m_inEntities) {
                m_inEntities = false;
                m_entitiesEnded = true;
            }
        }
        m_afterCodeZero = number && code == 0;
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
        if (!leadingNumber(line, value)) {
            ++entity.badValues;
            continue;
        }
        entity.corners[static_cast<std::size_t>(corner)][static_cast<std::size_t>(axis)] = value;
        entity.found |= 1u << (3 * corner + axis);
        ++entity.count;
    }
    m_afterCodeZero = entity.endedAtCodeZero;
    // The end of the file, not a group code 0, ended the face: its last
    // value may be a number cut short, its fourth corner cut off.
    if (!entity.endedAtCodeZero)
        m_endedInFace = true;
    return entity;
}
