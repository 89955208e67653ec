// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The delimited-file step of an import ("File Format"): the delimiter, the
// title line and which title feeds each column.
class DialogImportCsv {
public:
    struct Values {
        std::string path;
        std::string preview;
        std::vector<std::string> names;
        std::vector<std::string> peers;
        std::string hint;
        bool header = false;
        long readMethod = 0;
        char delimiter = ',';
    };
    explicit DialogImportCsv(Values values);

    void onInitDialog();
    const std::string& hint() const { return m_values.hint; }
    const std::string& preview() const { return m_values.preview; }
    const std::vector<std::string>& names() const { return m_values.names; }

    // The delimiter edit: one character, "T" for a tab and "S" for a space.
    const std::string& delimiterText() const { return m_delimiterText; }
    void setDelimiterText(const std::string& text);
    bool header() const { return m_values.header; }
    void setHeader(bool on);
    long readMethod() const { return m_values.readMethod; }
    // 0 "In order", 1 "By name".
    void setReadMethod(long method);

    void selectField(int index);
    int selected() const { return m_selected; }
    // The title combo: its entries, the text shown and whether it is enabled.
    // A title held by several columns is listed with each of them ("XCOLLAR
    // (column 2)"), and shown so where a column reads it; choosing the last,
    // which the title alone reads, keeps the title alone.
    const std::vector<std::string>& titleItems() const { return m_titleItems; }
    const std::string& titleText() const { return m_titleText; }
    void chooseTitle(const std::string& title);
    bool titleEnabled() const { return m_titleEnabled; }
    // The two radios and the field list.
    bool methodEnabled() const { return m_methodEnabled; }

    bool onOk() { return true; }
    // The confirmed values.
    char delimiter() const;
    const std::vector<std::string>& peers() const { return m_values.peers; }

    // The delimiter as the edit shows it, and back.
    static std::string delimiterToText(char delimiter);
    // The first character, 'S' or 's' a space and 'T' or 't' a tab; an
    // empty text keeps fallback.
    static char delimiterFromText(const std::string& text, char fallback);

private:
    void refreshTitles();
    void enableForHeader();
    // A column's peer as the title combo shows it ("Not used" for none).
    std::string shownPeer(const std::string& peer) const;

    Values m_values;
    std::string m_delimiterText;
    std::vector<std::string> m_titlesFound;
    // The title line as the last refresh read it, whole.
    std::vector<std::string> m_titleLine;
    std::vector<std::string> m_titleItems;
    std::string m_titleText;
    int m_selected = -1;
    bool m_titleEnabled = false;
    bool m_methodEnabled = false;
};
