// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWizardPage>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// "Export Blocks", second page: limits the export to a range of benches,
// columns or rows, and to the blocks inside a solid of the project's
// envelope set.
class CExportBlocksSlicePage : public QWizardPage {
    Q_OBJECT
public:
    // Rows in page order: Plan, East - West, North - South.
    enum Row { Plan = 0, EastWest = 1, NorthSouth = 2 };
    // Asks for solids of the envelope set, the given names preselected.
    using SelectEnvelope = std::function<std::vector<std::string>(const std::vector<std::string>&)>;

    CExportBlocksSlicePage();

    void initializePage() override;
    bool validatePage() override;
    void cleanupPage() override;
    bool UpdateData(bool save);

    void ApplyEnabling();
    void OnSelectEnvelope();

    std::int32_t m_nOrientation = 0;
    std::int32_t m_bLimitBySlices = 0;
    std::int32_t m_nEastWestFrom = 1, m_nEastWestTo = 1;
    std::int32_t m_nNorthSouthFrom = 1, m_nNorthSouthTo = 1;
    std::int32_t m_nPlanFrom = 1, m_nPlanTo = 1;
    std::int32_t m_bLimitByEnvelope = 0;
    std::string m_strEnvelope;

    // The envelope-set peer's selection dialog unless a test answers.
    SelectEnvelope m_select;

    QCheckBox* m_limit = nullptr;
    QRadioButton* m_radios[3] = {};
    QLineEdit* m_from[3] = {};
    QLineEdit* m_to[3] = {};
    QSpinBox* m_fromSpin[3] = {};
    QSpinBox* m_toSpin[3] = {};
    QLabel* m_toLabel[3] = {};
    QCheckBox* m_limitEnvelope = nullptr;
    QLineEdit* m_envelope = nullptr;
    QPushButton* m_selectButton = nullptr;

private:
    bool m_created = false;
};
