// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CVisibleExtentsDlg.h"

#include "model/BlockModel.h"

#include "dialogs/ValidationMessage.h"
#include "platform/DataExchange.h"

#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

// The four rows of each group and the control id of their X box.
struct Row {
    const char* label;
    int modelId;
    int visibleId;
};
// Y and Z boxes have the next two ids after the X box. The order here is the order of the grid
// rows, in both groups.
constexpr Row kRows[] = {
    {"Starting Coordinates", CVisibleExtentsDlg::IDC_MODEL_START, CVisibleExtentsDlg::IDC_VISIBLE_START},
    {"Starting Block Indices", CVisibleExtentsDlg::IDC_MODEL_START_INDEX, CVisibleExtentsDlg::IDC_VISIBLE_START_INDEX},
    {"Ending Coordinates", CVisibleExtentsDlg::IDC_MODEL_END, CVisibleExtentsDlg::IDC_VISIBLE_END},
    {"Ending Block Indices", CVisibleExtentsDlg::IDC_MODEL_END_INDEX, CVisibleExtentsDlg::IDC_VISIBLE_END_INDEX},
};

// The group of three boxes an id lies in, and its axis.
int groupOf(int id) { return CVisibleExtentsDlg::IDC_FIRST + (id - CVisibleExtentsDlg::IDC_FIRST) / 3 * 3; }
// With the id IDC_FIRST + 7, groupOf gives IDC_FIRST + 6 and this gives 1, the Y axis. Both rely
// on every group starting a multiple of three after IDC_FIRST.
int axisOf(int id) { return (id - CVisibleExtentsDlg::IDC_FIRST) % 3; }

// The comparisons are negated so that a NaN, for which both are false, leaves by the first return.
// The cast then sees only values strictly between the limits.
std::int32_t toIndex(double value)
{
    // Out of the 32-bit range (or not a number) the box refuses it on the
    // next read-back rather than the conversion being undefined.
    if (!(value > std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (!(value < std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

} // namespace

CVisibleExtentsDlg::CVisibleExtentsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Visible Model Extents"));
    auto* layout = new QVBoxLayout(this);
    const struct {
        const char* title;
        bool visible;
        const char* zHead;
    } groups[] = {{"Model Extents", false, "1398"}, {"Visible Extents", true, "1411"}};
    for (std::size_t g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(QString::fromLatin1(groups[g].title), this);
        auto* grid = new QGridLayout(box);
        const char* heads[] = {"X", "Y", "Z"};
        for (int a = 0; a < 3; ++a) {
            auto* head = new QLabel(QString::fromLatin1(heads[a]), box);
            head->setAlignment(Qt::AlignCenter);
            grid->addWidget(head, 0, a + 1);
            if (a == 2) {
                head->setObjectName(QString::fromLatin1(groups[g].zHead));
                m_zHeads[g] = head;
            }
        }
        // Row 0 holds the axis heads and column 0 the row labels, so boxes start at row 1, column
        // 1.
        int r = 1;
        for (const Row& row : kRows) {
            grid->addWidget(new QLabel(QString::fromLatin1(row.label), box), r, 0);
            const int first = groups[g].visible ? row.visibleId : row.modelId;
            for (int a = 0; a < 3; ++a) {
                auto* e = new QLineEdit(box);
                // The object name is the control id in decimal; eventFilter turns it back into a
                // number to know which box was left.
                e->setObjectName(QString::number(first + a));
                e->setReadOnly(!groups[g].visible);
                // Only the visible extents can be edited, so only their boxes need watching.
                if (groups[g].visible)
                    e->installEventFilter(this);
                grid->addWidget(e, r, a + 1);
                m_edits[static_cast<std::size_t>(first + a - IDC_FIRST)] = e;
            }
            ++r;
        }
        layout->addWidget(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Kept so that eventFilter can tell when the focus is going to Cancel.
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    // QDialog::accept is virtual, so OK reaches this class's accept and its check of the boxes.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit* CVisibleExtentsDlg::edit(int id) const
{
    if (id < IDC_FIRST || id > IDC_LAST)
        return nullptr;
    return m_edits[static_cast<std::size_t>(id - IDC_FIRST)];
}

// Must run before DoModal. The model counts blocks from 0 and the boxes from 1, so a model index
// of 0 shows as 1. The visible coordinates are not taken from the model: OnInitDialog works them
// out from the visible indices, the origin and the block size.
void CVisibleExtentsDlg::FillFromModel(const BlockModel& model, bool twoD)
{
    m_dModelStart = {model.minExtentX, model.minExtentY, model.minExtentZ};
    m_dModelEnd = {model.maxExtentX, model.maxExtentY, model.maxExtentZ};
    m_nModelStart = {model.minIndexX + 1, model.minIndexY + 1, model.minIndexZ + 1};
    m_nModelEnd = {model.maxIndexX + 1, model.maxIndexY + 1, model.maxIndexZ + 1};
    m_nVisibleStart = {model.visibleMinIndexX + 1, model.visibleMinIndexY + 1, model.visibleMinIndexZ + 1};
    m_nVisibleEnd = {model.visibleMaxIndexX + 1, model.visibleMaxIndexY + 1, model.visibleMaxIndexZ + 1};
    m_dBlockSize = {model.blockSizeX, model.blockSizeY, model.blockSizeZ};
    m_dOrigin = {model.originX, model.originY, model.originZ};
    m_b2D = twoD;
}

// Only the index ranges go back to the model; the coordinates typed count through the indices
// derived from them.
void CVisibleExtentsDlg::ApplyToModel(BlockModel& model) const
{
    StoreVisibleRanges(model, m_nVisibleStart, m_nVisibleEnd);
}

void CVisibleExtentsDlg::StoreVisibleRanges(BlockModel& model, const std::array<std::int32_t, 3>& start,
                                            const std::array<std::int32_t, 3>& end)
{
    // Undoes the shift of FillFromModel: a range of 1 to 10 in the boxes is stored as 0 to 9.
    model.visibleMinIndexX = start[0] - 1;
    model.visibleMinIndexY = start[1] - 1;
    model.visibleMinIndexZ = start[2] - 1;
    model.visibleMaxIndexX = end[0] - 1;
    model.visibleMaxIndexY = end[1] - 1;
    model.visibleMaxIndexZ = end[2] - 1;
}

int CVisibleExtentsDlg::DoModal()
{
    OnInitDialog();
    return exec();
}

void CVisibleExtentsDlg::OnInitDialog()
{
    // The boxes must hold the members first, because OnKillFocus starts by reading every box back
    // and would otherwise overwrite them with stale text.
    UpdateData(false);
    // Playing the leave of each index box clamps the index and derives its coordinate. The ends go
    // first, so that the starts are compared with ends already clamped.
    for (int a = 0; a < 3; ++a)
        OnKillFocus(IDC_VISIBLE_END_INDEX + a);
    for (int a = 0; a < 3; ++a)
        OnKillFocus(IDC_VISIBLE_START_INDEX + a);
    // id + 2 is the Z box of each group. In 2-D it is only hidden: it stays bound and must still
    // pass the range check on read-back.
    for (int id : {IDC_MODEL_START, IDC_MODEL_START_INDEX, IDC_MODEL_END, IDC_MODEL_END_INDEX, IDC_VISIBLE_START,
                   IDC_VISIBLE_START_INDEX, IDC_VISIBLE_END, IDC_VISIBLE_END_INDEX})
        edit(id + 2)->setVisible(!m_b2D);
    for (QLabel* head : m_zHeads)
        head->setVisible(!m_b2D);
}

// With save false the members go to the boxes; with save true all boxes are read and checked, and
// false means that one was refused. The exchange is rebuilt on each call, since it binds straight
// to the members.
bool CVisibleExtentsDlg::UpdateData(bool save)
{
    // Bound in control order, as the boxes are read back.
    platform::DataExchange exchange;
    auto coordinates = [&](int id, std::array<double, 3>& values) {
        for (int a = 0; a < 3; ++a)
            exchange.bind(platform::editControl(edit(id + a)), values[static_cast<std::size_t>(a)],
                          -kCoordinateLimit, kCoordinateLimit);
    };
    // Indices start at 1 here, so a 0 or the lowest value that toIndex can give is refused on
    // read-back.
    auto indices = [&](int id, std::array<std::int32_t, 3>& values) {
        for (int a = 0; a < 3; ++a)
            exchange.bind(platform::editControl(edit(id + a)), values[static_cast<std::size_t>(a)], 1, kIndexLimit);
    };
    coordinates(IDC_MODEL_START, m_dModelStart);
    indices(IDC_MODEL_START_INDEX, m_nModelStart);
    coordinates(IDC_MODEL_END, m_dModelEnd);
    indices(IDC_MODEL_END_INDEX, m_nModelEnd);
    coordinates(IDC_VISIBLE_START, m_dVisibleStart);
    indices(IDC_VISIBLE_START_INDEX, m_nVisibleStart);
    coordinates(IDC_VISIBLE_END, m_dVisibleEnd);
    indices(IDC_VISIBLE_END_INDEX, m_nVisibleEnd);
    if (!save) {
        exchange.toControls();
        return true;
    }
    // The refusal's message box takes the focus from the box being left:
    // that second leave must not check again.
    if (m_inUpdate)
        return false;
    m_inUpdate = true;
    const bool ok = dialtrix::exchangeData(this, exchange, true);
    m_inUpdate = false;
    return ok;
}

// Gives the 1-based block that holds a coordinate. With origin 100 and block size 10, 125 gives
// floor(2.5) + 1 = 3, and 130, on a boundary, gives the upper block, 4.
std::int32_t CVisibleExtentsDlg::IndexAt(int axis, double coordinate) const
{
    const auto a = static_cast<std::size_t>(axis);
    return toIndex(std::floor((coordinate - m_dOrigin[a]) / m_dBlockSize[a]) + 1.0);
}

// Gives the coordinate where IndexAt's block begins, with no half block added: with origin 100 and
// size 10, index 3 gives 120, which IndexAt maps to 3 again.
double CVisibleExtentsDlg::CentreOf(int axis, std::int32_t index) const
{
    const auto a = static_cast<std::size_t>(axis);
    return (static_cast<double>(index) - 1.0) * m_dBlockSize[a] + m_dOrigin[a];
}

// Clamps to the model's end, then to the visible start, which has the last word. With a model end
// of 300 and a start of 150, 400 becomes 300 and 120 becomes 150. The typed coordinate is
// otherwise kept as it is and not moved to a block boundary.
void CVisibleExtentsDlg::OnVisibleEndChanged(int axis)
{
    const auto a = static_cast<std::size_t>(axis);
    double& e = m_dVisibleEnd[a];
    if (e > m_dModelEnd[a])
        e = m_dModelEnd[a];
    if (m_dVisibleStart[a] >= e)
        e = m_dVisibleStart[a];
    m_nVisibleEnd[a] = IndexAt(axis, e);
}

// The mirror of the end: with a model start of 100 and a visible end of 200, 50 becomes 100 and
// 250 becomes 200.
void CVisibleExtentsDlg::OnVisibleStartChanged(int axis)
{
    const auto a = static_cast<std::size_t>(axis);
    double& b = m_dVisibleStart[a];
    if (b < m_dModelStart[a])
        b = m_dModelStart[a];
    if (m_dVisibleEnd[a] <= b)
        b = m_dVisibleEnd[a];
    m_nVisibleStart[a] = IndexAt(axis, b);
}

// Here the index leads and the coordinate is overwritten. With a model end of 20 and a start of 5,
// 30 becomes 20 and 2 becomes 5. Equal start and end are allowed and show one block.
void CVisibleExtentsDlg::OnVisibleEndIndexChanged(int axis)
{
    const auto a = static_cast<std::size_t>(axis);
    std::int32_t& n = m_nVisibleEnd[a];
    if (n > m_nModelEnd[a])
        n = m_nModelEnd[a];
    if (n <= m_nVisibleStart[a])
        n = m_nVisibleStart[a];
    m_dVisibleEnd[a] = CentreOf(axis, n);
}

// The start index is held between the model's first block and the visible end, and its coordinate
// then follows from CentreOf.
void CVisibleExtentsDlg::OnVisibleStartIndexChanged(int axis)
{
    const auto a = static_cast<std::size_t>(axis);
    std::int32_t& m = m_nVisibleStart[a];
    if (m < m_nModelStart[a])
        m = m_nModelStart[a];
    if (m >= m_nVisibleEnd[a])
        m = m_nVisibleEnd[a];
    m_dVisibleStart[a] = CentreOf(axis, m);
}

// Returns false only when the read-back is refused; ids outside the visible group need no work and
// give true.
bool CVisibleExtentsDlg::OnKillFocus(int id)
{
    if (id < IDC_VISIBLE_START || id > IDC_LAST)
        return true;
    // Reads all the boxes, not just the one left, since the handlers compare it with its
    // neighbours. On refusal nothing is clamped or rewritten, so the text stays for correction.
    if (!UpdateData(true))
        return false;
    const int axis = axisOf(id);
    switch (groupOf(id)) {
    case IDC_VISIBLE_START:
        OnVisibleStartChanged(axis);
        break;
    case IDC_VISIBLE_START_INDEX:
        OnVisibleStartIndexChanged(axis);
        break;
    case IDC_VISIBLE_END:
        OnVisibleEndChanged(axis);
        break;
    case IDC_VISIBLE_END_INDEX:
        OnVisibleEndIndexChanged(axis);
        break;
    default:
        break;
    }
    // Shows the clamped value and the partner derived from it, so coordinate and index agree on
    // screen.
    UpdateData(false);
    return true;
}

bool CVisibleExtentsDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        const auto* focus = static_cast<QFocusEvent*>(event);
        // Leaving the dialog for another window (the message box among
        // them) is no leaving of the box; neither is going to Cancel, which
        // must close the dialog whatever the boxes hold.
        const bool windowChange =
            focus->reason() == Qt::ActiveWindowFocusReason || focus->reason() == Qt::PopupFocusReason;
        const bool toCancel = m_cancel && m_cancel->hasFocus();
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && !windowChange && !toCancel)
            OnKillFocus(box->objectName().toInt());
    }
    // The event is passed on, so the box still does its own FocusOut handling.
    return QDialog::eventFilter(watched, event);
}

void CVisibleExtentsDlg::accept()
{
    // A refused box keeps the dialog open.
    if (UpdateData(true))
        QDialog::accept();
}
