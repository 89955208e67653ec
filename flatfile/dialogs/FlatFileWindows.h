// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows of the import and export steps (not installed). Each shows a
// state object of the library and hands every user action to its rules;
// the controls are found by their object names.

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

class DialogColumnsSelector;
class DialogImportAccess;
class DialogImportCol;
class DialogImportCsv;
class DialogImportExcel;

namespace flatfile_dialogs {

// The read-method controls of an import window, laid out in the group:
// "In order" with the field list, "By name" with the control that names the
// column.
struct ReadMethodControls {
    QRadioButton* inOrder = nullptr;
    QRadioButton* byName = nullptr;
    QComboBox* fields = nullptr;
};

inline ReadMethodControls addReadMethodControls(QWidget* group, QWidget* columnName)
{
    ReadMethodControls c;
    c.inOrder = new QRadioButton("In order");
    c.inOrder->setObjectName("inOrder");
    c.byName = new QRadioButton("By name");
    c.byName->setObjectName("byName");
    c.fields = new QComboBox;
    c.fields->setObjectName("fieldList");
    auto* grid = new QGridLayout(group);
    grid->addWidget(c.inOrder, 0, 0);
    grid->addWidget(new QLabel("Field name"), 0, 1, Qt::AlignRight);
    grid->addWidget(c.fields, 0, 2);
    grid->addWidget(c.byName, 1, 0);
    grid->addWidget(new QLabel("Column name"), 1, 1, Qt::AlignRight);
    grid->addWidget(columnName, 1, 2);
    grid->setColumnStretch(2, 1);
    return c;
}

// The read-method radios and the field list of an import window: each
// hands its choice to the state, then the window shows the state again.
template <typename State, typename Refresh>
void connectReadMethod(QDialog* window, State& state, const ReadMethodControls& controls, Refresh refresh)
{
    QObject::connect(controls.inOrder, &QRadioButton::clicked, window, [&state, refresh] {
        state.setReadMethod(0);
        refresh();
    });
    QObject::connect(controls.byName, &QRadioButton::clicked, window, [&state, refresh] {
        state.setReadMethod(1);
        refresh();
    });
    QObject::connect(controls.fields, &QComboBox::activated, window, [&state, refresh](int index) {
        state.selectField(index);
        refresh();
    });
}

// "File Format" of a fixed-width file.
class ImportColWindow : public QDialog {
public:
    ImportColWindow(DialogImportCol& state, QWidget* parent = nullptr);
    void accept() override;

private:
    void showField();
    void storeEdits();
    DialogImportCol& m_state;
};

// "File Format" of a delimited file.
class ImportCsvWindow : public QDialog {
public:
    ImportCsvWindow(DialogImportCsv& state, QWidget* parent = nullptr);

private:
    void refresh();
    DialogImportCsv& m_state;
};

// "Import  Data from Access Database" and "Import  Data from Excel
// workbooks".
class ImportTableWindow : public QDialog {
public:
    ImportTableWindow(DialogImportAccess& state, QWidget* parent = nullptr);
    ImportTableWindow(DialogImportExcel& state, QWidget* parent = nullptr);
    void accept() override;

private:
    void build(DialogImportExcel* excel);
    void refresh();
    DialogImportAccess& m_state;
};

// The column selector of an export.
class ColumnsSelectorWindow : public QDialog {
public:
    ColumnsSelectorWindow(DialogColumnsSelector& state, QWidget* parent = nullptr);
    void accept() override;

private:
    void refresh();
    DialogColumnsSelector& m_state;
    bool m_refreshing = false;
};

} // namespace flatfile_dialogs
