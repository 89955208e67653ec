// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/options/CGridSettingsDialog.h"

#include "shell/CQuarrixDoc.h"

#include "DialogLayoutChecks.h"
#include "ModalHelper.h"
#include "model/BlockFixture.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace {

// Drives the grid settings dialog by its fields and its OK, and checks what comes of it:
// coordinates and indices that agree, a refused block size, the Tab order, and a block model made
// by the document. The dialog works on its own m_grid, which ShowGrid() puts into the boxes and
// accept() judges. The document's command goes on to the process-wide block model, so the fixture
// holds its two guards for the length of each test.
class GridSettings : public ::testing::Test {
protected:
    ProcessWideGuard m_guard;
    ProcessBlockModelGuard m_blocks;
};

// A grid of 4 x 3 x 2 blocks of 10 x 10 x height from the origin, shown.
void fourByThreeByTwo(CGridSettingsDialog& dialog, double height)
{
    dialog.m_grid.origin = {0, 0, 0};
    dialog.m_grid.size = {10, 10, height};
    dialog.m_grid.startIndex = {1, 1, 1};
    dialog.m_grid.endIndex = {4, 3, 2};
    dialog.m_grid.coordinatesFromIndices();
    dialog.ShowGrid();
}

// setValue() alone does not emit editingFinished, so it is sent by hand, as when a user leaves the
// box.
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
        // End 1095 lies 9.5 sizes from 1000: the half goes up to 10, and counting from 1 gives
        // index 11. Downwards, (350 - 500) / -15 is 10, again index 11.
        double origin, size, start, end;
        std::int32_t startIndex, endIndex;
    } cases[] = {
        {0, 1000, 10, 1000, 1095, 1, 11},
        {2, 500, -15, 500, 350, 1, 11}, // benches numbered downwards
    };
    for (const auto& c : cases) {
        // Origin and size go in first, as the indices are counted from them.
        Type(dialog.m_origin[c.axis], c.origin);
        Type(dialog.m_size[c.axis], c.size);
        Type(dialog.m_start[c.axis], c.start);
        Type(dialog.m_end[c.axis], c.end);
        EXPECT_EQ(dialog.m_startIndex[c.axis]->value(), c.startIndex) << c.axis;
        EXPECT_EQ(dialog.m_endIndex[c.axis]->value(), c.endIndex) << c.axis;
    }
    // Now the other way round: X still holds the first case, so index 3 gives 1000 + (3 - 1) * 10
    // = 1020.
    dialog.m_startIndex[0]->setValue(3);
    emit dialog.m_startIndex[0]->editingFinished();
    EXPECT_DOUBLE_EQ(dialog.m_start[0]->value(), 1020.0);
}

TEST_F(GridSettings, ZeroBenchHeightIsRefusedAndOkMakesTheBlockModel)
{
    CGridSettingsDialog dialog;
    fourByThreeByTwo(dialog, 0);
    {
        // Must be in place before accept(), which brings up the message.
        ModalAnswerer answer;
        dialog.accept();
        EXPECT_EQ(answer.messages, QStringList{QStringLiteral("Block Size must not be equal to Zero")});
    }
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    CQuarrixDoc doc;
    // Stands in for the user: fills in the grid and answers OK by returning true.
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
    // 4 x 3 x 2 blocks. The model counts its indices from 0, so the last of four on X is 3.
    EXPECT_EQ(model.BlockCount(), 24);
    EXPECT_DOUBLE_EQ(model.originY, 200.0);
    EXPECT_EQ(model.maxIndexX, 3);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(GridSettings, AZeroSizeIsRefusedWithTheFocusKeptAndTabFollowsTheRows)
{
    CGridSettingsDialog dialog;
    fourByThreeByTwo(dialog, 5);
    dialog.show();
    // Typed 0 stays 0 (the box would put the old size back without a word),
    // then OK refuses it and the focus stays in the box.
    const struct {
        int axis;
        const char* text;
        const char* message;
    } cases[] = {
        {0, "0", "Block Size must not be equal to Zero"},
        {1, "0", "Block Size must not be equal to Zero"},
        {0, "0.005", "Please enter a number between 0.01 and 1e+37."},
    };
    for (const auto& c : cases) {
        dialog.ShowGrid();
        QDoubleSpinBox* box = dialog.m_size[c.axis];
        QLineEdit* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        // Entered as text, so that the box has to read it itself; setValue() would pass that by.
        edit->setText(QString::fromLatin1(c.text));
        emit box->editingFinished();
        EXPECT_DOUBLE_EQ(box->value(), std::stod(c.text)) << c.text;
        ModalAnswerer answer;
        dialog.accept();
        EXPECT_EQ(answer.messages, QStringList{QString::fromLatin1(c.message)}) << c.axis << " " << c.text;
        // The focus may be reported on the box or on the line edit inside it.
        EXPECT_TRUE(dialog.focusWidget() == box || dialog.focusWidget() == edit) << c.axis;
        EXPECT_FALSE(dialog.result() == QDialog::Accepted);
        // Valid sizes again, so that the next case's ShowGrid() starts with no other field wrong.
        dialog.m_grid.size = {10, 10, 5};
    }

    // Tab: origin X, Y, Z, then size X, Y, Z, and so on row by row.
    EXPECT_TRUE(dialog_checks::readingOrderBreaks(dialog).isEmpty())
        << dialog_checks::readingOrderBreaks(dialog).join("; ").toStdString();
    const std::vector<QWidget*> chain = dialog_checks::tabChain(dialog);
    ASSERT_GE(chain.size(), 18u);
    const std::vector<QWidget*> rows = {dialog.m_origin[0], dialog.m_origin[1], dialog.m_origin[2],
                                        dialog.m_size[0],   dialog.m_size[1],   dialog.m_size[2],
                                        dialog.m_start[0],  dialog.m_start[1],  dialog.m_start[2]};
    // Widgets ahead of origin X do not matter, but from there the nine boxes must follow one
    // another without a gap.
    auto first = std::find(chain.begin(), chain.end(), rows.front());
    ASSERT_NE(first, chain.end());
    for (std::size_t i = 0; i < rows.size(); ++i, ++first) {
        // Stops before a chain that ends early is read past its end.
        ASSERT_NE(first, chain.end());
        EXPECT_EQ(*first, rows[i]) << i;
    }
}
