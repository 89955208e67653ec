// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsConePage.h"

#include "controls/TrimmedName.h"

#include "objects/ConeSet.h"
#include "shell/CNameEntryDialog.h"
#include "shell/options/OptionPageLists.h"
#include "controls/CStaticColorControl.h"
#include "view/ViewSettings.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Edits the display settings of cones on working copies: LoadFrom spreads the collection over five
// parallel vectors, and one index into them names the cone shown. Each control's handler first
// pulls the controls into the members with UpdateData(true), then stores its own value at that
// index. LoadCone goes the other way, from vectors to members to controls. LoadFrom has to run
// before OnInitDialog, which fills the cone list from the names. OnOK copies the vectors back by
// position, so a deletion, which acts at once, removes the same position from the vectors and the
// collection.
QCheckBox* check(QWidget* parent, const char* text, const char* id)
{
    auto* c = new QCheckBox(QString::fromLatin1(text), parent);
    c->setObjectName(QString::fromLatin1(id));
    return c;
}

} // namespace

COptionsConePage::COptionsConePage() : CPropertyPage("Cone", 295) {}

void COptionsConePage::LoadFrom(const ConeSet& cones)
{
    // Emptied first, so that a second call replaces the entries instead of appending to them.
    m_aConeNames.clear();
    m_aRenderModes.clear();
    m_aColours.clear();
    m_aColourByTable.clear();
    m_aVisible.clear();
    for (const FigureCone& cone : cones.cones) {
        // One push per vector for each cone keeps the vectors equally long, and index i describes
        // the same cone in all of them.
        m_aConeNames.push_back(cone.name);
        m_aRenderModes.push_back(cone.renderMode);
        m_aColours.push_back(cone.colour);
        m_aColourByTable.push_back(cone.colourByTable);
        m_aVisible.push_back(cone.visible);
    }
}

void COptionsConePage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Cone"), this));
    m_cones = new QComboBox(this);
    m_cones->setObjectName(QStringLiteral("1165"));
    top->addWidget(m_cones, 1);
    m_rename = OptionButton(this, "Rename", "1093");
    m_delete = OptionButton(this, "Delete", "1092");
    top->addWidget(m_rename);
    top->addWidget(m_delete);
    layout->addLayout(top);

    auto* group = new QGroupBox(QStringLiteral("Selected Cone Properties"), this);
    auto* grid = new QGridLayout(group);
    m_visible = check(group, "Cone Visible", "1166");
    grid->addWidget(m_visible, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Cone Colour :"), group), 1, 0);
    m_swatch = new CStaticColorControl(group);
    m_swatch->setObjectName(QStringLiteral("1066"));
    m_swatch->setMinimumSize(40, 20);
    grid->addWidget(m_swatch, 1, 1);
    m_selectColour = OptionButton(group, "Select Colour...", "1059");
    grid->addWidget(m_selectColour, 1, 2);
    m_colourByTable = check(group, "Colour Cone by Colour Table", "1534");
    grid->addWidget(m_colourByTable, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Rendering Method"), group), 3, 0);
    m_renderMode = new QComboBox(group);
    m_renderMode->setObjectName(QStringLiteral("1169"));
    // UpdateData uses the list index itself as the render mode, so the order of these items has to
    // agree with the numbers stored in the cones.
    FillRenderModes(m_renderMode);
    grid->addWidget(m_renderMode, 3, 1, 1, 2);
    m_editValues = OptionButton(group, "Edit Cone Values", "1264");
    m_recalculate = OptionButton(group, "Recalculate Values", "1265");
    grid->addWidget(m_editValues, 4, 0);
    grid->addWidget(m_recalculate, 4, 1, 1, 2);
    layout->addWidget(group);
    layout->addStretch();

    // The signals activated and clicked come from the user only, not from setCurrentIndex or
    // setChecked. Filling the controls from the members therefore does not run the handlers again.
    connect(m_cones, &QComboBox::activated, this, [this] { OnSelectCone(); });
    connect(m_visible, &QCheckBox::clicked, this, [this] { OnVisible(); });
    connect(m_renderMode, &QComboBox::activated, this, [this] { OnRenderMode(); });
    connect(m_colourByTable, &QCheckBox::clicked, this, [this] { OnColourByTable(); });
    connect(m_selectColour, &QPushButton::clicked, this, [this] { OnSelectColour(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_editValues, &QPushButton::clicked, this, [this] { OnEditValues(); });
    connect(m_recalculate, &QPushButton::clicked, this, [this] { OnRecalculate(); });

    for (const std::string& name : m_aConeNames)
        m_cones->addItem(QString::fromStdString(name));
    // With no cones the index is -1, which HasCone rejects, so LoadCone and the handlers leave the
    // empty vectors alone.
    m_nConeIndex = m_aConeNames.empty() ? -1 : 0;
    CPropertyPage::OnInitDialog();
    LoadCone();
}

bool COptionsConePage::UpdateData(bool save)
{
    // Before OnInitDialog the control pointers are null and there is nothing to transfer; the call
    // still counts as a success.
    if (!m_cones)
        return true;
    if (!save) {
        SelectIndex(m_cones, m_nConeIndex);
        m_visible->setChecked(m_bVisible != 0);
        m_colourByTable->setChecked(m_bColourByTable != 0);
        SelectIndex(m_renderMode, m_nRenderMode);
        return true;
    }
    // The combo box reports -1 when it is empty, the same value the page uses for no cone.
    m_nConeIndex = m_cones->currentIndex();
    m_bVisible = m_visible->isChecked() ? 1 : 0;
    m_bColourByTable = m_colourByTable->isChecked() ? 1 : 0;
    m_nRenderMode = m_renderMode->currentIndex();
    return true;
}

bool COptionsConePage::HasCone() const
{
    // With three cones, 0 to 2 pass while -1 and 3 fail. The sign is tested before the cast to the
    // unsigned size type.
    return m_nConeIndex >= 0 && static_cast<std::size_t>(m_nConeIndex) < m_aConeNames.size();
}

void COptionsConePage::LoadCone()
{
    if (!HasCone())
        return;
    const auto i = static_cast<std::size_t>(m_nConeIndex);
    // The members are set first because UpdateData(false) copies them to the controls; the swatch
    // has no member and is set directly.
    m_bColourByTable = m_aColourByTable[i];
    m_bVisible = m_aVisible[i];
    m_nRenderMode = m_aRenderModes[i];
    m_swatch->SetColor(m_aColours[i]);
    UpdateData(false);
    // A cone coloured by the table does not use a colour of its own choosing, so the button is off
    // while the flag is set.
    m_selectColour->setEnabled(m_bColourByTable == 0);
}

void COptionsConePage::OnSelectCone()
{
    // This picks up the new index, but the other members now hold what the controls showed for the
    // previous cone. They are not stored, and LoadCone overwrites them. Nothing is lost, since
    // each handler stored its edit when it was made.
    UpdateData(true);
    LoadCone();
}

void COptionsConePage::OnVisible()
{
    UpdateData(true);
    // Only the flag belonging to this control is stored; the working copy reaches the cone in
    // OnOK.
    if (HasCone())
        m_aVisible[static_cast<std::size_t>(m_nConeIndex)] = m_bVisible;
}

void COptionsConePage::OnRenderMode()
{
    UpdateData(true);
    if (HasCone())
        m_aRenderModes[static_cast<std::size_t>(m_nConeIndex)] = m_nRenderMode;
}

void COptionsConePage::OnColourByTable()
{
    UpdateData(true);
    if (!HasCone())
        return;
    m_aColourByTable[static_cast<std::size_t>(m_nConeIndex)] = m_bColourByTable;
    // Has to follow the same rule as LoadCone, so that the button is right both after a click and
    // after a change of cone.
    m_selectColour->setEnabled(m_bColourByTable == 0);
}

void COptionsConePage::OnSelectColour()
{
    UpdateData(true);
    if (!HasCone())
        return;
    const QColor chosen = QColorDialog::getColor(Qt::black, this);
    // A cancelled colour dialog returns an invalid colour, and the cone keeps the one it has.
    if (!chosen.isValid())
        return;
    m_aColours[static_cast<std::size_t>(m_nConeIndex)] = CStaticColorControl::FromQColor(chosen);
    m_swatch->SetColor(chosen);
}

void COptionsConePage::OnRename()
{
    UpdateData(true);
    if (!HasCone())
        return;
    const auto i = static_cast<std::size_t>(m_nConeIndex);
    CNameEntryDialog entry(this);
    entry.m_strName = QString::fromStdString(m_aConeNames[i]);
    entry.m_strPrompt = QStringLiteral("Enter a new name for the Cone");
    // An empty name changes nothing.
    if (entry.DoModal() != QDialog::Accepted || TrimmedName(entry.m_strName).isEmpty())
        return;
    // Only the working name and the list item change here; the cone itself is renamed in OnOK.
    m_aConeNames[i] = entry.m_strName.toStdString();
    m_cones->setItemText(m_nConeIndex, entry.m_strName);
}

void COptionsConePage::OnDelete()
{
    UpdateData(true);
    if (!HasCone())
        return;
    if (QMessageBox::question(this, QStringLiteral("Quarrix"),
                              QStringLiteral("Are you sure you want to delete this Cone?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Taken before the index is reset below, because the collection needs the position of the
    // deleted cone.
    const auto i = static_cast<std::size_t>(m_nConeIndex);
    // The combo box moves to another item by itself, but without the activated signal, so
    // m_nConeIndex still names the deleted cone for the erasures that follow.
    m_cones->removeItem(m_nConeIndex);
    // All five vectors lose the same element. With cones A, B, C and index 1, each is left with
    // the entries of A and C; skipping one would shift the settings of C.
    m_aConeNames.erase(m_aConeNames.begin() + m_nConeIndex);
    m_aRenderModes.erase(m_aRenderModes.begin() + m_nConeIndex);
    m_aColours.erase(m_aColours.begin() + m_nConeIndex);
    m_aColourByTable.erase(m_aColourByTable.begin() + m_nConeIndex);
    m_aVisible.erase(m_aVisible.begin() + m_nConeIndex);
    // At once, whatever closes the sheet.
    theConeSet().DeleteCone(i);
    // The selection returns to the first cone, or to none after the last one is deleted.
    m_nConeIndex = m_aConeNames.empty() ? -1 : 0;
    SelectIndex(m_cones, m_nConeIndex);
    LoadCone();
}

void COptionsConePage::OnEditValues()
{
    UpdateData(true);
    ConeSet& cones = theConeSet();
    // The index is checked against the collection as well as the working names, because the
    // reference below goes into the collection.
    if (!HasCone() || static_cast<std::size_t>(m_nConeIndex) >= cones.cones.size())
        return;
    FigureCone& cone = cones.cones[static_cast<std::size_t>(m_nConeIndex)];
    // The values are handed over from the cone itself, not from a working copy, so edits do not
    // wait for OnOK.
    ModifyReserveValues(this, cone.loadedGrades, cone.calculatedGrades, cone.volume, cone.totalTonnage);
}

void COptionsConePage::OnRecalculate()
{
    UpdateData(true);
    ConeSet& cones = theConeSet();
    if (!HasCone() || static_cast<std::size_t>(m_nConeIndex) >= cones.cones.size())
        return;
    // The question's text is the system's own, spelling included.
    const std::string question =
        "Recalulate values for cone " + m_aConeNames[static_cast<std::size_t>(m_nConeIndex)] + "?";
    if (QMessageBox::question(this, QStringLiteral("Quarrix"), QString::fromStdString(question),
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    // Runs on the cone in the collection at once; closing the sheet without OK does not undo it.
    cones.cones[static_cast<std::size_t>(m_nConeIndex)].CalculateReserves();
}

void COptionsConePage::OnOK()
{
    ConeSet& cones = theConeSet();
    // Works from the vectors alone, which the handlers have kept current. The loop ends at the
    // shorter of the two lists, and position i matches because OnDelete removed the cone from
    // both.
    for (std::size_t i = 0; i < m_aConeNames.size() && i < cones.cones.size(); ++i) {
        FigureCone& cone = cones.cones[i];
        cone.name = m_aConeNames[i];
        cone.colour = m_aColours[i];
        cone.colourByTable = m_aColourByTable[i];
        cone.visible = m_aVisible[i];
        cone.renderMode = m_aRenderModes[i];
    }
    // A cone now coloured by the table takes its bin's colour, and the
    // scene shows the settings.
    cones.ApplyColourTable();
    // Comes after the colour table has been applied, so that the segments are updated with the
    // final colours.
    theViewSettings().UpdateConeSegments();
    CPropertyPage::OnOK();
}
