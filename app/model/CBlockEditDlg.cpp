// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CBlockEditDlg.h"

#include "model/PageControls.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Builds the form for one block and carries its numbers between the public members and the edits.
// DoModal first shows the members through UpdateData(false) and then runs the dialog. OK arrives
// at accept, which reads the controls back with UpdateData(true) and closes the dialog when that
// succeeds. Cancel reads nothing back.
CBlockEditDlg::CBlockEditDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Edit Block"));
    setObjectName(QStringLiteral("166"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* coordinates[3] = {"X Coordinate", "Y Coordinate", "Z Coordinate"};
    const char* indices[3] = {"Column", "Row", "Bench"};
    for (int a = 0; a < 3; ++a) {
        m_coordinates[a] = new QLineEdit(this);
        form->addRow(QString::fromLatin1(coordinates[a]), m_coordinates[a]);
    }
    for (int a = 0; a < 3; ++a) {
        m_indices[a] = new QLineEdit(this);
        form->addRow(QString::fromLatin1(indices[a]), m_indices[a]);
    }
    m_fieldList = new QComboBox(this);
    form->addRow(QStringLiteral("Fields"), m_fieldList);
    m_valueEdit = new QLineEdit(this);
    form->addRow(QStringLiteral("Value"), m_valueEdit);
    m_gravityEdit = new QLineEdit(this);
    form->addRow(QStringLiteral("Spec. Grav."), m_gravityEdit);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CBlockEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CBlockEditDlg::reject);
    // currentIndexChanged also fires when code changes the list, which is why UpdateData silences
    // it. textEdited fires for the user's typing alone.
    connect(m_fieldList, &QComboBox::currentIndexChanged, this, [this] { OnSelchangeFields(); });
    connect(m_valueEdit, &QLineEdit::textEdited, this, [this] { OnChangeValue(); });
}

bool CBlockEditDlg::UpdateData(bool save)
{
    platform::DataExchange exchange;
    // The order must match the constructor's: entry 0 is X here and the "X Coordinate" edit there.
    double* coordinates[3] = {&m_x, &m_y, &m_z};
    std::int32_t* indices[3] = {&m_column, &m_row, &m_bench};
    for (int a = 0; a < 3; ++a)
        exchange.bind(platform::editControl(m_coordinates[a]), *coordinates[a]);
    for (int a = 0; a < 3; ++a)
        exchange.bind(platform::editControl(m_indices[a]), *indices[a]);
    exchange.bind(platform::editControl(m_valueEdit), m_value);
    exchange.bind(platform::editControl(m_gravityEdit), m_specGravity);
    if (!save) {
        exchange.toControls();
        // Clearing, filling and selecting would each report a changed index; with the signals
        // blocked they don't reach OnSelchangeFields.
        const QSignalBlocker quiet(m_fieldList);
        m_fieldList->clear();
        for (const std::string& name : m_fields)
            m_fieldList->addItem(QString::fromStdString(name));
        // An index of -1, the member's default, leaves the list without a choice.
        m_fieldList->setCurrentIndex(m_field);
        return true;
    }
    // A refused entry ends here: m_field keeps its old value and accept leaves the dialog open.
    if (!ExchangeFromControls(this, exchange))
        return false;
    m_field = m_fieldList->currentIndex();
    return true;
}

int CBlockEditDlg::DoModal()
{
    UpdateData(false);
    return exec();
}

void CBlockEditDlg::OnSelchangeFields() {}

void CBlockEditDlg::OnChangeValue() {}

void CBlockEditDlg::accept()
{
    if (UpdateData(true))
        QDialog::accept();
}
