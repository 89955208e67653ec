// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/Colour.h"

#include "TextFold.h"

#include <cctype>
#include <charconv>
#include <string>
#include <vector>

namespace scene {

namespace {

struct NamedColour {
    const char* name;
    Colour colour;
};

const NamedColour kNamed[] = {
    {"black", {0.0f, 0.0f, 0.0f}},       {"white", {1.0f, 1.0f, 1.0f}},
    {"red", {1.0f, 0.0f, 0.0f}},         {"green", {0.0f, 1.0f, 0.0f}},
    {"blue", {0.0f, 0.0f, 1.0f}},        {"yellow", {1.0f, 1.0f, 0.0f}},
    {"cyan", {0.0f, 1.0f, 1.0f}},        {"magenta", {1.0f, 0.0f, 1.0f}},
    {"grey", {0.5f, 0.5f, 0.5f}},        {"gray", {0.5f, 0.5f, 0.5f}},
    {"light grey", {0.75f, 0.75f, 0.75f}}, {"dark grey", {0.25f, 0.25f, 0.25f}},
    {"orange", {1.0f, 0.5f, 0.0f}},      {"midnight blue", {0.1f, 0.1f, 0.44f}},
};

bool parseNumber(std::string_view s, float& out)
{
    // from_chars is locale independent: a decimal comma never sneaks in.
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

std::optional<Colour> parseColour(std::string_view text)
{
    std::string s = foldText(text);
    while (!s.empty() && s.front() == '(' && s.back() == ')')
        s = foldText(std::string_view(s).substr(1, s.size() - 2));
    for (const NamedColour& n : kNamed)
        if (s == n.name)
            return n.colour;

    // "r=0.5 g=0.2 b=0.1" or "0.5 0.2 0.1", blanks or commas between.
    std::vector<std::string> tokens;
    std::string current;
    for (char c : s) {
        if (c == ' ' || c == ',') {
            if (!current.empty())
                tokens.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        tokens.push_back(current);
    // Join "r" "=" "0.5" written with blanks around "=".
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (!joined.empty() && (tokens[i].front() == '=' || joined.back().back() == '='))
            joined.back() += tokens[i];
        else
            joined.push_back(tokens[i]);
    }
    if (joined.size() != 3)
        return std::nullopt;
    float v[3] = {0, 0, 0};
    bool named = joined[0].find('=') != std::string::npos;
    for (int i = 0; i < 3; ++i) {
        std::string_view t = joined[static_cast<std::size_t>(i)];
        const auto eq = t.find('=');
        if ((eq != std::string_view::npos) != named)
            return std::nullopt;
        int slot = i;
        if (named) {
            const std::string_view key = t.substr(0, eq);
            if (key == "r" || key == "red")
                slot = 0;
            else if (key == "g" || key == "green")
                slot = 1;
            else if (key == "b" || key == "blue")
                slot = 2;
            else
                return std::nullopt;
            t = t.substr(eq + 1);
        }
        if (!parseNumber(t, v[slot]) || v[slot] < 0.0f || v[slot] > 1.0f)
            return std::nullopt;
    }
    return Colour{v[0], v[1], v[2]};
}

} // namespace scene
