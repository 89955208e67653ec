// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// Modal prompt for one text; the value comes back exactly as typed.
class CPromptDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPromptDlg(QWidget* parent = nullptr);

    int DoModal();

    QString m_strPrompt;
    QString m_strValue;
    QLineEdit* m_ctlValue = nullptr;

protected:
    void accept() override;

private:
    QLabel* m_prompt = nullptr;
};
