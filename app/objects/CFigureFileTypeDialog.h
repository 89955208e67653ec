// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <cstdint>

class QRadioButton;

// "Load Dataset": is the figure or cone dataset one file with full headers
// and vertex data, or two files?
class CFigureFileTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFigureFileTypeDialog(QWidget* parent = nullptr);

    // Checks the button of m_nFileType, then runs the dialog.
    int DoModal();

    // -1 none checked, 0 single file, 1 two files.
    std::int32_t m_nFileType = -1;

    QRadioButton* m_single = nullptr;
    QRadioButton* m_two = nullptr;

public:
    void accept() override;
};
