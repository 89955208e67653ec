// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QIcon>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CEditList;
class GeoListDialogPeer;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTreeWidget;

// The generic list dialog (dialog 130): a folder tree, the editable list of
// named items, an optional menu bar built from a text specification and a
// formula line with operator buttons. It knows nothing of the items: the
// listener fills the list and the tree and hears every command, button and
// notification as a plain text message.
//
// The menu specification is a sequence of "Top/Item;" entries; entries with
// the same top name form one popup, "SEPARATEUR" as item makes a separator,
// and every entry takes the next identifier from 48000, separators too.
//
// Layout 0 is the manager (menu, the display columns, Ok only); any other
// value the selection layout (no menu, Ok and Cancel). DoModal gives 0 for
// Ok, 1 for Cancel and IDCANCEL for the close box or Escape.
class DialogList : public QDialog {
public:
    static constexpr int kFirstCommand = 48000;
    static constexpr int kColumnFlags = 8;
    static constexpr int kOk = 0;
    static constexpr int kCancel = 1;

    // columnFlags: "Type", "Size", "Date", "Display", "Color", "Shading",
    // "Transparency", "Comments"; null shows them all.
    DialogList(const std::string& menuSpecification, const bool* columnFlags, bool singleSelection,
               const std::string& title, QWidget* parent = nullptr);
    ~DialogList() override;

    int DoModal();

    // Set by the caller before DoModal.
    GeoListDialogPeer* m_listener = nullptr;
    std::int32_t m_layout = 0;
    std::vector<std::string> m_namesToSelect;

    // Selects every row whose name is one of the names (others stay as they
    // are) and gives the list the focus.
    void selectNames(const std::vector<std::string>& names);

    CEditList* list() const { return m_list; }
    QTreeWidget* tree() const { return m_tree; }
    QLineEdit* formulaEdit() const { return m_formula; }
    QComboBox* nameCombo() const { return m_names; }
    // Buttons 1011, 1012, 1013, 1015, 1017, 1025, Ok 1067 and Cancel 1068.
    QPushButton* button(int id) const;
    QMenuBar* menuBar() const { return m_menuBar; }
    // The tree's images (bitmap 1007).
    const std::vector<QIcon>& treeImages() const { return m_treeImages; }

    // The menu once built: popups, and the command texts by identifier
    // order (48000 + i).
    int popupCount() const { return static_cast<int>(m_popups.size()); }
    QMenu* popup(int index) const;
    const std::vector<std::string>& commandTexts() const { return m_commandTexts; }
    QAction* command(int id) const;
    // Enabling by popup and position (separators count), applied whenever a
    // popup opens; the listener sets them. All start enabled.
    void setCommandEnabled(int popup, int position, bool enabled);
    bool isCommandEnabled(int popup, int position) const;

    // Adds a name to the sorted name drop-down (1014).
    void addFormulaName(const std::string& name);
    // Appends a token to the formula line, after one blank unless the line
    // is empty or ends in a blank, "~" or "!".
    void insertFormulaToken(const std::string& token);

    bool shown() const { return m_shown; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void send(const std::string& message);
    void onFirstShow();
    void buildMenu();
    void refreshEnabling(int popup);

    std::string m_menuSpecification;
    bool m_columnFlags[kColumnFlags];
    bool m_singleSelection;
    std::string m_title;
    bool m_shown = false;

    CEditList* m_list;
    QTreeWidget* m_tree;
    QLineEdit* m_formula;
    QComboBox* m_names;
    std::map<int, QPushButton*> m_buttons;
    QMenuBar* m_menuBar;
    std::vector<QMenu*> m_popups;
    std::vector<std::vector<bool>> m_enabled;
    std::vector<std::string> m_commandTexts;
    std::vector<QAction*> m_commands;
    std::vector<QIcon> m_treeImages;
};
