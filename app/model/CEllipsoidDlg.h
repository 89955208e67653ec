// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/Ellipsoid.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform { class DataExchange; }
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Search Ellipsoid Parameters": a modeless window in which the search
// ellipsoids of the estimation settings are defined, changed and removed,
// with the ellipsoid drawn in the 3-D view at a chosen centre while it is
// edited. It works on a copy of the list, stored only on OK, when whatever
// holds an ellipsoid follows the edit; the window deletes itself once
// closed.
class CEllipsoidDlg : public QDialog {
    Q_OBJECT
public:
    explicit CEllipsoidDlg(QWidget* parent = nullptr);

    // Builds the fields from the settings and draws the preview.
    void OnInitDialog();

    void OnRadiusChanged(int which);
    void OnAzimuthChanged();
    void OnAngleChanged(QLineEdit* edit);
    void OnBlockIndexDone(int axis);
    void OnCentreOnBlock();
    void OnCentreInView();
    void OnNameSelected();
    // False when the fields were refused.
    bool OnAddUpdate();
    void OnRemove();
    void OnApply();
    void OnOK();
    void OnCancel();

    // Called after OK stored the ellipsoids (the document marks itself
    // modified), with the words that tell which settings lost their
    // ellipsoid (empty when none did).
    std::function<void(const std::string& told)> m_onStored;

    double m_azimuth = 0.0, m_dip = 0.0, m_spin = 0.0;
    double m_major = 0.0, m_intermediate = 0.0, m_minor = 0.0;
    std::int32_t m_block[3] = {1, 1, 1};
    std::int32_t m_centreChoice = 0; // 0 in view, 1 on block
    double m_centre[3] = {};
    std::vector<Ellipsoid> m_ellipsoids;
    // Where each entry of the working list stood in the list as the window
    // opened it; ListChange::kGone for one added here (also under the name
    // of one removed here: it is a new ellipsoid).
    std::vector<std::int32_t> m_origins;
    std::vector<std::string> m_openedNames;
    std::int32_t m_current = 0;

    QLineEdit* m_azimuthEdit = nullptr;      // 1146
    QLineEdit* m_dipEdit = nullptr;          // 1147
    QLineEdit* m_spinEdit = nullptr;         // 1148
    QLineEdit* m_radiusEdit[3] = {};         // 1143..1145
    QLineEdit* m_blockEdit[3] = {};          // 1239, 1242, 1243
    QRadioButton* m_inView = nullptr;        // 1238
    QRadioButton* m_onBlock = nullptr;       // 1237
    QComboBox* m_names = nullptr;            // 1216
    QLabel* m_minorLabel = nullptr;          // 1419
    QLabel* m_dipLabel = nullptr;            // 1397
    QLabel* m_spinLabel = nullptr;           // 1420

protected:
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

private:
    // Reads the edits; quiet reads show no message and change nothing on a
    // refusal.
    bool ReadFields(bool quiet);
    // The edits and the members they show, with their ranges.
    // A quiet binding reads the fields as they are typed: a refused one
    // keeps the caret where the user types.
    void Bind(platform::DataExchange& exchange, bool quiet = false);
    void ShowFields();
    void Redraw();
    // Major >= intermediate >= minor (two-dimensional: minor = intermediate).
    void OrderRadii();
    // A radius not above 0 is refused: the search divides by it.
    bool RadiiUsable();
    Ellipsoid FromFields() const;
    // The radii and angles of an ellipsoid into the members.
    void LoadShape(const Ellipsoid& e);
    void CentreFromBlock();
    void TakeViewCentre();
    static void ClearPreview();
    int FindName(const QString& name) const;
};
