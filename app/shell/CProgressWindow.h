// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QVBoxLayout;

// What the two modeless progress windows share: a message line, the life
// cycle (always made with new; DestroyWindow() ends it and the object
// deletes itself, so the caller must not touch the pointer afterwards) and
// Escape, which sets g_bUserBreak and leaves the window open.
class CProgressWindow : public QDialog {
    Q_OBJECT
public:
    // Pushes m_strMessage into the window (false) or reads it back (true).
    void UpdateData(bool saveAndValidate);
    void DestroyWindow();

    QString m_strMessage;

protected:
    // textId names the message line (the control id of its dialog).
    CProgressWindow(const QString& textId, QWidget* parent);

    QVBoxLayout* windowLayout() const { return m_layout; }

    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_text = nullptr;
};
