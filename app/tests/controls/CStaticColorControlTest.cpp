// SPDX-License-Identifier: GPL-3.0-or-later
// The colour swatch and the windows that show it.
#include "controls/CStaticColorControl.h"

#include "objects/CEnvelopePropertiesDialog.h"
#include "objects/CSurfacePage.h"
#include "shell/loaders/CFileFormat.h"

#include "../ModalHelper.h"

#include <gtest/gtest.h>

#include <QColorDialog>
#include <QPushButton>
#include <QTest>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false passes the event on, so the widget still paints itself while being counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Shows a swatch on screen and starts each test with no paint pending and the count at zero. The
// counter is declared after the swatch and so destroyed first; Qt drops a destroyed filter by
// itself.
class CStaticColorControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        swatch.resize(40, 20);
        swatch.installEventFilter(&counter);
        swatch.show();
        // A window not yet exposed may get no paint event from a repaint, which would make the
        // counts below meaningless. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&swatch));
        // Lets paints left over from showing the window arrive before the count is cleared.
        QCoreApplication::processEvents();
        counter.paints = 0;
    }
    // What the control shows in its middle.
    QColor shown() { return swatch.grab().toImage().pixelColor(20, 10); }

    CStaticColorControl swatch;
    PaintCounter counter;
};

} // namespace

TEST_F(CStaticColorControlTest, ColourValuesKeepRedInTheLowByte)
{
    EXPECT_EQ(CStaticColorControl::MakeColor(255, 0, 0), 0x0000FFu);
    // Red 0 is the low byte, green 128 (0x80) the middle and blue 255 (0xFF) the high one, giving
    // 0xFF8000.
    EXPECT_EQ(CStaticColorControl::MakeColor(0, 128, 255), 0xFF8000u);
    EXPECT_EQ(CStaticColorControl::ToQColor(0xFF8000u), QColor(0, 128, 255));
    EXPECT_EQ(CStaticColorControl::FromQColor(QColor(10, 20, 30)), 0x1E140Au);
}

TEST_F(CStaticColorControlTest, AControlNeverGivenAColourShowsRed)
{
    // 255 is 0x0000FF, full red in this byte order, and the text colour 0 is black.
    EXPECT_EQ(swatch.GetColor(), 255u);
    EXPECT_EQ(swatch.GetTextColor(), 0u);
    EXPECT_EQ(shown(), QColor(255, 0, 0));
}

TEST_F(CStaticColorControlTest, SetColorRepaintsAtOnceWithANewBrush)
{
    const QBrush* red = swatch.brush();
    EXPECT_TRUE(swatch.SetColor(CStaticColorControl::MakeColor(0, 128, 255)));
    // Painted before the event loop ran again.
    EXPECT_EQ(counter.paints, 1);
    // Compares addresses, so a brush merely recoloured in place would fail. The old pointer is not
    // read after SetColor.
    EXPECT_NE(swatch.brush(), red);
    EXPECT_EQ(swatch.brush()->color(), QColor(0, 128, 255));
    EXPECT_EQ(swatch.GetColor(), 0xFF8000u);
    EXPECT_EQ(shown(), QColor(0, 128, 255));

    // The same colour again still replaces the brush and repaints.
    const QBrush* first = swatch.brush();
    // The grab inside shown() paints the swatch too and passes through the counter, so the count
    // must start again.
    counter.paints = 0;
    swatch.SetColor(CStaticColorControl::MakeColor(0, 128, 255));
    EXPECT_EQ(counter.paints, 1);
    EXPECT_NE(swatch.brush(), first);
    EXPECT_EQ(shown(), QColor(0, 128, 255));
}

TEST(ColourSwatches, DialogsShowTheirColourInASwatchBesideSelectColour)
{
    CEnvelopePropertiesDialog envelope;
    envelope.colour = QColor(0, 128, 255);
    {
        // Rejects the dialog once it is up, since DoModal would otherwise wait for a user.
        ModalAnswerer answer([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        envelope.DoModal();
    }
    auto* swatch = envelope.findChild<CStaticColorControl*>(QStringLiteral("1066"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->color(), QColor(0, 128, 255));
    // The block loader's fixed light grey.
    envelope.colourFixed = 1;
    {
        ModalAnswerer answer([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
        envelope.DoModal();
    }
    // The colour field still holds 0, 128, 255, so this shows the fixed grey winning over it. The
    // swatch pointer from the first run is used again, so the control has to outlive both runs.
    EXPECT_EQ(swatch->color(), QColor(200, 200, 200));

    CFileLoadPropertySheet sheet(QStringLiteral("Load Surfaces"));
    auto* page = new CSurfacePage(&sheet, ColumnLayout{}, ColumnLayout{}, false);
    sheet.addPage(page);
    auto* surface = page->findChild<CStaticColorControl*>(QStringLiteral("1066"));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->color(), page->m_colour);
    auto* select = page->findChild<QPushButton*>(QStringLiteral("1059"));
    ASSERT_NE(select, nullptr);
    {
        ModalAnswerer answer([](QWidget* w) {
            // Only the colour dialog is answered; another kind of window is left alone by this
            // cast.
            if (auto* dialog = qobject_cast<QColorDialog*>(w)) {
                dialog->setCurrentColor(QColor(10, 20, 30));
                dialog->accept();
            }
        });
        select->click();
    }
    // The choice must reach both the page's stored colour and the swatch, as either could change
    // without the other.
    EXPECT_EQ(page->m_colour, QColor(10, 20, 30));
    EXPECT_EQ(surface->color(), QColor(10, 20, 30));
}
