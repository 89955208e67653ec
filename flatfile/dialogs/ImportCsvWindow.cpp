// SPDX-License-Identifier: GPL-3.0-or-later
#include "FlatFileWindows.h"

#include "flatfile/DialogImportCsv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace flatfile_dialogs {

// Edits the settings for importing delimited text, with DialogImportCsv holding the values and the
// widgets showing them. The constructor builds the form, initialises the state, fills the widgets
// from it and connects the signals last, so that the filling is not taken for user input. A change
// goes into m_state first, then refresh copies the state back, including which controls are
// enabled. refresh finds widgets by object name, so a name changed in one place must be changed in
// both.
ImportCsvWindow::ImportCsvWindow(DialogImportCsv& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setWindowTitle("File Format");
    auto* hint = new QLabel;
    hint->setObjectName("hint");
    hint->setWordWrap(true);
    auto* preview = new QPlainTextEdit;
    preview->setObjectName("preview");
    preview->setReadOnly(true);
    preview->setLineWrapMode(QPlainTextEdit::NoWrap);
    preview->setMinimumSize(500, 160);
    auto* delimiter = new QLineEdit;
    delimiter->setObjectName("delimiter");
    // One character at most, passed on as typed: this window does not itself turn S or T into a
    // blank or tab.
    delimiter->setMaxLength(1);
    delimiter->setFixedWidth(28);
    auto* header = new QCheckBox("First line contains column titles");
    header->setObjectName("header");
    auto* titles = new QComboBox;
    titles->setObjectName("titles");
    titles->setEditable(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(new QLabel("Field delimiter"));
    delimiterRow->addWidget(delimiter);
    delimiterRow->addWidget(new QLabel("('S' for 'space' and 'T' for 'tab') "));
    delimiterRow->addStretch();
    auto* group = new QGroupBox;
    const ReadMethodControls read = addReadMethodControls(group, titles);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(preview);
    layout->addLayout(delimiterRow);
    layout->addWidget(header);
    layout->addWidget(group);
    layout->addWidget(buttons, 0, Qt::AlignHCenter);

    // Runs before the hint, preview and names are read, so the widgets show the state as its
    // initialisation leaves it.
    m_state.onInitDialog();
    hint->setText(QString::fromStdString(m_state.hint()));
    preview->setPlainText(QString::fromStdString(m_state.preview()).replace("\r\n", "\n"));
    for (const std::string& name : m_state.names())
        read.fields->addItem(QString::fromStdString(name));
    refresh();

    connect(delimiter, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.setDelimiterText(text.toStdString());
        refresh();
    });
    connect(header, &QCheckBox::toggled, this, [this](bool on) {
        m_state.setHeader(on);
        refresh();
    });
    connectReadMethod(this, m_state, read, [this] { refresh(); });
    connect(titles, &QComboBox::textActivated, this, [this](const QString& text) {
        m_state.chooseTitle(text.toStdString());
        refresh();
    });
    // Typing updates the state without a refresh, which would clear and refill this box under the
    // user's cursor.
    connect(titles, &QComboBox::editTextChanged, this, [this, titles](const QString& text) {
        if (titles->signalsBlocked())
            return;
        m_state.chooseTitle(text.toStdString());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void ImportCsvWindow::refresh()
{
    auto* delimiter = findChild<QLineEdit*>("delimiter");
    auto* header = findChild<QCheckBox*>("header");
    auto* inOrder = findChild<QRadioButton*>("inOrder");
    auto* byName = findChild<QRadioButton*>("byName");
    auto* fields = findChild<QComboBox*>("fieldList");
    auto* titles = findChild<QComboBox*>("titles");
    // Held until refresh returns; otherwise setChecked on the header could emit toggled, whose
    // handler calls refresh again.
    const QSignalBlocker b1(delimiter), b2(header), b3(titles), b4(fields);
    // setText moves the cursor to the end, so matching text is left alone.
    if (delimiter->text().toStdString() != m_state.delimiterText())
        delimiter->setText(QString::fromStdString(m_state.delimiterText()));
    header->setChecked(m_state.header());
    // Only 1 selects reading by name; 0 and 2 would both check inOrder.
    inOrder->setChecked(m_state.readMethod() != 1);
    byName->setChecked(m_state.readMethod() == 1);
    inOrder->setEnabled(m_state.methodEnabled());
    byName->setEnabled(m_state.methodEnabled());
    fields->setEnabled(m_state.methodEnabled());
    titles->setEnabled(m_state.titleEnabled());
    if (m_state.selected() >= 0)
        fields->setCurrentIndex(m_state.selected());
    // clear() also empties the edit line, and adding the first item can fill it, so the title text
    // is set last.
    titles->clear();
    for (const std::string& title : m_state.titleItems())
        titles->addItem(QString::fromStdString(title));
    titles->setCurrentText(QString::fromStdString(m_state.titleText()));
}

} // namespace flatfile_dialogs
