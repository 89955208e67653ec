// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>

class QComboBox;
class QLineEdit;
class QRadioButton;

// "Create Figure": the name, group and type of a figure just digitized or
// split off by vertex editing.
class CCreateFigureDlg : public QDialog {
    Q_OBJECT
public:
    explicit CCreateFigureDlg(QWidget* parent = nullptr);

    int DoModal();
    // Type Normal, the groups of the figure collection, the values shown.
    void OnInitDialog();

    QString group;
    QString name;
    // 0 "Normal", 1 "Zone".
    std::int32_t figureType = 0;

    QComboBox* m_group = nullptr;
    QLineEdit* m_name = nullptr;
    QRadioButton* m_normal = nullptr;
    QRadioButton* m_zone = nullptr;

protected:
    void accept() override;
    // Leaving the group or the name trims what was typed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ReadControls();
    void ShowValues();
};
