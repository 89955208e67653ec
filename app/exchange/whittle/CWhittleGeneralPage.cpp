// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/whittle/CWhittleGeneralPage.h"

#include "exchange/whittle/CWhittlePropertySheet.h"
#include "objects/SurfaceSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Moves the general export options between the sheet's working settings and the controls.
// OnSetActive copies the settings into the members, refills the surface lists and then writes the
// controls. OnKillActive goes the other way and refuses to leave the page if the ore name is
// longer than this limit: "ABCD" passes, "ABCDE" does not. Surface numbers are shifted by one in
// both directions, because list entry 0 stands for no surface.
constexpr int kMaxOreName = 4;

QComboBox* Combo(QWidget* parent, const char* id)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(id));
    return combo;
}

} // namespace

CWhittleGeneralPage::CWhittleGeneralPage(CWhittlePropertySheet* sheet) : CPropertyPage("General", 276), m_sheet(sheet)
{
}

// Builds the controls only; the surface lists stay empty until OnSetActive fills them.
void CWhittleGeneralPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    auto* general = new QGroupBox(QStringLiteral("General Options"), this);
    auto* generalForm = new QFormLayout(general);
    m_type = Combo(general, "1433");
    // The order matters: the entry index is stored as whittleType, and ApplyTypeRule treats each
    // index above 0 as a 4X type.
    m_type->addItems({QStringLiteral("3D"), QStringLiteral("4X Single (4D)"), QStringLiteral("4X Multi")});
    generalForm->addRow(QStringLiteral("Whittle Type"), m_type);
    m_empty = new QCheckBox(QStringLiteral("Export Empty Blocks (Generate Default Waste Blocks)"), general);
    m_empty->setObjectName(QStringLiteral("1480"));
    generalForm->addRow(m_empty);
    layout->addWidget(general);

    m_options = new QGroupBox(QStringLiteral("4X Options"), this);
    m_options->setObjectName(QStringLiteral("1442"));
    auto* optionsForm = new QFormLayout(m_options);
    // The two buttons share a parent, so Qt lets only one be checked. Their array index is the
    // value kept in oreByEnvelope.
    m_ore[0] = new QRadioButton(QStringLiteral("Undifferentiated Ore "), m_options);
    m_ore[0]->setObjectName(QStringLiteral("1323"));
    m_ore[1] = new QRadioButton(QStringLiteral("Differentiate ore by Envelope"), m_options);
    m_ore[1]->setObjectName(QStringLiteral("1440"));
    optionsForm->addRow(m_ore[0]);
    optionsForm->addRow(m_ore[1]);
    m_oreLabel = new QLabel(QStringLiteral("Default Ore Name"), m_options);
    m_oreLabel->setObjectName(QStringLiteral("1481"));
    m_oreName = new QLineEdit(m_options);
    m_oreName->setObjectName(QStringLiteral("1441"));
    optionsForm->addRow(m_oreLabel, m_oreName);
    layout->addWidget(m_options);

    auto* surfaces = new QGroupBox(QStringLiteral("Bounding Surfaces"), this);
    auto* surfaceForm = new QFormLayout(surfaces);
    m_top = Combo(surfaces, "1163");
    m_overburden = Combo(surfaces, "1165");
    m_bottom = Combo(surfaces, "1164");
    surfaceForm->addRow(QStringLiteral("Topography (Top Surface)"), m_top);
    auto* overburdenLabel = new QLabel(QStringLiteral("Bottom of Overburden"), surfaces);
    overburdenLabel->setObjectName(QStringLiteral("1292"));
    surfaceForm->addRow(overburdenLabel, m_overburden);
    surfaceForm->addRow(QStringLiteral("Bottom Surface"), m_bottom);
    layout->addWidget(surfaces);

    // Follows the user's choice at once, before anything is saved to the members.
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { ApplyTypeRule(); });
}

bool CWhittleGeneralPage::OnSetActive()
{
    const WhittleExportSettings& s = m_sheet->m_settings;
    m_nWhittleType = s.whittleType;
    m_bExportEmptyBlocks = s.exportEmptyBlocks;
    m_nOreChoice = s.oreByEnvelope;
    m_strDefaultOreName = s.defaultOreName;
    // A stored -1 becomes entry 0, "None", and surface 2 becomes entry 3. OnKillActive takes the 1
    // off again.
    m_nTopSurface = s.topSurface + 1;
    m_nOverburdenSurface = s.overburdenSurface + 1;
    m_nBottomSurface = s.bottomSurface + 1;
    for (QComboBox* list : {m_top, m_overburden, m_bottom}) {
        QSignalBlocker block(list);
        // The lists are rebuilt on each activation so that they match the current surface set, and
        // clearing first prevents duplicate entries.
        list->clear();
        list->addItem(QStringLiteral("None"));
        for (const SurfaceStd& surface : theSurfaceSet().surfaces)
            list->addItem(QString::fromStdString(surface.name));
    }
    // Must follow the refill, since clearing the lists dropped their selections and an index can
    // only be selected once its entry exists.
    UpdateData(false);
    // Needed as a separate call because UpdateData blocks the type list's signal while setting it.
    ApplyTypeRule();
    return CPropertyPage::OnSetActive();
}

bool CWhittleGeneralPage::UpdateData(bool save)
{
    if (!save) {
        // Keeps setCurrentIndex from running ApplyTypeRule in the middle of the update.
        QSignalBlocker block(m_type);
        m_type->setCurrentIndex(m_nWhittleType);
        m_empty->setChecked(m_bExportEmptyBlocks != 0);
        // Any other value leaves the buttons as they are; reading back then gives 0 unless the
        // second one is checked.
        if (m_nOreChoice >= 0 && m_nOreChoice < 2)
            m_ore[m_nOreChoice]->setChecked(true);
        m_oreName->setText(QString::fromStdString(m_strDefaultOreName));
        m_top->setCurrentIndex(m_nTopSurface);
        m_overburden->setCurrentIndex(m_nOverburdenSurface);
        m_bottom->setCurrentIndex(m_nBottomSurface);
        return true;
    }
    const std::string name = m_oreName->text().toStdString();
    // Tested before any member is assigned, so a refused name leaves all of them unchanged.
    if (name.size() > static_cast<std::size_t>(kMaxOreName)) {
        QMessageBox::warning(this, QStringLiteral("General"),
                             QStringLiteral("Please enter no more than %1 characters.").arg(kMaxOreName));
        // Puts the cursor back with the text selected, ready to be typed over.
        m_oreName->setFocus();
        m_oreName->selectAll();
        return false;
    }
    m_strDefaultOreName = name;
    m_nWhittleType = m_type->currentIndex();
    m_bExportEmptyBlocks = m_empty->isChecked() ? 1 : 0;
    m_nOreChoice = m_ore[1]->isChecked() ? 1 : 0;
    m_nTopSurface = m_top->currentIndex();
    m_nOverburdenSurface = m_overburden->currentIndex();
    m_nBottomSurface = m_bottom->currentIndex();
    return true;
}

void CWhittleGeneralPage::ApplyTypeRule()
{
    // Reads the list itself, because m_nWhittleType is not updated until the next
    // UpdateData(true).
    const bool fourX = m_type->currentIndex() > 0;
    // The casts give the braced list one common element type, which the loop needs. Disabling
    // keeps the contents, so the ore choice and name survive a switch to 3D and back.
    for (QWidget* w : {static_cast<QWidget*>(m_options), static_cast<QWidget*>(m_ore[0]),
                       static_cast<QWidget*>(m_ore[1]), static_cast<QWidget*>(m_oreLabel),
                       static_cast<QWidget*>(m_oreName)})
        w->setEnabled(fourX);
}

bool CWhittleGeneralPage::OnKillActive()
{
    // Returning false keeps the page active and leaves the sheet's settings untouched.
    if (!UpdateData(true))
        return false;
    WhittleExportSettings& s = m_sheet->m_settings;
    s.whittleType = m_nWhittleType;
    s.exportEmptyBlocks = m_bExportEmptyBlocks;
    s.oreByEnvelope = m_nOreChoice;
    s.defaultOreName = m_strDefaultOreName;
    // Entry 0 goes back to -1 and entry 3 to surface 2.
    s.topSurface = m_nTopSurface - 1;
    s.overburdenSurface = m_nOverburdenSurface - 1;
    s.bottomSurface = m_nBottomSurface - 1;
    return true;
}
