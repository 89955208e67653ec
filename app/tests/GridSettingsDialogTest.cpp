// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/CGridSettingsDialog.h"

#include "shell/CQuarrixDoc.h"

#include "ModalHelper.h"
#include "model/BlockFixture.h"

#include <QDoubleSpinBox>
#include <QSpinBox>

namespace {

class GridSettings : public ::testing::Test {
protected:
    ProcessWideGuard m_guard;
    ProcessBlockModelGuard m_blocks;
};

void Type(QDoubleSpinBox* box, double value)
{
    box->setValue(value);
    emit box->editingFinished();
}

} // namespace

TEST_F(GridSettings, FieldsKeepCoordinatesAndIndicesInStep)
{
    CGridSettingsDialog dialog;
    dialog.ShowGrid();
    const struct {
        int axis;
        double origin, size, start, end;
        std::int32_t startIndex, endIndex;
    } cases[] = {
        {0, 1000, 10, 1000, 1095, 1, 11},
        {2, 500, -15, 500, 350, 1, 11}, // benches numbered downwards
    };
    for (const auto& c : cases) {
        Type(dialog.m_origin[c.axis], c.origin);
        Type(dialog.m_size[c.axis], c.size);
        Type(dialog.m_start[c.axis], c.start);
        Type(dialog.m_end[c.axis], c.end);
        EXPECT_EQ(dialog.m_startIndex[c.axis]->value(), c.startIndex) << c.axis;
        EXPECT_EQ(dialog.m_endIndex[c.axis]->value(), c.endIndex) << c.axis;
    }
    dialog.m_startIndex[0]->setValue(3);
    emit dialog.m_startIndex[0]->editingFinished();
    EXPECT_DOUBLE_EQ(dialog.m_start[0]->value(), 1020.0);
}

TEST_F(GridSettings, ZeroBenchHeightIsRefusedAndOkMakesTheBlockModel)
{
    CGridSettingsDialog dialog;
    dialog.m_grid.origin = {0, 0, 0};
    dialog.m_grid.size = {10, 10, 0};
    dialog.m_grid.startIndex = {1, 1, 1};
    dialog.m_grid.endIndex = {4, 3, 2};
    dialog.m_grid.coordinatesFromIndices();
    dialog.ShowGrid();
    {
        ModalAnswerer answer;
        dialog.accept();
        EXPECT_EQ(answer.messages, QStringList{QStringLiteral("Block Size must not be equal to Zero")});
    }
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    CQuarrixDoc doc;
    doc.m_runGridSettings = [](CGridSettingsDialog& d) {
        d.m_grid.size = {10, 20, 5};
        d.m_grid.origin = {100, 200, 0};
        d.m_grid.startIndex = {1, 1, 1};
        d.m_grid.endIndex = {4, 3, 2};
        return true;
    };
    doc.OnSetupBlockModel();
    const BlockModel& model = theBlockModel();
    EXPECT_EQ(model.gridDefined, 1);
    EXPECT_EQ(model.BlockCount(), 24);
    EXPECT_DOUBLE_EQ(model.originY, 200.0);
    EXPECT_EQ(model.maxIndexX, 3);
    EXPECT_TRUE(doc.IsModified());
}
