// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/CSectionSet.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

// "Define Sections": edits a working copy of the project's section list and
// the values of one section (name, anchor, angle and corridor). The caller
// reads the working list and the values after OK; Cancel leaves nothing.
class CSectionDialog : public QDialog {
    Q_OBJECT
public:
    enum : int {
        IDC_SECTION_NAME = 1039,
        IDC_ADD_CURRENT = 1038,
        IDC_SECTION_LIST = 1036,
        IDC_REMOVE_SELECTED = 1037,
        IDC_SECTION_WIZARD = 1020,
        IDC_NORTH = 1026,
        IDC_EAST = 1027,
        IDC_ELEVATION = 1028,
        IDC_AZIMUTH = 1034,
        IDC_DIP = 1033,
        IDC_CORRIDOR_PLUS = 1031,
        IDC_CORRIDOR_MINUS = 1032,
    };
    static constexpr int kMaxName = 80;

    explicit CSectionDialog(QWidget* parent = nullptr);

    // Fills the list and the values from the section set (the process-wide
    // one unless given) and runs the dialog; QDialog::Accepted on OK.
    int DoModal();
    // What opening does: the working list and the list box take the set's
    // sections, the edits the view section's values; a 2-D model hides the
    // elevation, dip, corridor and wizard controls.
    void OnInitDialog(const CSectionSet& source, bool twoD);

    // Members to edits, or edits back to members with the standard
    // messages; false when an entry was refused.
    bool UpdateData(bool save);

    void OnSelChange();
    void OnSelCancel();
    void OnRemoveSelected();
    void OnAddCurrent();
    void OnSectionWizard();
    // Appends count sections stepped from the start section along its
    // viewing direction (+1 forwards, -1 backwards) by its corridor width,
    // named prefix + number; names already listed are skipped. Returns the
    // number added.
    int GenerateSections(const std::string& start, const std::string& prefix, float first, float increment,
                         std::int32_t count, std::int32_t direction);

    // The section the edits show, as the view takes it on OK.
    void CopyValuesTo(CSection& section) const;

    QLineEdit* edit(int id) const;
    QListWidget* listBox() const { return m_list; }
    QPushButton* button(int id) const;

    CSectionSet m_sectionSet;
    std::string m_strSectionName;
    float m_fAzimuth = 0.0f;
    float m_fCorridorMinus = 0.0f;
    float m_fCorridorPlus = 0.0f;
    float m_fDip = 0.0f;
    float m_fEast = 0.0f;
    float m_fElevation = 0.0f;
    float m_fNorth = 0.0f;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // OK takes what the edits show, as leaving an edit does; an entry
    // refused keeps the window open.
    void accept() override;

private:
    void ShowSection(const CSection& section);
    void AppendSection(const CSection& section);

    QLineEdit* m_name = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_wizard = nullptr;
    std::vector<std::pair<int, QLineEdit*>> m_numbers;
    // The controls a 2-D model hides.
    std::vector<QWidget*> m_threeD;
    bool m_inUpdate = false;
};
