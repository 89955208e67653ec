// SPDX-License-Identifier: GPL-3.0-or-later
// The HTML drawer's style sheet: rules of one selector word each ("a:link",
// a tag name or "." + class) with their declarations, the default sheet,
// and the applying of a rule to a style.
#pragma once

#include "scripthost/controls/HtmlStyle.h"
#include "scripthost/controls/HtmlValues.h"

#include <map>
#include <string>

namespace scriptel {

class HtmlStyleSheet {
public:
    // The default sheet: 17 rules, one a line, each ending in CR LF.
    static const std::string& DefaultText();

    HtmlStyleSheet() { LoadDefault(); }

    void LoadDefault() { SetText(DefaultText()); }
    // Empties the rules and reads the text's rules; a later rule of the
    // same selector replaces the earlier one whole.
    void SetText(const std::string& text);
    const std::string& Text() const { return m_text; }

    // The declaration text of a selector (looked up in lower case), or null.
    const std::string* Rule(const std::string& selector) const;
    const std::map<std::string, std::string>& Rules() const { return m_rules; }

    // Applies the rule of the selector, when there is one, to the style.
    void Apply(const std::string& selector, HtmlStyle& style, const HtmlValueContext& context) const;
    // Applies a declaration text ("property: value; ...") to the style.
    static void ApplyDeclarations(const std::string& declarations, HtmlStyle& style,
                                  const HtmlValueContext& context);

private:
    std::string m_text;
    std::map<std::string, std::string> m_rules;
};

} // namespace scriptel
