// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;

// Modal name entry that refuses a name already in use (case-sensitive,
// without the blanks at the ends, which the name entered loses).
class CNameEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CNameEntryDialog(QWidget* parent = nullptr);

    int DoModal();

    QString m_strName;
    QString m_strPrompt = QStringLiteral("Enter Name");
    QStringList m_aNamesInUse;

protected:
    void accept() override;

private:
    QLabel* m_prompt = nullptr;
    QLineEdit* m_name = nullptr;
};
