// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ScriptTestSupport.h"

#include "FakeDesktopOpener.h"
#include "FileSizeLimit.h"
#include "platform/SettingsStore.h"
#include "scripthost/controls/CHtmlMessageBox.h"
#include "scripthost/controls/MessageBoxAnswers.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace scriptel;

namespace {

// The parameters most tests start from. The no-sound style is always added, so a test run stays
// quiet whatever style the caller asks for.
HtmlMessageBoxParams record(uint32_t style, const std::string& message = "Is the pit <b>final</b>?")
{
    HtmlMessageBoxParams p;
    p.caption = "Pit";
    p.messageText = message;
    p.style = style | kStyleNoSound;
    return p;
}

// Reads the captions in the order of buttonCodes(), so comparing the list checks both the texts
// and their order.
std::vector<std::string> captions(const CHtmlMessageBoxTemplate& box)
{
    std::vector<std::string> out;
    for (const int32_t code : box.buttonCodes())
        out.push_back(box.button(code)->text().toStdString());
    return out;
}

// The style asks for set 1, but the custom lines replace that set and are numbered from 23.
TEST(HtmlMessageBox, customButtonLinesBecomeButtons23On)
{
    // Empty lines are skipped without using up a code, so "C" on the fourth line is still button
    // 25. The last case names five buttons and gets four codes: the fifth name is dropped.
    const std::pair<const char*, std::vector<int32_t>> cases[] = {
        {"A\r\nB\r\n\r\nC", {23, 24, 25}}, {"A\nB\n\nC", {23, 24, 25}}, {"A\nB\n\nC\nD\nE", {23, 24, 25, 26}}};
    for (const auto& [text, codes] : cases) {
        HtmlMessageBoxParams p = record(1);
        p.customButtons = text;
        CHtmlMessageBoxTemplate box(p);
        EXPECT_EQ(box.buttonCodes(), codes) << text;
        EXPECT_EQ(box.button(23)->text(), "A");
        EXPECT_EQ(box.button(25)->text(), "C");
        // Set 1 on its own lets Escape answer, as the next test shows, so it is the custom buttons
        // that take this away.
        EXPECT_FALSE(box.cancelAllowed()) << "custom buttons give no way out";
    }
}

// Sends a real Escape key to a shown box for each set and looks at both the result and the
// visibility.
TEST(HtmlMessageBox, escapeAnswersCancelOnlyWhereTheSetAllowsIt)
{
    struct Case {
        uint32_t set;
        bool answers;
    };
    // Set 0 has no Cancel button, yet Escape answers with the Cancel code. Set 12 behaves the same
    // way because it falls back to the plain OK box.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{3, true}, Case{4, false}, Case{2, false},
                         Case{7, false}, Case{12, true}}) {
        CHtmlMessageBoxTemplate box(record(c.set));
        box.show();
        // The -1 marks the box as unanswered, so a result still at -1 afterwards proves that the
        // key was ignored.
        box.setResult(-1);
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_EQ(box.result(), c.answers ? kButtonCancel : -1) << "set " << c.set;
        EXPECT_EQ(box.isVisible(), !c.answers) << c.set;
        if (!c.answers) {
            box.close(); // the close box is refused as well
            EXPECT_TRUE(box.isVisible()) << c.set;
        }
    }
}

TEST(HtmlMessageBox, anUnknownSetIsOkAndADefaultPastTheLastIsTheFirst)
{
    CHtmlMessageBoxTemplate unknown(record(12));
    EXPECT_EQ(unknown.buttonCodes(), std::vector<int32_t>({kButtonOk}));
    // The hex digit above the set is the index of the default button. 0x500 asks for index 5 where
    // the set has only Yes and No, so the choice falls back to index 0.
    CHtmlMessageBoxTemplate past(record(4 | 0x500));
    EXPECT_EQ(past.defaultButtonIndex(), 0);
    EXPECT_TRUE(past.button(kButtonYes)->isDefault());
    // 0x100 is index 1, the second of Yes, No and Cancel.
    CHtmlMessageBoxTemplate second(record(3 | 0x100));
    EXPECT_TRUE(second.button(kButtonNo)->isDefault());
}

// The ticks are called by hand, each taking one second off the count, so the test need not wait
// for real time.
TEST(HtmlMessageBox, aTimeoutCountsOnTheDefaultButtonAndAnswersItsCode)
{
    HtmlMessageBoxParams p = record(3 | 0x100);
    // Both times are set on purpose: the count must start at 3 and not at 9, and the buttons must
    // not be held back.
    p.timeout = 3;
    p.disableTime = 9; // the timeout wins
    CHtmlMessageBoxTemplate box(p);
    box.show();
    EXPECT_EQ(box.secondsLeft(), 3);
    EXPECT_EQ(box.button(kButtonNo)->text(), "No = 3");
    box.tick();
    EXPECT_EQ(box.button(kButtonNo)->text(), "No = 2");
    EXPECT_TRUE(box.isVisible());
    // These two ticks take the count from 2 to 0. At zero the caption loses its number and the box
    // closes with the code of the default button, just as if No had been clicked.
    box.tick();
    box.tick();
    EXPECT_EQ(box.button(kButtonNo)->text(), "No");
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), kButtonNo);
}

TEST(HtmlMessageBox, aDisableTimeInTheTitleHoldsEveryButtonButHelp)
{
    // Help is added to a set with a Cancel button, so the refused close below is due to the count
    // and not to the set.
    HtmlMessageBoxParams p = record(1 | kStyleHelp);
    p.disableTime = 2;
    p.countdownInTitle = true;
    CHtmlMessageBoxTemplate box(p);
    box.show();
    // The wording keeps "seconds" for a count of 1 too, as the check after the first tick shows.
    EXPECT_EQ(box.windowTitle(), "Pit (2 seconds remaining)");
    EXPECT_FALSE(box.button(kButtonOk)->isEnabled());
    EXPECT_FALSE(box.button(kButtonCancel)->isEnabled());
    // Help does not answer the box, so it stays usable while the answers wait.
    EXPECT_TRUE(box.button(kButtonHelp)->isEnabled());
    box.close();
    EXPECT_TRUE(box.isVisible()) << "the close box waits for the count";
    box.tick();
    EXPECT_EQ(box.windowTitle(), "Pit (1 seconds remaining)");
    box.tick();
    // At zero the title is the bare caption again, and both buttons are released by the same tick.
    EXPECT_EQ(box.windowTitle(), "Pit");
    EXPECT_TRUE(box.button(kButtonOk)->isEnabled());
    EXPECT_TRUE(box.button(kButtonCancel)->isEnabled());
    EXPECT_TRUE(box.button(kButtonOk)->isDefault());
    EXPECT_TRUE(box.isVisible()) << "a disable time never answers";
    EXPECT_EQ(box.button(kButtonOk)->text(), "OK");
}

// Without countdownInTitle the count goes into the caption of the default button, which is
// disabled for that time. One tick ends it and restores both.
TEST(HtmlMessageBox, aDisableTimeOnTheButtonCountsThere)
{
    HtmlMessageBoxParams p = record(0);
    p.disableTime = 1;
    CHtmlMessageBoxTemplate box(p);
    box.show();
    EXPECT_EQ(box.button(kButtonOk)->text(), "OK = 1");
    EXPECT_FALSE(box.button(kButtonOk)->isEnabled());
    box.tick();
    EXPECT_EQ(box.button(kButtonOk)->text(), "OK");
    EXPECT_TRUE(box.button(kButtonOk)->isEnabled());
}

TEST(HtmlMessageBox, buttonsShareOneSizeAndFollowTheAlignment)
{
    // Holds the left edge of the Yes button for each alignment, indexed by the alignment number,
    // for the comparison after the loop.
    std::vector<int> lefts;
    for (int32_t alignment : {0, 1, 2}) {
        HtmlMessageBoxParams p = record(3);
        p.buttonAlignment = alignment;
        // The message must be wider than the row of buttons. In a box just as wide as the row, all
        // three alignments would put the buttons in the same place.
        p.messageText = std::string(400, 'x'); // wider than the buttons
        CHtmlMessageBoxTemplate box(p);
        // The geometry is read without showing the box, so the layout has to be complete once the
        // constructor returns.
        const QRect yes = box.button(kButtonYes)->geometry();
        const QRect no = box.button(kButtonNo)->geometry();
        const QRect cancel = box.button(kButtonCancel)->geometry();
        EXPECT_GE(yes.width(), 80);
        EXPECT_GE(yes.height(), 23);
        EXPECT_EQ(yes.size(), no.size());
        EXPECT_EQ(yes.size(), cancel.size());
        // QRect::right() is the last column inside the rectangle, hence the extra 1. A button at
        // 11 that is 80 wide ends at 90, and with a gap of 11 the next one starts at 102: 102 - 90
        // - 1 = 11.
        EXPECT_EQ(no.left() - yes.right() - 1, 11);
        // The width of the whole row, gaps included, which the centred case needs for its left
        // edge.
        const int total = cancel.right() + 1 - yes.left();
        if (alignment == 0) {
            EXPECT_EQ(yes.left(), 11);
        }
        if (alignment == 1) {
            EXPECT_EQ(cancel.right() + 1, box.width() - 11);
        }
        if (alignment == 2) {
            // The division drops a half pixel, so an odd remainder leaves the wider margin on the
            // right.
            EXPECT_EQ(yes.left(), (box.width() - total) / 2);
        }
        EXPECT_EQ(yes.bottom() + 1, box.height() - 11);
        lefts.push_back(yes.left());
    }
    // Alignment 0 is left, 1 is right and 2 is centred, so the edges rise in the order 0, 2, 1.
    EXPECT_LT(lefts[0], lefts[2]);
    EXPECT_LT(lefts[2], lefts[1]);
}

TEST(HtmlMessageBox, moreGrowsAndShrinksTheBoxByItsArea)
{
    HtmlMessageBoxParams p = record(0);
    p.moreText = "line one<br>line two<br>line three";
    p.moreArea.separator = 1;
    CHtmlMessageBoxTemplate box(p);
    box.show();
    // The closed height is kept because both clicks are measured against it.
    const int closed = box.height();
    EXPECT_GT(box.moreHeight(), 28);
    // One click changes the code of the button as well as its caption: from here on it is found
    // under kButtonMoreHide, and after the next click under kButtonMoreShow again.
    box.button(kButtonMoreShow)->click();
    EXPECT_EQ(box.height(), closed + box.moreHeight());
    EXPECT_TRUE(box.moreLabel()->isVisible());
    // The extra area starts exactly where the closed box ended, so nothing above it moves.
    EXPECT_EQ(box.moreLabel()->geometry().top(), closed);
    EXPECT_EQ(box.button(kButtonMoreHide)->text(), "<< More");
    box.button(kButtonMoreHide)->click();
    // The height must come back exactly, or repeated clicks would make the box creep.
    EXPECT_EQ(box.height(), closed);
    EXPECT_EQ(box.button(kButtonMoreShow)->text(), "More >>");
    EXPECT_TRUE(box.isVisible()) << "More does not answer";
}

TEST(HtmlMessageBox, theDrawerMeasuresTheAreas)
{
    // A longer message makes a wider box; a header adds its height; the
    // icon comes in a table cell beside the text.
    CHtmlMessageBoxTemplate shortBox(record(0, "A"));
    // The two boxes differ only in their text, so the extra width comes from measuring the
    // message.
    CHtmlMessageBoxTemplate longBox(record(0, std::string(300, 'W')));
    EXPECT_GT(longBox.width(), shortBox.width() + 200);
    HtmlMessageBoxParams headed = record(0, "A");
    headed.headerHeight = 60;
    headed.headerText = "<b>Header</b>";
    CHtmlMessageBoxTemplate headerBox(headed);
    // The header adds its given height and nothing else, and the message starts right under it at
    // 60.
    EXPECT_EQ(headerBox.height(), shortBox.height() + 60);
    EXPECT_EQ(headerBox.messageLabel()->geometry().top(), 60);
    CHtmlMessageBoxTemplate iconBox(record(kStyleIconWarning, "A"));
    // isHidden() is asked because the box is never shown. A child of a window that is not shown is
    // not visible either, so isVisible() would be false even for a label that is in use.
    EXPECT_FALSE(iconBox.iconLabel()->isHidden());
    // The icon travels inside the markup as a handle in hex, while text() still gives the bare
    // message.
    EXPECT_NE(iconBox.messageLabel()->Markup().find("<icon handle=0x"), std::string::npos);
    EXPECT_EQ(iconBox.messageLabel()->text(), "A");
    EXPECT_GT(iconBox.width(), shortBox.width());
    HtmlMessageBoxParams right = record(0, "A");
    right.style |= kStyleRightAlign;
    CHtmlMessageBoxTemplate rightBox(right);
    // Right alignment is done in markup too, by wrapping the message in a tag, so the drawer does
    // the work.
    EXPECT_EQ(rightBox.messageLabel()->Markup(), "<right>A</right>");
}

TEST(HtmlMessageBox, captionsComeFromTheMapThenTheStringTableThenTheBox)
{
    // The map knows only Yes, and the table has 9008 for No and 77 for the title. Cancel is in
    // neither, so it shows the built-in caption. The parameters hold pointers to both containers,
    // which therefore live as long as the boxes.
    const std::map<int32_t, std::string> map = {{kButtonYes, "Oui"}};
    const std::map<int32_t, std::string> table = {{9008, "Non"}, {77, "Titre"}};
    HtmlMessageBoxParams p = record(3);
    p.captionMap = &map;
    p.stringTable = &table;
    p.caption = HtmlBoxText::Resource(77);
    CHtmlMessageBoxTemplate box(p);
    EXPECT_EQ(captions(box), std::vector<std::string>({"Oui", "Non", "Cancel"}));
    EXPECT_EQ(box.windowTitle(), "Titre");
    // This style shuts out the string table but not the map: Yes stays "Oui" while No loses "Non".
    // The title was a number into the table, so it is lost as well.
    p.style |= kStyleNoResources;
    CHtmlMessageBoxTemplate plain(p);
    EXPECT_EQ(captions(plain), std::vector<std::string>({"Oui", "No", "Cancel"}));
    EXPECT_EQ(plain.windowTitle(), "Error") << "no caption and no owner";
}

TEST(HtmlMessageBox, paintsTheAreasTheirEffectsAndSeparators)
{
    HtmlMessageBoxParams p = record(0, "<font color=#ff0000><b>RED RED RED</b></font>");
    p.messageArea.separator = 2; // a black line under the message
    p.headerHeight = 30;
    p.headerArea.effect = 0;     // a solid blue header
    // In this number blue is the highest byte, so 0xFF0000 is blue, not red. All three colours are
    // equal, which makes the header one flat colour.
    p.headerArea.colours[0] = p.headerArea.colours[1] = p.headerArea.colours[2] = 0xFF0000;
    CHtmlMessageBoxTemplate box(p);
    box.show();
    // The checks read a picture of the widget, so they cover what was really painted and not just
    // what was set.
    const QImage picture = box.grab().toImage();
    const QRect message = box.messageLabel()->geometry();
    int red = 0;
    for (int y = message.top(); y <= message.bottom(); ++y)
        for (int x = message.left(); x <= message.right(); ++x) {
            // The limits are loose because the edges of smoothed text blend into the background. A
            // pixel counts when it is clearly red.
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_GT(red, 30) << "the drawer painted the message";
    // Row 5 is well inside the header's 30 rows, and the middle column keeps clear of the edges.
    const QColor header = picture.pixelColor(box.width() / 2, 5);
    EXPECT_TRUE(header.blue() > 200 && header.red() < 50) << header.name().toStdString();
    // bottom() is the last row of the message, so the separator is the row after it.
    const int lineY = message.bottom() + 1;
    EXPECT_EQ(picture.pixelColor(box.width() / 2, lineY), QColor(Qt::black));
    EXPECT_NE(picture.pixelColor(2, lineY), QColor(Qt::black)) << "the line keeps its margin";
}

TEST(HtmlMessageBox, reportAndHelpActWithoutAnswering)
{
    // Takes the place of the desktop, so the help button opens nothing and the test can read what
    // it was asked to open.
    quarrix_test::FakeDesktopOpener desktop(quarrix_test::FakeDesktopOpener::kShows);
    int reports = 0;
    HtmlMessageBoxParams p = record(0 | kStyleHelp);
    p.report = [&] { ++reports; };
    CHtmlMessageBoxTemplate box(p);
    box.show();
    // Only Help was asked for in the style. Report appears because a report function is set, and
    // both come after the answering buttons.
    EXPECT_EQ(box.buttonCodes(), std::vector<int32_t>({kButtonOk, kButtonHelp, kButtonReport}));
    box.button(kButtonReport)->click();
    EXPECT_EQ(reports, 1);
    box.button(kButtonHelp)->click();
    // The manual beside the program.
    EXPECT_EQ(desktop.given(), "1\n" + QCoreApplication::applicationDirPath().toStdString()
                                   + "/scripting_manual/index.html\n");
    // Two clicks later the box is still open, since neither button counts as an answer.
    EXPECT_TRUE(box.isVisible());
}

// The remembered answers in a settings file of the test's own.
class RememberedAnswers : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = std::filesystem::path(dir.path().toStdString()) / "answers.ini";
        // Every store the code opens goes to the test's own file, and the names it was opened with
        // are noted. The path is read at each call and not copied here, so a test may change
        // "file" after SetUp.
        MessageBoxAnswers::SetStoreFactory([this](const std::string& company, const std::string& program) {
            companies.push_back(company);
            programs.push_back(program);
            return std::make_unique<platform::SettingsStore>(file);
        });
    }
    // The factory holds a pointer to this fixture, so it has to go before the fixture does.
    void TearDown() override { MessageBoxAnswers::SetStoreFactory(nullptr); }

    // The name and the message number together form the key "Scriptel12" that the tests look up in
    // the file.
    HtmlMessageBoxParams remembering(uint32_t style = 4)
    {
        HtmlMessageBoxParams p = record(style | kStyleCheckBox);
        p.answerName = "Scriptel";
        p.answerCompany = "Ruvo-Corvane";
        p.messageNumber = 12;
        return p;
    }
    // Opens the file anew for each reading, with 0 standing for no entry.
    int32_t stored() const
    {
        return platform::SettingsStore(file).getProfileInt("HtmlMessageBox", "Scriptel12", 0);
    }

    QTemporaryDir dir;
    std::filesystem::path file;
    std::vector<std::string> companies;
    std::vector<std::string> programs;
};

TEST_F(RememberedAnswers, aCheckedBoxAddsItsBitAndIsRemembered)
{
    bool shown = false;
    // The callback must be set before the call below, which does not return until the box has been
    // answered.
    onNextModal([&](QWidget* modal) {
        auto* box = dynamic_cast<CHtmlMessageBoxTemplate*>(modal);
        ASSERT_NE(box, nullptr);
        shown = true;
        ASSERT_NE(box->checkBox(), nullptr);
        EXPECT_EQ(box->checkBox()->text(), "Do not show again");
        EXPECT_TRUE(box->checkBox()->isChecked());
        box->button(kButtonNo)->click();
    });
    // The check box adds 0x02000000 to the button code, and the same sum is both returned and
    // stored.
    EXPECT_EQ(HtmlMessageBoxIndirect(remembering(4 | kStyleChecked)), kButtonNo + 0x02000000);
    EXPECT_TRUE(shown);
    EXPECT_EQ(stored(), kButtonNo + 0x02000000);
    // back() on an empty vector is undefined, so the test stops here if no store was opened.
    ASSERT_FALSE(companies.empty());
    EXPECT_EQ(companies.back(), "Ruvo-Corvane");
    // The store is opened with the program's file name, without a path, and not with answerName,
    // which only forms the key.
    EXPECT_EQ(programs.back(), MessageBoxAnswers::ProgramFileName());
    EXPECT_EQ(programs.back().find('/'), std::string::npos);
}

TEST_F(RememberedAnswers, aRememberedAnswerIsGivenUnseenAndZeroIsNone)
{
    platform::SettingsStore(file).writeProfileInt("HtmlMessageBox", "Scriptel12", 7);
    {
        // The block closes this store, and the checked sync() makes sure the value is in the file
        // before the box code opens its own.
        platform::SettingsStore store(file);
        store.writeProfileInt("HtmlMessageBox", "Scriptel12", 7);
        ASSERT_TRUE(store.sync());
    }
    bool shown = false;
    // This callback outlasts the first call, where no box opens, and serves the second one, where
    // the box does.
    onNextModal([&](QWidget* modal) {
        shown = true;
        static_cast<CHtmlMessageBoxTemplate*>(modal)->button(kButtonYes)->click();
    });
    // The stored 7 comes back as it is, without a box and without the check box bit added.
    EXPECT_EQ(HtmlMessageBoxIndirect(remembering()), 7);
    EXPECT_FALSE(shown);
    {
        platform::SettingsStore store(file);
        store.writeProfileInt("HtmlMessageBox", "Scriptel12", 0);
        ASSERT_TRUE(store.sync());
    }
    // With 0 in the file the box is shown, so a stored answer must not be 0.
    EXPECT_EQ(HtmlMessageBoxIndirect(remembering()), kButtonYes) << "a remembered 0 is no answer";
    EXPECT_TRUE(shown);
    EXPECT_EQ(stored(), 0) << "an unchecked box stores nothing";
}

TEST_F(RememberedAnswers, anEmptyNameShowsTheBoxButStoresNothing)
{
    HtmlMessageBoxParams p = remembering(4 | kStyleChecked);
    p.answerName.clear();
    onNextModal([](QWidget* modal) {
        auto* box = static_cast<CHtmlMessageBoxTemplate*>(modal);
        EXPECT_NE(box->checkBox(), nullptr);
        box->button(kButtonYes)->click();
    });
    // The bit is still part of the returned answer, although nothing is stored.
    EXPECT_EQ(HtmlMessageBoxIndirect(p), kButtonYes + 0x02000000);
    EXPECT_TRUE(companies.empty()) << "the store was not even opened";
}

TEST_F(RememberedAnswers, anUnwritableStoreLosesOnlyTheAnswer)
{
    // /dev/null is not a directory, so nothing can be created under it, whatever rights the test
    // runs with.
    file = "/dev/null/no/answers.ini";
    onNextModal([](QWidget* modal) {
        auto* box = static_cast<CHtmlMessageBoxTemplate*>(modal);
        box->checkBox()->setChecked(true);
        box->button(kButtonNo)->click();
    });
    // The user's answer survives the failed write, so the caller never notices the store.
    EXPECT_EQ(HtmlMessageBoxIndirect(remembering()), kButtonNo);
}

TEST_F(RememberedAnswers, aFullDiskKeepsTheAnswersAlreadyStored)
{
    {
        platform::SettingsStore store(file);
        // Twenty entries make the file far larger than the limit of 64 set below, so writing it
        // out again cannot succeed.
        for (int i = 0; i < 20; ++i)
            store.writeProfileInt("HtmlMessageBox", "Other" + std::to_string(i), 6);
        ASSERT_TRUE(store.sync());
    }
    const auto before = std::filesystem::file_size(file);
    {
        // The limit holds only inside this block, so the checks afterwards run without it.
        quarrix_test::FileSizeLimit full(64);
        MessageBoxAnswers::Write("Ruvo-Corvane", "Scriptel", 12, 7);
    }
    // The file as the failed write left it, read before any other store
    // of this process writes what it still holds.
    EXPECT_EQ(std::filesystem::file_size(file), before);
    // The file is read as plain text and not through a SettingsStore, which might answer from what
    // it holds in memory.
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("Scriptel12"), std::string::npos) << "only the new answer is lost";
    // The first and the last of the old entries are both looked for, so a file cut at either end
    // would be noticed.
    EXPECT_NE(text.find("Other0=6"), std::string::npos);
    EXPECT_NE(text.find("Other19=6"), std::string::npos);
}

} // namespace

