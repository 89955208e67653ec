// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>

// The runs' choices of an envelope of the project's framework envelope set
// that the envelope collection's record has no place for: the estimation's
// limit and screen ("Use external envelope") and the limits of the block
// and the composite exports ("Limit Export by External Envelope"), each its
// switch, the envelope's name and whether that envelope was deleted.
//
// The project file keeps them in a stream of their own beside the records,
// so that the records keep their layout for every reader of them; a project
// whose choices are all off and nameless has no such stream. The stream,
// little-endian:
//   int32   the number of choices that follow, 1 to 4
//   each:   int32  which: 1 the estimation's limit, 2 its screen, 3 the
//                  block export's limit, 4 the composite export's limit
//           uint8  the switch, 0 or 1
//           uint8  1 when the envelope of the name was deleted, else 0
//           string the name, as the envelope set's record holds it (UTF-8
//                  bytes behind the archive's length prefix)
// A choice the stream does not list is off and nameless.
class StoredExternalLimits {
public:
    static constexpr const char* kStreamName = "External Limits";

    // Every choice off and nameless.
    StoredExternalLimits() = default;

    // The project's choices as they stand.
    static StoredExternalLimits Taken();
    // The stream's bytes; empty when every choice is off and nameless.
    std::string Bytes() const;
    // The choices a stream holds. A stream cut short, or with anything
    // else than the layout above, raises the archive's error, which says
    // what is wrong.
    static StoredExternalLimits FromBytes(const std::string& bytes);
    // Makes them the project's choices, each holding the envelope of its
    // name in the project's envelope set (none when the set holds no such
    // name, which the run then refuses by the name).
    void Apply() const;

    bool operator==(const StoredExternalLimits&) const = default;

private:
    struct Choice {
        std::uint8_t selected = 0;
        bool gone = false;
        std::string name;

        bool operator==(const Choice&) const = default;
    };
    std::array<Choice, 4> m_choices;
};
