// SPDX-License-Identifier: GPL-3.0-or-later
// "Generate Figure Cone" on the README's first model as a mouse user takes
// it: a click on the side of the base figure in the view, then a click on
// Yes of the question the pick asks. The clicks go through the windows as
// the display delivers them, so a grab of the view would take them.
#include "../FirstModelRoad.h"

#include "objects/FigureSet.h"
#include "shell/CommandIds.h"
#include "view/CFigureConeCreateDialog.h"
#include "view/CQuarrixView.h"
#include "view/ProcessScene.h"
#include "view/ViewInteraction.h"

#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace CommandIds;

namespace {

// A left click at a point of a widget, delivered to its window.
void ClickThroughWindow(QWidget& widget, QPoint at)
{
    QWidget* top = widget.window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget.mapTo(top, at));
}

// What the user met at the question: its text, who held the mouse, and
// whether the click on Yes answered it.
struct Question {
    bool seen = false;
    QString text;
    QWidget* grabber = nullptr;
    bool answeredByClick = false;
};

CFigureConeCreateDialog* ShownConeDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<CFigureConeCreateDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

} // namespace

TEST(ConeBasePick, TheQuestionAfterThePickAnswersAClickOnYes)
{
    first_model::Program program;
    ASSERT_TRUE(program.started);
    CMainFrame& frame = *first_model::Program::frame();
    frame.resize(1024, 768);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));

    // The road to step 14: the model, the example's figures, the plan
    // through bench 4 where "Base" lies.
    ASSERT_TRUE(first_model::NewModelWithComposites(program));
    first_model::Figures(*program.loader);
    ASSERT_TRUE(first_model::Run(frame, ID_LOAD_FIGURES));
    ASSERT_EQ(theFigureSet().figures.size(), 2u);
    ASSERT_EQ(theFigureSet().figures.front().name, "Base");
    const QStringList said = first_model::PlanThroughBench4(frame);
    ASSERT_TRUE(said.isEmpty()) << said.join("|").toStdString();
    auto* view = dynamic_cast<CQuarrixView*>(frame.centralWidget());
    ASSERT_NE(view, nullptr) << "no OpenGL view in the frame";
    QApplication::processEvents();

    // The pick waits holding the mouse.
    ASSERT_TRUE(first_model::Run(frame, ID_GENERATE_CONE));
    ASSERT_EQ(theViewInteraction().InteractionMode, InteractionModes::kPick);
    EXPECT_EQ(QWidget::mouseGrabber(), view);

    // The middle of the south side of "Base" (130..170 at y 130, z 35), in
    // the view's pixels.
    const CProjectSettings::Point& origin = theProjectSettings().m_ptOrigin;
    scene::Point3 pixel;
    ASSERT_TRUE(theScene().computeCoordinates("?Picture", "world",
                                              {150.0 - origin[0], 130.0 - origin[1], 35.0 - origin[2]},
                                              "outer pixels", pixel));
    const QPoint side(qRound(pixel.x), qRound(pixel.y));
    ASSERT_TRUE(view->rect().contains(side));

    // The question, answered with a click on Yes; a click that does not
    // answer it is noted, and No then ends the question.
    Question question;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || question.seen)
            return;
        question.seen = true;
        question.text = box->text();
        question.grabber = QWidget::mouseGrabber();
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        if (!yes)
            return;
        ClickThroughWindow(*yes, yes->rect().center());
        question.answeredByClick = !box->isVisible();
        if (!question.answeredByClick)
            box->button(QMessageBox::No)->click();
    });
    answer.start(10);
    ClickThroughWindow(*view, side);
    answer.stop();

    ASSERT_TRUE(question.seen) << "the click on the side of Base picked nothing";
    EXPECT_EQ(question.text, QStringLiteral("Use figure Base as the base for the Cone?"));
    EXPECT_EQ(question.grabber, nullptr) << "the view held the mouse while the question was shown";
    EXPECT_TRUE(question.answeredByClick);
    // Yes took: "Figure Cone Generation" on the base of bench 4.
    CFigureConeCreateDialog* design = ShownConeDialog();
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->m_startLabel->text(), QStringLiteral("(Start Bench is 4)"));
    EXPECT_EQ(theViewInteraction().InteractionMode, InteractionModes::kIdle);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(view->mouseCaptured());
    design->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
