// SPDX-License-Identifier: GPL-3.0-or-later
#include "sections/profilesheet/CMapComposites.h"

#include "sections/profilesheet/MapPageControls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

// Adds the composite name's settings and a text angle per variable to the general variable page.
// The two build hooks create the widgets; the load, store and exchange hooks each run the base
// version first and then handle this page's own fields. The angle travels from the selected entry
// into m_dAngle, through its edit field, and back into the entry when that is stored.
CMapComposites::CMapComposites() : CMapVariablePage("Composites", 306, 1379, true)
{
}

// Holds only what applies to the whole composite name; the angle of a single variable's text is
// built in buildEntryControls.
void CMapComposites::buildGeneral(QVBoxLayout* layout)
{
    using namespace mappage;
    auto* group = new QGroupBox(QStringLiteral("General Plot Parameters"), this);
    auto* form = new QFormLayout(group);
    form->addRow(check(group, IDC_PLOT_NAME, "Plot Composite Name"));
    form->addRow(label(group, "Colour Table for Composite Name"), combo(group, IDC_NAME_TABLE, colourTableItems()));
    form->addRow(label(group, "Composite Name Alignment (Degrees from N)"), lineEdit(group, IDC_NAME_ANGLE));
    form->addRow(label(group, "Size of Characters for Composite Text"), lineEdit(group, IDC_TEXT_SIZE));
    layout->addWidget(group);
}

void CMapComposites::buildEntryControls(QFormLayout* form)
{
    form->addRow(mappage::label(this, "Angle:"), mappage::lineEdit(this, IDC_ANGLE));
}

void CMapComposites::loadEntry(const MapVariablesDef& entry)
{
    CMapVariablePage::loadEntry(entry);
    m_dAngle = entry.textAngle;
}

void CMapComposites::storeEntry(MapVariablesDef& entry) const
{
    CMapVariablePage::storeEntry(entry);
    entry.textAngle = m_dAngle;
    entry.row = -1;
    entry.column = -1;
    entry.variableType = -1;
}

void CMapComposites::bindNumbers(platform::DataExchange& exchange)
{
    CMapVariablePage::bindNumbers(exchange);
    exchange.bind(edit(IDC_ANGLE), m_dAngle, 0.0, 360.0);
    exchange.bind(edit(IDC_NAME_ANGLE), m_dNameAngle, 0.0, 360.0);
    // Zero is out of range here, while the default of 0.05 passes.
    exchange.bind(edit(IDC_TEXT_SIZE), m_dTextSize, 0.01, 100.0);
}

void CMapComposites::exchangeOthers(bool save)
{
    CMapVariablePage::exchangeOthers(save);
    mappage::exchange(save, control<QCheckBox>(IDC_PLOT_NAME), m_bPlotName);
    mappage::exchange(save, control<QComboBox>(IDC_NAME_TABLE), m_nNameTable);
}
