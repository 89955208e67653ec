// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/ExternalEnvelopeControls.h"

#include "project/CompositeTagSet.h"

#include "propsheet/CPropertyPage.h"

#include <cstdint>
#include <string>

class QCheckBox;
class QPushButton;
class QTreeWidget;

// "Composites": which composites an operation uses, by their tags, by
// carrying no tag of a kind, by lying between the surfaces or in an
// external envelope. The page edits its own copy of the tag list, and of
// each tag only the selection flag of its mode: 1 estimation, 0
// classification, 4 export.
class CEstimateTaggingPage : public propsheet::CPropertyPage {
    Q_OBJECT
public:
    enum Mode : std::int32_t { kClassification = 0, kEstimation = 1, kExport = 4 };

    CEstimateTaggingPage();

    bool UpdateData(bool save = true) override;
    void OnInitDialog() override;
    bool OnSetActive() override;

    void OnSelect();
    void OnDeselect();
    void OnToggle();
    void OnUseExternal();
    void OnSelectExternal();

    // The flag of the page's mode in a tag; null in any other mode.
    std::int32_t* ModeFlag(Tag& tag) const;

    std::int32_t m_notInEnvelope = 0;
    std::int32_t m_notInSeam = 0;
    std::int32_t m_noManualTag = 0;
    std::int32_t m_betweenSurfaces = 0;
    std::int32_t m_mode = -1;
    CompositeTagSet m_tags;
    std::string m_externalName;
    std::int32_t m_useExternal = 0;
    std::int32_t m_showExternal = 1;

    QCheckBox* m_notInEnvelopeCheck = nullptr;   // 1472
    QCheckBox* m_notInSeamCheck = nullptr;       // 1116
    QCheckBox* m_noManualTagCheck = nullptr;     // 1471
    QCheckBox* m_betweenSurfacesCheck = nullptr; // 1120
    QTreeWidget* m_tagList = nullptr;            // 1473
    QPushButton* m_selectButton = nullptr;       // 1474
    QPushButton* m_deselectButton = nullptr;     // 1475
    ExternalEnvelopeControls m_external;

private:
    void FillTags();
    void ApplyVisibility();
    // Sets (1), clears (0) or toggles (-1) the flag of the first selected
    // row's tag.
    void SetSelectedFlag(int value);
};
