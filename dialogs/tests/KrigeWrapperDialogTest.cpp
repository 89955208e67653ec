// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnvelopeSetTestSupport.h"
#include "ModalDriver.h"

#include "dialogs/DialogList.h"

#include "dialogs/KrigeWrapperDialog.h"
#include "dialogs/estimation/DialogKrigeCutOff.h"
#include "dialogs/estimation/DialogKrigeEllipsoid.h"
#include "dialogs/estimation/DialogKrigeEnvelope.h"
#include "dialogs/estimation/DialogKrigeGrid.h"
#include "dialogs/estimation/DialogKrigeOutput.h"
#include "dialogs/estimation/DialogKrigeSettings.h"
#include "dialogs/estimation/DialogKrigeSheet.h"
#include "dialogs/estimation/DialogKrigeVariable.h"
#include "dialogs/estimation/DialogKrigeVariograms.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoKrigingThreaded.h"
#include "domain/estimation/GeoVariogram.h"
#include "domain/framework/GeoDeque.h"
#include "flatfile/GeoUserFlatFile.h"
#include "tests/ScriptedDialogs.h"
#include "tests/TestFiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <array>
#include <string>
#include <vector>

namespace {

using Flags = std::array<bool, 6>;

// The ranges go in as longest, middle, shortest, and compute comes after all the setters so that
// it works on the finished values. The object is allocated with new, and the callers here hand it
// straight to a GeoDeque.
GeoVariogram* component(std::int32_t type, double sill, double longest, double mid, double shortest)
{
    auto* variogram = new GeoVariogram;
    variogram->setType(type);
    variogram->setSill(sill);
    variogram->setRange(longest, mid, shortest);
    variogram->compute();
    return variogram;
}

// Each test gets a fresh kriging object filled with known values by SetUp. A test changes what it
// needs, runs the sheet through edit, and then reads the kriging object again to see what OK or
// Cancel did to it. Many expected numbers in the tests are the ones set here.
struct KrigingSheetFixture : ::testing::Test {
    GeoKrigingThreaded kriging;

    void SetUp() override
    {
        kriging.getLocalMeanFile()->setFileName("means.blk");
        GeoDeque list(new GeoVariogram);
        // Type 0 has no ranges. The variogram page shows "N/A" for its range and angle columns,
        // while the type 2 entry below shows its numbers.
        list.add(component(0, 0.3, 0, 0, 0));
        list.add(component(2, 1.0, 120, 60, 30));
        kriging.setVariogram(&list);
        GeoEllipsoid ellipsoid = kriging.getEllipsoid();
        // The fractions are deliberate: the search page must show 45.7 and 75.25 and store them
        // again without rounding.
        ellipsoid.setOrientation(45.7, 10.0, 5.0);
        ellipsoid.setEllipsoid(150.5, 75.25, 20.0);
        kriging.setEllipsoid(ellipsoid);
        GeoBlocksGrid grid;
        // Block sizes 10, 10, -5, then the start point 100, 200, 500, and last the highest indices
        // 20, 30, 12. The negative Z size makes the benches run downward: the twelfth lies at 500
        // - 11 * 5 = 445.
        grid.setGridA(10, 10, -5, 100, 200, 500, 1, 1, 1, 20, 30, 12);
        kriging.setGrid(grid);
        // In order: search type, minimum and maximum samples, octants, samples per octant, samples
        // per drillhole. All six values differ, so a swapped pair would show in the tests that
        // read them back.
        kriging.setSearchParameters(1, 2, 12, 3, 4, 5);
        kriging.addAssay("AU");
        kriging.addAssay("CU");
        // CU is the second name, so a page that fell back to the first one would be noticed.
        kriging.setAssayToEstimate("CU");
        kriging.setAssayWindow(0.5, 90.0);
    }

    // The set made the master, with a unit cube under each name.
    static void masterWithCubes(GeoEnvelopesSet& set, std::initializer_list<const char*> names)
    {
        GeoEnvelopesSet::getMaster(&set);
        // The loop variable is a std::string although the list holds const char*, because add
        // takes a pointer to a std::string. Calling this again on the same set adds to what it
        // already holds.
        for (std::string name : names)
            set.add(cubeEnvelope(0, 0, 0), "", &name, "", "", "");
    }

    // Runs the wrapper with the action inside the sheet; the action ends
    // the sheet itself.
    void edit(Flags flags, std::function<void(DialogKrigeSheet*)> action)
    {
        // The action has to be registered before peer.edit, which does not return until the sheet
        // is closed. For the same reason, an action that neither accepts nor cancels the sheet
        // would leave the test hanging.
        whenModal<DialogKrigeSheet>(action);
        KrigeWrapperDialog peer(&kriging);
        // One flag per optional page: 0 grid, 1 search ellipsoid, 2 variograms, 3 envelopes, 4
        // output, 5 variable. The settings page needs no flag and comes first, so a single set
        // flag puts its page at index 1.
        peer.edit(flags.data());
    }
};

} // namespace

TEST(KrigeSheetConversion, KrigingTypesAndPageCodes)
{
    // The third argument of pageCodeOf is what comes back for a type it has no page code for: type
    // 9 gives 7. Simple kriging turns code 0 into 1 for types 0 and 1, but type 6 stays at code 3
    // with it.
    struct Case {
        std::int32_t type;
        bool simple;
        std::int32_t pageCode;
    } const loads[] = {{0, false, 0}, {0, true, 1}, {1, false, 0}, {1, true, 1},
                       {3, false, 2}, {5, false, 3}, {6, true, 3},  {9, false, 7}};
    for (const Case& c : loads)
        EXPECT_EQ(DialogKrigeSheet::pageCodeOf(c.type, c.simple, 7), c.pageCode) << c.type << c.simple;

    // The way back from page choices to a kriging type. With page code 3, the indicator choice
    // separates type 5 from type 6. The last row sets lognormal as well, and there it wins: the
    // result is type 1, not 6.
    struct Store {
        std::int32_t pageCode, indicator;
        bool lognormal;
        std::int32_t type;
        bool simple;
    } const stores[] = {{0, 0, false, 0, false}, {1, 0, false, 0, true}, {2, 1, false, 3, false},
                        {3, 0, false, 5, false}, {3, 1, false, 6, false}, {1, 0, true, 1, true},
                        {3, 1, true, 1, false}};
    for (const Store& c : stores) {
        // Starting from the opposite of the expected value proves that krigingTypeOf writes the
        // flag itself in every row, false as well as true.
        bool simple = !c.simple;
        EXPECT_EQ(DialogKrigeSheet::krigingTypeOf(c.pageCode, c.indicator, c.lognormal, &simple), c.type)
            << c.pageCode;
        EXPECT_EQ(simple, c.simple) << c.pageCode;
    }
}

TEST_F(KrigingSheetFixture, NoFlagsShowsOnlyKrigingAndOkWritesItsSettingsBack)
{
    kriging.setType(GEO_KRIGING_LOGNORMAL);
    kriging.setUseSimpleKriging(true);
    const double cuts[] = {0.5, 1.0, 2.0};
    // Three user cut-offs are stored although the type is lognormal. The page shown does not use
    // them, so they must still be there after OK.
    kriging.setMedianIndicator(0, 3, cuts);
    edit({}, [](DialogKrigeSheet* sheet) {
        EXPECT_EQ(sheet->GetTitle(), "Kriging Parameters");
        ASSERT_EQ(sheet->GetPageCount(), 1);
        EXPECT_FALSE(sheet->button(DialogKrigeSheet::ApplyButton)->isVisible());
        EXPECT_FALSE(sheet->button(DialogKrigeSheet::HelpButton)->isVisible());
        DialogKrigeSettings* page = sheet->settingsPage();
        EXPECT_TRUE(page->control<QRadioButton>(1162)->isChecked()); // "Simple Kriging"
        EXPECT_TRUE(page->control<QCheckBox>(1040)->isChecked());    // "Lognormal"
        // The text is set while the local mean still comes from the file. Choosing the fixed mean
        // next enables this field and disables the two that belong to the file, 1178 and 1033,
        // without losing the number typed.
        page->control<QLineEdit>(1177)->setText("2.5");
        page->control<QRadioButton>(1164)->click(); // fixed local mean
        EXPECT_TRUE(page->control(1177)->isEnabled());
        EXPECT_FALSE(page->control(1178)->isEnabled());
        EXPECT_FALSE(page->control(1033)->isEnabled());
        sheet->pressOk();
    });
    EXPECT_EQ(kriging.getType(), GEO_KRIGING_LOGNORMAL);
    EXPECT_TRUE(kriging.getUseSimpleKriging());
    EXPECT_EQ(kriging.getLocalMean(), 2.5);
    EXPECT_TRUE(kriging.getUseFixedLocalMean());
    // Cut-offs, search numbers and the drillhole limit were not edited, and the search page was
    // not even in the sheet. Writing the settings back must leave them as they were.
    EXPECT_EQ(kriging.getNbUserCutOff(), 3);
    EXPECT_EQ(kriging.getUserCutOff(2), 2.0);
    std::int32_t type = 0, minimum = 0, maximum = 0, octants = 0, perOctant = 0, perHole = 0;
    kriging.getSearchParameters(&type, &minimum, &maximum, &octants, &perOctant, &perHole);
    EXPECT_EQ(std::vector<std::int32_t>({type, minimum, maximum, octants, perOctant, perHole}),
              std::vector<std::int32_t>({1, 2, 12, 3, 4, 5}));
    EXPECT_TRUE(kriging.getLimitPerDrillhole());
}

TEST_F(KrigingSheetFixture, NestedMedianIndicatorStoredAsRegular)
{
    kriging.setType(GEO_KRIGING_NESTED_MEDIAN_INDICATOR);
    edit({}, [](DialogKrigeSheet* sheet) {
        DialogKrigeSettings* page = sheet->settingsPage();
        EXPECT_TRUE(page->control<QRadioButton>(1021)->isChecked());
        // The nested variant loads as the median indicator button 1021 plus the variant button
        // 1031. Clicking 1030 picks the other variant, and OK turns the pair back into the regular
        // type.
        EXPECT_TRUE(page->control<QRadioButton>(1031)->isChecked());
        // "Lognormal" cannot be combined with an indicator type, so its box is disabled here.
        EXPECT_FALSE(page->control(1040)->isEnabled());
        page->control<QRadioButton>(1030)->click();
        sheet->pressOk();
    });
    EXPECT_EQ(kriging.getType(), GEO_KRIGING_REGULAR_MEDIAN_INDICATOR);
}

TEST_F(KrigingSheetFixture, CancelLeavesTheObjectAsItWasAfterEveryPageWasEdited)
{
    // The stream is the object's state as one string, so a single comparison after Cancel covers
    // the settings without naming each one. The output file is compared by address as well, to
    // show that the object itself was not exchanged.
    const std::string before = kriging.getStream();
    GeoUserFlatFile* output = kriging.getOutputFile();
    edit({true, true, true, true, true, true}, [](DialogKrigeSheet* sheet) {
        // Six flags give seven pages, because the settings page is added to them.
        EXPECT_EQ(sheet->GetPageCount(), 7);
        sheet->settingsPage()->control<QRadioButton>(1020)->click();
        sheet->SetActivePage(sheet->gridPage());
        sheet->gridPage()->control<QLineEdit>(1061)->setText("0");
        sheet->SetActivePage(sheet->variogramsPage());
        QTreeWidget* rows = sheet->variogramsPage()->list();
        // The first row is taken on each pass because the rows below move up after a removal;
        // counting upward would skip every second one. The row is made both current and selected
        // before remove is called.
        while (rows->topLevelItemCount() > 0) {
            rows->setCurrentItem(rows->topLevelItem(0));
            rows->topLevelItem(0)->setSelected(true);
            sheet->variogramsPage()->remove();
        }
        sheet->SetActivePage(sheet->outputPage());
        sheet->pressCancel();
    });
    EXPECT_EQ(kriging.getStream(), before);
    EXPECT_EQ(kriging.getOutputFile(), output);
    // The page removed its rows, yet both components from SetUp are still in the kriging object:
    // the page's edits reach it through OK and not before.
    EXPECT_EQ(kriging.getVariogram()->size(), 2);
}

TEST_F(KrigingSheetFixture, SearchPageKeepsFractionsAndItsLimitRule)
{
    edit({false, true}, [](DialogKrigeSheet* sheet) {
        sheet->SetActivePage(1);
        DialogKrigeEllipsoid* page = sheet->ellipsoidPage();
        EXPECT_EQ(page->control<QLineEdit>(1048)->text(), "45.7");
        EXPECT_EQ(page->control<QLineEdit>(1144)->text(), "75.25");
        EXPECT_TRUE(page->control<QRadioButton>(1071)->isChecked());
        // Unticking the limit stops the check of its out-of-range count.
        page->control<QLineEdit>(1004)->setText("0");
        // Field 1004 holds "0", which would be refused while the limit is on. Switching the limit
        // off disables the field, and pressOk below then succeeds.
        page->control<QCheckBox>(1104)->click();
        EXPECT_FALSE(page->control(1004)->isEnabled());
        page->control<QRadioButton>(1070)->click();
        EXPECT_FALSE(page->control(1001)->isEnabled());
        EXPECT_TRUE(sheet->pressOk());
    });
    const GeoEllipsoid ellipsoid = kriging.getEllipsoid();
    EXPECT_EQ(ellipsoid.getAzimuthDegrees(), 45.7);
    double major = 0, inter = 0, minor = 0;
    ellipsoid.getAxes(&major, &inter, &minor);
    EXPECT_EQ(inter, 75.25);
    EXPECT_FALSE(kriging.getLimitPerDrillhole());
    // The type starts at -1 because the expected value is 0; otherwise a call that wrote nothing
    // would pass. Null pointers stand for the numbers this test does not need.
    std::int32_t type = -1, perHole = 0;
    kriging.getSearchParameters(&type, nullptr, nullptr, nullptr, nullptr, &perHole);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(perHole, 5); // the count stays while the limit is off
}

TEST_F(KrigingSheetFixture, ARefusedNumberIsToldWithItsFieldWhichGetsTheFocusBack)
{
    // One entry for each kind of refusal: text that is no number, a number outside its range, and
    // an empty integer field. The message names the field by its label and quotes the entry
    // exactly as typed.
    const struct {
        int id;
        const char* typed;
        const char* message;
    } cases[] = {
        {1143, "8o", "Please enter a number.\n\nMajor Axis: \"8o\""},
        {1049, "100", "Please enter a number between -90 and 90.\n\nDip: \"100\""},
        {1002, "", "Please enter an integer.\n\nMaximum Samples per Block: \"\""},
    };
    edit({false, true}, [&cases](DialogKrigeSheet* sheet) {
        sheet->SetActivePage(1);
        DialogKrigeEllipsoid* page = sheet->ellipsoidPage();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            QLineEdit* field = page->control<QLineEdit>(c.id);
            const QString before = field->text();
            field->setText(QString::fromUtf8(c.typed));
            QString told;
            // The message box opens inside pressOk, so its handler has to be waiting before that
            // call. It copies the text out because the box is gone by the time the text is
            // compared.
            whenModal<QMessageBox>([&told](QMessageBox* box) {
                told = box->text();
                box->accept();
            });
            EXPECT_FALSE(sheet->pressOk());
            EXPECT_EQ(told, QString::fromUtf8(c.message));
            // The refused field holds the sheet's focus, its entry selected:
            // the next keys replace it.
            EXPECT_EQ(sheet->focusWidget(), field);
            EXPECT_EQ(field->selectedText(), QString::fromUtf8(c.typed));
            // The valid text goes back before the next case. Left in place, the bad entry could be
            // the one reported next time, and the final pressOk would be refused as well.
            field->setText(before);
        }
        EXPECT_TRUE(sheet->pressOk());
    });
}

TEST_F(KrigingSheetFixture, GridPageKeepsADownwardZAndWritesTheCopyBack)
{
    edit({true}, [](DialogKrigeSheet* sheet) {
        sheet->SetActivePage(1);
        DialogKrigeGrid* page = sheet->gridPage();
        EXPECT_EQ(page->control<QLineEdit>(1066)->text(), "500"); // start Z: the top bench
        EXPECT_EQ(page->control<QLineEdit>(1072)->text(), "445");
        QLineEdit* endX = page->control<QLineEdit>(1070);
        // setText does not emit editingFinished; Qt sends that when the user presses Return or
        // leaves the field. The signal is therefore emitted by hand so that the page recalculates.
        endX->setText("141");
        emit endX->editingFinished();
        // With start 100 and block size 10, an end of 141 lies 4.1 blocks away. That is rounded up
        // to 5 steps, which makes 6 blocks, and the end field moves to the last one: 100 + 5 * 10
        // = 150.
        EXPECT_EQ(page->control<QLineEdit>(1073)->text(), "6");
        EXPECT_EQ(endX->text(), "150");
        // A zero block size keeps the page shown.
        page->control<QLineEdit>(1056)->setText("0");
        whenModal<QMessageBox>([](QMessageBox* box) {
            EXPECT_EQ(box->text(), "Block Size must not be equal to Zero");
            box->accept();
        });
        // False means that the sheet stays open, so the block size can be corrected and OK pressed
        // again in the same run.
        EXPECT_FALSE(sheet->pressOk());
        page->control<QLineEdit>(1056)->setText("10");
        EXPECT_TRUE(sheet->pressOk());
    });
    const GeoBlocksGrid grid = kriging.getGrid();
    EXPECT_EQ(grid.getXMaxGridIndex(), 6);
    EXPECT_EQ(grid.getZMaxGridIndex(), 12);
    // The Z size keeps its sign through the page, and the Z count of 12 is unchanged although X
    // was recalculated.
    EXPECT_EQ(grid.getZBlockSize(), -5);
}

TEST_F(KrigingSheetFixture, VariogramsAddOrderedRangesAndRefuseBadComponents)
{
    edit({false, false, true}, [](DialogKrigeSheet* sheet) {
        sheet->SetActivePage(1);
        DialogKrigeVariograms* page = sheet->variogramsPage();
        QTreeWidget* rows = page->list();
        ASSERT_EQ(rows->topLevelItemCount(), 2);
        // Sills are shown with three decimals and a leading blank, ranges with two decimals. The
        // comparison is on the exact text, so the blank counts.
        EXPECT_EQ(rows->topLevelItem(0)->text(1), " 0.300");
        for (int column = 2; column < 8; ++column)
            EXPECT_EQ(rows->topLevelItem(0)->text(column), "N/A");
        EXPECT_EQ(rows->topLevelItem(1)->text(2), "120.00");

        page->control<QComboBox>(1037)->setCurrentIndex(2);
        // The three ranges are typed out of order on purpose: 50, 200, 100 must end up as longest
        // 200, middle 100, shortest 50. Azimuth 400 and sill -1 are both out of range, and the
        // sill is the one reported.
        const std::pair<int, const char*> typed[] = {{1143, "50"}, {1144, "200"}, {1145, "100"}, {1048, "400"},
                                                     {1049, "0"},  {1050, "0"},   {1054, "-1"}};
        for (const auto& [id, text] : typed)
            page->control<QLineEdit>(id)->setText(text);
        whenModal<QMessageBox>([](QMessageBox* box) {
            EXPECT_EQ(box->text(), "Sill must be higher than 0");
            box->accept();
        });
        page->add();
        // A refused component adds no row and leaves the fields filled, so only the two bad
        // entries are typed again below.
        EXPECT_EQ(rows->topLevelItemCount(), 2);
        page->control<QLineEdit>(1048)->setText("30");
        page->control<QLineEdit>(1054)->setText("0.8");
        page->add();
        ASSERT_EQ(rows->topLevelItemCount(), 3);
        EXPECT_TRUE(rows->topLevelItem(2)->isSelected());

        page->control<QComboBox>(1037)->setCurrentIndex(1); // "Linear": no sill
        EXPECT_FALSE(page->control(1054)->isEnabled());
        // A sill of 0 was the kind of value refused for the earlier type. The linear type has no
        // sill, so add accepts it and the row shows "N/A".
        page->control<QLineEdit>(1054)->setText("0");
        page->add();
        EXPECT_EQ(rows->topLevelItem(3)->text(1), "N/A");
        sheet->pressOk();
    });
    GeoDeque* list = kriging.getVariogram();
    ASSERT_EQ(list->size(), 4);
    // Index 2 is the first component added in the sheet, after the two from SetUp. Its azimuth is
    // the corrected 30, not the 400 that was refused.
    const auto* added = dynamic_cast<GeoVariogram*>(list->getElementAt(2));
    EXPECT_EQ(added->getLongestRange(), 200);
    EXPECT_EQ(added->getMedianRange(), 100);
    EXPECT_EQ(added->getShortestRange(), 50);
    EXPECT_EQ(added->getAzimuth(), 30);
}

TEST(KrigeVariograms, RefusalsInTheirOrder)
{
    // The first row breaks two rules, sill and azimuth, and gets the sill message, which fixes the
    // order of the checks. Type 0 is accepted with zero ranges and angles of 999, since neither
    // applies to it, but it still needs a sill above 0. Type 1 is accepted with a sill of 0. For
    // type 3 the message about a range of 0 speaks of a slope.
    struct Case {
        std::int32_t type;
        double ranges, sill, azimuth, dip, spin;
        const char* refusal;
        int focus;
    } const cases[] = {
        {2, 10, -1, 400, 0, 0, "Sill must be higher than 0", 1054},
        {3, 0, 1, 0, 0, 0, "Slope must be higher than 0", 1143},
        {4, 10, 1, 0, 91, 0, "Dip must be between -90 and 90", 1049},
        {2, 10, 1, 0, 0, -181, "Spin must be between -180 and 360", 1050},
        {1, 10, 0, 361, 0, 0, "Azimuth must be between -180 and 360", 1048},
        {0, 0, 0.3, 999, 999, 999, "", 0},
        {1, 10, 0, 0, 0, 0, "", 0},
        {0, 0, 0, 0, 0, 0, "Sill must be higher than 0", 1054},
    };
    for (const Case& c : cases) {
        // Zero is also the expected focus for accepted components, where there is no field to
        // return to.
        int focus = 0;
        EXPECT_EQ(DialogKrigeVariograms::refusal(c.type, c.ranges, c.ranges, c.ranges, c.sill, c.azimuth, c.dip,
                                                 c.spin, &focus),
                  c.refusal)
            << c.type;
        EXPECT_EQ(focus, c.focus) << c.type;
    }
}

TEST_F(KrigingSheetFixture, CutOffCountEnablesItsValuesAndIsStored)
{
    kriging.setType(GEO_KRIGING_REGULAR_MEDIAN_INDICATOR);
    edit({}, [](DialogKrigeSheet* sheet) {
        DialogKrigeSettings* page = sheet->settingsPage();
        page->control<QRadioButton>(1027)->click();
        ASSERT_TRUE(page->control(1032)->isEnabled());
        // This dialog opens from the click further down, while the sheet is itself modal. Its
        // handler is therefore registered from within the sheet's action.
        whenModal<DialogKrigeCutOff>([](DialogKrigeCutOff* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Mean Indicator Cutoffs");
            dialog->countEdit()->setText("3");
            // The value fields count from 1: a count of 3 enables field 3 and leaves field 4
            // disabled. The stored cut-offs count from 0, so the 4.5 typed into field 3 is read
            // back as getUserCutOff(2).
            EXPECT_TRUE(dialog->valueEdit(3)->isEnabled());
            EXPECT_FALSE(dialog->valueEdit(4)->isEnabled());
            dialog->valueEdit(3)->setText("4.5");
            dialog->accept();
        });
        page->control<QPushButton>(1032)->click();
        sheet->pressOk();
    });
    EXPECT_EQ(kriging.getNbUserCutOff(), 3);
    EXPECT_EQ(kriging.getUserCutOff(2), 4.5);
    EXPECT_EQ(kriging.getCutOffType(), 0);
}

TEST_F(KrigingSheetFixture, VariablePageChoosesTheAssay)
{
    kriging.setAssayToEstimate("ZN"); // not among the names: the first one is chosen
    edit({false, false, false, false, false, true}, [](DialogKrigeSheet* sheet) {
        sheet->SetActivePage(1);
        DialogKrigeVariable* page = sheet->variablePage();
        EXPECT_FALSE(page->control(1050)->isVisible());
        EXPECT_EQ(page->control<QComboBox>(1046)->currentText(), "AU");
        page->control<QLineEdit>(1049)->setText("75");
        sheet->pressOk();
    });
    // OK stores the name the page fell back to, so "ZN" is replaced by "AU" even though the user
    // did not touch the list.
    EXPECT_EQ(kriging.getAssayToEstimateName(), "AU");
    double minimum = 0, maximum = 0;
    kriging.getAssayWindow(&minimum, &maximum);
    EXPECT_EQ(maximum, 75.0);
    // Only the maximum was typed; the lower end of the window keeps its value from SetUp.
    EXPECT_EQ(minimum, 0.5);
}

TEST(KrigeVariable, AnEmptyNameListKeepsTheChosenNames)
{
    DialogKrigeVariable page;
    page.variable = "CU";
    page.gravityVariable = "SG";
    propsheet::CPropertySheet sheet("Variable");
    sheet.AddPage(&page);
    sheet.show();
    // No assay names were given to the page, so its lists offer nothing to choose. Leaving the
    // page must not replace the names it was given with an empty choice.
    EXPECT_TRUE(page.OnKillActive());
    EXPECT_EQ(page.variable, "CU");
    EXPECT_EQ(page.gravityVariable, "SG");
    // The page is a local object and not the sheet's to delete, so it is taken out before the
    // sheet is destroyed.
    sheet.RemovePage(&page);
}

TEST(KrigeOutput, FieldsFollowTheKrigingChoices)
{
    using Field = DialogKrigeOutput::Field;
    // Reduces the fields to their names, so the lists below check which columns there are and in
    // what order; the numbers of some fields are checked separately at the end.
    const auto names = [](const std::vector<Field>& fields) {
        std::vector<std::string> out;
        for (const Field& field : fields)
            out.push_back(field.name);
        return out;
    };
    using Names = std::vector<std::string>;
    // Page code 3 adds the local standard deviation. The third argument replaces "Std Error" with
    // "Rel std error" and adds "Log Error". The local mean appears with page code 1 but not with
    // 0, even when the fourth argument is true.
    EXPECT_EQ(names(DialogKrigeOutput::outputFields("CU", 3, false, false)),
              (Names{"ix", "iy", "iz", "NbSample", "Grade CU", "Std Error CU", "Local std deviation CU"}));
    EXPECT_EQ(names(DialogKrigeOutput::outputFields("", 0, false, false)),
              (Names{"ix", "iy", "iz", "NbSample", "Grade ", "Std Error "}));
    EXPECT_EQ(names(DialogKrigeOutput::outputFields("AU", 1, true, true)),
              (Names{"ix", "iy", "iz", "NbSample", "Grade AU", "Rel std error AU", "Log Error AU", "Local mean"}));
    EXPECT_EQ(names(DialogKrigeOutput::outputFields("AU", 0, true, true)),
              (Names{"ix", "iy", "iz", "NbSample", "Grade AU", "Rel std error AU", "Log Error AU"}));
    const std::vector<Field> simple = DialogKrigeOutput::outputFields("AU", 1, false, true);
    ASSERT_EQ(simple.size(), 7U);
    // The name ends in a blank here but not in the list above where the third argument is true.
    // Both spellings are compared exactly.
    EXPECT_EQ(simple[6], (Field{"Local mean ", 3, 6, 2}));
    EXPECT_EQ(simple[5], (Field{"Std Error AU", 3, 6, 3}));
    EXPECT_EQ(simple[0], (Field{"ix", 2, 3, 0}));
}

TEST_F(KrigingSheetFixture, OutputDescriptionRebuiltByBrowseIsKeptOnOkAndFreedOnCancel)
{
    GeoUserFlatFile* original = kriging.getOutputFile();
    const auto browseAndCancelTheFileDialog = [](DialogKrigeSheet* sheet) {
        // This choice on another page decides the columns: it is why "Local std deviation CU"
        // appears in the rebuilt description at the end.
        sheet->settingsPage()->control<QRadioButton>(1021)->click(); // median indicator
        sheet->SetActivePage(sheet->variablePage());
        sheet->SetActivePage(sheet->outputPage());
        // The file dialog is rejected, so the path field stays empty. The description is rebuilt
        // all the same, which the second run shows.
        whenModal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        sheet->outputPage()->control<QPushButton>(1042)->click();
        EXPECT_EQ(sheet->outputPage()->control<QLineEdit>(1041)->text(), "");
    };
    const Flags flags{false, false, false, false, true, true};
    edit(flags, [&](DialogKrigeSheet* sheet) {
        browseAndCancelTheFileDialog(sheet);
        sheet->pressCancel();
    });
    EXPECT_EQ(kriging.getOutputFile(), original);

    edit(flags, [&](DialogKrigeSheet* sheet) {
        browseAndCancelTheFileDialog(sheet);
        sheet->pressOk();
    });
    GeoUserFlatFile* rebuilt = kriging.getOutputFile();
    // Here the old pointer serves as an address to compare with and is not dereferenced. A
    // different address means that OK put the rebuilt description in place.
    ASSERT_NE(rebuilt, original);
    std::vector<std::string> names;
    for (long i = 0; i < rebuilt->getColumnCount(); ++i)
        names.push_back(rebuilt->columns()[static_cast<std::size_t>(i)].name);
    EXPECT_EQ(names, (std::vector<std::string>{"ix", "iy", "iz", "NbSample", "Grade CU", "Std Error CU",
                                               "Local std deviation CU"}));
    // Column 6 is the local standard deviation, the last of the seven.
    EXPECT_EQ(rebuilt->columns()[6].length, 10);
    EXPECT_EQ(rebuilt->columns()[6].precision, 4);
}

TEST_F(KrigingSheetFixture, BrowseChoosesTheOutputFileAndColumnsThroughTheFlatFileDialogs)
{
    tabulix_test::TempFolder temp;
    tabulix_test::ScriptedDialogs dialogs;
    const std::string path = temp.file("kriged.csv");
    std::vector<std::string> steps;
    std::vector<std::string> offered;
    // The scripted handler takes the place of the file dialog: it records the title, enters the
    // path and returns true, as if the user had confirmed.
    dialogs.save = [&](CFileExportDialog& d) {
        steps.push_back(d.title());
        d.chosenPath = path;
        d.OnTypeChange(1, "");
        return true;
    };
    dialogs.selector = [&](DialogColumnsSelector& d) {
        steps.push_back(d.title());
        // Browse runs once in each of the two edits. Clearing keeps only the columns of the latest
        // run, which is the one OK stores. The steps are not cleared, because they are checked
        // after the first run.
        offered.clear();
        for (const DialogColumnsSelector::Column& column : d.columns())
            offered.push_back(column.name);
        std::string warning;
        return d.onOk(warning);
    };
    const auto browse = [&path](DialogKrigeSheet* sheet) {
        sheet->SetActivePage(sheet->variablePage());
        sheet->SetActivePage(sheet->outputPage());
        sheet->outputPage()->control<QPushButton>(1042)->click();
        EXPECT_EQ(sheet->outputPage()->control<QLineEdit>(1041)->text().toStdString(), path);
    };
    GeoUserFlatFile* original = kriging.getOutputFile();
    const Flags flags{false, false, false, false, true, true};

    // Cancelled: the kriging keeps the description it had.
    edit(flags, [&](DialogKrigeSheet* sheet) {
        browse(sheet);
        sheet->pressCancel();
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"Export Block file", "Select columns to export"}));
    EXPECT_EQ(kriging.getOutputFile(), original);

    // OK: the kriging takes the description built for the file, with the
    // columns the selector offered and the place the file dialog chose.
    edit(flags, [&](DialogKrigeSheet* sheet) {
        browse(sheet);
        sheet->pressOk();
    });
    GeoUserFlatFile* chosen = kriging.getOutputFile();
    ASSERT_NE(chosen, original);
    EXPECT_EQ(chosen->getFullPath(), path);
    EXPECT_EQ(chosen->getFileName(), path);
    std::vector<std::string> names;
    for (long i = 0; i < chosen->getColumnCount(); ++i)
        names.push_back(chosen->columns()[static_cast<std::size_t>(i)].name);
    // This has to stop the test: two empty lists would compare equal, and front() on an empty
    // vector is undefined.
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(names, offered);
    EXPECT_EQ(names.front(), "ix");
}

TEST_F(KrigingSheetFixture, EnvelopesAreChosenFromTheMasterSetOnTheKrigingGrid)
{
    GeoEnvelopesSet set;
    masterWithCubes(set, {"pit", "waste"});
    kriging.setScreeningEnvelope("pit");
    edit({false, false, false, true}, [&set, this](DialogKrigeSheet* sheet) {
        // Already true when the action starts: opening the sheet has given the master set the grid
        // of the kriging.
        EXPECT_TRUE(set.getGridModel().equals(kriging.getGrid()));
        sheet->SetActivePage(1);
        DialogKrigeEnvelope* page = sheet->envelopePage();
        EXPECT_EQ(page->control<QLineEdit>(1042)->text(), "pit");
        // Button 1038 fills the estimation field 1039, and 1044 the screening field 1042. In the
        // list, button 1067 is OK. Rejecting the second list leaves "pit" in place.
        whenModal<DialogList>([](DialogList* list) {
            selectRows(*list, {"waste"});
            list->button(1067)->click();
        });
        page->control<QPushButton>(1038)->click();
        EXPECT_EQ(page->control<QLineEdit>(1039)->text(), "waste");
        whenModal<DialogList>([](DialogList* list) { list->reject(); });
        page->control<QPushButton>(1044)->click();
        EXPECT_EQ(page->control<QLineEdit>(1042)->text(), "pit");
        sheet->pressOk();
    });
    EXPECT_EQ(kriging.getEstimationEnvelopeName(), "waste");
    EXPECT_EQ(kriging.getScreeningEnvelopeName(), "pit");
}

TEST_F(KrigingSheetFixture, AnEnvelopeThatWentIsShownAsSuchAndKeptUntilChosenAgain)
{
    GeoEnvelopesSet set;
    masterWithCubes(set, {"pit", "waste"});
    kriging.setEstimationEnvelope("pit");
    kriging.setScreeningEnvelope("pit");
    // The test takes the envelope out of the set and then marks both references itself, so each
    // remembers the name of an envelope that is no longer there.
    set.remove("pit", false);
    kriging.estimationEnvelopeReference().markGone("pit");
    kriging.screeningEnvelopeReference().markGone("pit");
    // A new pit is not the one that went.
    masterWithCubes(set, {"pit"});
    edit({false, false, false, true}, [](DialogKrigeSheet* sheet) {
        sheet->SetActivePage(1);
        DialogKrigeEnvelope* page = sheet->envelopePage();
        EXPECT_EQ(page->control<QLineEdit>(1039)->text(), "pit (not in the envelope set)");
        EXPECT_EQ(page->control<QLineEdit>(1042)->text(), "pit (not in the envelope set)");
        // Cancel chooses nothing again; Ok with nothing selected chooses none.
        whenModal<DialogList>([](DialogList* list) { list->reject(); });
        page->control<QPushButton>(1038)->click();
        EXPECT_EQ(page->control<QLineEdit>(1039)->text(), "pit (not in the envelope set)");
        whenModal<DialogList>([](DialogList* list) { list->button(1067)->click(); });
        page->control<QPushButton>(1044)->click();
        EXPECT_EQ(page->control<QLineEdit>(1042)->text(), "");
        sheet->pressOk();
    });
    // Untouched, the limit still names the envelope that went.
    EXPECT_EQ(kriging.getMissingEstimationEnvelope(), "pit");
    EXPECT_EQ(kriging.getEstimationEnvelopeName(), "");
    EXPECT_EQ(kriging.getMissingScreeningEnvelope(), "");
    EXPECT_EQ(kriging.getScreeningEnvelopeName(), "");

    // Chosen again, it is the new pit.
    edit({false, false, false, true}, [](DialogKrigeSheet* sheet) {
        sheet->SetActivePage(1);
        DialogKrigeEnvelope* page = sheet->envelopePage();
        whenModal<DialogList>([](DialogList* list) {
            selectRows(*list, {"pit"});
            list->button(1067)->click();
        });
        page->control<QPushButton>(1038)->click();
        EXPECT_EQ(page->control<QLineEdit>(1039)->text(), "pit");
        sheet->pressOk();
    });
    // Choosing a name ends the missing state, so just one of the two getters returns a name.
    EXPECT_EQ(kriging.getMissingEstimationEnvelope(), "");
    EXPECT_EQ(kriging.getEstimationEnvelopeName(), "pit");
}

TEST(KrigeSettingsPage, EnablingFollowsTheKrigingVariant)
{
    // Each row lists the controls that must be enabled. A mean from a file enables 1033 and 1178,
    // a fixed one 1177 instead. For the median variant, 1032 needs user cut-offs and is disabled
    // when they are automatic.
    struct Case {
        const char* name;
        std::int32_t pageCode, localMeanSource, cutOffType;
        std::vector<int> enabled; // of the controls the rules touch, plus "Lognormal"
    } const cases[] = {
        {"ordinary", 0, 0, 0, {1040}},
        {"simple from a file", 1, 0, 0, {1040, 1163, 1164, 1033, 1178}},
        {"simple with a fixed mean", 1, 1, 0, {1040, 1163, 1164, 1177}},
        {"indicator", 2, 0, 0, {1025}},
        {"median, user cut-offs", 3, 0, 0, {1030, 1027, 1028, 1031, 1032}},
        {"median, automatic cut-offs", 3, 0, 1, {1030, 1027, 1028, 1031}},
    };
    // All controls are checked in every case, not just the enabled ones, so a control that wrongly
    // stays enabled is caught as well.
    const std::vector<int> touched{1025, 1030, 1032, 1027, 1177, 1028, 1031, 1163, 1164, 1178, 1033, 1040};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogKrigeSettings page;
        // The choices are set before the page is added and shown, so the enabled states seen below
        // come from loading them and not from clicks.
        page.pageCode = c.pageCode;
        page.localMeanSource = c.localMeanSource;
        page.cutOffType = c.cutOffType;
        propsheet::CPropertySheet sheet("Kriging Parameters");
        sheet.AddPage(&page);
        sheet.show();
        for (int id : touched) {
            const bool expected = std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
            EXPECT_EQ(page.control(id)->isEnabled(), expected) << id;
        }
        sheet.RemovePage(&page);
    }
}

TEST_F(KrigingSheetFixture, EveryPageFitsASmallScreenAndTheVariogramColumnsShowWholeValues)
{
    GeoDeque list(new GeoVariogram);
    list.add(component(0, 1000.0, 0, 0, 0));
    // Large sills and ranges replace those from SetUp, so the column check is made with wide
    // texts.
    list.add(component(2, 8000.0, 1200.5, 600.25, 300.125));
    kriging.setVariogram(&list);
    // Problems are collected and reported after the sheet has closed, so a failure lists every
    // page and value concerned, not just the first.
    QStringList tooLarge;
    QStringList cut;
    edit({true, true, true, true, true, true}, [&](DialogKrigeSheet* sheet) {
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            sheet->SetActivePage(i);
            // Activating the layout brings the size hints up to date for the page just shown. The
            // need is then the larger of hint and set minimum, taken separately for width and
            // height.
            sheet->layout()->activate();
            const QSize need = sheet->minimumSizeHint().expandedTo(sheet->minimumSize());
            // 1280 x 800 less a title bar and a task bar.
            if (need.width() > 1280 || need.height() > 730)
                tooLarge << QStringLiteral("page %1: %2 x %3").arg(i).arg(need.width()).arg(need.height());
        }
        sheet->SetActivePage(sheet->variogramsPage());
        QTreeWidget* rows = sheet->variogramsPage()->list();
        const QFontMetrics metrics(rows->font());
        for (int r = 0; r < rows->topLevelItemCount(); ++r)
            for (int c = 0; c < rows->columnCount(); ++c) {
                const QString text = rows->topLevelItem(r)->text(c);
                // The text is measured in the list's own font. A value wider than its column would
                // be shown shortened, and a shortened number can be misread.
                if (metrics.horizontalAdvance(text) > rows->columnWidth(c))
                    cut << text;
            }
        sheet->pressCancel();
    });
    EXPECT_TRUE(tooLarge.isEmpty()) << tooLarge.join("; ").toStdString();
    EXPECT_TRUE(cut.isEmpty()) << cut.join("; ").toStdString();
}
