// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// Envelopes, seams and user tags are found by one name each (see
// NamesInUse.h). A project written before that was checked, or by another
// program, may give one name to two of them: they cannot be told apart
// where they are chosen by name, and a block load, which reads names
// without blanks at their ends, makes one of "Ore" and "Ore ".

// What holds a name given to more than one item: counts of each list.
struct RepeatedObjectName {
    std::string name;
    int envelopes = 0;
    int seams = 0;
    int userTags = 0;
};

// The names given to more than one item, compared without blanks at their
// ends, in the order they first come (envelopes, seams, then user tags).
std::vector<RepeatedObjectName> RepeatedObjectNames(const std::vector<std::string>& envelopes,
                                                    const std::vector<std::string>& seams,
                                                    const std::vector<std::string>& userTags);
// The same for the project's envelopes, seams and user tags.
std::vector<RepeatedObjectName> RepeatedObjectNames();

// "2 envelopes", "an envelope and a user tag".
std::string HoldersText(const RepeatedObjectName& repeated);

// Names the project file's code page writes alike though they differ:
// "Zone \u03A9" and "Zone \u0416" are both saved as "Zone ?", and the
// project opens with one name for both.
struct NameMadeOne {
    // As the file holds it, read back.
    std::string saved;
    // The names made one, each once, in the order they first come.
    std::vector<std::string> names;
    // What holds them, all names counted.
    RepeatedObjectName holders;
};

// The names made one by the save, compared as RepeatedObjectNames compares
// them; a name already held twice before the save is not one of them.
std::vector<NameMadeOne> NamesMadeOneBySaving(const std::vector<std::string>& envelopes,
                                              const std::vector<std::string>& seams,
                                              const std::vector<std::string>& userTags);
// The same for the project's envelopes, seams and user tags.
std::vector<NameMadeOne> NamesMadeOneBySaving();

// The words that tell them at the save, after its count of characters
// saved as "?"; empty when there are none.
std::string NamesMadeOneText(const std::vector<NameMadeOne>& madeOne);
