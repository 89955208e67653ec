// SPDX-License-Identifier: GPL-3.0-or-later
// "Edit Contour" beside a figure edit: copies left behind, moves onto the
// bench centre, a quarter turn, and undo of the last Apply only.
#include "../view/DigitizeFixture.h"

#include "../ModalHelper.h"

#include "view/CContourCopyDialog.h"
#include "view/VertexEdit.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class CContourCopyDialogTest : public DigitizeTest {
protected:
    void SetUp() override
    {
        DigitizeTest::SetUp();
        figurePrompts.answer = false;
    }
    // Figure 0 of the points at z on the plan through z, edited from
    // vertex 0, and the window over it.
    void edit(const std::vector<std::pair<double, double>>& xy, double z)
    {
        addFigure(0, xy, z);
        showSection(0.0f, -90.0f, 0.0f, 0.0f, static_cast<float>(z));
        std::vector<FPoint3D> ring;
        for (const DPoint3D& p : theFigureSet().figures[0].outline)
            ring.push_back({static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        ring.push_back(ring.front());
        ASSERT_EQ(BeginVertexEdit(static_cast<std::int32_t>(ring.size()) - 1, ring.data(), 0), 1);
        DigitizeState& d = theViewInteraction().digitize;
        d.editingFigure = 1;
        d.editedFigureId = 0;
        d.editedPlaneKind = 0;
        dialog = std::make_unique<CContourCopyDialog>();
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->LoadOutline();
    }
    void apply(bool create, int copies, double x, double expand = 0.0, double rotate = 0.0)
    {
        dialog->m_create->setChecked(create);
        dialog->m_copies->setText(QString::number(copies));
        dialog->m_translate[0]->setText(QString::number(x));
        dialog->m_expand->setText(QString::number(expand));
        dialog->m_rotate->setText(QString::number(rotate));
        dialog->OnApply();
    }
    static std::size_t previews() { return theViewSettings().copyPolygonKeys.size(); }
    static std::vector<std::vector<FPoint3D>>& copies() { return theViewInteraction().pendingCopies; }

    std::unique_ptr<CContourCopyDialog> dialog;
};

const std::vector<std::pair<double, double>> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST_F(CContourCopyDialogTest, CopiesStayBehindEachPassOnTheBenchCentre)
{
    edit(kSquare, 3.0);
    apply(true, 3, 10.0);
    ASSERT_EQ(copies().size(), 3u);
    EXPECT_EQ(previews(), 3u);
    const float expectedX[3] = {0, 10, 20};
    const float expectedZ[3] = {3, 5, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(copies()[static_cast<std::size_t>(i)][0].x, expectedX[i]) << i;
        EXPECT_FLOAT_EQ(copies()[static_cast<std::size_t>(i)][0].z, expectedZ[i]) << i;
    }
    EXPECT_EQ(dialog->outline[0], DPoint3D(30, 0, 5));
    const std::vector<scene::Point3f> line =
        theScene().polylinePoints(theViewInteraction().digitize.editedPolylineKey);
    ASSERT_EQ(line.size(), 5u);
    EXPECT_FLOAT_EQ(line[4].x, 30.0f); // closed again
    // The stored figure is untouched until the edit is saved.
    EXPECT_EQ(theFigureSet().figures[0].outline[0], DPoint3D(0, 0, 3));
    EXPECT_TRUE(dialog->m_undo->isEnabled());

    // Without "Create" and all zero: one pass, onto the bench centre.
    apply(false, 1, 0.0);
    EXPECT_EQ(copies().size(), 3u);
    EXPECT_EQ(dialog->outline[0], DPoint3D(30, 0, 5));
    // With "Create" and all zero: refused with its message.
    ModalAnswerer answer;
    apply(true, 1, 0.0);
    QApplication::processEvents();
    EXPECT_EQ(answer.messages, QStringList{QStringLiteral(
                                   "A contour can not be copied into itself.\nPlease enter non-zero values for the "
                                   "modification.")});
    EXPECT_EQ(copies().size(), 3u);
}

TEST_F(CContourCopyDialogTest, AQuarterTurnAboutTheCurrentVertex)
{
    edit(kSquare, 5.0);
    apply(false, 1, 0.0, 0.0, 90.0);
    const std::vector<DPoint3D> expected{{0, 0, 5}, {0, 10, 5}, {-10, 10, 5}, {-10, 0, 5}};
    ASSERT_EQ(dialog->outline.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(dialog->outline[i].x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(dialog->outline[i].y, expected[i].y, 1e-9) << i;
    }
}

TEST_F(CContourCopyDialogTest, UndoTakesBackTheLastApplyOnly)
{
    // A 2-long edge goes in the expansion: the count changes, and comes back.
    edit({{0, 0}, {20, 0}, {22, 2}, {22, 20}, {0, 20}}, 5.0);
    apply(true, 1, 40.0, 1.0);
    EXPECT_EQ(dialog->outline.size(), 4u);
    dialog->OnUndo();
    EXPECT_EQ(dialog->pointCount, 5);
    EXPECT_EQ(dialog->outline[0], DPoint3D(0, 0, 5));
    EXPECT_EQ(theScene().polylinePoints(theViewInteraction().digitize.editedPolylineKey).size(), 6u);
    EXPECT_FALSE(dialog->m_undo->isEnabled());
    EXPECT_EQ(previews(), 0u);
    // Of two Applies, the last one's previews go.
    apply(true, 2, 40.0);
    apply(true, 1, 40.0);
    EXPECT_EQ(previews(), 3u);
    dialog->OnUndo();
    EXPECT_EQ(previews(), 2u);
    EXPECT_EQ(copies().size(), 2u);

    // After a degenerate stop: the one preview made goes.
    ModalAnswerer answer;
    apply(true, 3, 0.0, -15.0);
    QApplication::processEvents();
    EXPECT_EQ(previews(), 3u);
    dialog->OnUndo();
    EXPECT_EQ(previews(), 2u);
    // After "Create" was unticked: the previews of the last Apply go all the same.
    apply(true, 2, 10.0);
    EXPECT_EQ(previews(), 4u);
    dialog->m_create->setChecked(false);
    dialog->OnUndo();
    EXPECT_EQ(previews(), 2u);
    EXPECT_EQ(copies().size(), 2u);
}

} // namespace
