// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/COptionsBlockCalculationPage.h"

#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"
#include "project/CProjectSettings.h"
#include "shell/options/OptionPageLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

// Lets the user choose the top, overburden and bottom surfaces and a few calculation flags. The
// members hold list positions with "None" at 0, while the settings count surfaces from 0, so
// LoadFrom and StoreTo shift by one. OnSetActive rebuilds the lists and shows the members;
// OnKillActive reads the controls back and keeps the user on the page while two choices clash.
// StoreTo writes what the members hold, so the controls must have been read before it runs.
COptionsBlockCalculationPage::COptionsBlockCalculationPage() : CPropertyPage("Block Calculation", 286) {}

// A stored -1 becomes position 0, "None"; a stored 2 becomes position 3, the third surface after
// "None".
void COptionsBlockCalculationPage::LoadFrom(const CProjectSettings& settings, const FigureSet& figures)
{
    m_bFullBlockQuery = settings.m_bFullBlockQuery;
    m_bIgnoreSeams = settings.m_bIgnoreSeams;
    m_nBottomSurface = settings.m_nBottomSurface + 1;
    m_nOverburdenSurface = settings.m_nOverburdenSurface + 1;
    m_nTopSurface = settings.m_nTopSurface + 1;
    m_bUseDilution = figures.useDilution;
}

// Reverses the shift of LoadFrom: position 0 goes back as -1 and position 3 as 2.
void COptionsBlockCalculationPage::StoreTo(CProjectSettings& settings, FigureSet& figures) const
{
    settings.m_bFullBlockQuery = m_bFullBlockQuery;
    settings.m_bIgnoreSeams = m_bIgnoreSeams;
    settings.m_nBottomSurface = m_nBottomSurface - 1;
    settings.m_nOverburdenSurface = m_nOverburdenSurface - 1;
    settings.m_nTopSurface = m_nTopSurface - 1;
    figures.useDilution = m_bUseDilution;
}

// Leaves the three surface lists empty, since OnSetActive fills them whenever the page comes up.
void COptionsBlockCalculationPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* surfaces = new QGroupBox(QStringLiteral("Surfaces"), this);
    auto* form = new QFormLayout(surfaces);
    m_top = new QComboBox(surfaces);
    m_top->setObjectName(QStringLiteral("1163"));
    form->addRow(QStringLiteral("Topography (Top Surface)"), m_top);
    m_overburden = new QComboBox(surfaces);
    m_overburden->setObjectName(QStringLiteral("1165"));
    m_overburdenLabel = new QLabel(QStringLiteral("Bottom of Overburden"), surfaces);
    m_overburdenLabel->setObjectName(QStringLiteral("1292"));
    form->addRow(m_overburdenLabel, m_overburden);
    m_bottom = new QComboBox(surfaces);
    m_bottom->setObjectName(QStringLiteral("1164"));
    form->addRow(QStringLiteral("Bottom Surface"), m_bottom);
    layout->addWidget(surfaces);
    m_fullQuery = new QCheckBox(QStringLiteral("Display Full Block Data on Query"), this);
    m_fullQuery->setObjectName(QStringLiteral("1478"));
    layout->addWidget(m_fullQuery);
    m_ignoreSeams =
        new QCheckBox(QStringLiteral("Ignore Seams in Block Value Calculation"), this);
    m_ignoreSeams->setObjectName(QStringLiteral("1479"));
    // Stays hidden until OnSetActive finds at least two seams.
    m_ignoreSeams->hide();
    layout->addWidget(m_ignoreSeams);
    m_dilution = new QCheckBox(QStringLiteral("Use Dilution in Figure Calculations"), this);
    m_dilution->setObjectName(QStringLiteral("1255"));
    layout->addWidget(m_dilution);
    layout->addStretch();
    // The activated signal answers to the user alone, so refilling the lists in OnSetActive does
    // not call OnTopography.
    connect(m_top, &QComboBox::activated, this, [this] { OnTopography(); });
    CPropertyPage::OnInitDialog();
}

// Before the controls exist this succeeds and leaves the members as loaded.
bool COptionsBlockCalculationPage::UpdateData(bool save)
{
    if (!m_top)
        return true;
    if (!save) {
        SelectIndex(m_top, m_nTopSurface);
        SelectIndex(m_overburden, m_nOverburdenSurface);
        SelectIndex(m_bottom, m_nBottomSurface);
        m_fullQuery->setChecked(m_bFullBlockQuery != 0);
        m_ignoreSeams->setChecked(m_bIgnoreSeams != 0);
        m_dilution->setChecked(m_bUseDilution != 0);
        return true;
    }
    m_nTopSurface = m_top->currentIndex();
    m_nOverburdenSurface = m_overburden->currentIndex();
    m_nBottomSurface = m_bottom->currentIndex();
    m_bFullBlockQuery = m_fullQuery->isChecked() ? 1 : 0;
    // Read even while the box is hidden: a hidden box keeps its check, so the flag comes through
    // unchanged. A non-zero flag other than 1 comes back as 1.
    m_bIgnoreSeams = m_ignoreSeams->isChecked() ? 1 : 0;
    m_bUseDilution = m_dilution->isChecked() ? 1 : 0;
    return true;
}

bool COptionsBlockCalculationPage::OnSetActive()
{
    // The lists follow the surface collection each time the page comes up.
    QStringList names{QStringLiteral("None")};
    for (const SurfaceStd& surface : theSurfaceSet().surfaces)
        names << QString::fromStdString(surface.name);
    for (QComboBox* list : {m_top, m_overburden, m_bottom}) {
        // Clearing drops the selection, but the members still hold the positions;
        // UpdateData(false) restores them and so must follow the refill.
        list->clear();
        list->addItems(names);
    }
    UpdateData(false);
    // A bottom of overburden can be chosen only when there is a top surface.
    const bool topography = m_nTopSurface > 0;
    m_overburden->setEnabled(topography);
    m_overburdenLabel->setEnabled(topography);
    m_ignoreSeams->setVisible(theSeamSet().seams.size() >= 2);
    m_dilution->setVisible(!theFigureSet().figures.empty());
    return CPropertyPage::OnSetActive();
}

// Asks the list itself, because m_nTopSurface keeps the old choice until UpdateData(true) runs.
void COptionsBlockCalculationPage::OnTopography()
{
    // The overburden keeps its choice while it is disabled.
    const bool topography = m_top->currentIndex() > 0;
    m_overburden->setEnabled(topography);
    m_overburdenLabel->setEnabled(topography);
}

// Reads the controls first, as the clash test works on the members; they hold the new choices even
// when the page refuses to close.
bool COptionsBlockCalculationPage::OnKillActive()
{
    if (!UpdateData(true))
        return false;
    // "None" (0) never clashes.
    const bool clash = (m_nOverburdenSurface > 0 &&
                        (m_nOverburdenSurface == m_nTopSurface || m_nOverburdenSurface == m_nBottomSurface)) ||
        (m_nTopSurface > 0 && m_nTopSurface == m_nBottomSurface);
    // Overburden 2 with bottom 2 is refused, and so is top 1 with bottom 1; three lists at "None"
    // pass.
    if (clash) {
        QMessageBox::warning(this, QStringLiteral("Quarrix"), QString::fromLatin1(kSurfaceClash), QMessageBox::Ok);
        return false;
    }
    return true;
}
