// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/DialogImportCsv.h"

#include "flatfile/CsvFileReader.h"

#include "platform/ColumnChoice.h"

#include <algorithm>

namespace {
// Pairs each field with a title from the first line of a delimited text file. The delimiter and
// header settings decide how that line is read; refreshTitles lists its titles and checks the
// stored peers against those found. Selecting a field shows its peer, and choosing a title stores
// it, with extra care where several columns share a title.
const char* const kNotUsed = "Not used";
} // namespace

DialogImportCsv::DialogImportCsv(Values values) : m_values(std::move(values))
{
    m_values.peers.resize(m_values.names.size());
}

std::string DialogImportCsv::delimiterToText(char delimiter)
{
    if (delimiter == '\t')
        return "T";
    if (delimiter == ' ')
        return "S";
    // Other characters stand for themselves. Since delimiterFromText reads S and T in either case
    // as space and tab, those letters cannot serve as delimiters.
    return std::string(1, delimiter);
}

char DialogImportCsv::delimiterFromText(const std::string& text, char fallback)
{
    if (text.empty())
        return fallback;
    const char c = text[0];
    if (c == 'S' || c == 's')
        return ' ';
    if (c == 'T' || c == 't')
        return '\t';
    return c;
}

char DialogImportCsv::delimiter() const
{
    return delimiterFromText(m_delimiterText, m_values.delimiter);
}

void DialogImportCsv::enableForHeader()
{
    if (m_values.header) {
        m_titleEnabled = m_values.readMethod == 1;
        m_methodEnabled = true;
    } else {
        m_titleEnabled = false;
        m_methodEnabled = false;
        // Without a header line there are no titles to match. Turning the header on again does not
        // bring back the former method.
        m_values.readMethod = 0;
    }
}

void DialogImportCsv::onInitDialog()
{
    // The delimiter text has to be set before refreshTitles, which splits the line by it.
    m_delimiterText = delimiterToText(m_values.delimiter);
    enableForHeader();
    refreshTitles();
    if (!m_values.names.empty()) {
        m_selected = 0;
        m_titleText = m_values.peers[0].empty() ? std::string() : shownPeer(m_values.peers[0]);
    }
}

void DialogImportCsv::refreshTitles()
{
    if (!m_values.header)
        return;
    m_titleItems.assign(1, kNotUsed);
    m_titleLine.clear();
    CsvFileReader reader(m_values.path.c_str(), delimiter());
    if (!reader.inError() && reader.readLine()) {
        // As the reader matches a column's name against them, every field
        // of the line: two equal titles side by side are two columns.
        reader.noteTitles();
        m_titleLine = reader.titles();
        const std::vector<std::string>& titles = m_titleLine;
        for (std::size_t k = 0; k < titles.size(); ++k) {
            // A title held by several columns is listed with each, so that
            // either can be chosen; its name alone reads the last.
            const bool repeated = std::count(titles.begin(), titles.end(), titles[k]) > 1;
            // Titles X, Y, X list Y plainly and each X as a choice made from its title and column
            // index.
            m_titleItems.push_back(repeated ? platform::columnChoice(titles[k], k) : titles[k]);
            m_titlesFound.push_back(m_titleItems.back());
            // The bare title counts as found as well, so a peer stored in that form is not
            // replaced below.
            if (repeated)
                m_titlesFound.push_back(titles[k]);
        }
    }
    for (std::string& peer : m_values.peers)
        if (!peer.empty() && std::find(m_titlesFound.begin(), m_titlesFound.end(), peer) == m_titlesFound.end())
            peer = "???";
}

void DialogImportCsv::setDelimiterText(const std::string& text)
{
    m_delimiterText = text.substr(0, 1);
    refreshTitles();
}

void DialogImportCsv::setHeader(bool on)
{
    m_values.header = on;
    enableForHeader();
    if (!on)
        return;
    refreshTitles();
    if (m_selected >= 0)
        m_titleText = shownPeer(m_values.peers[static_cast<std::size_t>(m_selected)]);
}

// Turns a stored peer into the entry shown in the title list. With titles X, Y, X, a stored X is
// shown as the choice for column index 2; a peer that matches no title is shown as it stands.
std::string DialogImportCsv::shownPeer(const std::string& peer) const
{
    if (peer.empty())
        return kNotUsed;
    // A title held by several columns, named alone, reads the last of them.
    const int column = CsvFileReader::titleColumn(m_titleLine, peer);
    if (column < 0)
        return peer;
    const auto at = static_cast<std::size_t>(column);
    if (std::count(m_titleLine.begin(), m_titleLine.end(), m_titleLine[at]) > 1)
        return platform::columnChoice(m_titleLine[at], at);
    return peer;
}

void DialogImportCsv::setReadMethod(long method)
{
    m_values.readMethod = method;
    m_titleEnabled = method == 1;
}

void DialogImportCsv::selectField(int index)
{
    if (index < 0 || index >= static_cast<int>(m_values.names.size()))
        return;
    m_selected = index;
    m_titleText = shownPeer(m_values.peers[static_cast<std::size_t>(index)]);
}

void DialogImportCsv::chooseTitle(const std::string& title)
{
    m_titleText = title;
    if (m_selected < 0)
        return;
    // The list entry for no title is stored as an empty peer, the form shownPeer turns back.
    std::string peer = title == kNotUsed ? std::string() : title;
    // The last of several columns with one title is kept as the title alone,
    // as a description written before read it.
    const int column = CsvFileReader::titleColumn(m_titleLine, peer);
    if (column >= 0
        && peer == platform::columnChoice(m_titleLine[static_cast<std::size_t>(column)],
                                          static_cast<std::size_t>(column))) {
        const std::string& name = m_titleLine[static_cast<std::size_t>(column)];
        // Shortened only if the bare title leads back to the same column. With X, Y, X the choice
        // for index 2 becomes X, while the one for index 0 stays whole, as X alone would read
        // index 2.
        if (CsvFileReader::titleColumn(m_titleLine, name) == column)
            peer = name;
    }
    m_values.peers[static_cast<std::size_t>(m_selected)] = peer;
}
