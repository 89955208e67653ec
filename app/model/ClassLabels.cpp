// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ClassLabels.h"

namespace classlabels {

// Checks class labels in the form BlockClassification::Label gives them, not as typed, so that a
// block export and a later load agree on them. LabelRefusal judges one candidate text and returns
// the first reason against it, while UnmatchedLabels goes through a whole rule list and gathers
// what it finds into one text. Both answer with an empty string when there is nothing to tell, and
// neither changes the rules.
std::string LabelRefusal(std::string_view text, const std::string& rule, const std::vector<BlockClassification>& rules)
{
    const std::string label = BlockClassification::Label(text);
    if (label.empty())
        return "The rule \"" + rule + "\" needs a class label: a block export writes each block's class by its label.";
    if (label == kNoClass)
        return "The class label \"" + label + "\" is what a block export writes for a block without class: choose "
               "another label for the rule \"" + rule + "\".";
    // The rule is told apart by name, so its own stored label does not refuse an unchanged text.
    for (const BlockClassification& other : rules)
        if (other.name != rule && BlockClassification::Label(other.classLabel) == label)
            return "The class label \"" + label + "\" is the label of the rule \"" + other.name
                   + "\": a block load could not tell their blocks apart. Choose another label for the rule \"" + rule
                   + "\".";
    return {};
}

std::string UnmatchedLabels(const std::vector<BlockClassification>& rules)
{
    std::string told;
    const auto tell = [&told](const std::string& line) { told += "\n- " + line; };
    for (std::size_t i = 0; i < rules.size(); ++i) {
        const std::string label = BlockClassification::Label(rules[i].classLabel);
        const std::string rule = "the rule \"" + rules[i].name + "\"";
        if (label.empty()) {
            // Leaving here keeps two unlabelled rules from also being told as sharing an empty
            // label.
            tell(rule + " has no label: its blocks are written \"-\", as blocks without class are");
            continue;
        }
        if (label == kNoClass) {
            tell(rule + " is labelled \"-\", as blocks without class are written: a load gives them all its class");
            continue;
        }
        // Each label that more than one rule has is told once, at its first.
        bool earlier = false;
        // With the labels A, B, A, A the rule at 0 names those at 2 and 3; these find 0 here and
        // stay silent.
        for (std::size_t j = 0; j < i && !earlier; ++j)
            earlier = BlockClassification::Label(rules[j].classLabel) == label;
        if (earlier)
            continue;
        std::string others;
        for (std::size_t j = i + 1; j < rules.size(); ++j)
            if (BlockClassification::Label(rules[j].classLabel) == label)
                others += " and \"" + rules[j].name + "\"";
        if (!others.empty())
            tell("the rules \"" + rules[i].name + "\"" + others + " share the label \"" + label
                 + "\": their blocks load back as the rule \"" + rules[i].name + "\"'s");
    }
    if (told.empty())
        return {};
    return "Some class labels will not load back as they are written:" + told
           + "\nGive each rule a label of its own on \"Define Classes\" (Classification Setup).";
}

} // namespace classlabels
