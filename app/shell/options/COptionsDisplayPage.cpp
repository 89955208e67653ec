// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsDisplayPage.h"

#include "project/CProjectSettings.h"

#include "view/ViewSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Where each check box's value lives.
std::int32_t* checkTarget(int check)
{
    // The pointers lead straight into the live settings. OnInitDialog reads and OnOK writes
    // through this one mapping, so the two cannot disagree about where a value lives.
    ViewSettings& v = theViewSettings();
    switch (check) {
    case COptionsDisplayPage::Blocks: return &v.blocksVisible;
    case COptionsDisplayPage::Composites: return &v.compositesVisible;
    case COptionsDisplayPage::Cones: return &v.conesVisible;
    case COptionsDisplayPage::Envelopes: return &v.envelopesVisible;
    case COptionsDisplayPage::Figures: return &v.figuresVisible;
    case COptionsDisplayPage::Surfaces: return &v.surfacesVisible;
    case COptionsDisplayPage::Dxf: return &v.dxfVisible;
    case COptionsDisplayPage::AxisIcon: return &v.axisIconVisible;
    // Serves FullBlockQuery, the one value kept in the project settings. Any number without a case
    // of its own also ends here, so a new check box needs a case.
    default: return &theProjectSettings().m_bFullBlockQuery;
    }
}

} // namespace

COptionsDisplayPage::COptionsDisplayPage() : CPropertyPage("Display", 194) {}

void COptionsDisplayPage::OnInitDialog()
{
    struct Def {
        int id;
        const char* label;
    };
    // Rows are found by position, so they must follow the order of the Check enumeration.
    static const Def checks[kChecks] = {{1110, "Blocks"},      {1176, "Composites"},  {1183, "Cones"},
                                        {1114, "Envelopes"},   {1115, "Figures"},     {1174, "Surfaces"},
                                        {1184, "DXF Objects"}, {1175, "XYZ Icon"},
                                        {1478, "Display Full Block Data on Query"}};
    // The position of a row is its Mode value, whatever its control number: 1179 stands before
    // 1178 because Shaded comes before Wireframe.
    static const Def modes[kModes] = {{1177, "Marker at Block Centre"}, {1179, "Shaded Block "},
                                      {1178, "Wireframe Block"},        {1180, "Polygon in XY Plane"},
                                      {1181, "Polygon in XZ Plane"},    {1182, "Polygon in YZ Plane"}};
    auto* layout = new QVBoxLayout(this);
    auto* shown = new QGroupBox(QStringLiteral("Display"), this);
    auto* grid = new QGridLayout(shown);
    for (int c = 0; c < kChecks; ++c) {
        auto* box = new QCheckBox(QString::fromLatin1(checks[c].label), shown);
        box->setObjectName(QString::number(checks[c].id));
        m_checkBoxes[static_cast<std::size_t>(c)] = box;
        // The first eight boxes fill two columns, so Envelopes, number 3, lands in row 1, column
        // 1. The ninth has row 4 to itself across both columns.
        if (c == FullBlockQuery)
            grid->addWidget(box, 4, 0, 1, 2);
        else
            grid->addWidget(box, c / 2, c % 2);
    }
    layout->addWidget(shown);
    auto* options = new QGroupBox(QStringLiteral("Block View Options"), this);
    auto* column = new QVBoxLayout(options);
    m_modes = new QButtonGroup(this);
    for (int m = 0; m < kModes; ++m) {
        auto* button = new QRadioButton(QString::fromLatin1(modes[m].label), options);
        button->setObjectName(QString::number(modes[m].id));
        // The group id is the Mode value, which lets UpdateData use checkedId and button without a
        // translation.
        m_modes->addButton(button, m);
        m_modeButtons[static_cast<std::size_t>(m)] = button;
        column->addWidget(button);
    }
    layout->addWidget(options);
    layout->addStretch();

    for (int c = 0; c < kChecks; ++c)
        m_checks[static_cast<std::size_t>(c)] = *checkTarget(c);
    // A stored 3 becomes 2, Wireframe. A stored 0 becomes -1, which matches no button, and goes
    // back as 0 unless the user picks a mode.
    m_nBlockMode = theViewSettings().blockDisplayMode - 1;
    // A 2-D model has no surfaces and no depth to draw blocks in; the
    // hidden controls keep their values.
    const bool twoD = theProjectSettings().m_nModelType == 1;
    // The casts give the list a single element type, as it mixes a check box with radio buttons.
    // Marker and PolygonXY stay visible for either model type.
    for (QWidget* w : {static_cast<QWidget*>(m_checkBoxes[Surfaces]), static_cast<QWidget*>(m_modeButtons[Wireframe]),
                       static_cast<QWidget*>(m_modeButtons[Shaded]), static_cast<QWidget*>(m_modeButtons[PolygonYZ]),
                       static_cast<QWidget*>(m_modeButtons[PolygonXZ])})
        w->setHidden(twoD);
    CPropertyPage::OnInitDialog();
}

bool COptionsDisplayPage::UpdateData(bool save)
{
    // Before the page is created there are no controls to read, so the members keep their values.
    if (!isCreated() && save)
        return true;
    for (std::size_t c = 0; c < m_checks.size(); ++c) {
        if (save)
            m_checks[c] = m_checkBoxes[c]->isChecked() ? 1 : 0;
        else
            m_checkBoxes[c]->setChecked(m_checks[c] != 0);
    }
    if (save) {
        // checkedId is -1 while no button is checked; the member then keeps the mode it had.
        if (m_modes->checkedId() >= 0)
            m_nBlockMode = m_modes->checkedId();
    } else if (QAbstractButton* b = m_modes->button(m_nBlockMode)) {
        b->setChecked(true);
    }
    return true;
}

void COptionsDisplayPage::OnOK()
{
    // The controls have no handlers of their own here, so this call collects the user's changes
    // before they are written out.
    UpdateData(true);
    for (int c = 0; c < kChecks; ++c)
        *checkTarget(c) = m_checks[static_cast<std::size_t>(c)];
    // Reverses the shift made in OnInitDialog: page value 2 is stored as 3.
    theViewSettings().blockDisplayMode = m_nBlockMode + 1;
    CPropertyPage::OnOK();
}
