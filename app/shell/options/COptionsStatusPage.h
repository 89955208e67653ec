// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>

class QComboBox;
class QLineEdit;

// "Status": blocks and composites in the whole model, per envelope, per
// seam and per user tag. The lists are filled anew each time the page is
// shown; a count follows the choice in its list.
class COptionsStatusPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    COptionsStatusPage();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;

    // The selection changes of the five lists.
    void OnBlockEnvelope();
    void OnBlockSeam();
    void OnCompositeEnvelope();
    void OnCompositeSeam();
    void OnUserTag();

    std::int32_t m_nBlockEnvelopeCount = 0;
    std::int32_t m_nBlockSeamCount = 0;
    std::int32_t m_nTotalBlocks = 0;
    std::int32_t m_nCompositeEnvelopeCount = 0;
    std::int32_t m_nCompositeSeamCount = 0;
    std::int32_t m_nTotalComposites = 0;
    std::int32_t m_nUserTag = -1;
    std::int32_t m_nUserTagCount = 0;

    QComboBox* m_blockEnvelope = nullptr;   // 1187
    QComboBox* m_blockSeam = nullptr;       // 1188
    QComboBox* m_compositeEnvelope = nullptr; // 1192
    QComboBox* m_compositeSeam = nullptr;   // 1193
    QComboBox* m_userTag = nullptr;         // 1197
    QLineEdit* m_counts[7] = {};            // 1189, 1190, 1191, 1194, 1195, 1196, 1198
};
