// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/DialogImportAccess.h"
#include "flatfile/DialogImportExcel.h"

// Keeps one peer text for each field name and passes it between the stored list and an edit text
// as fields are selected. The peers are resized to the names, so an index valid for one is valid
// for the other.
DialogImportAccess::DialogImportAccess(std::vector<std::string> names, std::vector<std::string> peers,
                                       std::string tableName, long readMethod)
    : m_names(std::move(names)), m_peers(std::move(peers)), m_tableName(std::move(tableName)), m_readMethod(readMethod)
{
    m_peers.resize(m_names.size());
}

void DialogImportAccess::onInitDialog()
{
    // With no names this does nothing, as any index outside the list is ignored.
    selectField(0);
    m_peerEnabled = m_readMethod != 0;
}

void DialogImportAccess::setReadMethod(long method)
{
    m_readMethod = method;
    m_peerEnabled = method != 0;
}

void DialogImportAccess::selectField(int index)
{
    if (index < 0 || index >= static_cast<int>(m_names.size()))
        return;
    m_selected = index;
    m_peerText = m_peers[static_cast<std::size_t>(index)];
}

void DialogImportAccess::setPeerText(const std::string& text)
{
    m_peerText = text;
    // Stored at once, so changing the selection loses nothing.
    if (m_selected >= 0)
        m_peers[static_cast<std::size_t>(m_selected)] = text;
}

// The source name takes the place of the table name in the base class, which does the rest.
DialogImportExcel::DialogImportExcel(std::vector<std::string> names, std::vector<std::string> peers,
                                     std::string sourceName, long sourceKind, long readMethod)
    : DialogImportAccess(std::move(names), std::move(peers), std::move(sourceName), readMethod), m_sourceKind(sourceKind)
{
}
