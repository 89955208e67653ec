// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include <QWizard>
#include <QWizardPage>

#include <string>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QSpinBox;

// The wizard that carries the column choices between its pages: two column
// sets of field names, 1-based starts and lengths. The surface loader uses
// the first for the layout being loaded.
class CFileLoadPropertySheet : public QWizard {
    Q_OBJECT
public:
    explicit CFileLoadPropertySheet(const QString& caption, QWidget* parent = nullptr);

    ColumnLayout m_columns[2];
};

// The first field of the layout that must have a length and has none,
// followed by " must have length > 0"; empty when every such field has one.
std::string FileFormatRefusal(const ColumnLayout& layout);

// "File Format": places each field of the sheet's column set on a ruler
// preview of the file, by typing its position and length or by selecting
// its characters in the preview.
class CFileFormat : public QWizardPage {
    Q_OBJECT
public:
    CFileFormat(CFileLoadPropertySheet* sheet, const QString& preview, bool showRotate, int columnSet = 0);

    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    // The preview's selection as 0-based columns within its line.
    void RememberSelection();
    // "&Select": the remembered selection becomes the field's position and length.
    void OnSelect();
    bool Rotate() const;

    QComboBox* m_fields = nullptr;
    QSpinBox* m_position = nullptr;
    QSpinBox* m_length = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    QCheckBox* m_rotate = nullptr;

private:
    ColumnLayout& Columns() { return m_sheet->m_columns[m_columnSet]; }
    void ShowField(int index);
    void StoreField();

    CFileLoadPropertySheet* m_sheet;
    int m_columnSet;
    int m_field = -1;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
};
