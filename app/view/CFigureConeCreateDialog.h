// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "objects/FigureCone.h"

#include "project/FPoint3D.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <vector>

class CSpinButtonCtrl;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// "Figure Cone Generation": designs a cone from a plan base outline. The
// sector table, the finish bench, the direction and the ramp settings are
// edited; Generate previews the levels under "?Model/cones/tempcone" as
// often as wanted; OK names the cone, measures it and stores it (a new one
// appended, a modified one in its place); Cancel leaves nothing. Modeless;
// the window deletes itself when it closes.
class CFigureConeCreateDialog : public QDialog {
    Q_OBJECT
public:
    explicit CFigureConeCreateDialog(QWidget* parent = nullptr);

    // The cone's start: -1 and the base figure's index for a new cone, else
    // the stored cone's index (its settings are copied); the base outline in
    // scene coordinates (no repeated first point) and its 0-based bench.
    void Setup(std::int32_t modifiedCone, std::int32_t baseIndex, std::vector<FPoint3D> baseOutline,
               std::int32_t startBench);

    // Buttons, as the user presses them.
    void OnAdd();
    void OnRemove();
    void OnSelectRow(int row);
    void OnFinishBenchLeft();
    // False (after telling why) when nothing was generated.
    bool OnGenerate();
    void OnOK();
    void OnCancel();

    // The ramp's inside corner: the picked vertex of the base outline, false
    // on Escape. The frame's command installs the view's pick.
    std::function<bool(std::int32_t& vertex)> pickCorner;
    // "Cone Properties" on the working cone's name and colours; false on
    // Cancel. The program's dialog unless a test installs another.
    std::function<bool(FigureCone& cone, const std::vector<std::string>& otherNames)> askProperties;

    std::int32_t generated = 0;
    std::int32_t modifiedCone = -1;
    std::int32_t selectedRow = -1;
    std::int32_t startBench = 0;
    std::int32_t base = 0;
    FigureCone working;

    // Controls (named by their resource ids).
    QTableWidget* m_list = nullptr;
    QLineEdit* m_startAzimuth = nullptr;
    QLineEdit* m_endAzimuth = nullptr;
    QLineEdit* m_coneAngle = nullptr;
    QLineEdit* m_finishBench = nullptr;
    CSpinButtonCtrl* m_finishSpin = nullptr;
    QLabel* m_startLabel = nullptr;
    QRadioButton* m_expand = nullptr;
    QRadioButton* m_contract = nullptr;
    QCheckBox* m_ramp = nullptr;
    QRadioButton* m_clockwise = nullptr;
    QRadioButton* m_counterclockwise = nullptr;
    QLineEdit* m_rampGrade = nullptr;
    QLineEdit* m_rampWidth = nullptr;
    QLineEdit* m_wideBench = nullptr;
    QComboBox* m_interval = nullptr;
    QLineEdit* m_faceAngle = nullptr;
    QCheckBox* m_crest = nullptr;
    QCheckBox* m_toe = nullptr;
    QPushButton* m_generate = nullptr;

protected:
    void reject() override;
    void accept() override;

private:
    void ShowValues();
    void FillList();
    void ApplyRampEnabling();
    bool ReadValues();
    void ClearPreview();
    void Finish();
    std::int32_t LowestBench() const;
    std::int32_t HighestBench() const;

    std::vector<FPoint3D> m_base;
    std::int32_t m_finishShown = 1;
};
