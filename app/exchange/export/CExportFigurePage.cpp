// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CExportFigurePage.h"

#include "exchange/export/ExportFileTypeBox.h"
#include "objects/FigureSet.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

// Asks for the file layout and the group of a figure export and keeps the answers in public
// members. initializePage fills the controls on the first visit only, and Leave reads them back on
// a file type click, on Next or Finish, and on Back. m_bSingleFile gives the starting file type,
// and OnFileType brings it up to date after a click.
CExportFigurePage::CExportFigurePage()
{
    setTitle(QStringLiteral("Export Figures"));
    setObjectName(QStringLiteral("206"));
    auto* layout = new QVBoxLayout(this);
    QGroupBox* type = ExportFileTypeBox(this, m_separate, m_single);
    auto* group = new QGroupBox(QStringLiteral("Group Selection"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(new QLabel(QStringLiteral("Select Group for Export of Figures"), group));
    m_groups = new QComboBox(group);
    m_groups->setObjectName(QStringLiteral("1366"));
    groupLayout->addWidget(m_groups);
    layout->addWidget(type);
    layout->addWidget(group);
    connect(m_separate, &QRadioButton::clicked, this, [this] { OnFileType(); });
    connect(m_single, &QRadioButton::clicked, this, [this] { OnFileType(); });
}

void CExportFigurePage::initializePage()
{
    // Next after Back runs this again; without the guard the second visit would rebuild the combo
    // box and put the group back to 0.
    if (m_created)
        return;
    m_created = true;
    m_nFileType = m_bSingleFile ? 1 : 0;
    m_groups->clear();
    m_groups->addItem(QStringLiteral("None (Ignore Groups)"));
    m_groups->addItem(QStringLiteral("Figures with No Group"));
    for (const std::string& name : theFigureSet().groups)
        m_groups->addItem(QString::fromStdString(name));
    // Always starts on "None (Ignore Groups)", whatever was chosen last.
    m_nGroup = 0;
    m_groups->setCurrentIndex(0);
    (m_nFileType == 1 ? m_single : m_separate)->setChecked(true);
}

void CExportFigurePage::OnFileType()
{
    // Leave has to come first, because m_bSingleFile is derived from the file type it reads.
    Leave();
    m_bSingleFile = m_nFileType == 1 ? 1 : 0;
}

void CExportFigurePage::Leave()
{
    m_nFileType = m_single->isChecked() ? 1 : m_separate->isChecked() ? 0 : -1;
    // With groups A and B the combo box has four entries, so choosing B gives 3, which is 2 + k
    // for k = 1.
    m_nGroup = m_groups->currentIndex();
}

bool CExportFigurePage::validatePage()
{
    Leave();
    return true;
}

void CExportFigurePage::cleanupPage()
{
    Leave();
}
