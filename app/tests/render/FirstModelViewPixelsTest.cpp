// SPDX-License-Identifier: GPL-3.0-or-later
// The road of the README's first model to its colour table, on the main
// window as the program shows it: the blocks the estimate stored show in the
// colours of the table's bins, told by the pixels of the view.
#include "../FirstModelAnswers.h"
#include "../FirstModelRoad.h"

#include "project/CColorTable.h"
#include "shell/CFloatingLegend.h"
#include "shell/CommandIds.h"
#include "view/CQuarrixView.h"
#include "view/ViewSettings.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

using namespace CommandIds;

namespace {

// Pixels of the picture that pass a test.
int count(const QImage& image, const std::function<bool(const QColor&)>& test)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += test(image.pixelColor(x, y)) ? 1 : 0;
    return n;
}

// The colour as lighting leaves it: the channels the colour has stand well
// above those it lacks, and those it lacks stay dark.
std::function<bool(const QColor&)> near(const QColor& colour)
{
    return [colour](const QColor& c) {
        const int rgb[3] = {c.red(), c.green(), c.blue()};
        const int want[3] = {colour.red(), colour.green(), colour.blue()};
        int lowest = 255, highest = 0;
        for (int i = 0; i < 3; ++i) {
            if (want[i] > 127)
                lowest = std::min(lowest, rgb[i]);
            else
                highest = std::max(highest, rgb[i]);
        }
        return lowest > 60 && highest < 40 && lowest > 2 * highest;
    };
}

std::string counted(const QImage& image)
{
    std::string out;
    for (const auto& [name, colour] :
         {std::pair{"blue", QColor(Qt::blue)}, {"green", QColor(Qt::green)}, {"red", QColor(Qt::red)},
          {"yellow", QColor(Qt::yellow)}})
        out += std::string(name) + " " + std::to_string(count(image, near(colour))) + ", ";
    return out + "white " + std::to_string(count(image, [](const QColor& c) { return c == Qt::white; }));
}

} // namespace

TEST(FirstModelViewPixels, TheEstimatedBlocksShowInTheBinsColoursAndFollowARecolouredBin)
{
    first_model::Program program;
    ASSERT_TRUE(first_model::Shown(program));
    CMainFrame& frame = *first_model::Program::frame();
    CQuarrixDoc& doc = *first_model::Program::doc();

    // New with its set-up and grid, the composites, inverse distance.
    ASSERT_TRUE(first_model::NewModelWithComposites(program));
    ASSERT_TRUE(first_model::SearchSphere(frame, 80.0));
    ModalAnswerer unexpected;
    doc.m_runEstimationSettings = [](EstimationSettingsSheet& s) { return first_model::InverseDistance(s, 10); };
    ASSERT_TRUE(first_model::Run(frame, ID_ESTIMATION_SETTINGS));
    ASSERT_TRUE(first_model::Run(frame, ID_ESTIMATE_BLOCKS));
    const auto blocks = first_model::StoredBlocks();
    ASSERT_EQ(blocks.size(), 1000u);

    // The slice bar: the east-west section through the sixth row, across
    // the ore body; the composites hidden, so that what shows is the blocks.
    frame.planeCombo()->setCurrentIndex(1);
    EXPECT_EQ(frame.sliceNumber()->minimum(), 1);
    EXPECT_EQ(frame.sliceNumber()->maximum(), 10);
    frame.sliceNumber()->setValue(6);
    auto* plane = frame.findChild<QPushButton*>(QStringLiteral("1072"));
    ASSERT_NE(plane, nullptr);
    frame.UpdateCommandUI();
    ASSERT_TRUE(plane->isEnabled());
    plane->click();
    ASSERT_TRUE(first_model::Run(frame, ID_DISPLAY_COMPOSITES));
    ASSERT_EQ(theViewSettings().compositesVisible, 0);

    // "Display Settings": three bins of Au in blue, green and red; the
    // picture follows OK without another click.
    const std::array<double, 4> limits = first_model::BinLimits(blocks);
    doc.m_runDisplaySettings = [&limits](propsheet::CPropertySheet& sheet) {
        return first_model::ThreeBinsOfAu(sheet, limits, first_model::kBinColours);
    };
    ASSERT_TRUE(first_model::Run(frame, ID_DISPLAY_PROPERTIES));
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();

    CQuarrixView* view = CQuarrixView::Of(&frame);
    ASSERT_NE(view, nullptr) << "no OpenGL view in the frame";
    const QImage picture = view->grabFramebuffer();
    if (qEnvironmentVariableIsSet("QUARRIX_SAVE_PICTURES"))
        picture.save(QStringLiteral("/tmp/first-model-bins.png"));
    ASSERT_GT(picture.width() * picture.height(), 0);
    SCOPED_TRACE(counted(picture));
    // A block's marker covers some 60 pixels: every bin shows on several
    // blocks, the white ground around them, no colour the table lacks.
    for (const QColor& colour : first_model::kBinColours)
        EXPECT_GT(count(picture, near(colour)), 300) << colour.name().toStdString();
    EXPECT_GT(count(picture, [](const QColor& c) { return c == Qt::white; }), picture.width() * picture.height() / 2);
    EXPECT_EQ(count(picture, near(Qt::yellow)), 0);

    // The high bin painted yellow: its red is gone, yellow shows on the same
    // blocks, the other bins stay as they were.
    doc.m_runDisplaySettings = [](propsheet::CPropertySheet& sheet) {
        sheet.show();
        COptionsSearchTable* page = first_model::SearchTable(sheet);
        if (!page)
            return false;
        first_model::PaintBin(*page, 2, Qt::yellow);
        return sheet.pressOk();
    };
    ASSERT_TRUE(first_model::Run(frame, ID_DISPLAY_PROPERTIES));
    const ColorBin& high = theColorTable().Bin(CColorTable::CurrentTable(), 2);
    EXPECT_EQ(QColor(high.m_red, high.m_green, high.m_blue), QColor(Qt::yellow));
    const QImage recoloured = view->grabFramebuffer();
    if (qEnvironmentVariableIsSet("QUARRIX_SAVE_PICTURES"))
        recoloured.save(QStringLiteral("/tmp/first-model-yellow.png"));
    SCOPED_TRACE(counted(recoloured));
    EXPECT_EQ(count(recoloured, near(Qt::red)), 0);
    EXPECT_EQ(count(recoloured, near(Qt::yellow)), count(picture, near(Qt::red)));
    EXPECT_EQ(count(recoloured, near(Qt::blue)), count(picture, near(Qt::blue)));
    EXPECT_EQ(count(recoloured, near(Qt::green)), count(picture, near(Qt::green)));

    // "Floating Legend": a strip of each bin in its colour.
    ASSERT_TRUE(first_model::Run(frame, ID_FLOATING_LEGEND));
    CFloatingLegend* legend = frame.floatingLegend();
    ASSERT_NE(legend, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(legend));
    const QImage strips = legend->grab().toImage();
    SCOPED_TRACE(counted(strips));
    for (const QColor& colour : {QColor(Qt::blue), QColor(Qt::green), QColor(Qt::yellow)})
        EXPECT_GT(count(strips, near(colour)), 20) << colour.name().toStdString();
    EXPECT_EQ(count(strips, near(Qt::red)), 0);
    ASSERT_TRUE(first_model::Run(frame, ID_FLOATING_LEGEND));
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}
