// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ExternalEnvelopeEdit.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include <algorithm>
#include <sstream>

namespace {

// Every field the project file keeps of the set's records and its colours,
// as one text to compare.
std::string stateOf(GeoEnvelopesSet& set)
{
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so even the smallest
    // change of a density shows in the text.
    out.precision(17);
    for (std::int32_t i = 0; i < set.size(); ++i) {
        std::string name, extension, path, filename, comment;
        set.getStringInfo(i, &name, &extension, &path, &filename, &comment);
        int red = 0, green = 0, blue = 0, display = 0, rendering = 0, transparency = 0;
        set.getDisplay(i, &red, &green, &blue, &display, &rendering, &transparency);
        out << set.getSerial(i) << '\n'
            << name << '\n'
            << set.geKeyByIndex(i) << '\n'
            << extension << '\n'
            << path << '\n'
            << filename << '\n'
            << comment << '\n'
            << set.getEnvelopeType(i) << ' ' << set.getTimeStamp(i) << ' ' << red << ' ' << green << ' ' << blue
            << ' ' << display << ' ' << rendering << ' ' << transparency << '\n';
    }
    set.resetInfoIterator();
    double density = 0.0;
    while (set.getNextInfo(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &density))
        out << density << ' ';
    set.resetInfoIterator();
    std::int32_t* colours = nullptr;
    set.getCustomColorsPtr(&colours);
    // Without a colour table nothing is written, so a table that appears during the edit counts as
    // a change too.
    for (std::int32_t k = 0; colours && k < GeoEnvelopesSet::kCustomColorCount; ++k)
        out << colours[k] << ' ';
    return out.str();
}

} // namespace

// The set is held by reference and read again by Change and Changed, so it must outlive this
// object. The state text is taken here, before the edit begins.
ExternalEnvelopeEdit::ExternalEnvelopeEdit(GeoEnvelopesSet& set) : m_set(set), m_state(stateOf(set))
{
    // The three lists run in parallel: one index means the same envelope in each, and Change uses
    // a place found in m_serials as a place in m_names.
    for (std::int32_t i = 0; i < set.size(); ++i) {
        m_serials.push_back(set.getSerial(i));
        m_names.push_back(set.getNameByIndex(i));
        m_keys.push_back(set.geKeyByIndex(i));
    }
}

ListChange ExternalEnvelopeEdit::Change() const
{
    std::vector<std::string> names;
    std::vector<std::int32_t> origins;
    for (std::int32_t i = 0; i < m_set.size(); ++i) {
        names.push_back(m_set.getNameByIndex(i));
        // Matched by serial, not by name. With old serials 7, 8, 9 and 9, 7, 12 now, the origins
        // are 2, 0 and kGone: 12 is new, and 8, which no origin points to, went.
        const auto found = std::find(m_serials.begin(), m_serials.end(), m_set.getSerial(i));
        origins.push_back(found == m_serials.end() ? ListChange::kGone
                                                   : static_cast<std::int32_t>(found - m_serials.begin()));
    }
    return ListChange::FromOrigins(m_names, names, origins);
}

bool ExternalEnvelopeEdit::Changed() const
{
    return stateOf(m_set) != m_state;
}
