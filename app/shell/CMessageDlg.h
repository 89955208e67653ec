// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// Visible pop-up without a caption that shows one message; the caller keeps
// the object (usually on its stack) and the window goes with it.
class CMessageDlg : public QWidget {
    Q_OBJECT
public:
    explicit CMessageDlg(QWidget* parent = nullptr);

    void UpdateData(bool saveAndValidate);

    QString m_strMessage;

private:
    QLabel* m_text = nullptr;
};
