// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Report Options": the global or bench-by-bench report, the report by
// class and the block extents (1-based), each limit kept inside the model
// when its edit is left.
class CResourceReportOptionsPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    CResourceReportOptionsPage();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;

    // Leaving an extent edit: the limits read, kept inside the model and
    // shown again.
    void OnExtentLeft();

    std::int32_t reportByClass = 0;
    std::int32_t maxColumn = 0, maxRow = 0, maxBench = 0;
    std::int32_t minColumn = 0, minRow = 0, minBench = 0;
    std::int32_t reportMode = -1; // 0 global totals, 1 bench by bench

    QLineEdit* m_minEdits[3] = {}; // 1316, 1318, 1320
    QLineEdit* m_maxEdits[3] = {}; // 1317, 1319, 1321
    QLabel* m_benchLabel = nullptr; // 1407
    QRadioButton* m_global = nullptr; // 1322
    QRadioButton* m_byBench = nullptr; // 1323
    QCheckBox* m_byClass = nullptr; // 1068
};
