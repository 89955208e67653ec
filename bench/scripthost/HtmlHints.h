// SPDX-License-Identifier: GPL-3.0-or-later
// The hints the HTML benchmarks lay out: what the parameter dialog builds
// for a property, and the same characters without their markup.
#pragma once

#include <iterator>
#include <random>
#include <string>

// A property's hint as the parameter dialog builds it: title, rule, some
// 1.7 KB of styled words and a table of values.
inline std::string hintText(unsigned seed)
{
    static const char* const kWords[] = {"grade", "block", "composite", "envelope", "kriging", "variogram",
                                         "search", "ellipsoid", "bench", "tonnage", "cut-off", "density"};
    std::mt19937 generator(seed);
    std::string text = "<center><h2>Cut-off grade</h2></center><br><hr color=blue><br>";
    int words = 0;
    while (text.size() < 1800) {
        const char* word = kWords[generator() % std::size(kWords)];
        switch (generator() % 9) {
        case 0: text += std::string("<b>") + word + "</b>"; break;
        case 1: text += std::string("<i>") + word + "</i>"; break;
        case 2: text += std::string("<font color=#990000>") + word + "</font>"; break;
        default: text += word; break;
        }
        text += ++words % 12 == 0 ? "<br>" : " ";
    }
    text += "<table border=1 cellpadding=2><tr bgcolor=#fbedbb><td>variable</td><td>value</td></tr>"
            "<tr><td>Au</td><td align=right>1.25</td></tr><tr><td>Cu</td><td align=right>0.42</td></tr>"
            "<tr><td colspan=2 bgeffect=hgradient bgcolor=#ff0000 bgendcolor=#0000ff>limits</td></tr></table>";
    return text;
}

inline std::string plainCharacters(const std::string& markup)
{
    std::string plain;
    bool inTag = false;
    for (char c : markup) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            plain += c;
    }
    return plain;
}
