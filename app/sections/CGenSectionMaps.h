// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sections/SectionMapGenerator.h"

#include <QDialog>

#include <array>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class CMainFrame;
class CQuarrixDoc;

// "Generate Section Maps": which sections, which profile, where and in
// which format. It edits its own copies; the caller reads them after OK.
class CGenSectionMaps : public QDialog {
public:
    explicit CGenSectionMaps(QWidget* parent = nullptr);

    // Fills the controls from the copies; call before exec.
    void OnInitDialog();
    void accept() override;

    quarrix::SectionMapSettings m_settings;
    // After OK: the chosen user sections in list order, the profile index
    // (-1 none) and the folder.
    std::vector<std::string> m_userSections;
    int m_profile = -1;
    std::string m_folder;

    QListWidget* sectionList() const { return m_sections; }
    QComboBox* profileList() const { return m_profiles; }
    QLineEdit* folderEdit() const { return m_folderEdit; }
    QPushButton* generateButton() const { return m_generate; }
    QCheckBox* rangeCheck(int range) const { return m_rows[static_cast<std::size_t>(range)].check; }
    QSpinBox* fromSpin(int range) const { return m_rows[static_cast<std::size_t>(range)].from; }
    QSpinBox* toSpin(int range) const { return m_rows[static_cast<std::size_t>(range)].to; }
    QRadioButton* dxfRadio() const { return m_dxf; }
    QCheckBox* worldCheck() const { return m_world; }

private:
    struct Row {
        QCheckBox* check = nullptr;
        QSpinBox* from = nullptr;
        QSpinBox* to = nullptr;
        QWidget* toLabel = nullptr;
    };
    void OnBrowse();
    void UpdateControls();

    std::array<Row, 6> m_rows;
    QWidget* m_planarGroup = nullptr;
    QListWidget* m_sections = nullptr;
    QComboBox* m_profiles = nullptr;
    QLineEdit* m_folderEdit = nullptr;
    QPushButton* m_generate = nullptr;
    QRadioButton* m_plt = nullptr;
    QRadioButton* m_dxf = nullptr;
    QCheckBox* m_world = nullptr;
};

// Told when "Generate Section Maps" is chosen before any map profile exists.
inline constexpr const char* kNoMapProfileText =
    "No map profile is defined. Define one with \"Map Profiles...\" before generating section maps.";

// The document's "&Generate Section Maps..." command: runs the dialog over
// the document's choices, stores them back on "Generate" and writes the maps;
// without a map profile it only says so.
void OnGenerateSectionMaps(CQuarrixDoc& doc, QWidget* parent);
void InstallSectionMapCommands(CMainFrame& frame);
