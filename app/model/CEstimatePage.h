// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// "Estimation": the method, the sample limits, the search type with its
// octant limits, the same-name limit, the current search ellipsoid, the
// block discretisation and the estimation options. The owner fills the
// members and reads them back after OK; the page loads the ellipsoid names
// and the discretisation itself when its controls are made.
class CEstimatePage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    // The sample limits are 32-bit counts: a larger entry would read back as
    // a negative limit.
    static constexpr std::int32_t kMaxSampleLimit = 2147483647;

    CEstimatePage();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool OnApply() override;

    // The control handlers.
    void OnMethod();
    void OnSearchType();
    void OnLimitSameNames();
    void OnKillFocusMaxSamples();
    void OnKillFocusMinSamples();
    void OnEllipsoidChanged();

    // The ellipsoid the sheet writes back: the position chosen in the list
    // when it still holds the remembered name, else the first ellipsoid of
    // that name, else current (nothing chosen).
    std::int32_t ChosenEllipsoid(const std::vector<std::string>& names, std::int32_t current) const;

    std::int32_t m_reEstimate = 0;
    std::int32_t m_useDefaults = 0;
    std::int32_t m_maxSamples = 0;
    std::int32_t m_minSamples = 0;
    std::int32_t m_discretisationX = 0;
    std::int32_t m_discretisationY = 0;
    std::int32_t m_discretisationZ = 0;
    std::int32_t m_minOctants = 0;
    std::int32_t m_ellipsoidDistances = 0;
    std::int32_t m_octantSearch = -1; // 0 normal, 1 octant
    std::int32_t m_method = -1;       // 0 inverse power distance, 1 kriging
    std::int32_t m_sameNameMax = 1;
    std::int32_t m_limitSameNames = 0;
    std::int32_t m_maxPerOctant = 0;
    // The name last chosen in the list (empty until the user chooses) and
    // its position.
    std::string m_ellipsoidName;
    std::int32_t m_ellipsoidPosition = -1;
    std::vector<std::string> m_ellipsoidNames;

    QCheckBox* m_reEstimateCheck = nullptr;    // 1190
    QCheckBox* m_useDefaultsCheck = nullptr;   // 1191
    QLineEdit* m_maxSamplesEdit = nullptr;     // 1155
    QLineEdit* m_minSamplesEdit = nullptr;     // 1157
    QLineEdit* m_discretisationEdit[3] = {};   // 1058, 1059, 1060
    QLabel* m_discretisationZLabel = nullptr;  // 1400
    QLineEdit* m_minOctantsEdit = nullptr;     // 1287
    QLabel* m_minOctantsLabel = nullptr;       // 1289
    QCheckBox* m_distancesCheck = nullptr;     // 1290
    QButtonGroup* m_searchGroup = nullptr;     // 1284, 1285
    QRadioButton* m_octantRadio = nullptr;     // 1285
    QButtonGroup* m_methodGroup = nullptr;     // 1153, 1154
    QLineEdit* m_sameNameEdit = nullptr;       // 1158
    QCheckBox* m_limitSameNamesCheck = nullptr; // 1332
    QLineEdit* m_maxPerOctantEdit = nullptr;   // 1288
    QLabel* m_maxPerOctantLabel = nullptr;     // 1291
    QComboBox* m_ellipsoidList = nullptr;      // 1235

private:
    void EnableOctantFields(bool on);
    // The page may be left only with an ellipsoid chosen.
    bool CheckEllipsoid();
};
