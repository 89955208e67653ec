// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// The database step of an import ("Import  Data from Access Database"): the
// table and, when reading by name, the field that feeds each column.
class DialogImportAccess {
public:
    DialogImportAccess(std::vector<std::string> names, std::vector<std::string> peers, std::string tableName,
                       long readMethod);
    virtual ~DialogImportAccess() = default;

    void onInitDialog();
    const std::vector<std::string>& names() const { return m_names; }
    const std::string& tableName() const { return m_tableName; }
    void setTableName(const std::string& name) { m_tableName = name; }
    long readMethod() const { return m_readMethod; }
    void setReadMethod(long method);

    void selectField(int index);
    int selected() const { return m_selected; }
    // The column-name edit: the selected column's peer, stored as it is typed.
    const std::string& peerText() const { return m_peerText; }
    void setPeerText(const std::string& text);
    bool peerEnabled() const { return m_peerEnabled; }

    // OK closes only with a name.
    bool onOk() const { return !m_tableName.empty(); }
    const std::vector<std::string>& peers() const { return m_peers; }

private:
    std::vector<std::string> m_names;
    std::vector<std::string> m_peers;
    std::string m_tableName;
    long m_readMethod = -1;
    int m_selected = -1;
    std::string m_peerText;
    bool m_peerEnabled = false;
};
