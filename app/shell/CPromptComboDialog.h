// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;

// Modal prompt with an editable drop-down list; the value comes back
// without leading and trailing blanks.
class CPromptComboDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPromptComboDialog(QWidget* parent = nullptr);

    int DoModal();

    QString m_strPrompt;
    QString m_strValue;
    QComboBox* m_ctlCombo = nullptr;
    QStringList m_aItems;

protected:
    void accept() override;

private:
    QLabel* m_prompt = nullptr;
};
