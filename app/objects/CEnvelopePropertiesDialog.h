// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>
#include <QStringList>

#include <cstdint>

class CStaticColorControl;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Envelope Properties": name, density and colour of an envelope that a
// loader is about to create, with the offer to merge it into an existing
// envelope of the same name.
class CEnvelopePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    explicit CEnvelopePropertiesDialog(QWidget* parent = nullptr);

    int DoModal();
    // Shows the fields; the block loader's colour is fixed light grey.
    void OnInitDialog();

    float density = 0.0f;
    QString name;
    QStringList existingNames;
    QColor colour{0, 0, 0};
    // 1: the colour is light grey and cannot be changed (the block loader).
    std::int32_t colourFixed = 0;
    // Output: 1 when the user chose to merge into the envelope of that name.
    std::int32_t merge = 0;

    QLineEdit* m_name = nullptr;
    QDoubleSpinBox* m_density = nullptr;
    QLabel* m_colourLabel = nullptr;
    QPushButton* m_select = nullptr;
    CStaticColorControl* m_swatch = nullptr;

protected:
    void accept() override;

private:
    void ShowColour();
};
