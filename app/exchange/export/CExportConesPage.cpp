// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CExportConesPage.h"

#include "exchange/export/ExportFileTypeBox.h"
#include "objects/ConeSet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// Offers the file type and one cone of the cone set. The cone list is rebuilt and returns to the
// first cone on every showing, while the file type keeps the earlier choice. Leave stores both
// whether the user goes on or back.
CExportConesPage::CExportConesPage()
{
    setTitle(QStringLiteral("Export Cones"));
    setObjectName(QStringLiteral("303"));
    auto* layout = new QVBoxLayout(this);
    QGroupBox* type = ExportFileTypeBox(this, m_separate, m_single);
    auto* cone = new QGroupBox(QStringLiteral("Cone Selection"), this);
    auto* coneLayout = new QVBoxLayout(cone);
    coneLayout->addWidget(new QLabel(QStringLiteral("Select Cone for Export"), cone));
    m_cones = new QComboBox(cone);
    m_cones->setObjectName(QStringLiteral("1549"));
    coneLayout->addWidget(m_cones);
    layout->addWidget(type);
    layout->addWidget(cone);
}

void CExportConesPage::initializePage()
{
    // Starts on the first cone each time.
    m_nCone = 0;
    // Without this, each return to the page would add the names again, and the combo index would
    // no longer match the position in the cone set.
    m_cones->clear();
    for (const FigureCone& cone : theConeSet().cones)
        m_cones->addItem(QString::fromStdString(cone.name));
    // With no cones the index is -1 and Leave stores it, so m_nCone must be checked before it is
    // used as an index.
    m_cones->setCurrentIndex(m_cones->count() > 0 ? 0 : -1);
    (m_nFileType == 1 ? m_single : m_separate)->setChecked(true);
}

void CExportConesPage::Leave()
{
    m_nFileType = m_single->isChecked() ? 1 : 0;
    m_nCone = m_cones->currentIndex();
}

bool CExportConesPage::validatePage()
{
    Leave();
    return true;
}

void CExportConesPage::cleanupPage()
{
    Leave();
}
