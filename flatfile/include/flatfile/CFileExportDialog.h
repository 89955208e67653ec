// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <utility>
#include <vector>

// The save-file step of an export: the file types offered, the name in the
// name box and the chosen type, with the rule that a change of type changes
// the extension of the name.
class CFileExportDialog {
public:
    // labels: "Label (*.ext)|Label (*.ext;*.extra)|..." with at most 30
    // entries; the pattern of each entry is the text between its
    // parentheses. An initial index of 0 or less selects the first type.
    CFileExportDialog(std::string title, const std::string& labels, const std::string& initialName, long initialIndex);

    const std::string& title() const { return m_title; }
    // Label and pattern of each type.
    const std::vector<std::pair<std::string, std::string>>& filters() const { return m_filters; }
    // The name the dialog starts with: the initial name, or "*" and the
    // first pattern's extension when that is empty.
    const std::string& fileName() const { return m_fileName; }
    // 1-based.
    long typeIndex() const { return m_typeIndex; }

    // The user picked the type at a 0-based position while the name box
    // held nameBox; answers the name box's new text.
    std::string OnTypeChange(int position, const std::string& nameBox);

    // The path the user confirmed (set by the dialog on OK).
    std::string chosenPath;

private:
    std::string m_title;
    std::vector<std::pair<std::string, std::string>> m_filters;
    std::string m_fileName;
    long m_typeIndex = 1;
};
