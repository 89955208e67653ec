// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <cstdint>

class CStaticColorControl;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Retag Contour": the envelope a contour moves to, an existing one or a new
// one with its name, density and colour.
class CContourRetagDialog : public QDialog {
    Q_OBJECT
public:
    explicit CContourRetagDialog(QWidget* parent = nullptr);

    int DoModal();
    // Fresh values (the first envelope, a new one named "NewEnvelope" of the
    // project's default density, black), shown in the controls.
    void OnInitDialog();

    std::int32_t existingIndex = 0;
    double density = 0.0;
    QString newName;
    // 0 "Use an Existing Envelope", 1 "Create a New Envelope".
    std::int32_t createNew = 0;
    QStringList existingNames;
    QColor colour{0, 0, 0};

    QComboBox* m_existing = nullptr;
    QLineEdit* m_newName = nullptr;
    QDoubleSpinBox* m_density = nullptr;
    QPushButton* m_select = nullptr;
    CStaticColorControl* m_swatch = nullptr;
    QRadioButton* m_useExisting = nullptr;
    QRadioButton* m_createNew = nullptr;

protected:
    void accept() override;

private:
    void ReadControls();
    // The new envelope's controls with "Create a New Envelope", the list
    // with "Use an Existing Envelope".
    void EnableByChoice();
    QList<QWidget*> m_newControls;
};
