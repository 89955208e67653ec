// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Names of real places, three a language, for the tests that read files in
// any language through every reader: each name in UTF-8, and whether code
// page 1252 holds it (then a file in the code page holds it too).

#include <string>
#include <vector>

namespace real_names {

struct Language {
    const char* language;
    std::vector<std::string> names; // in UTF-8
    bool codePage;                  // code page 1252 holds every name
};

inline const std::vector<Language>& languages()
{
    static const std::vector<Language> table = {
        {"French", {"Gr\xC3\xA9" "asque", "Saint-\xC3\x89tienne", "Le Ch\xC3\xA2telet"}, true},
        {"German", {"L\xC3\xBC" "neburg", "Gro\xC3\x9F" "schirma", "Sch\xC3\xB6neck"}, true},
        {"Spanish", {"Almad\xC3\xA9n", "Pe\xC3\xB1" "arroya", "R\xC3\xADo Tinto"}, true},
        {"Portuguese", {"S\xC3\xA3o Domingos", "Lous\xC3\xA3", "Sabar\xC3\xA1"}, true},
        {"Icelandic", {"Rey\xC3\xB0" "arfj\xC3\xB6r\xC3\xB0ur", "\xC3\x9E\xC3\xB3rsh\xC3\xB6" "fn",
                       "Hafnarfj\xC3\xB6r\xC3\xB0ur"}, true},
        {"Polish", {"Wa\xC5\x82" "brzych", "Be\xC5\x82" "chat\xC3\xB3w", "\xC5\x81\xC3\xB3" "d\xC5\xBA"}, false},
        {"Czech", {"P\xC5\x99\xC3\xAD" "bram", "Kutn\xC3\xA1 Hora", "J\xC3\xA1" "chymov"}, false},
        {"Slovak", {"Bansk\xC3\xA1 \xC5\xA0tiavnica", "Ro\xC5\xBE\xC5\x88" "ava", "Kremnick\xC3\xA9 Bane"}, false},
        {"Turkish", {"K\xC4\xB1\xC5\x9F" "lada\xC4\x9F", "\xC3\x87\xC3\xB6pler", "Ovac\xC4\xB1k"}, false},
        {"Romanian", {"Ro\xC8\x99ia Montan\xC4\x83", "B\xC4\x83i\xC8\x9B" "a", "B\xC4\x83iu\xC8\x9B"}, false},
        {"Hungarian", {"Rudab\xC3\xA1nya", "\xC3\x9Ar" "k\xC3\xBAt", "M\xC3\xA1trasz\xC5\x91l\xC5\x91s"}, false},
        {"Lithuanian", {"\xC5\xA0iauliai", "K\xC4\x97" "dainiai", "Akmen\xC4\x97"}, false},
        {"Latvian", {"L\xC4\xAB" "v\xC4\x81" "ni", "J\xC4\x93" "kabpils", "K\xC4\x81" "rsava"}, false},
        {"Greek", {"\xCE\x9F\xCE\xBB\xCF\x85\xCE\xBC\xCF\x80\xCE\xB9\xCE\xAC\xCE\xB4\xCE\xB1",
                   "\xCE\xA3\xCE\xBA\xCE\xBF\xCF\x85\xCF\x81\xCE\xB9\xCE\xAD\xCF\x82",
                   "\xCE\x9B\xCE\xB1\xCF\x8D\xCF\x81\xCE\xB9\xCE\xBF"}, false},
        {"Russian", {"\xD0\x9C\xD0\xB8\xD1\x80\xD0\xBD\xD1\x8B\xD0\xB9",
                     "\xD0\x9D\xD0\xBE\xD1\x80\xD0\xB8\xD0\xBB\xD1\x8C\xD1\x81\xD0\xBA",
                     "\xD0\xA3\xD0\xB4\xD0\xB0\xD1\x87\xD0\xBD\xD1\x8B\xD0\xB9"}, false},
    };
    return table;
}

// The names the code page cannot hold of each language, in one list: a
// file of every language (mixed lines).
inline std::vector<std::string> allNames()
{
    std::vector<std::string> names;
    for (const Language& language : languages())
        names.insert(names.end(), language.names.begin(), language.names.end());
    return names;
}

// The number of characters of a UTF-8 name, as a column counts them.
inline std::size_t characters(const std::string& utf8)
{
    std::size_t count = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// A name padded with blanks to width characters, as an editor pads it.
inline std::string padded(const std::string& utf8, std::size_t width)
{
    const std::size_t have = characters(utf8);
    return utf8 + std::string(have < width ? width - have : 0, ' ');
}

// A UTF-8 byte-order mark.
inline const std::string kMark = "\xEF\xBB\xBF";

} // namespace real_names
