// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CColorTable;
class QListWidget;
class QListWidgetItem;

// "Bin Visibility Settings": splits the 25 bins of the current colour table
// and the unbinned entry between "Visible Bins" and "Non-Visible Bins".
class CBinVisDialog : public QDialog {
public:
    static constexpr int kEntries = 26;
    using Flags = std::array<std::int32_t, kEntries>;

    explicit CBinVisDialog(QWidget* parent = nullptr);

    // Fills the lists; exec() runs it first.
    void OnInitDialog();
    int exec() override;
    void accept() override;

    void OnHide();
    void OnShow();
    void OnHideAll();
    void OnShowAll();

    // The text of entry i (0..25) for bin i of the table.
    static std::string EntryText(const CColorTable& table, int tableIndex, int i);
    // What callers make of the result: the flags of the listed entries set
    // (entry text "Bin#nn..." gives flag nn - 1; anything else flag 25).
    static Flags VisibilityFromEntries(const std::vector<std::string>& entries);

    QListWidget* visibleList() const { return m_visible; }
    QListWidget* hiddenList() const { return m_hidden; }

    // Set by the caller: the table's name, and the view settings' visibility
    // flags of the current table (1 = shown).
    std::string m_strTableName;
    Flags m_abVisible{};
    // Bins shown come from this table (the process-wide one by default).
    const CColorTable* m_pTable;

    // After OK: the texts left in "Visible Bins", top to bottom.
    std::vector<std::string> m_aVisibleBins;

private:
    void move(QListWidget* from, QListWidget* to);
    void moveAll(QListWidget* from, QListWidget* to);

    QListWidget* m_visible;
    QListWidget* m_hidden;
};
