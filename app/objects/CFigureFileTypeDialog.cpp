// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CFigureFileTypeDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Asks whether a dataset comes as one file or two and keeps the answer in m_nFileType. DoModal
// sets the buttons from that field before the dialog runs, and accept turns the checked button
// back into a number; Cancel leaves the field as it was.
CFigureFileTypeDialog::CFigureFileTypeDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Load Dataset"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("File Type"), this);
    auto* inner = new QVBoxLayout(group);
    m_single = new QRadioButton(QStringLiteral("Single File - contains full headers and vertex data"), group);
    m_two = new QRadioButton(QStringLiteral("Two Files - one with headers and one with vertex data"), group);
    auto* buttons = new QButtonGroup(this);
    buttons->addButton(m_single, 0);
    buttons->addButton(m_two, 1);
    inner->addWidget(m_single);
    inner->addWidget(m_two);
    layout->addWidget(group);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

int CFigureFileTypeDialog::DoModal()
{
    // With -1 neither comparison holds and no button gets checked, so OK without a choice gives -1
    // again and the caller must expect it.
    m_single->setChecked(m_nFileType == 0);
    m_two->setChecked(m_nFileType == 1);
    return exec();
}

void CFigureFileTypeDialog::accept()
{
    m_nFileType = m_single->isChecked() ? 0 : m_two->isChecked() ? 1 : -1;
    QDialog::accept();
}
