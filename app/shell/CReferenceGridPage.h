// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

class CProjectSettings;
class QCheckBox;
class QLineEdit;

// "Reference Grid" page of the display settings: grid spacing, origin, the
// axes along which the grid is drawn and the graduation values.
class CReferenceGridPage : public QWidget {
public:
    static constexpr double kMinGridSize = 0.10000000149011612; // 0.1 in single precision
    static constexpr double kMaxGridSize = 1e10;

    explicit CReferenceGridPage(QWidget* parent = nullptr);

    // The opening command copies the grid of the project settings in and,
    // after OK, back out.
    void LoadFrom(const CProjectSettings& settings);
    void StoreTo(CProjectSettings& settings) const;

    // Shows the members in the controls.
    void OnInitDialog();
    // save: takes the control values into the members, with the range check;
    // false (after the message) when a value is refused. Otherwise shows them.
    bool UpdateData(bool save = true);
    // Takes the control values; false keeps the sheet open.
    bool OnOK();

    QLineEdit* sizeEdit(int axis) const { return m_size[static_cast<std::size_t>(axis)]; }
    QLineEdit* originEdit(int axis) const { return m_origin[static_cast<std::size_t>(axis)]; }
    QCheckBox* axisCheck(int axis) const { return m_axis[static_cast<std::size_t>(axis)]; }
    QCheckBox* graduationsCheck() const { return m_graduations; }

    std::array<double, 3> m_dGridSize{100.0, 100.0, 100.0};
    std::array<double, 3> m_dGridOrigin{0.0, 0.0, 0.0};
    std::array<std::int32_t, 3> m_bGridAxis{0, 0, 0};
    std::int32_t m_bGraduations = 0;
    std::int32_t m_nGridReserved = 0; // carried through unchanged

protected:
    // The refusal message; a message box unless a test overrides it.
    virtual void ShowMessage(const QString& text);

private:
    std::array<QLineEdit*, 3> m_size{};
    std::array<QLineEdit*, 3> m_origin{};
    std::array<QCheckBox*, 3> m_axis{};
    QCheckBox* m_graduations;
    bool m_inUpdate = false;
};
