// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The windows of the import and export steps (not installed). Each shows a
// state object of the library and hands every user action to its rules;
// the controls are found by their object names.

#include <QComboBox>
#include <QDialog>
#include <QRadioButton>

class DialogColumnsSelector;
class DialogImportAccess;
class DialogImportCol;
class DialogImportCsv;
class DialogImportExcel;

namespace flatfile_dialogs {

// The read-method radios and the field list of an import window: each
// hands its choice to the state, then the window shows the state again.
template <typename State, typename Refresh>
void connectReadMethod(QDialog* window, State& state, QRadioButton* inOrder, QRadioButton* byName, QComboBox* fields,
                       Refresh refresh)
{
    QObject::connect(inOrder, &QRadioButton::clicked, window, [&state, refresh] {
        state.setReadMethod(0);
        refresh();
    });
    QObject::connect(byName, &QRadioButton::clicked, window, [&state, refresh] {
        state.setReadMethod(1);
        refresh();
    });
    QObject::connect(fields, &QComboBox::activated, window, [&state, refresh](int index) {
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
