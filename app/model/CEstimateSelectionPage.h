// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "propsheet/CPropertyPage.h"

#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QVBoxLayout;

// The chosen and not-chosen list pair of the envelopes and seams pages:
// list 1075 "Selected" shows "Entire Model" while nothing is chosen, list
// 1111 "Not Selected"; "Remove >>" and "<< Estimate" (or a double-click)
// move the selected name to the end of the other list. Applying rebuilds
// m_chosen from the list; m_other keeps the owner's values.
class CEstimateSelectionPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    static constexpr const char* kEntireModel = "Entire Model";

    CEstimateSelectionPage(const std::string& caption, int templateNumber);

    void OnInitDialog() override;
    bool OnApply() override;

    void OnRemove();
    void OnEstimate();

    std::vector<std::string> m_chosen;
    std::vector<std::string> m_other;

    QListWidget* m_chosenList = nullptr;   // 1075
    QListWidget* m_otherList = nullptr;    // 1111
    QPushButton* m_removeButton = nullptr; // 1108
    QPushButton* m_estimateButton = nullptr; // 1109

protected:
    // The lists and buttons, in a layout that the pages extend.
    QVBoxLayout* MakeLists();
};
