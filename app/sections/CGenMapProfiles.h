// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/MapProfileDef.h"

#include <QDialog>

#include <functional>
#include <string>

class QListWidget;
class QPushButton;

// "Map Profiles": adds, copies, renames, removes and edits the project's
// named map profiles. Every change reaches the list at once; names are free
// text and every operation addresses a profile by its position.
class CGenMapProfiles : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_PROFILE_LIST = 1160,
        IDC_ADD = 1161,
        IDC_REMOVE = 1162,
        IDC_EDIT = 1163,
        IDC_RENAME = 1164,
        IDC_COPY = 1165,
    };

    // Asks for a profile name with the given text pre-filled; false on Cancel.
    using NamePrompt = std::function<bool(QWidget* parent, std::string& name)>;
    // Shows the profile sheet over a profile (new: seeded for a new one) and
    // stores the pages into it on OK; false on Cancel.
    using ProfileSheet = std::function<bool(QWidget* parent, MapProfileDef& profile, bool isNew)>;

    explicit CGenMapProfiles(QWidget* parent = nullptr);

    int DoModal();
    // Brings every profile and the template in line with the project and
    // lists the profiles in order; nothing is selected.
    void OnInitDialog();

    void OnAdd();
    void OnCopy();
    void OnRename();
    void OnRemove();
    void OnEdit();

    QListWidget* listBox() const { return m_list; }
    QPushButton* button(int id) const;

    // Seeds a new profile's variable lists and envelope settings.
    MapProfileDef m_template;
    int m_nSelected = -1;
    NamePrompt m_prompt;
    // "Section Map Profile" unless a test answers for it; unset, "Add"
    // takes the template's settings and "Edit" does nothing.
    ProfileSheet m_sheet;

private:
    // The selected profile's position, or -1.
    int Selected() const;
    bool AskName(std::string& name);

    QListWidget* m_list = nullptr;
    QPushButton* m_buttons[5] = {};
};

// "&Map Profiles...": runs the dialog; the project counts as modified
// however it closes.
void OnMapProfiles(QWidget* parent, const std::function<void()>& modified);
