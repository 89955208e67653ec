// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CExportSurfacePage.h"

#include "exchange/export/CAsciiFormatPage.h"
#include "model/BlockModel.h"
#include "objects/SurfaceSet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QWizard>

// Lets the user choose a surface and its output format, and prepares the column layout page that
// comes next. The radios and the combo box are read into m_nFormat and m_nSurface by TakeValues.
// Leave, run on both Next and Back, then copies the layout and title of the chosen format to the
// format page. The two pages share no state, so each such copy replaces what the format page held.
CExportSurfacePage::CExportSurfacePage()
{
    setTitle(QStringLiteral("Export Surfaces"));
    setObjectName(QStringLiteral("245"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_surfaces = new QComboBox(this);
    m_surfaces->setObjectName(QStringLiteral("1119"));
    form->addRow(QStringLiteral("Surface to Export:"), m_surfaces);
    layout->addLayout(form);
    auto* as = new QGroupBox(QStringLiteral("Export Surface As: "), this);
    auto* asLayout = new QVBoxLayout(as);
    m_pointsRadio = new QRadioButton(QStringLiteral("Non-Gridded Surface - Made of X,Y,Z Points"), as);
    m_pointsRadio->setObjectName(QStringLiteral("1162"));
    m_griddedRadio = new QRadioButton(QStringLiteral("Gridded Surface - Made of Block Indices and an Elevation"), as);
    m_griddedRadio->setObjectName(QStringLiteral("1163"));
    asLayout->addWidget(m_pointsRadio);
    asLayout->addWidget(m_griddedRadio);
    layout->addWidget(as);
    connect(m_surfaces, &QComboBox::activated, this, [this] { TakeValues(); });
}

CAsciiFormatPage* CExportSurfacePage::FormatPage() const
{
    QWizard* sheet = wizard();
    if (!sheet || sheet->pageIds().size() < 2)
        return nullptr;
    // The ids come in ascending order, so index 1 is the page with the second lowest id. The cast
    // gives null if that page is of another type, and CopyToFormatPage then does nothing.
    return dynamic_cast<CAsciiFormatPage*>(sheet->page(sheet->pageIds().at(1)));
}

void CExportSurfacePage::CopyToFormatPage(const ColumnLayout& set, const char* title)
{
    CAsciiFormatPage* format = FormatPage();
    if (!format)
        return;
    // The resize to three fields works on a copy, so the layout set by the caller keeps its own
    // size.
    ColumnLayout copy = set;
    copy.Resize(3);
    format->m_layout = copy;
    format->m_strTitle = title;
}

void CExportSurfacePage::initializePage()
{
    if (!m_created) {
        m_created = true;
        m_surfaces->clear();
        for (const SurfaceStd& surface : theSurfaceSet().surfaces)
            m_surfaces->addItem(QString::fromStdString(surface.name));
    }
    // Checked on each run, unlike the surface list. Without a block grid the gridded choice is
    // disabled and a stored 1 falls back to 0, so a disabled radio is not left checked.
    const bool blocks = theBlockModel().gridDefined != 0;
    m_griddedRadio->setEnabled(blocks);
    if (!blocks && m_nFormat == 1)
        m_nFormat = 0;
    CopyToFormatPage(m_points, "XYZ Surface Export File Format");
    // An index past the end selects nothing: 5 with three surfaces gives -1, as does 0 with an
    // empty list.
    m_surfaces->setCurrentIndex(m_nSurface < m_surfaces->count() ? m_nSurface : -1);
    (m_nFormat == 1 ? m_griddedRadio : m_pointsRadio)->setChecked(true);
}

void CExportSurfacePage::TakeValues()
{
    m_nFormat = m_griddedRadio->isChecked() ? 1 : 0;
    m_nSurface = m_surfaces->currentIndex();
}

void CExportSurfacePage::Leave()
{
    TakeValues();
    if (m_nFormat == 1)
        CopyToFormatPage(m_gridded, "Gridded Surface Export File Format");
    else
        CopyToFormatPage(m_points, "XYZ Surface Export File Format");
}

bool CExportSurfacePage::validatePage()
{
    Leave();
    return true;
}

void CExportSurfacePage::cleanupPage()
{
    Leave();
}
