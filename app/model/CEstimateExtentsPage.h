// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;

// "Extents": the block model's extents and a box of blocks, edited as
// 1-based block indices with the matching coordinates. Several sheets use
// it; the owner sets the model members, the box members it wants and the
// title, and reads the box indices back after OK.
class CEstimateExtentsPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    static constexpr double kCoordinateLimit = 1000000000.0;
    static constexpr std::int32_t kIndexLimit = 1000000000;

    CEstimateExtentsPage();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;

    // Leaving an edit of the box (axis 0 X, 1 Y, 2 Z): the value is kept
    // inside the model and the box, and the other form of it follows.
    void OnStartIndex(int axis);
    void OnEndIndex(int axis);
    void OnStartCoordinate(int axis);
    void OnEndCoordinate(int axis);

    // The block model's extents and index limits, and the box from the
    // 0-based first and last indices, all shown 1-based.
    void ShowModel(const std::int32_t first[3], const std::int32_t last[3]);
    // The same, but a box the user never chose is the whole model.
    void ShowModel(const std::int32_t first[3], const std::int32_t last[3], bool chosen);
    // Whether the user has set the box: the page was shown.
    bool BoxChosen() const { return isCreated(); }

    // The conversions of the block model's grid (Z index 0 in a
    // two-dimensional project).
    static double CoordinateFromIndex(int axis, std::int32_t index);
    static std::int32_t IndexFromCoordinate(int axis, double coordinate);

    double m_modelStart[3] = {};
    std::int32_t m_modelStartIndex[3] = {};
    double m_modelEnd[3] = {};
    std::int32_t m_modelEndIndex[3] = {};
    double m_start[3] = {};
    std::int32_t m_startIndex[3] = {};
    double m_end[3] = {};
    std::int32_t m_endIndex[3] = {};
    std::string m_title;

    QLineEdit* m_modelStartEdit[3] = {};      // 1064..1066
    QLineEdit* m_modelStartIndexEdit[3] = {}; // 1067..1069
    QLineEdit* m_modelEndEdit[3] = {};        // 1070..1072
    QLineEdit* m_modelEndIndexEdit[3] = {};   // 1073..1075
    QLineEdit* m_startEdit[3] = {};           // 1076..1078
    QLineEdit* m_startIndexEdit[3] = {};      // 1079..1081
    QLineEdit* m_endEdit[3] = {};             // 1082..1084
    QLineEdit* m_endIndexEdit[3] = {};        // 1085..1087
    QLabel* m_zLabels[2] = {};                // 1398, 1399
    QGroupBox* m_box = nullptr;               // 1469

private:
    static void ClampCoordinate(double& value, double limit, double other, bool rising);
};
