// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/export/CExportBlocksOtherPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

// Lets the user pick one of three block orders and whether empty blocks are written. The choice
// lives in m_nOrder and m_bEmptyBlocks: initializePage copies them to the buttons, and Leave
// copies the buttons back both when the page is accepted and when the user goes Back. Because of
// that, the choice is still there when the page is shown again.
CExportBlocksOtherPage::CExportBlocksOtherPage()
{
    setTitle(QStringLiteral("Export Blocks"));
    setObjectName(QStringLiteral("322"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Other Estimation Options"), this);
    auto* boxLayout = new QVBoxLayout(box);
    // The position in this array is the value stored in m_nOrder, so the texts, the ids and the
    // numbering have to change together.
    const char* texts[3] = {"Export blocks bench by bench (slowest)",
                            "Export envelope by envelope (ordered by bench within envelopes)",
                            "Export blocks in order of estimation (fastest - not necessarily ordered)"};
    const char* ids[3] = {"1376", "1377", "1378"};
    for (int i = 0; i < 3; ++i) {
        m_orders[i] = new QRadioButton(QString::fromLatin1(texts[i]), box);
        m_orders[i]->setObjectName(QString::fromLatin1(ids[i]));
        boxLayout->addWidget(m_orders[i]);
    }
    m_empty = new QCheckBox(QStringLiteral("Export Empty Blocks"), box);
    m_empty->setObjectName(QStringLiteral("1234"));
    boxLayout->addWidget(m_empty);
    layout->addWidget(box);
}

void CExportBlocksOtherPage::initializePage()
{
    if (m_nOrder >= 0 && m_nOrder < 3)
        m_orders[m_nOrder]->setChecked(true);
    m_empty->setChecked(m_bEmptyBlocks != 0);
}

void CExportBlocksOtherPage::Leave()
{
    // With no button checked, as after an m_nOrder outside 0 to 2, the loop leaves m_nOrder as it
    // was.
    for (int i = 0; i < 3; ++i)
        if (m_orders[i]->isChecked())
            m_nOrder = i;
    m_bEmptyBlocks = m_empty->isChecked() ? 1 : 0;
}

bool CExportBlocksOtherPage::validatePage()
{
    Leave();
    return true;
}

void CExportBlocksOtherPage::cleanupPage()
{
    Leave();
}
