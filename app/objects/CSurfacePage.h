// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/ColumnLayout.h"

#include <QColor>
#include <QStringList>
#include <QWizardPage>

class CFileLoadPropertySheet;
class CStaticColorControl;
class QButtonGroup;
class QLineEdit;
class QPushButton;

// The first page of the surface-load wizard: the surface's name and colour
// and the file's layout (points, or a grid over the block model's columns
// and rows when a block model exists). Choosing a layout puts its fields
// into the sheet's first column set.
class CSurfacePage : public QWizardPage {
    Q_OBJECT
public:
    CSurfacePage(CFileLoadPropertySheet* sheet, const ColumnLayout& points, const ColumnLayout& grid,
                 bool gridAllowed);

    bool validatePage() override;
    bool Gridded() const;
    // The layouts as the format page left them.
    void KeepLayout();

    QString m_strName;
    QColor m_colour{0, 128, 0};
    QStringList m_usedNames;
    ColumnLayout m_layouts[2]; // points, grid

    QLineEdit* m_name = nullptr;
    QButtonGroup* m_layout = nullptr;
    QPushButton* m_colourButton = nullptr;
    CStaticColorControl* m_swatch = nullptr;

private:
    void LayoutChosen(int layout);

    CFileLoadPropertySheet* m_sheet;
    int m_shown = 0;
};
