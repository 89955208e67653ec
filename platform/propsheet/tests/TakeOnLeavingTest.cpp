// SPDX-License-Identifier: GPL-3.0-or-later
#include "propsheet/TakeOnLeaving.h"

#include "propsheet/CPropertyPage.h"
#include "propsheet/CPropertySheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using propsheet::CPropertyPage;
using propsheet::CPropertySheet;

namespace {

// A page of two edits whose first is read on leaving; it counts the reads.
class LeavingPage : public CPropertyPage {
public:
    LeavingPage() : CPropertyPage("Leaving") {}

    bool UpdateData(bool save) override
    {
        reads += save ? 1 : 0;
        return true;
    }
    void OnInitDialog() override
    {
        entry = new QLineEdit(this);
        next = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(entry);
        layout->addWidget(next);
        propsheet::TakeOnLeaving(this, entry);
        CPropertyPage::OnInitDialog();
    }

    QLineEdit* entry = nullptr;
    QLineEdit* next = nullptr;
    int reads = 0;
};

} // namespace

// Leaving the entry for another field reads the page at once. The focus gone to another window does not (the focus comes back
// to the entry with its window): the window system tells it when it will,
// at times after the page's own message about the entry has been answered
// and gone, which would then tell the entry a second time. Nor does the
// program moving the focus, as a refused field taking it back does.
TEST(TakeOnLeavingTest, LeavingForAFieldReadsThePageAndLeavingTheWindowOrAMoveByTheProgramDoesNot)
{
    CPropertySheet sheet("Caption");
    auto* page = new LeavingPage;
    sheet.AddPage(page);
    sheet.show();
    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    const auto focusGoes = [page](QEvent::Type type) {
        QFocusEvent event(type, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(page->entry, &event);
    };

    page->entry->setFocus();
    QTest::keyClicks(page->entry, QStringLiteral("ten"));
    QTest::keyClick(page->entry, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->next);
    EXPECT_EQ(page->reads, 1) << "left for the next field";

    page->entry->setFocus();
    QTest::keyClicks(page->entry, QStringLiteral("s"));
    focusGoes(QEvent::FocusOut);
    EXPECT_EQ(page->reads, 1) << "the window left";
    focusGoes(QEvent::FocusIn);
    QTest::keyClicks(page->entry, QStringLiteral("!"));
    QTest::keyClick(page->entry, Qt::Key_Tab);
    EXPECT_EQ(page->reads, 2) << "left for the next field on coming back";

    // The program moves the focus (a refused field takes it back).
    page->entry->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(page->entry, QStringLiteral("?"));
    page->next->setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(QApplication::focusWidget(), page->next);
    EXPECT_EQ(page->reads, 2) << "the focus moved by the program";
    page->entry->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(page->entry, QStringLiteral("!"));
    QTest::keyClick(page->entry, Qt::Key_Tab);
    EXPECT_EQ(page->reads, 3) << "left for the next field after it";
    sheet.pressCancel();
}
