// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/CPropertyPage.h"
#include "propsheet/CPropertySheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using propsheet::CPropertyPage;
using propsheet::CPropertySheet;

namespace {

// A page that records what the sheet asked of it; its edit must hold a
// number for the page to be left.
class RecordingPage : public CPropertyPage {
public:
    RecordingPage(const std::string& caption, std::vector<std::string>& log)
        : CPropertyPage(caption), m_log(log)
    {
    }

    bool UpdateData(bool save) override
    {
        if (!save) {
            edit->setText(QString::number(value));
            return true;
        }
        bool ok = false;
        const int read = edit->text().toInt(&ok);
        if (!ok)
            return false;
        value = read;
        return true;
    }
    void OnInitDialog() override
    {
        m_log.push_back(caption() + " init");
        edit = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        for (int r = 1; r < rows; ++r)
            layout->addWidget(new QLineEdit(this));
        connect(edit, &QLineEdit::textChanged, this, [this] { ++edits; });
        CPropertyPage::OnInitDialog();
    }
    bool OnSetActive() override
    {
        m_log.push_back(caption() + " active");
        return CPropertyPage::OnSetActive();
    }
    bool OnKillActive() override
    {
        const bool left = CPropertyPage::OnKillActive();
        m_log.push_back(caption() + (left ? " left" : " kept"));
        return left;
    }
    void OnOK() override { m_log.push_back(caption() + " ok"); }
    void OnCancel() override { m_log.push_back(caption() + " cancel"); }

    QLineEdit* edit = nullptr;
    int value = 7;
    int rows = 1;  // the page's height, in edits
    int edits = 0; // text changes its edit heard

private:
    std::vector<std::string>& m_log;
};

// A page that makes its controls only while it has none and fills them
// each time it is made, as pages that keep their controls do: a list, two
// edits made "a" then "b" but laid out "b" above "a", and an edit it hides.
class KeepingPage : public CPropertyPage {
public:
    KeepingPage() : CPropertyPage("Keeping") {}

    void OnInitDialog() override
    {
        if (!list) {
            list = new QListWidget(this);
            a = new QLineEdit(this);
            b = new QLineEdit(this);
            hidden = new QLineEdit(this);
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(list);
            layout->addWidget(b);
            layout->addWidget(a);
            layout->addWidget(hidden);
            hidden->hide();
            connect(list, &QListWidget::currentRowChanged, this, [this](int row) { chosen = row; });
        }
        list->clear();
        list->addItems(items);
        CPropertyPage::OnInitDialog();
    }

    QStringList items{QStringLiteral("Ore"), QStringLiteral("Waste")};
    QListWidget* list = nullptr;
    QLineEdit* a = nullptr;
    QLineEdit* b = nullptr;
    QLineEdit* hidden = nullptr;
    int chosen = -1;
};

struct SheetFixture : ::testing::Test {
    std::vector<std::string> log;
    CPropertySheet sheet{"Caption"};
    RecordingPage* first = new RecordingPage("First", log);
    RecordingPage* second = new RecordingPage("Second", log);
    RecordingPage* third = new RecordingPage("Third", log);

    void SetUp() override
    {
        sheet.AddPage(first);
        sheet.AddPage(second);
        sheet.AddPage(third);
    }
    // Runs the sheet modally with the action done inside its loop.
    int run(std::function<void()> action)
    {
        QTimer::singleShot(0, &sheet, [this, action] {
            action();
            if (sheet.isVisible())
                sheet.pressCancel();
        });
        return sheet.DoModal();
    }
};

} // namespace

TEST_F(SheetFixture, PagesAreMadeWhenFirstShownAndOnlyThoseHearOk)
{
    EXPECT_FALSE(first->isCreated());
    const int result = run([this] {
        EXPECT_TRUE(first->isCreated());
        EXPECT_FALSE(second->isCreated());
        // The page the sheet opens at shows its controls.
        EXPECT_TRUE(first->isAncestorOf(first->edit));
        EXPECT_TRUE(first->edit->isVisible());
        first->edit->setText(QStringLiteral("12"));
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_TRUE(sheet.pressOk());
    });
    EXPECT_EQ(result, CPropertySheet::IDOK);
    EXPECT_EQ(first->value, 12);
    EXPECT_FALSE(third->isCreated());
    // The sheet measures its pages before it opens (each page made once,
    // its controls put aside); a page shown takes its controls back.
    const std::vector<std::string> expected{"First init",  "Second init", "Third init", "First active",
                                            "First left",  "Second active", "Second left", "First ok",
                                            "Second ok"};
    EXPECT_EQ(log, expected);
}

TEST_F(SheetFixture, TheSheetOpensAtItsLargestPageAndKeepsThatSizeAsTabsAreClicked)
{
    second->rows = 14;
    third->rows = 3;
    run([this] {
        const QSize opened = sheet.size();
        auto* tabs = sheet.findChild<QTabBar*>();
        const QPoint tabRow = tabs->mapTo(&sheet, QPoint(0, 0));
        for (int page : {1, 2, 0, 1}) {
            SCOPED_TRACE(page);
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            EXPECT_EQ(sheet.size(), opened);
            EXPECT_EQ(tabs->mapTo(&sheet, QPoint(0, 0)), tabRow);
            // The page shown has room for all it asks.
            const QWidget* shown = sheet.GetActivePage();
            EXPECT_GE(shown->height(), shown->sizeHint().height());
        }
        // The controls made to measure are no page's: the page shown holds
        // its own, once, and they are the ones that answer.
        EXPECT_EQ(second->findChildren<QLineEdit*>().size(), 14);
        EXPECT_EQ(sheet.findChildren<QLineEdit*>().size(), 1 + 14 + 3);
        const int heard = second->edits;
        second->edit->setText(QStringLiteral("21"));
        EXPECT_EQ(second->edits, heard + 1);
        EXPECT_TRUE(sheet.pressOk());
    });
    EXPECT_EQ(second->value, 21);
}

TEST_F(SheetFixture, APageNeverShownIsMeasuredButHasNoControlsAndWritesNothing)
{
    third->rows = 6;
    run([this] {
        EXPECT_FALSE(third->isCreated());
        EXPECT_TRUE(third->findChildren<QLineEdit*>().isEmpty());
        EXPECT_GE(sheet.size().height(), 6 * QLineEdit().sizeHint().height());
        EXPECT_TRUE(sheet.pressOk());
    });
    EXPECT_EQ(std::count(log.begin(), log.end(), "Third init"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Third ok"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Third active"), 0);
}

TEST_F(SheetFixture, ASheetTallerThanItsScreenOpensWithinIt)
{
    second->rows = 400;
    run([this] {
        const QSize available = sheet.screen()->availableGeometry().size();
        // As tall as the screen lets it be, and no taller.
        EXPECT_LE(sheet.height(), available.height());
        EXPECT_GE(sheet.height(), available.height() * 9 / 10);
        EXPECT_LE(sheet.width(), available.width());
    });
}

TEST_F(SheetFixture, APageThatRefusesToBeLeftStaysShown)
{
    const int result = run([this] {
        first->edit->setText(QStringLiteral("not a number"));
        // By code, by the tab and by OK: each is refused.
        EXPECT_FALSE(sheet.SetActivePage(2));
        sheet.findChild<QTabBar*>()->setCurrentIndex(1);
        EXPECT_FALSE(sheet.pressOk());
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.findChild<QTabBar*>()->currentIndex(), 0);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_FALSE(second->isCreated());
        first->edit->setText(QStringLiteral("3"));
        sheet.findChild<QTabBar*>()->setCurrentIndex(2);
        EXPECT_EQ(sheet.GetActivePage(), third);
    });
    EXPECT_EQ(result, CPropertySheet::IDCANCEL);
    EXPECT_EQ(first->value, 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "First kept"), 3);
    EXPECT_EQ(log.back(), "Third cancel");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Second cancel"), 0);
}

TEST_F(SheetFixture, StartPageTitleAndCancelByEscape)
{
    sheet.SetActivePage(third);
    sheet.SetTitle("Kriging Parameters");
    const int result = run([this] {
        EXPECT_EQ(sheet.GetActivePage(), third);
        EXPECT_FALSE(first->isCreated());
        EXPECT_EQ(sheet.GetTitle(), "Kriging Parameters");
        sheet.reject(); // what Escape and the close box do
    });
    EXPECT_EQ(result, CPropertySheet::IDCANCEL);
    EXPECT_EQ(log.back(), "Third cancel");
}

TEST_F(SheetFixture, ApplyIsEnabledByAChangeAndReachesTheMadePages)
{
    sheet.setHelpButtonShown(false);
    run([this] {
        QPushButton* apply = sheet.button(CPropertySheet::ApplyButton);
        EXPECT_TRUE(apply->isVisible());
        EXPECT_FALSE(sheet.button(CPropertySheet::HelpButton)->isVisible());
        EXPECT_FALSE(apply->isEnabled());
        first->SetModified();
        EXPECT_TRUE(apply->isEnabled());
        apply->click();
        EXPECT_FALSE(apply->isEnabled());
        EXPECT_TRUE(sheet.isVisible());
    });
    EXPECT_NE(std::find(log.begin(), log.end(), "First ok"), log.end());
}

TEST_F(SheetFixture, NoApplyButtonWhenRemovedAndPagesFreedFirstLeaveTheSheet)
{
    sheet.setApplyButtonShown(false);
    delete second;
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPageIndex(third), 1);
    run([this] {
        EXPECT_FALSE(sheet.button(CPropertySheet::ApplyButton)->isVisible());
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActivePage(), third);
        EXPECT_EQ(sheet.findChild<QTabBar*>()->tabText(1), QStringLiteral("Third"));
    });
}

// Tab walks the tab bar, the page's fields and the buttons, and from the
// last button comes back round to the tab bar; Shift+Tab walks the same
// ring backwards. On the page opened at and on one reached by its tab,
// with Apply enabled there.
TEST_F(SheetFixture, TabGoesRoundTheTabBarTheFieldsAndTheButtons)
{
    first->rows = 2;
    second->rows = 3;
    run([this] {
        auto* tabs = sheet.findChild<QTabBar*>();
        for (const int page : {0, 1}) {
            SCOPED_TRACE(page);
            tabs->setCurrentIndex(page);
            const bool modified = page == 1;
            if (modified)
                sheet.GetActivePage()->SetModified();
            QApplication::processEvents();
            std::vector<QWidget*> ring{tabs};
            for (QLineEdit* field : sheet.GetActivePage()->findChildren<QLineEdit*>())
                ring.push_back(field);
            ring.push_back(sheet.button(CPropertySheet::OkButton));
            ring.push_back(sheet.button(CPropertySheet::CancelButton));
            if (modified)
                ring.push_back(sheet.button(CPropertySheet::ApplyButton));
            ring.push_back(sheet.button(CPropertySheet::HelpButton));
            sheet.activateWindow();
            tabs->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), tabs);
            // Where the focus is: its place in the ring, or its class.
            const auto focus = [&ring] {
                QWidget* w = QApplication::focusWidget();
                const auto at = std::find(ring.begin(), ring.end(), w);
                return at != ring.end() ? std::to_string(at - ring.begin())
                                        : std::string(w ? w->metaObject()->className() : "nothing");
            };
            // Twice round forwards, then twice round backwards.
            const std::size_t n = ring.size();
            for (std::size_t i = 1; i <= 2 * n; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                EXPECT_EQ(focus(), std::to_string(i % n)) << "Tab " << i;
            }
            for (std::size_t i = 2 * n; i-- > 0;) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
                EXPECT_EQ(focus(), std::to_string(i % n)) << "Shift+Tab " << 2 * n - i;
            }
        }
    });
}

// Ctrl+Tab and Ctrl+PageDown show the next page, Ctrl+Shift+Tab and
// Ctrl+PageUp the one before, round at the ends, from a field of the page
// as from a button; the page left is asked first, as for a click on its
// tab, and one that refuses stays shown with its tab.
TEST_F(SheetFixture, CtrlTabAndCtrlPageKeysStepThePagesAsTheirTabsDo)
{
    run([this] {
        auto* tabs = sheet.findChild<QTabBar*>();
        sheet.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        const struct {
            const char* name;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            bool fromButton;
            int shown;
        } keys[] = {
            {"Ctrl+Tab", Qt::Key_Tab, ctrl, false, 1},
            {"Ctrl+PageDown", Qt::Key_PageDown, ctrl, true, 2},
            {"Ctrl+Tab on the last page", Qt::Key_Tab, ctrl, false, 0},
            {"Ctrl+Shift+Tab on the first page", Qt::Key_Backtab, ctrlShift, false, 2},
            {"Ctrl+Shift+Tab, as Tab with Shift", Qt::Key_Tab, ctrlShift, true, 1},
            {"Ctrl+PageUp", Qt::Key_PageUp, ctrl, false, 0},
            {"Ctrl+PageUp on the first page", Qt::Key_PageUp, ctrl, true, 2},
        };
        for (const auto& k : keys) {
            SCOPED_TRACE(k.name);
            auto* page = static_cast<RecordingPage*>(sheet.GetActivePage());
            QWidget* from = k.fromButton ? static_cast<QWidget*>(sheet.button(CPropertySheet::CancelButton)) : page->edit;
            from->setFocus();
            QTest::keyClick(from, k.key, k.modifiers);
            EXPECT_EQ(sheet.GetActiveIndex(), k.shown);
            EXPECT_EQ(tabs->currentIndex(), k.shown);
            EXPECT_TRUE(sheet.GetActivePage()->isVisible());
            EXPECT_EQ(log.back(), sheet.GetActivePage()->caption() + " active");
        }
        // The third page refuses to be left, by the keys as by its tab.
        third->edit->setText(QStringLiteral("not a number"));
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_PageUp}) {
            QTest::keyClick(third->edit, key, ctrl);
            EXPECT_EQ(sheet.GetActiveIndex(), 2);
            EXPECT_EQ(tabs->currentIndex(), 2);
            EXPECT_EQ(log.back(), "Third kept");
        }
    });
}

// A page that keeps its controls once made shows them: the sheet measured
// it before it opened, and what the page holds is what the user sees and
// works with, once, in the order the page made its fields.
TEST(KeepingPageTest, APageMeasuredShowsTheControlsItHolds)
{
    std::vector<std::string> log;
    CPropertySheet sheet("Caption");
    auto* first = new RecordingPage("First", log);
    auto* keeping = new KeepingPage;
    sheet.AddPage(first);
    sheet.AddPage(keeping);
    QTimer::singleShot(0, &sheet, [&] {
        EXPECT_FALSE(keeping->isCreated());
        EXPECT_TRUE(keeping->findChildren<QWidget*>().isEmpty());
        sheet.findChild<QTabBar*>()->setCurrentIndex(1);
        QApplication::processEvents();
        if (sheet.GetActivePage() != keeping) {
            ADD_FAILURE() << "the page was not shown";
            sheet.pressCancel();
            return;
        }
        // Each control the page holds is a visible descendant of the page
        // (the hidden one where the page put it, hidden), and it holds no
        // other.
        for (QWidget* held : {static_cast<QWidget*>(keeping->list), static_cast<QWidget*>(keeping->a),
                              static_cast<QWidget*>(keeping->b)}) {
            EXPECT_TRUE(keeping->isAncestorOf(held));
            EXPECT_TRUE(held->isVisible());
        }
        EXPECT_TRUE(keeping->isAncestorOf(keeping->hidden));
        EXPECT_FALSE(keeping->hidden->isVisible());
        EXPECT_EQ(keeping->findChildren<QListWidget*>().size(), 1);
        EXPECT_EQ(keeping->findChildren<QLineEdit*>().size(), 3);
        // Laid out by the page: a wider sheet gives the list the width.
        const int width = keeping->list->width();
        sheet.resize(sheet.width() + 100, sheet.height());
        QApplication::processEvents();
        EXPECT_EQ(keeping->list->width(), width + 100);
        // Filled once, and it answers the user.
        EXPECT_EQ(keeping->list->count(), 2);
        const QRect waste = keeping->list->visualItemRect(keeping->list->item(1));
        QTest::mouseClick(keeping->list->viewport(), Qt::LeftButton, {}, waste.center());
        EXPECT_EQ(keeping->chosen, 1);
        // Tab goes from field to field in the order the page made them.
        sheet.activateWindow();
        keeping->a->setFocus();
        QApplication::processEvents();
        QTest::keyClick(keeping->a, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), keeping->b);
        sheet.pressCancel();
    });
    EXPECT_EQ(sheet.DoModal(), CPropertySheet::IDCANCEL);
}
