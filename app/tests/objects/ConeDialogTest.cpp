// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConeFixture.h"
#include "../view/SceneItems.h"

#include "view/CFigureConeCreateDialog.h"
#include "objects/ConePrompts.h"
#include "objects/ConeSet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// Benches 1 to 5 of 10 m; a base square of 30 on bench 1 (index 0).
class ConeDialogTest : public ConeSceneTest {
protected:
    void SetUp() override
    {
        ConeSceneTest::SetUp();
        // Five benches: the last argument is the highest bench index, 4, which the dialog shows as
        // 5. The grid is set after the base SetUp so that it replaces the figure model's own. An
        // ASSERT failing here keeps the test body from running.
        ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 5, 5, 5, 0, 0, 0, 2, 2, 4));
    }
    // A dialog on the base, its sector edits and finish bench typed.
    CFigureConeCreateDialog* open(std::int32_t modified = -1)
    {
        // The dialog posts its own deletion when it closes, so nothing here owns the pointer. A
        // test has to close its dialog and then flush the DeferredDelete event.
        auto* dlg = new CFigureConeCreateDialog;
        // Answers in place of the properties box: it notes the names it is handed, names the cone
        // and returns acceptProperties. It captures the fixture, so the dialog must not outlive
        // the test.
        dlg->askProperties = [this](FigureCone& cone, const std::vector<std::string>& others) {
            otherNames = others;
            cone.name = "Pit";
            return acceptProperties;
        };
        // modified is a zero-based index into the cone set, or -1 for a new cone. The outline lies
        // at z = 5, the centre of the lowest 10 m bench.
        dlg->Setup(modified, 0, {{0, 0, 5}, {30, 0, 5}, {30, 30, 5}, {0, 30, 5}}, 0);
        return dlg;
    }
    // Goes through the text edits and OnAdd, as typing would, so the range checks run too. A
    // refused value leaves a message and adds no row.
    static void sector(CFigureConeCreateDialog& d, const char* start, const char* end, const char* angle)
    {
        d.m_startAzimuth->setText(QString::fromLatin1(start));
        d.m_endAzimuth->setText(QString::fromLatin1(end));
        d.m_coneAngle->setText(QString::fromLatin1(angle));
        d.OnAdd();
    }
    // findSegment answers 0 for a path that is not in the scene.
    static bool exists(const std::string& path) { return theScene().findSegment(path) != 0; }

    std::vector<std::string> otherNames;
    bool acceptProperties = true;
};

TEST_F(ConeDialogTest, RefusalsChangeNothing)
{
    // QPointer turns null once the dialog is destroyed, which the last check relies on.
    QPointer<CFigureConeCreateDialog> d = open();
    EXPECT_EQ(d->m_startLabel->text(), QStringLiteral("(Start Bench is 1)"));
    // The start bench is 1 as well, and no sector is set yet. The bench check comes first, so its
    // message is the one expected from this call.
    d->m_finishBench->setText(QStringLiteral("1"));
    EXPECT_FALSE(d->OnGenerate());
    d->m_finishBench->setText(QStringLiteral("3"));
    EXPECT_FALSE(d->OnGenerate());
    // An angle of 95 is over the limit of 90; in the next row the angle is fine but the azimuth
    // 400 is over 360.
    sector(*d, "0", "360", "95");
    sector(*d, "0", "400", "45");
    EXPECT_TRUE(d->working.coneAngles.empty());
    // Beyond the model the finish bench snaps to the highest bench number.
    d->m_finishBench->setText(QStringLiteral("40"));
    d->OnFinishBenchLeft();
    EXPECT_EQ(d->m_finishBench->text(), QStringLiteral("5"));
    // A ramp steeper than its wall has no ramp angle.
    sector(*d, "0", "360", "45");
    d->m_ramp->setChecked(true);
    // A grade of 100 % is 45 degrees, just as steep as the wall, so it is already refused.
    d->m_rampGrade->setText(QStringLiteral("100"));
    EXPECT_FALSE(d->OnGenerate());
    const std::vector<std::string> expected{
        "The start and finish benches for the cone cannot be the same.\nPlease chose a different finishing bench "
        "for the cone",
        "At least one cone angle must be set before generating the cone.",
        "Please enter a number between 0 and 90.",
        "Please enter a number between 0 and 360.",
        "The ramp grade is too steep for this cone angle."};
    // Five refusals, five messages: snapping bench 40 to 5 told the user nothing. The ASSERT also
    // keeps the loop below inside the list.
    ASSERT_EQ(conePrompts.messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(conePrompts.messages[i].substr(0, 30), expected[i].substr(0, 30)) << i;
    EXPECT_EQ(d->generated, 0);
    EXPECT_FALSE(exists("?Model/cones/tempcone"));
    // OK without Generate stores nothing.
    d->OnOK();
    EXPECT_TRUE(theConeSet().cones.empty());
    // No event loop runs in the test, so the posted deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(d.isNull());
}

TEST_F(ConeDialogTest, TwoGeneratesKeepTheSecondAndOkStoresIt)
{
    CFigureConeCreateDialog* d = open();
    sector(*d, "0", "360", "45");
    d->m_finishBench->setText(QStringLiteral("3"));
    ASSERT_TRUE(d->OnGenerate());
    ASSERT_EQ(d->working.levels.size(), 3u);
    EXPECT_TRUE(exists("?Model/cones/tempcone/tempcone_2"));
    d->OnSelectRow(0);
    d->m_coneAngle->setText(QStringLiteral("90"));
    // Removal goes by the selected row, not by the edits: the angle edit already says 90, yet the
    // 45 degree row is the one that goes.
    d->OnRemove();
    sector(*d, "0", "360", "90");
    // The second Generate replaces the first one's levels: the stored cone has 3 of them, not 6.
    ASSERT_TRUE(d->OnGenerate());
    d->OnOK();
    ConeSet& set = theConeSet();
    ASSERT_EQ(set.cones.size(), 1u);
    EXPECT_EQ(set.count, 1);
    const FigureCone& cone = set.cones[0];
    EXPECT_EQ(cone.name, "Pit");
    ASSERT_EQ(cone.levels.size(), 3u);
    // A 90 degree wall rises straight up.
    EXPECT_NEAR(cone.levels[2].maxX - cone.levels[2].minX, 30.0, 1e-3);
    EXPECT_EQ(cone.coneAngles, std::vector<double>{90.0});
    EXPECT_GT(cone.volume, 0.0);
    EXPECT_FALSE(exists("?Model/cones/tempcone"));
    // The stored cone's segments hold only its items: N + 100 j.
    for (std::int32_t j = 0; j < 3; ++j) {
        // The cone number in the path counts from 1, the level from 0.
        const auto key = static_cast<std::int32_t>(theScene().findSegment(ConeLevelSegment(1, j)));
        ASSERT_NE(key, 0);
        for (const SceneItem& item : SceneItems(key))
            EXPECT_TRUE(item.number == -1 || item.number == 1 + 100 * j) << item.number;
    }
    // The template keeps the last Generate's settings for the next cone.
    EXPECT_EQ(set.templateCone.finishBench, 2);
    EXPECT_TRUE(set.templateCone.levels.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ConeDialogTest, ModifyKeepsTheNumberAndCancelRestoresTheShading)
{
    for (int i = 0; i < 2; ++i) {
        CFigureConeCreateDialog* d = open();
        // The next cone is offered the last Generate's sectors and bench.
        if (i == 0)
            sector(*d, "0", "360", "45");
        else
            EXPECT_EQ(d->m_finishBench->text(), QStringLiteral("3"));
        EXPECT_EQ(d->m_startLabel->text(), QStringLiteral("(Start Bench is 1)"));
        d->m_finishBench->setText(QStringLiteral("3"));
        ASSERT_TRUE(d->OnGenerate());
        d->OnOK();
    }
    ConeSet& set = theConeSet();
    ASSERT_EQ(set.cones.size(), 2u);
    // Noted at the second OK, when the first cone was the only other one.
    EXPECT_EQ(otherNames, std::vector<std::string>{"Pit"});
    set.cones[1].renderMode = 2;
    // A name unlike the callback's "Pit" lets the check after OK show that the properties box
    // renamed the cone.
    set.cones[1].name = "Second";

    // Modified to 2 benches: cone 2 keeps its number; its third level goes.
    CFigureConeCreateDialog* d = open(1);
    EXPECT_EQ(d->working.coneAngles, std::vector<double>{45.0});
    d->m_finishBench->setText(QStringLiteral("2"));
    ASSERT_TRUE(d->OnGenerate());
    d->OnOK();
    ASSERT_EQ(set.cones.size(), 2u);
    EXPECT_EQ(set.cones[1].levels.size(), 2u);
    EXPECT_EQ(set.cones[1].name, "Pit");
    // The cone being modified is left out of the names: "Second" is missing although it was still
    // in the set.
    EXPECT_EQ(otherNames, std::vector<std::string>{"Pit"});
    EXPECT_TRUE(exists(ConeLevelSegment(2, 1)));
    EXPECT_FALSE(exists(ConeLevelSegment(2, 2)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The modify command draws the cone as lines; Cancel brings its faces back.
    set.cones[1].renderMode = 2;
    scene::Scene& s = theScene();
    // Visibility applies to the open segment, so each change or reading is framed by openSegment
    // and closeSegment.
    s.openSegment(ConeLevelSegment(2, 0));
    s.setVisibility("faces=off, markers=off, lines=on, lights=off, cutting planes=on");
    s.closeSegment();
    d = open(1);
    // Four benches differ from the stored two, so a Cancel that kept the preview would show in the
    // level count.
    d->m_finishBench->setText(QStringLiteral("4"));
    ASSERT_TRUE(d->OnGenerate());
    d->OnCancel();
    EXPECT_FALSE(exists("?Model/cones/tempcone"));
    EXPECT_EQ(set.cones[1].levels.size(), 2u);
    s.openSegment(ConeLevelSegment(2, 0));
    const auto faces = s.attributes().visibility[static_cast<int>(scene::GeometryClass::Faces)];
    s.closeSegment();
    // The setting is optional; it must be present before it is read.
    ASSERT_TRUE(faces.has_value());
    EXPECT_TRUE(*faces);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ConeDialogTest, ARampAsksForItsCornerAndEscapeGeneratesNothing)
{
    CFigureConeCreateDialog* d = open();
    sector(*d, "0", "360", "45");
    d->m_finishBench->setText(QStringLiteral("3"));
    d->m_ramp->setChecked(true);
    d->m_crest->setChecked(true);
    d->m_toe->setChecked(true);
    d->m_rampGrade->setText(QStringLiteral("10"));
    d->m_rampWidth->setText(QStringLiteral("5"));
    d->m_faceAngle->setText(QStringLiteral("70"));
    int asked = 0;
    // Returning false means that no corner was picked. The counter shows that Generate asks once
    // and then gives up instead of asking again.
    d->pickCorner = [&asked](std::int32_t&) {
        ++asked;
        return false; // Escape
    };
    EXPECT_FALSE(d->OnGenerate());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(d->generated, 0);
    d->pickCorner = [](std::int32_t& vertex) {
        vertex = 0;
        return true;
    };
    // The same dialog generates after an Escape, with nothing typed again.
    ASSERT_TRUE(d->OnGenerate());
    ASSERT_EQ(d->working.crests.size(), 3u);
    // The preview's crest and toe go with the preview.
    EXPECT_TRUE(exists("?Model/cones/tempcone/tempcone_1/Crest"));
    EXPECT_TRUE(exists("?Model/cones/tempcone/tempcone_1/Toe"));
    d->OnCancel();
    EXPECT_FALSE(exists("?Model/cones/tempcone"));
    EXPECT_TRUE(theConeSet().cones.empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
