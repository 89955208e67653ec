// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/estimation/DialogKrigeGrid.h"

#include "PageLayout.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// Control numbers per row, X Y Z.
constexpr int kOrigin[3] = {1061, 1062, 1063};
constexpr int kSize[3] = {1055, 1056, 1057};
constexpr int kDiscretization[3] = {1058, 1059, 1060};
constexpr int kStart[3] = {1064, 1065, 1066};
constexpr int kStartIndex[3] = {1067, 1068, 1069};
constexpr int kEnd[3] = {1070, 1071, 1072};
constexpr int kEndIndex[3] = {1073, 1074, 1075};

} // namespace

DialogKrigeGrid::DialogKrigeGrid() : ExchangePage("Block Grid", 172)
{
}

// Lays out the rows, ties each edit that affects the grid to its recalculation, and then lets the
// grid settle its opening values. The discretization edits get no connection, as their numbers are
// held outside grid.
void DialogKrigeGrid::OnInitDialog()
{
    using namespace dialtrix::layout;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    auto* extents = group(this, "Model Extents");
    auto* bottom = new QGridLayout(extents);
    layout->addLayout(top);
    layout->addWidget(extents);
    for (QGridLayout* grid : {top, bottom}) {
        grid->addWidget(label(this, "X"), 0, 1);
        grid->addWidget(label(this, "Y"), 0, 2);
        grid->addWidget(label(this, "Z"), 0, 3);
    }
    // Row 0 holds the axis headings, so rows start at 1. The ids array must have three entries, in
    // the order X, Y, Z.
    const auto row = [](QGridLayout* grid, QWidget* parent, int at, const char* title, const int* ids) {
        grid->addWidget(label(parent, title), at, 0);
        for (int axis = 0; axis < 3; ++axis)
            grid->addWidget(lineEdit(parent, ids[axis]), at, axis + 1);
    };
    row(top, this, 1, "Block Model Origin", kOrigin);
    row(top, this, 2, "Block Size", kSize);
    row(top, this, 3, "Block Discretization", kDiscretization);
    row(bottom, extents, 1, "Starting Coordinates", kStart);
    row(bottom, extents, 2, "Starting Block Indices", kStartIndex);
    row(bottom, extents, 3, "Ending Coordinates", kEnd);
    row(bottom, extents, 4, "Ending Block Indices", kEndIndex);
    layout->addStretch(1);

    for (int axis = 0; axis < 3; ++axis) {
        // Only the origin step is told which axis was left; sizes and coordinates share one step,
        // and block indices another.
        connect(control<QLineEdit>(kOrigin[axis]), &QLineEdit::editingFinished, this,
                [this, axis] { leave([this, axis] { grid.originLeft(axis); }); });
        for (const int* ids : {kSize, kStart, kEnd})
            connect(control<QLineEdit>(ids[axis]), &QLineEdit::editingFinished, this,
                    [this] { leave([this] { grid.coordinateLeft(); }); });
        for (const int* ids : {kStartIndex, kEndIndex})
            connect(control<QLineEdit>(ids[axis]), &QLineEdit::editingFinished, this,
                    [this] { leave([this] { grid.indexLeft(); }); });
    }

    ExchangePage::OnInitDialog();
    grid.pageOpened();
    // pageOpened works on the members, so the page is written once more to show what it may have
    // changed.
    UpdateData(false);
}

template <typename Step>
void DialogKrigeGrid::leave(Step step)
{
    // The order matters: the step must see what was just typed, not the previous members, and the
    // page must then show the values it worked out. The whole page is read and written, not just
    // the edit that was left.
    readQuietly();
    step();
    UpdateData(false);
}

bool DialogKrigeGrid::OnKillActive()
{
    if (!ExchangePage::OnKillActive())
        return false;
    // An empty text means the sizes are acceptable; otherwise it is the message to show.
    const std::string refusal = grid.zeroSizeRefusal();
    if (refusal.empty())
        return true;
    // Finds the edit to point at. With sizes 10, 0, 0 the message goes to the Y edit, 1056, and
    // the break keeps Z from raising it again.
    for (int axis = 0; axis < 3; ++axis)
        if (grid.size[static_cast<std::size_t>(axis)] == 0.0) {
            refuse(refusal, kSize[axis]);
            break;
        }
    return false;
}

void DialogKrigeGrid::bindNumbers(platform::DataExchange& exchange)
{
    for (std::size_t axis = 0; axis < 3; ++axis)
        exchange.bind(edit(kOrigin[axis]), grid.origin[axis]);
    // Sizes are bound without a range, so a zero can pass while the page is being filled in;
    // OnKillActive turns it away when the page is left.
    for (std::size_t axis = 0; axis < 3; ++axis)
        exchange.bind(edit(kSize[axis]), grid.size[axis]);
    for (std::size_t axis = 0; axis < 3; ++axis)
        exchange.bind(edit(kDiscretization[axis]), discretization[axis], 1, 100);
    for (std::size_t axis = 0; axis < 3; ++axis)
        exchange.bind(edit(kStart[axis]), grid.start[axis]);
    // Block indices count from 1, unlike the axis subscripts used here.
    for (std::size_t axis = 0; axis < 3; ++axis)
        exchange.bind(edit(kStartIndex[axis]), grid.startIndex[axis], 1, 1000000);
    for (std::size_t axis = 0; axis < 3; ++axis)
        exchange.bind(edit(kEnd[axis]), grid.end[axis]);
    for (std::size_t axis = 0; axis < 3; ++axis)
        exchange.bind(edit(kEndIndex[axis]), grid.endIndex[axis], 1, 1000000);
}
