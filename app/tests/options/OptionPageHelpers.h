// SPDX-License-Identifier: GPL-3.0-or-later
// Running option pages in a test sheet offscreen and answering the dialogs
// their buttons open.
#pragma once

#include "../ModalHelper.h"

#include "propsheet/CPropertySheet.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QString>

#include <functional>
#include <vector>

// A combo box choice as the user makes it.
inline void ChooseEntry(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// Answers name entries, "Modify Values" and colour dialogs in turn: each
// answer types its text into the dialog's last edit (a colour dialog takes
// it as the colour's name) and accepts, or cancels; the dialogs
// beyond the answers are cancelled. Message boxes get the one button, or
// are accepted when they lack it.
class DialogAnswers {
public:
    struct Answer {
        bool accept = true;
        QString text;
    };

    explicit DialogAnswers(std::vector<Answer> answers, QMessageBox::StandardButton boxAnswer = QMessageBox::Yes)
        : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, boxAnswer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last)
                return;
            m_last = modal;
            answer(modal, boxAnswer);
        });
        m_timer.start(5);
    }

    QStringList boxes;     // texts of the message boxes, in order
    QStringList labels;    // the first label text of each other dialog
    std::size_t used = 0;

private:
    void answer(QWidget* w, QMessageBox::StandardButton boxAnswer)
    {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes << box->text();
            if (QAbstractButton* b = box->button(boxAnswer))
                b->click();
            else
                box->accept();
            return;
        }
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog)
            return;
        const QList<QLabel*> texts = dialog->findChildren<QLabel*>();
        labels << (texts.isEmpty() ? QString() : texts.front()->text());
        if (used >= m_answers.size()) {
            dialog->reject();
            return;
        }
        const Answer a = m_answers[used++];
        if (!a.accept) {
            dialog->reject();
            return;
        }
        if (auto* colours = qobject_cast<QColorDialog*>(dialog)) {
            colours->setCurrentColor(QColor(a.text));
            colours->accept();
            return;
        }
        const QList<QLineEdit*> edits = dialog->findChildren<QLineEdit*>();
        if (!edits.isEmpty())
            edits.back()->setText(a.text);
        dialog->accept();
    }

    std::vector<Answer> m_answers;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};
