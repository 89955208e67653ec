// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CCompositeEditDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds a form for a name, a position, a specific gravity and a field's value, with OK and Cancel
// below it. The constructor makes the controls first, then connects each one's change signal to
// its handler; the three coordinate edits share OnChangeCoordinate.
CCompositeEditDlg::CCompositeEditDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add/Edit/Delete Composites"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    // Text set from code is cut to this length too, not just what is typed.
    m_name->setMaxLength(kNameLength);
    m_x = new QLineEdit(this);
    m_y = new QLineEdit(this);
    m_z = new QLineEdit(this);
    m_specGrav = new QLineEdit(this);
    m_fields = new QComboBox(this);
    m_value = new QLineEdit(this);
    form->addRow(QStringLiteral("Name"), m_name);
    form->addRow(QStringLiteral("X"), m_x);
    form->addRow(QStringLiteral("Y"), m_y);
    form->addRow(QStringLiteral("Z"), m_z);
    form->addRow(QStringLiteral("Spec. Grav."), m_specGrav);
    form->addRow(QStringLiteral("Fields"), m_fields);
    form->addRow(QStringLiteral("Value"), m_value);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // textEdited comes only from the user's typing, so filling the edits with setText does not
    // reach the handlers.
    connect(m_name, &QLineEdit::textEdited, this, &CCompositeEditDlg::OnChangeName);
    for (QLineEdit* edit : {m_x, m_y, m_z})
        connect(edit, &QLineEdit::textEdited, this, &CCompositeEditDlg::OnChangeCoordinate);
    connect(m_specGrav, &QLineEdit::textEdited, this, &CCompositeEditDlg::OnChangeSpecGrav);
    // Unlike the edits' signal, this one also fires when code changes the selection.
    connect(m_fields, &QComboBox::currentIndexChanged, this, &CCompositeEditDlg::OnSelectField);
    connect(m_value, &QLineEdit::textEdited, this, &CCompositeEditDlg::OnChangeValue);
}
