// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/Seam.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Define Seams": adds and removes seams between two surfaces. The caller
// fills the working seams (those after "Outside All Seams"), the surface
// names in surface order and the names already taken by envelopes, seams and
// tags, runs it, and after OK rebuilds the seam list from the working seams.
class CSeamDefineDialog : public QDialog {
    Q_OBJECT
public:
    // Takes the seam room, the loaded variables and the default specific
    // gravity from the project as it stands.
    explicit CSeamDefineDialog(QWidget* parent = nullptr);

    int DoModal();

    std::vector<Seam> seams;
    // Where each working seam was in the seam list before the dialog, or
    // ListChange::kGone for one added here (a seam replaced by one of its
    // name keeps the origin of the seam it replaced); kept beside the seams
    // by Add and Remove.
    std::vector<std::int32_t> origins;
    std::vector<std::string> surfaceNames;
    std::vector<std::string> takenNames;
    // Seams the block model has room for, "Outside All Seams" not counted.
    std::int32_t seamRoom = 0;
    // Loaded variables whose values every block keeps per seam.
    std::int32_t loadedVariables = 0;
    double defaultSpecificGravity = 2.5;

    QLineEdit* m_name = nullptr;
    QComboBox* m_top = nullptr;
    QComboBox* m_bottom = nullptr;
    QLineEdit* m_gravity = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    // Name, top surface, bottom surface, specific gravity: one row per seam.
    std::array<QListWidget*, 4> m_lists{};

    // Fills the lists and the controls from the members (DoModal calls it).
    void OnInitDialog();
    void OnAdd();
    void OnRemove();
    // Shows a row's seam in the controls and selects the row in every list.
    void OnSelectRow(int row);

private:
    void AppendRow(const Seam& seam);
    // The origin of working seam row goes with it (origins kept beside the
    // seams only).
    void EraseOrigin(int row);
    void RemoveRow(int row);
    std::string SurfaceName(std::int32_t index) const;
    bool Ask(const QString& text);
    void Refuse(const QString& text);
};
