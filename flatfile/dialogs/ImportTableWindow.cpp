// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlatFileWindows.h"

#include "flatfile/DialogImportAccess.h"
#include "flatfile/DialogImportExcel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace flatfile_dialogs {

// Asks which table, worksheet or range to import and how its fields are read, using one form for
// Access and Excel. Both constructors keep their state in m_state and call build, where a non-null
// excel adds the choice of source kind. Edits are written to the state as they happen, and refresh
// copies the read method, selection and peer text back to the widgets. OK closes the window only
// if the state's onOk agrees, while Cancel does not undo edits already written.
ImportTableWindow::ImportTableWindow(DialogImportAccess& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setWindowTitle("Import  Data from Access Database");
    build(nullptr);
}

ImportTableWindow::ImportTableWindow(DialogImportExcel& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setWindowTitle("Import  Data from Excel workbooks");
    build(&state);
}

void ImportTableWindow::build(DialogImportExcel* excel)
{
    auto* name = new QLineEdit;
    name->setObjectName("tableName");
    auto* layout = new QVBoxLayout(this);
    if (excel) {
        auto* source = new QGroupBox("Select Data Source");
        auto* sourceLayout = new QVBoxLayout(source);
        sourceLayout->addWidget(name);
        auto* kinds = new QHBoxLayout;
        const char* const labels[] = {"Worksheet name", "Named range", "Cell range (e.g. A1:F19)"};
        for (int kind = 0; kind < 3; ++kind) {
            auto* radio = new QRadioButton(labels[kind]);
            radio->setObjectName(QString("sourceKind%1").arg(kind));
            // The button's position is the kind's number: a sourceKind of 1 checks "Named range".
            radio->setChecked(excel->sourceKind() == kind);
            kinds->addWidget(radio);
            // clicked comes from the user and not from setChecked, so showing the kind does not
            // write it back. The handler keeps the excel pointer, so the state must outlive the
            // window.
            connect(radio, &QRadioButton::clicked, this, [excel, kind] { excel->setSourceKind(kind); });
        }
        sourceLayout->addLayout(kinds);
        layout->addWidget(source);
        layout->addWidget(
            new QLabel("Note: the first line of your data source must contain the appropriate field names"));
    } else {
        auto* table = new QGroupBox("Table Name");
        auto* tableLayout = new QVBoxLayout(table);
        tableLayout->addWidget(name);
        layout->addWidget(table);
    }
    auto* method = new QGroupBox("Select Read Method");
    auto* peer = new QLineEdit;
    peer->setObjectName("peer");
    const ReadMethodControls read = addReadMethodControls(method, peer);
    layout->addWidget(method);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);
    setMinimumWidth(480);

    m_state.onInitDialog();
    name->setText(QString::fromStdString(m_state.tableName()));
    for (const std::string& n : m_state.names())
        read.fields->addItem(QString::fromStdString(n));
    refresh();

    connect(name, &QLineEdit::textChanged, this, [this](const QString& text) { m_state.setTableName(text.toStdString()); });
    connectReadMethod(this, m_state, read, [this] { refresh(); });
    // No refresh here: its setText would move the cursor to the end after each typed character.
    connect(peer, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setPeerText(text.toStdString()); });
    // accept is virtual, so this reaches ImportTableWindow::accept and its onOk test, although
    // QDialog is named.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ImportTableWindow::refresh()
{
    auto* inOrder = findChild<QRadioButton*>("inOrder");
    auto* byName = findChild<QRadioButton*>("byName");
    auto* fields = findChild<QComboBox*>("fieldList");
    auto* peer = findChild<QLineEdit*>("peer");
    const QSignalBlocker b1(fields), b2(peer);
    // Only 0 means reading in order; 1 and 2 would both check byName.
    inOrder->setChecked(m_state.readMethod() == 0);
    byName->setChecked(m_state.readMethod() != 0);
    // A negative selection keeps the list's current entry, which setCurrentIndex(-1) would clear.
    if (m_state.selected() >= 0)
        fields->setCurrentIndex(m_state.selected());
    peer->setText(QString::fromStdString(m_state.peerText()));
    peer->setEnabled(m_state.peerEnabled());
}

void ImportTableWindow::accept()
{
    // Without a name the button does nothing.
    if (m_state.onOk())
        QDialog::accept();
}

} // namespace flatfile_dialogs
