// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;

// Modeless progress window with a message line and a bar. Always made with
// new; DestroyWindow() ends it and the object deletes itself, so the caller
// must not touch the pointer afterwards. Escape sets g_bUserBreak.
class CProgressBar : public QDialog {
    Q_OBJECT
public:
    explicit CProgressBar(QWidget* parent = nullptr);

    // Pushes m_strMessage into the window (false) or reads it back (true).
    void UpdateData(bool saveAndValidate);
    void DestroyWindow();

    QProgressBar* m_ctlProgress = nullptr;
    QString m_strMessage;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QLabel* m_text = nullptr;
};
