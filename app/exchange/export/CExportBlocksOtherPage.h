// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWizardPage>

#include <cstdint>

class QCheckBox;
class QRadioButton;

// "Export Blocks", last page: the order the blocks are written in and
// whether empty blocks are written.
class CExportBlocksOtherPage : public QWizardPage {
    Q_OBJECT
public:
    CExportBlocksOtherPage();

    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;

    // 0 bench by bench, 1 envelope by envelope, 2 order of estimation.
    std::int32_t m_nOrder = 0;
    std::int32_t m_bEmptyBlocks = 0;

    QRadioButton* m_orders[3] = {};
    QCheckBox* m_empty = nullptr;

private:
    void Leave();
};
