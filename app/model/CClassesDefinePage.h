// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>

class CClassesPropertySheet;
class QComboBox;
class QLineEdit;
class QTreeWidget;

// "Define Classes": the class rules of the sheet, one row each, with the
// fields of one rule; "Add/Update" stores the fields under their name (a
// new rule for a new name), "Remove" takes the rule of that name away, from
// the selected rules too.
class CClassesDefinePage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    explicit CClassesDefinePage(CClassesPropertySheet* sheet);

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;

    void OnAddUpdate();
    void OnRemove();
    void OnClickList();

    std::string m_name;
    std::string m_classLabel;
    std::int32_t m_ellipsoid = -1;
    std::int32_t m_minSamples = 0;
    std::int32_t m_maxSameName = 0;

    QTreeWidget* m_rows = nullptr;      // 1363
    QLineEdit* m_nameEdit = nullptr;    // 1005
    QComboBox* m_classList = nullptr;   // 1366
    QComboBox* m_ellipsoidList = nullptr; // 1235
    QLineEdit* m_minSamplesEdit = nullptr;  // 1155
    QLineEdit* m_maxSameNameEdit = nullptr; // 1156

private:
    void LoadRule(std::size_t r);
    void AddClassLabel(const std::string& label);
    static QStringList RowTexts(const class BlockClassification& rule);

    CClassesPropertySheet* m_sheet;
    bool m_shownOnce = false;
};
