// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ProjectSetupValues.h"

#include <QWizard>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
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

    QListWidget* m_names = nullptr;
    QLineEdit* m_newName = nullptr;
    QDoubleSpinBox* m_newDefault = nullptr;

private:
    std::vector<double> m_defaults;
};

class CSpecGravPage : public QWizardPage {
    Q_OBJECT
public:
    explicit CSpecGravPage(const ProjectSetupValues& start, QWidget* parent = nullptr);
    void initializePage() override;
    bool validatePage() override;
    void store(ProjectSetupValues& v) const;
    bool isTwoDimensional() const;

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
