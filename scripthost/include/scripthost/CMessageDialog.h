// SPDX-License-Identifier: GPL-3.0-or-later
// The small window of the script progress: one line of text, no caption bar;
// its window title carries the progress title.
#pragma once

#include <QDialog>

#include <string>

class QLabel;

class CMessageDialog : public QDialog {
public:
    explicit CMessageDialog(QWidget* parent = nullptr);

    void setText(const std::string& text);
    std::string text() const;
    QLabel* staticControl() const { return m_static; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* m_static;
};
