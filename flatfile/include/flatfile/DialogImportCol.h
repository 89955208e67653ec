// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The fixed-width column step of an import ("File Format"): a start
// position and a width per column, typed or taken from a selection in the
// preview of the file's first lines.
class DialogImportCol {
public:
    DialogImportCol(std::string path, std::vector<std::string> names, std::vector<long> positions,
                    std::vector<long> widths);

    // Reads the preview with its ruler and selects the first column; a file
    // that does not open leaves the dialog without preview and field list.
    void onInitDialog();
    bool hasPreview() const { return m_opened; }
    const std::string& preview() const { return m_preview; }
    // The field list: empty without a preview.
    const std::vector<std::string>& fieldList() const;

    void selectField(int index);
    int selected() const { return m_selected; }
    // The edits of the selected column.
    long position() const { return m_position; }
    long width() const { return m_width; }
    // Leaving the position or width edit stores both for the selected field.
    void leaveEdits(long position, long width);
    // Leaving the preview remembers its selection, as 0-based columns of
    // their own lines.
    void leavePreview(int startColumn, int endColumn);
    // "&Select": the remembered selection becomes position and width.
    void onSelect();
    // False with the message when a required column has no width.
    bool onOk(std::string& message);

    const std::vector<long>& positions() const { return m_positions; }
    const std::vector<long>& widths() const { return m_widths; }
    const std::string& path() const { return m_path; }
    const std::vector<std::string>& names() const { return m_names; }

private:
    std::string m_path;
    std::vector<std::string> m_names;
    std::vector<long> m_positions;
    std::vector<long> m_widths;
    std::string m_preview;
    bool m_opened = false;
    int m_selected = -1;
    long m_position = 0;
    long m_width = 0;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};
