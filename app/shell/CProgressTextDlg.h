// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLabel;

// Modeless progress window with one message line; the text-only companion
// of CProgressBar, with the same life cycle and Escape handling.
class CProgressTextDlg : public QDialog {
    Q_OBJECT
public:
    explicit CProgressTextDlg(QWidget* parent = nullptr);

    void UpdateData(bool saveAndValidate);
    void DestroyWindow();

    QString m_strMessage;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QLabel* m_text = nullptr;
};
