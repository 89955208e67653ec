// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;

// "Add/Edit/Delete Composites": one composite's name, position, specific
// gravity and a field's value. No command opens it yet and its change
// handlers do nothing; it is kept so the composite handling can grow an
// editor of single composites.
class CCompositeEditDlg : public QDialog {
public:
    static constexpr int kNameLength = 20;

    explicit CCompositeEditDlg(QWidget* parent = nullptr);

    void OnChangeName() {}
    void OnChangeCoordinate() {}
    void OnChangeSpecGrav() {}
    void OnSelectField() {}
    void OnChangeValue() {}

    QLineEdit* m_name = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_z = nullptr;
    QLineEdit* m_specGrav = nullptr;
    QComboBox* m_fields = nullptr;
    QLineEdit* m_value = nullptr;
};
