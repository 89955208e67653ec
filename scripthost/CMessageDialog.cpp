// SPDX-License-Identifier: GPL-3.0-or-later
#include "scripthost/CMessageDialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

CMessageDialog::CMessageDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    m_static = new QLabel(QStringLiteral("Static"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_static);
    setMinimumWidth(m_static->fontMetrics().averageCharWidth() * 60);
}

void CMessageDialog::setText(const std::string& text)
{
    m_static->setText(QString::fromStdString(text));
}

std::string CMessageDialog::text() const
{
    return m_static->text().toStdString();
}

void CMessageDialog::keyPressEvent(QKeyEvent* event)
{
    // The window lives as long as the script's progress; Escape must not
    // close it (a QDialog would reject on it).
    event->accept();
}
