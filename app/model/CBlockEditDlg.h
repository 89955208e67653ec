// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

// "Edit Block": the centre, the indices, one field's value chosen from the
// "Fields" list, and the specific gravity of a block. The caller fills the
// members and reads them back after OK.
class CBlockEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit CBlockEditDlg(QWidget* parent = nullptr);

    // Shows the members in the controls, or reads them back (false, with
    // the standard message, while an entry is refused).
    bool UpdateData(bool save);
    int DoModal();

    // A field chosen, a value edited: nothing follows from either.
    void OnSelchangeFields();
    void OnChangeValue();

    double m_x = 0.0, m_y = 0.0, m_z = 0.0;
    std::int32_t m_column = 0, m_row = 0, m_bench = 0;
    std::vector<std::string> m_fields;
    std::int32_t m_field = -1;
    double m_value = 0.0;
    double m_specGravity = 0.0;

    QLineEdit* m_coordinates[3] = {};
    QLineEdit* m_indices[3] = {};
    QComboBox* m_fieldList = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    QLineEdit* m_gravityEdit = nullptr;

protected:
    void accept() override;
};
