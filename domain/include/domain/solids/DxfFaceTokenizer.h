// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <istream>
#include <string>

// Walks the 3DFACE entities of a text DXF file (LF, CR or CR LF, a UTF-8
// byte-order mark before the first line dropped). An entity starts only at
// the value "3DFACE" of a group code 0; a layer or a text holding the word
// starts none. The group code 0 with the value "EOF" ends the file. Each
// reader of faces decides for itself which entities it takes; a file that
// ends before both its ENTITIES section and its "EOF" do, or inside a face,
// was cut short, and refusal() says so.
class DxfFaceTokenizer {
public:
    using Corner = std::array<double, 3>;

    // One entity's coordinates, read up to the next group code 0 (whose
    // value line, the next entity's name, is left for nextFace) or the end
    // of the file.
    struct Entity {
        std::array<Corner, 4> corners{};
        // Bit 3 * corner + axis for every coordinate read.
        unsigned found = 0;
        // Coordinate values read, a repeated code counted again.
        int count = 0;
        // Coordinate values that were not a number: not counted.
        int badValues = 0;
        bool endedAtCodeZero = false;

        bool allFourCorners() const { return found == 0xFFFu; }
        bool firstThreeCorners() const { return found == 0x1FFu; }
    };

    explicit DxfFaceTokenizer(std::istream& in);

    // Moves past the name line of the next 3DFACE entity; false at the end
    // of the file.
    bool nextFace();
    // Reads the entity whose name nextFace has just passed.
    Entity readEntity();

    // The first line read where a group code belongs that holds no number
    // (a blank line put in, or a line lost, which puts the codes and values
    // after it out of step), and what it holds; 0 for none.
    long damageLine() const { return m_damageLine; }
    const std::string& damageText() const { return m_damageText; }
    // Why the file named is refused once its faces are read, for the user:
    // a read error, a line out of step, a file cut short, or no 3DFACE
    // entity at all; empty when none of these.
    std::string refusal(const std::string& file) const;

private:
    // Reads a line without its line end (LF, CR or CR LF); false at the end of
    // the file.
    bool readLine(std::string& line);

    std::istream& m_in;
    bool m_afterCodeZero = false;
    // The group code 0 with the value "EOF" was read.
    bool m_ended = false;
    // Where the name of a section just begun stands: the group code 2,
    // then its value.
    enum class SectionName { None, Code, Value } m_sectionName = SectionName::None;
    bool m_inEntities = false;
    // The ENTITIES section ended with its "ENDSEC".
    bool m_entitiesEnded = false;
    // The file ended inside a 3DFACE entity.
    bool m_endedInFace = false;
    long m_faces = 0;
    long m_line = 0;
    bool m_codeNext = true;
    long m_damageLine = 0;
    std::string m_damageText;
};
