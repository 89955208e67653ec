// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The forms one name comes in, typed in a dialog or read from a file: with
// what a user cannot see at its ends, of each kind. Every form is the name
// itself, wherever it is made or compared.
struct NameForm {
    const char* what;
    std::string text;
};

inline std::vector<NameForm> NameForms(const std::string& name)
{
    return {
        {"plain", name},
        {"a blank at each end", " " + name + " "},
        {"tabs", "\t" + name + "\t"},
        {"a no-break space at the end", name + "\xC2\xA0"},
        {"a no-break space at the start", "\xC2\xA0" + name},
        {"narrow no-break and ideographic spaces", "\xE3\x80\x80" + name + "\xE2\x80\xAF"},
        {"an em space and a zero-width space", name + "\xE2\x80\x83\xE2\x80\x8B"},
    };
}
