// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/DialogImportCol.h"

#include "flatfile/FlatFileImport.h"

#include <algorithm>

namespace {
// Columns that a block or composite import cannot do without.
const char* const kRequired[] = {"IX (Column)", "IY (Row)", "IZ (Bench)", "X Coordinate", "Y Coordinate", "Z Coordinate",
                                 "Elevation"};
} // namespace

// Holds a position and a width for each field of a fixed-width text file, beside a preview of that
// file. Selecting a field loads its numbers, edits or a marked stretch of the preview change them,
// and onOk refuses a required field of width 0. Missing positions become 1 and missing widths 0.
DialogImportCol::DialogImportCol(std::string path, std::vector<std::string> names, std::vector<long> positions,
                                 std::vector<long> widths)
    : m_path(std::move(path)), m_names(std::move(names)), m_positions(std::move(positions)), m_widths(std::move(widths))
{
    m_positions.resize(m_names.size(), 1);
    m_widths.resize(m_names.size(), 0);
}

void DialogImportCol::onInitDialog()
{
    m_opened = FlatFileImport::previewText(m_path, true, m_preview);
    if (m_opened && !m_names.empty())
        selectField(0);
}

const std::vector<std::string>& DialogImportCol::fieldList() const
{
    // Static because a reference is returned. While the preview has not opened, the list is empty
    // and onOk accepts without checking.
    static const std::vector<std::string> kNone;
    return m_opened ? m_names : kNone;
}

void DialogImportCol::selectField(int index)
{
    if (index < 0 || index >= static_cast<int>(m_names.size()))
        return;
    m_selected = index;
    m_position = m_positions[static_cast<std::size_t>(index)];
    m_width = m_widths[static_cast<std::size_t>(index)];
}

void DialogImportCol::leaveEdits(long position, long width)
{
    m_position = position;
    m_width = width;
    if (m_selected < 0)
        return;
    // Both values go straight into the lists that onOk checks; with no field selected only the
    // shown values change.
    m_positions[static_cast<std::size_t>(m_selected)] = position;
    m_widths[static_cast<std::size_t>(m_selected)] = width;
}

void DialogImportCol::leavePreview(int startColumn, int endColumn)
{
    m_selectionStart = startColumn;
    m_selectionEnd = endColumn;
}

void DialogImportCol::onSelect()
{
    // Preview columns count from 0 with the end excluded, positions from 1: a mark from 4 to 9
    // gives position 5, width 5. An empty or backward mark is ignored.
    if (m_selectionEnd > m_selectionStart)
        leaveEdits(m_selectionStart + 1, m_selectionEnd - m_selectionStart);
}

bool DialogImportCol::onOk(std::string& message)
{
    if (fieldList().empty())
        return true;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        const bool required = std::find(std::begin(kRequired), std::end(kRequired), m_names[i]) != std::end(kRequired);
        if (required && m_widths[i] == 0) {
            message = m_names[i] + " must have length > 0";
            return false;
        }
    }
    return true;
}
