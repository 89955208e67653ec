// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/CEstimateExtentsPage.h"

#include "model/BlockModel.h"
#include "model/PageControls.h"

#include "project/CProjectSettings.h"
#include "propsheet/TakeOnLeaving.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Lets the user set the box of blocks to estimate, by block index or by coordinate, within the
// extents of the block model. ShowModel turns the model's zero-based indices into the one-based
// ones shown. Leaving an edit runs a handler that reads all edits, clamps the changed value
// between the model's limit and the box's other end, derives the matching index or coordinate and
// writes everything back. The block model and project settings are shared and read afresh at each
// use. The box's indices have to be set before OnInitDialog, which computes its coordinates from
// them.
bool twoDimensional()
{
    return theProjectSettings().m_nModelType == 1;
}

double blockSize(int axis)
{
    const BlockModel& m = theBlockModel();
    return axis == 0 ? m.blockSizeX : axis == 1 ? m.blockSizeY : m.blockSizeZ;
}

double origin(int axis)
{
    const BlockModel& m = theBlockModel();
    return axis == 0 ? m.originX : axis == 1 ? m.originY : m.originZ;
}

// One group of four rows under the column labels X, Y and Z.
QGroupBox* makeGroup(QWidget* parent, const char* title, int firstId, QLineEdit* start[3], QLineEdit* startIndex[3],
                     QLineEdit* end[3], QLineEdit* endIndex[3], bool readOnly, QLabel*& zLabel, int zLabelId)
{
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    auto* grid = new QGridLayout(box);
    grid->addWidget(MakePageLabel(box, "X"), 0, 1);
    grid->addWidget(MakePageLabel(box, "Y"), 0, 2);
    zLabel = MakePageLabel(box, "Z", zLabelId);
    grid->addWidget(zLabel, 0, 3);
    const char* rows[4] = {"Starting Coordinates", "Starting Block Indices", "Ending Coordinates",
                           "Ending Block Indices"};
    QLineEdit** edits[4] = {start, startIndex, end, endIndex};
    for (int r = 0; r < 4; ++r) {
        grid->addWidget(MakePageLabel(box, rows[r]), r + 1, 0);
        for (int a = 0; a < 3; ++a) {
            // Ids run row by row: from 1064 the Y edit of the ending coordinates (r = 2, a = 1)
            // gets 1071. A group takes twelve ids, so the one starting at 1064 ends at 1075, just
            // before the second group's 1076.
            edits[r][a] = MakePageEdit(box, firstId + 3 * r + a, readOnly);
            grid->addWidget(edits[r][a], r + 1, a + 1);
        }
    }
    return box;
}

} // namespace

CEstimateExtentsPage::CEstimateExtentsPage() : CPropertyPage("Extents", 184) {}

double CEstimateExtentsPage::CoordinateFromIndex(int axis, std::int32_t index)
{
    // Index 1 lies at the origin: with an origin of 500 and blocks of 10, index 4 gives 530.
    return (static_cast<double>(index) - 1.0) * blockSize(axis) + origin(axis);
}

std::int32_t CEstimateExtentsPage::IndexFromCoordinate(int axis, double coordinate)
{
    if (axis == 2 && twoDimensional())
        return 0;
    // The reverse of CoordinateFromIndex, with every coordinate inside a block giving that block's
    // index: for an origin of 500 and blocks of 10, 535 gives floor(3.5) + 1 = 4. A negative size
    // works too: 488 with a size of -5 gives floor(2.4) + 1 = 3.
    const double index = std::floor((coordinate - origin(axis)) / blockSize(axis)) + 1.0;
    // Outside the edits' range the next exchange refuses it.
    if (!(index > -2147483648.0 && index < 2147483647.0))
        return index > 0 ? 2147483647 : -2147483647;
    // Converting a double outside the integer's range is undefined, so the test above has to come
    // first. It is written as a negation so that a NaN fails it as well.
    return static_cast<std::int32_t>(index);
}

void CEstimateExtentsPage::ShowModel(const std::int32_t first[3], const std::int32_t last[3])
{
    const BlockModel& m = theBlockModel();
    const double modelStart[3] = {m.minExtentX, m.minExtentY, m.minExtentZ};
    const double modelEnd[3] = {m.maxExtentX, m.maxExtentY, m.maxExtentZ};
    const std::int32_t minIndex[3] = {m.minIndexX, m.minIndexY, m.minIndexZ};
    const std::int32_t maxIndex[3] = {m.maxIndexX, m.maxIndexY, m.maxIndexZ};
    for (int a = 0; a < 3; ++a) {
        m_modelStart[a] = modelStart[a];
        m_modelEnd[a] = modelEnd[a];
        // The model and the caller count blocks from 0, the edits from 1: a first of 0 and a last
        // of 19 show as 1 and 20. The box's own coordinates are not set here; OnInitDialog derives
        // them.
        m_modelStartIndex[a] = minIndex[a] + 1;
        m_modelEndIndex[a] = maxIndex[a] + 1;
        m_startIndex[a] = first[a] + 1;
        m_endIndex[a] = last[a] + 1;
    }
}

void CEstimateExtentsPage::ShowModel(const std::int32_t first[3], const std::int32_t last[3], bool chosen)
{
    // Without a chosen box the whole model is taken, and first and last are not read.
    if (chosen) {
        ShowModel(first, last);
        return;
    }
    const BlockModel& m = theBlockModel();
    const std::int32_t lowest[3] = {m.minIndexX, m.minIndexY, m.minIndexZ};
    const std::int32_t highest[3] = {m.maxIndexX, m.maxIndexY, m.maxIndexZ};
    ShowModel(lowest, highest);
}

void CEstimateExtentsPage::OnInitDialog()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(makeGroup(this, "Model Extents", 1064, m_modelStartEdit, m_modelStartIndexEdit, m_modelEndEdit,
                                m_modelEndIndexEdit, true, m_zLabels[0], 1398));
    m_box = makeGroup(this, "Extents to Estimate", 1076, m_startEdit, m_startIndexEdit, m_endEdit, m_endIndexEdit,
                      false, m_zLabels[1], 1399);
    m_box->setObjectName(QStringLiteral("1469"));
    layout->addWidget(m_box);
    layout->addStretch();
    // Leaving an edit, unless a refusal took the focus from it.
    const auto onLeaving = [this](QLineEdit* edit, void (CEstimateExtentsPage::*handler)(int), int axis) {
        propsheet::OnLeaving(edit, this, [this, handler, axis] {
            if (!PageMessageOpen())
                (this->*handler)(axis);
        });
    };
    for (int a = 0; a < 3; ++a) {
        onLeaving(m_startIndexEdit[a], &CEstimateExtentsPage::OnStartIndex, a);
        onLeaving(m_endIndexEdit[a], &CEstimateExtentsPage::OnEndIndex, a);
        onLeaving(m_startEdit[a], &CEstimateExtentsPage::OnStartCoordinate, a);
        onLeaving(m_endEdit[a], &CEstimateExtentsPage::OnEndCoordinate, a);
    }
    CPropertyPage::OnInitDialog();
    m_box->setTitle(QString::fromStdString(m_title));
    // The box's coordinates follow from its indices.
    for (int a = 0; a < 3; ++a)
        OnEndIndex(a);
    // Each call reads all edits and writes them back, so the starts are clamped against ends that
    // have already been settled.
    for (int a = 0; a < 3; ++a)
        OnStartIndex(a);
}

bool CEstimateExtentsPage::UpdateData(bool save)
{
    // The box is made in OnInitDialog; before that there are no edits to exchange.
    if (!m_box)
        return true;
    // The read-only model edits are bound as well, so a refused value in any edit of either group
    // makes the whole read fail.
    platform::DataExchange exchange;
    const auto coordinate = [&](QLineEdit* edit, double& member) {
        exchange.bind(platform::editControl(edit), member, -kCoordinateLimit, kCoordinateLimit);
    };
    const auto index = [&](QLineEdit* edit, std::int32_t& member) {
        exchange.bind(platform::editControl(edit), member, 1, kIndexLimit);
    };
    for (int a = 0; a < 3; ++a)
        coordinate(m_modelEndEdit[a], m_modelEnd[a]);
    for (int a : {0, 2, 1})
        coordinate(m_modelStartEdit[a], m_modelStart[a]);
    for (int a = 0; a < 3; ++a)
        coordinate(m_endEdit[a], m_end[a]);
    for (int a = 0; a < 3; ++a)
        coordinate(m_startEdit[a], m_start[a]);
    for (int a = 0; a < 3; ++a)
        index(m_modelEndIndexEdit[a], m_modelEndIndex[a]);
    for (int a = 0; a < 3; ++a)
        index(m_modelStartIndexEdit[a], m_modelStartIndex[a]);
    index(m_endIndexEdit[0], m_endIndex[0]);
    index(m_startIndexEdit[0], m_startIndex[0]);
    index(m_endIndexEdit[1], m_endIndex[1]);
    index(m_endIndexEdit[2], m_endIndex[2]);
    index(m_startIndexEdit[1], m_startIndex[1]);
    index(m_startIndexEdit[2], m_startIndex[2]);
    if (!save) {
        exchange.toControls();
        return true;
    }
    return ExchangeFromControls(this, exchange);
}

bool CEstimateExtentsPage::OnSetActive()
{
    // Decided at each activation, so a model type changed since the page was built takes effect.
    // The hidden Z edits still take part in UpdateData.
    const bool shown = !twoDimensional();
    for (QWidget* control : {static_cast<QWidget*>(m_zLabels[0]), static_cast<QWidget*>(m_zLabels[1]),
                             static_cast<QWidget*>(m_startIndexEdit[2]), static_cast<QWidget*>(m_startEdit[2]),
                             static_cast<QWidget*>(m_endIndexEdit[2]), static_cast<QWidget*>(m_endEdit[2]),
                             static_cast<QWidget*>(m_modelStartIndexEdit[2]), static_cast<QWidget*>(m_modelStartEdit[2]),
                             static_cast<QWidget*>(m_modelEndIndexEdit[2]), static_cast<QWidget*>(m_modelEndEdit[2])})
        control->setVisible(shown);
    return CPropertyPage::OnSetActive();
}

bool CEstimateExtentsPage::OnApply()
{
    // A refused edit ends the apply before the base page is told.
    if (!UpdateData(true))
        return false;
    return CPropertyPage::OnApply();
}

void CEstimateExtentsPage::OnStartIndex(int axis)
{
    if (!UpdateData(true))
        return;
    std::int32_t& index = m_startIndex[axis];
    if (index < m_modelStartIndex[axis])
        index = m_modelStartIndex[axis];
    // Tested after the model's limit, so the end of the box has the last word. With a model of 1
    // to 20 and an end of 12, a typed 15 becomes 12, which leaves a box one block wide.
    if (index >= m_endIndex[axis])
        index = m_endIndex[axis];
    m_start[axis] = CoordinateFromIndex(axis, index);
    UpdateData(false);
}

void CEstimateExtentsPage::OnEndIndex(int axis)
{
    if (!UpdateData(true))
        return;
    std::int32_t& index = m_endIndex[axis];
    if (index > m_modelEndIndex[axis])
        index = m_modelEndIndex[axis];
    if (index <= m_startIndex[axis])
        index = m_startIndex[axis];
    // The end uses the same formula as the start, so it gives the ending block's own coordinate
    // and not its far side: index 12 with an origin of 500 and blocks of 10 gives 610.
    m_end[axis] = CoordinateFromIndex(axis, index);
    UpdateData(false);
}

// A coordinate kept between the model's limit and the box's other end:
// rising, it may not lie below the limit and must lie below the other end;
// falling, the reverse.
void CEstimateExtentsPage::ClampCoordinate(double& value, double limit, double other, bool rising)
{
    // Rising with a limit of 500 and the other end at 610, a value of 470 becomes 500 and one of
    // 650 becomes 610.
    if (rising ? value < limit : value > limit)
        value = limit;
    if (rising ? !(other > value) : !(other < value))
        value = other;
}

void CEstimateExtentsPage::OnStartCoordinate(int axis)
{
    if (!UpdateData(true))
        return;
    // Z runs downwards in a model of negative block height.
    const bool downwards = axis == 2 && blockSize(2) < 0.0;
    ClampCoordinate(m_start[axis], m_modelStart[axis], m_end[axis], !downwards);
    // The typed coordinate is kept and not moved onto the block's own: 535 stays 535 while the
    // index becomes 4.
    m_startIndex[axis] = IndexFromCoordinate(axis, m_start[axis]);
    UpdateData(false);
}

void CEstimateExtentsPage::OnEndCoordinate(int axis)
{
    if (!UpdateData(true))
        return;
    const bool downwards = axis == 2 && blockSize(2) < 0.0;
    // The direction is the reverse of the start's, because the end is bounded by the model's end
    // and falls towards the start. In a downward model it rises: with a model end of 400 and a
    // start of 450, a typed 390 becomes 400.
    ClampCoordinate(m_end[axis], m_modelEnd[axis], m_start[axis], downwards);
    m_endIndex[axis] = IndexFromCoordinate(axis, m_end[axis]);
    UpdateData(false);
}
