// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/CFileExportDialog.h"

// Splits a bar-separated list of file types into label and pattern pairs, and keeps the chosen
// type as a number counted from 1. The constructor takes the given name, or else builds a wildcard
// name from the first filter; OnTypeChange then gives the name box the extension of a newly picked
// type.
CFileExportDialog::CFileExportDialog(std::string title, const std::string& labels, const std::string& initialName,
                                     long initialIndex)
    : m_title(std::move(title)), m_typeIndex(initialIndex > 0 ? initialIndex : 1)
{
    std::size_t start = 0;
    while (start < labels.size() && m_filters.size() < 30) {
        // Without a closing bar the last label ends at the end of the text, and start then lies
        // past it, which ends the loop.
        const std::size_t bar = std::min(labels.find('|', start), labels.size());
        const std::string label = labels.substr(start, bar - start);
        start = bar + 1;
        if (label.empty())
            continue;
        const std::size_t open = label.find('(');
        const std::size_t close = label.find(')', open == std::string::npos ? 0 : open);
        const std::string pattern =
            open == std::string::npos || close == std::string::npos ? std::string() : label.substr(open + 1, close - open - 1);
        m_filters.emplace_back(label, pattern);
    }
    if (!initialName.empty()) {
        m_fileName = initialName;
    } else if (!m_filters.empty()) {
        const std::string& pattern = m_filters.front().second;
        // The star is not doubled: "*.dat" stays "*.dat", and ".dat" becomes "*.dat".
        m_fileName = "*" + (pattern.empty() || pattern[0] != '*' ? pattern : pattern.substr(1));
    }
}

std::string CFileExportDialog::OnTypeChange(int position, const std::string& nameBox)
{
    if (position < 0 || position >= static_cast<int>(m_filters.size()))
        return nameBox;
    m_typeIndex = position + 1;
    // The extension of the type: from its '*' to the first ';' or ')'.
    const std::string& label = m_filters[static_cast<std::size_t>(position)].first;
    const std::size_t star = label.find('*');
    std::string extension;
    if (star != std::string::npos) {
        // For "Columns (*.dat;*.txt)" the extension is ".dat"; with it, "holes.csv" becomes
        // "holes.dat" and "holes" also becomes "holes.dat".
        const std::size_t end = label.find_first_of(";)", star + 1);
        extension = label.substr(star + 1, end == std::string::npos ? std::string::npos : end - star - 1);
    }
    if (nameBox.empty())
        return "*" + extension;
    const std::size_t dot = nameBox.find('.');
    if (dot == std::string::npos)
        return nameBox + extension;
    return nameBox.substr(0, dot) + extension;
}
