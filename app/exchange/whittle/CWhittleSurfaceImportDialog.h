// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CStaticColorControl;
class QComboBox;
class QLabel;
class QLineEdit;

// "Whittle Surface Import Parameters": how many model blocks make one
// Whittle block, the name and colour of the pit surface, the phase or pit
// number to extract and the surface that bounds the pit from above.
class CWhittleSurfaceImportDialog : public QDialog {
    Q_OBJECT
public:
    explicit CWhittleSurfaceImportDialog(QWidget* parent = nullptr);

    // Fills the controls from the members and runs the dialog.
    int DoModal();

    // Checks the name against the existing surfaces: the warning to show,
    // or empty when the (trimmed) name may be used.
    static std::string NameProblem(const std::string& trimmed, const std::vector<std::string>& existing);

    // Bound in order to the edits 1460 to 1465.
    std::array<std::int32_t, 6> m_nFactors{1, 1, 1, 1, 1, 1};
    std::string m_strName;
    std::int32_t m_nPhase = 1;
    // 0 "None (Use Model Top)", k + 1 the surface k.
    std::int32_t m_nTopSurface = 0;
    std::string m_strNumberLabel;
    QColor m_colour{0, 0, 0};
    std::vector<std::string> m_surfaces;

    std::array<QLineEdit*, 6> m_edits{};
    QLineEdit* m_name = nullptr;  // 1005
    QLineEdit* m_phase = nullptr; // 1459
    QComboBox* m_top = nullptr;   // 1163
    QLabel* m_numberLabel = nullptr; // 1468
    CStaticColorControl* m_swatch = nullptr; // 1066

protected:
    void accept() override;
};
