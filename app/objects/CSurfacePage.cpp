// SPDX-License-Identifier: GPL-3.0-or-later
#include "objects/CSurfacePage.h"

#include "controls/TrimmedName.h"

#include "shell/loaders/CFileFormat.h"
#include "controls/CStaticColorControl.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

// Builds the wizard page that names a surface, picks its colour and chooses between a point layout
// and a grid layout. The sheet's m_columns[0] is the working copy of the layout on show, m_layouts
// holds both between uses, and m_shown tells which slot the working copy belongs to. LayoutChosen
// swaps them on a click, KeepLayout saves the working copy without a swap, and validatePage stores
// the trimmed name and holds the user on the page while that name is taken.
CSurfacePage::CSurfacePage(CFileLoadPropertySheet* sheet, const ColumnLayout& points, const ColumnLayout& grid,
                           bool gridAllowed)
    : m_sheet(sheet)
{
    m_layouts[0] = points;
    m_layouts[1] = grid;
    setTitle(QStringLiteral("Surface"));
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    form->addRow(QStringLiteral("Surface Name"), m_name);
    m_colourButton = new QPushButton(QStringLiteral("Select Colour..."), this);
    m_colourButton->setObjectName(QStringLiteral("1059"));
    m_swatch = new CStaticColorControl(this);
    m_swatch->setObjectName(QStringLiteral("1066"));
    m_swatch->setMinimumSize(40, 20);
    m_swatch->SetColor(m_colour);
    form->addRow(m_colourButton, m_swatch);
    m_layout = new QButtonGroup(this);
    auto* pointButton = new QRadioButton(QStringLiteral("Points (X, Y, Elevation)"), this);
    auto* gridButton = new QRadioButton(QStringLiteral("Grid (IX, IY, Elevation)"), this);
    gridButton->setEnabled(gridAllowed);
    m_layout->addButton(pointButton, 0);
    m_layout->addButton(gridButton, 1);
    pointButton->setChecked(true);
    form->addRow(pointButton);
    form->addRow(gridButton);
    connect(m_layout, &QButtonGroup::idClicked, this, [this](int id) { LayoutChosen(id); });
    connect(m_colourButton, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(m_colour, this);
        // Cancelling the colour dialog returns an invalid colour; m_colour and the swatch then
        // stay as they were.
        if (chosen.isValid()) {
            m_colour = chosen;
            m_swatch->SetColor(m_colour);
        }
    });
    // setChecked does not emit idClicked, so LayoutChosen has not run yet; the sheet gets the
    // points layout here, matching m_shown's initial 0.
    m_sheet->m_columns[0] = m_layouts[0];
}

void CSurfacePage::LayoutChosen(int layout)
{
    // Must come before m_shown changes, or the fields edited for the old layout would land in the
    // new one's slot. Clicking the button already checked saves and reloads the same slot, which
    // changes nothing.
    m_layouts[m_shown] = m_sheet->m_columns[0];
    m_shown = layout;
    m_sheet->m_columns[0] = m_layouts[layout];
}

void CSurfacePage::KeepLayout()
{
    m_layouts[m_shown] = m_sheet->m_columns[0];
}

bool CSurfacePage::Gridded() const
{
    return m_layout->checkedId() == 1;
}

bool CSurfacePage::validatePage()
{
    m_strName = TrimmedName(m_name->text());
    if (m_usedNames.contains(m_strName)) {
        QMessageBox::warning(this, QStringLiteral("Load Surfaces"),
                             QStringLiteral("That name is already in use.\nPlease choose another."));
        return false;
    }
    return true;
}
