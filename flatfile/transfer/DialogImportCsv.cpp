// SPDX-License-Identifier: GPL-3.0-or-later
#include "flatfile/DialogImportCsv.h"

#include "flatfile/CsvFileReader.h"

#include <algorithm>

namespace {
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
        m_values.readMethod = 0;
    }
}

void DialogImportCsv::onInitDialog()
{
    m_delimiterText = delimiterToText(m_values.delimiter);
    enableForHeader();
    refreshTitles();
    if (!m_values.names.empty()) {
        m_selected = 0;
        m_titleText = m_values.peers[0];
    }
}

void DialogImportCsv::refreshTitles()
{
    if (!m_values.header)
        return;
    m_titleItems.assign(1, kNotUsed);
    CsvFileReader reader(m_values.path.c_str(), delimiter());
    if (!reader.inError() && reader.readLine()) {
        // As the reader matches a column's name against them. A title equal
        // to the one before it ends the list, where the reader's last field
        // repeated past the line's end once ended it.
        reader.noteTitles();
        const std::vector<std::string>& titles = reader.titles();
        for (std::size_t k = 0; k < titles.size() && (k == 0 || titles[k] != titles[k - 1]); ++k) {
            m_titleItems.push_back(titles[k]);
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
    if (m_selected >= 0) {
        const std::string& peer = m_values.peers[static_cast<std::size_t>(m_selected)];
        m_titleText = peer.empty() ? kNotUsed : peer;
    }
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
    const std::string& peer = m_values.peers[static_cast<std::size_t>(index)];
    m_titleText = peer.empty() ? kNotUsed : peer;
}

void DialogImportCsv::chooseTitle(const std::string& title)
{
    m_titleText = title;
    if (m_selected >= 0)
        m_values.peers[static_cast<std::size_t>(m_selected)] = title == kNotUsed ? std::string() : title;
}
