// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>

class BlockModel;
class QLabel;
class QLineEdit;
class QPushButton;

// "Visible Model Extents": the part of the block model that is drawn, as
// 1-based block indices and as coordinates kept in step with them. The
// "Model Extents" group shows the whole model; the "Visible Extents" group
// is edited. Leaving a visible box clamps what was typed to the model and
// to the other end, and brings its partner box (index or coordinate) in
// line with it.
class CVisibleExtentsDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the boxes; each group is X, Y, Z.
    enum : int {
        IDC_MODEL_START = 1064,
        IDC_MODEL_START_INDEX = 1067,
        IDC_MODEL_END = 1070,
        IDC_MODEL_END_INDEX = 1073,
        IDC_VISIBLE_START = 1076,
        IDC_VISIBLE_START_INDEX = 1079,
        IDC_VISIBLE_END = 1082,
        IDC_VISIBLE_END_INDEX = 1085,
        IDC_FIRST = IDC_MODEL_START,
        IDC_LAST = IDC_VISIBLE_END_INDEX + 2,
    };
    static constexpr double kCoordinateLimit = 1e9;
    static constexpr std::int32_t kIndexLimit = 1000000000;

    explicit CVisibleExtentsDlg(QWidget* parent = nullptr);

    // Fills the members from the block model (extents, index range + 1,
    // visible index range + 1, block sizes, grid origin) and the model type.
    void FillFromModel(const BlockModel& model, bool twoD);
    // The visible indices - 1 become the model's visible index range.
    void ApplyToModel(BlockModel& model) const;
    // The 1-based visible column, row and bench ranges into the model.
    static void StoreVisibleRanges(BlockModel& model, const std::array<std::int32_t, 3>& start,
                                   const std::array<std::int32_t, 3>& end);

    // Opens the dialog and runs it; QDialog::Accepted on OK.
    int DoModal();
    // What opening does before the dialog shows: the boxes are filled, the
    // visible ends and then the visible starts are clamped as if their index
    // boxes had been left, and a 2-D model hides the Z boxes.
    void OnInitDialog();

    // Moves the members into the boxes, or reads the boxes back with the
    // standard messages (the refused box takes the focus); false on refusal.
    bool UpdateData(bool save);
    // What leaving the visible box with this control id does; false when a
    // box was refused.
    bool OnKillFocus(int id);

    QLineEdit* edit(int id) const;
    QPushButton* cancelButton() const { return m_cancel; }

    std::array<double, 3> m_dModelStart{};
    std::array<std::int32_t, 3> m_nModelStart{};
    std::array<double, 3> m_dModelEnd{};
    std::array<std::int32_t, 3> m_nModelEnd{};
    std::array<double, 3> m_dVisibleStart{};
    std::array<std::int32_t, 3> m_nVisibleStart{};
    std::array<double, 3> m_dVisibleEnd{};
    std::array<std::int32_t, 3> m_nVisibleEnd{};
    // The block size and the centre of block 1 on each axis.
    std::array<double, 3> m_dBlockSize{1.0, 1.0, 1.0};
    std::array<double, 3> m_dOrigin{};
    bool m_b2D = false;

    // OK: the boxes are read back first; a refused box keeps the dialog open.
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnVisibleStartChanged(int axis);
    void OnVisibleEndChanged(int axis);
    void OnVisibleStartIndexChanged(int axis);
    void OnVisibleEndIndexChanged(int axis);
    // The 1-based index of the block a coordinate lies in.
    std::int32_t IndexAt(int axis, double coordinate) const;
    // The centre of a 1-based block index.
    double CentreOf(int axis, std::int32_t index) const;

    std::array<QLineEdit*, IDC_LAST - IDC_FIRST + 1> m_edits{};
    std::array<QLabel*, 2> m_zHeads{};
    QPushButton* m_cancel = nullptr;
    bool m_inUpdate = false;
};
