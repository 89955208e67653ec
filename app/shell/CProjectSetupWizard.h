// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ProjectSetupValues.h"

#include <QWizard>

#include <functional>

class CAddFieldEntry;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// "Project Setup": the new-project wizard with the pages "Data Fields",
// "Model Parameters" and "Model Extents". It edits a copy of the values;
// the document applies them after Finish.
class CProjectSetupWizard : public QWizard {
    Q_OBJECT
public:
    explicit CProjectSetupWizard(QWidget* parent = nullptr, const ProjectSetupValues& start = {});

    // The values as the pages hold them now.
    ProjectSetupValues values() const;
};

class CFieldNameEntry : public QWizardPage {
    Q_OBJECT
public:
    explicit CFieldNameEntry(const ProjectSetupValues& start, QWidget* parent = nullptr);
    bool validatePage() override;
    void store(ProjectSetupValues& v) const;
    QStringList fieldNames() const;

    // "&Add", "&Edit" (also a double-click on a name) and "&Remove".
    void OnAdd();
    void OnEdit();
    void OnRemove();
    // Why the field at this row may not be removed, or empty.
    QString RemovalRefusal(int row) const;

    QListWidget* m_names = nullptr;    // 1002
    QListWidget* m_defaults = nullptr; // 1152
    QListWidget* m_formulas = nullptr; // 1001
    QPushButton* m_edit = nullptr;
    QPushButton* m_remove = nullptr;
    // Runs "Add/Edit Field"; tests replace it.
    std::function<bool(CAddFieldEntry&)> m_runFieldDialog;

private:
    // The dialog's field at the row (appended when row is the count);
    // nothing, told, when its name is refused.
    void PutField(int row, const CAddFieldEntry& dialog);
    void ShowRow(int row);
    void EnableButtons();

    ProjectSetupValues m_fields;
};

class CSpecGravPage : public QWizardPage {
    Q_OBJECT
public:
    explicit CSpecGravPage(const ProjectSetupValues& start, QWidget* parent = nullptr);
    void initializePage() override;
    bool validatePage() override;
    void store(ProjectSetupValues& v) const;
    bool isTwoDimensional() const;
    // The variables are chosen by position: those after a removed field
    // move down with it, so that each keeps naming its field.
    void FieldRemoved(int row);

    QDoubleSpinBox* m_defaultSG = nullptr;
    QDoubleSpinBox* m_overburdenSG = nullptr;
    QCheckBox* m_variableSG = nullptr;
    QComboBox* m_sgVariable = nullptr;
    QButtonGroup* m_modelType = nullptr;
    QComboBox* m_thickness = nullptr;
    QCheckBox* m_gradeThickness = nullptr;
    QButtonGroup* m_recovery = nullptr;
    QDoubleSpinBox* m_fixedRecovery = nullptr;
    QComboBox* m_recoveryVariable = nullptr;
    QSpinBox* m_seams = nullptr;

private:
    void applyEnabling();
    int m_startSGVariable = -1;
};

class CExtentsPage : public QWizardPage {
    Q_OBJECT
public:
    explicit CExtentsPage(const ProjectSetupValues& start, QWidget* parent = nullptr);
    void initializePage() override;
    void store(ProjectSetupValues& v) const;

    QDoubleSpinBox* m_min[3] = {};
    QDoubleSpinBox* m_max[3] = {};
    QCheckBox* m_fixOrigin = nullptr;
    QLabel* m_zLabel = nullptr;
};
