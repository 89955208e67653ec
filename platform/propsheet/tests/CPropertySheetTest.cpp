// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/CPropertyPage.h"
#include "propsheet/CPropertySheet.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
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

private:
    std::vector<std::string>& m_log;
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
        first->edit->setText(QStringLiteral("12"));
        EXPECT_TRUE(sheet.SetActivePage(1));
        EXPECT_TRUE(sheet.pressOk());
    });
    EXPECT_EQ(result, CPropertySheet::IDOK);
    EXPECT_EQ(first->value, 12);
    EXPECT_FALSE(third->isCreated());
    const std::vector<std::string> expected{"First init", "First active", "First left", "Second init",
                                            "Second active", "Second left", "First ok", "Second ok"};
    EXPECT_EQ(log, expected);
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
