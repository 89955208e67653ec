// SPDX-License-Identifier: GPL-3.0-or-later
#include "OptionPageHelpers.h"

#include "shell/options/COptionsAssaysPage.h"

#include "../model/BlockFixture.h"
#include "objects/FigureSet.h"

#include "platform/DataExchange.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Drives the assays options page through its widgets and checks that lists, edits and the m_a
// vectors stay in step. The fixture fills a page with computed values and shows it in a property
// sheet; the tests then choose rows, type and press Update or OK. LateFocusOut replays a loss of
// focus after a message box has closed, to show that bad text is refused just once. The last test
// needs no sheet and checks only how the vectors are loaded from a FigureSet and stored back.
QStringList Texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Holds back the edit's losses of the focus while a modal box is up, and
// tells them when asked: the window system on a loaded machine.
class LateFocusOut : public QObject {
public:
    explicit LateFocusOut(QLineEdit* edit) : m_edit(edit) { edit->installEventFilter(this); }

    // Returning true keeps the event from the edit; everything else, and a loss of focus with no
    // modal box up, passes through. Just the reason is kept, since Qt's event does not outlive the
    // call.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut || !QApplication::activeModalWidget())
            return false;
        m_reason = static_cast<QFocusEvent*>(event)->reason();
        return true;
    }
    void Tell()
    {
        // The filter goes first so that nothing can hold back the event sent below. If no loss of
        // focus was held, one is sent anyway with a default reason, so the late case is exercised
        // on every platform.
        m_edit->removeEventFilter(this);
        QFocusEvent out(QEvent::FocusOut, m_reason.value_or(Qt::ActiveWindowFocusReason));
        QApplication::sendEvent(m_edit, &out);
    }

private:
    QLineEdit* m_edit;
    std::optional<Qt::FocusReason> m_reason;
};

class AssaysPage : public ::testing::Test {
protected:
    // Row i gets minimum 0.1 * i, maximum 10 + i and default 0.5 + i, so row 1 holds 0.1, 11 and
    // 1.5. The vectors are filled before the sheet shows the page, one value per name in the same
    // order.
    COptionsAssaysPage& Open(std::vector<std::string> names)
    {
        page = new COptionsAssaysPage;
        page->m_aNames = std::move(names);
        const std::size_t n = page->m_aNames.size();
        for (std::size_t i = 0; i < n; ++i) {
            page->m_aMinCutoffs.push_back(0.1 * static_cast<double>(i));
            page->m_aMaxCutoffs.push_back(10.0 + static_cast<double>(i));
            page->m_aDefaults.push_back(0.5 + static_cast<double>(i));
        }
        sheet.AddPage(page);
        sheet.show();
        return *page;
    }

    propsheet::CPropertySheet sheet{"Figure Options"};
    COptionsAssaysPage* page = nullptr;
};

TEST_F(AssaysPage, UpdateChangesOnlyTheRowOfTheChosenVariable)
{
    COptionsAssaysPage& p = Open({"Au", "Cu", "AuEq"});
    EXPECT_EQ(Texts(p.m_names), (QStringList{"Au", "Cu", "AuEq"}));
    EXPECT_EQ(Texts(p.m_maxCutoffs), (QStringList{"10.0000", "11.0000", "12.0000"}));
    EXPECT_EQ(p.m_assay->currentText(), QStringLiteral("Au"));
    EXPECT_EQ(p.m_defaultEdit->text(), QStringLiteral("0.5"));
    // A row chosen in one list is chosen in all, with its variable and values.
    p.m_minCutoffs->setCurrentRow(2);
    EXPECT_EQ(p.m_names->currentRow(), 2);
    EXPECT_EQ(p.m_defaults->currentRow(), 2);
    EXPECT_EQ(p.m_assay->currentText(), QStringLiteral("AuEq"));
    EXPECT_EQ(p.m_maxEdit->text(), QStringLiteral("12"));
    // Another variable in 1104 while row 2 stays selected in the lists.
    ChooseEntry(p.m_assay, 1);
    EXPECT_EQ(p.m_minEdit->text(), QStringLiteral("0.1"));
    p.m_defaultEdit->setText(QStringLiteral("7.25"));
    p.m_minEdit->setText(QStringLiteral("0.3"));
    p.m_maxEdit->setText(QStringLiteral("99"));
    p.m_update->click();
    // Only "Cu" moves, from 1.5 to 7.25. Row 2 keeps 2.5 although it is the row still selected in
    // the lists: Update goes by the variable in the combo box.
    EXPECT_EQ(Texts(p.m_defaults), (QStringList{"0.5000", "7.2500", "2.5000"}));
    EXPECT_EQ(Texts(p.m_minCutoffs), (QStringList{"0.0000", "0.3000", "0.2000"}));
    EXPECT_EQ(Texts(p.m_maxCutoffs), (QStringList{"10.0000", "99.0000", "12.0000"}));
    EXPECT_EQ(p.m_aDefaults, (std::vector<double>{0.5, 7.25, 2.5}));
    EXPECT_EQ(p.m_aMaxCutoffs, (std::vector<double>{10.0, 99.0, 12.0}));
    EXPECT_TRUE(sheet.pressOk());
}

// Refused once: also when the window system tells the edit's loss of the
// focus to the refusal's box only after the box has gone, as it does on a
// loaded machine.
TEST_F(AssaysPage, TextThatIsNoNumberIsRefused)
{
    COptionsAssaysPage& p = Open({"Au"});
    p.m_maxEdit->clear();
    QTest::keyClicks(p.m_maxEdit, QStringLiteral("ten"));
    // Installed after the typing and before the click, so it is in place when the refusal's box
    // opens.
    LateFocusOut late(p.m_maxEdit);
    ModalAnswerer answer;
    p.m_update->click();
    late.Tell();
    // Lets posted events run, so that a second box would be recorded before the messages are
    // compared.
    QApplication::processEvents();
    EXPECT_EQ(answer.messages, QStringList{QString::fromStdString(platform::numberMessage())});
    EXPECT_EQ(p.m_aMaxCutoffs, std::vector<double>{10.0});
    EXPECT_FALSE(sheet.pressOk()); // OK refuses it too
    EXPECT_TRUE(sheet.isVisible());
}

TEST_F(AssaysPage, WithoutVariablesTheListsAreEmptyAndNothingHappens)
{
    COptionsAssaysPage& p = Open({});
    for (const QListWidget* list : {p.m_names, p.m_defaults, p.m_minCutoffs, p.m_maxCutoffs})
        EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(p.m_assay->count(), 0);
    EXPECT_FALSE(p.m_update->isEnabled());
    // The handlers are called directly because the disabled button cannot reach them; each has to
    // cope with empty vectors, even when told of a row 0 that does not exist.
    p.OnUpdate();
    p.OnSelectVariable();
    p.OnSelectRow(0);
    EXPECT_TRUE(p.m_aDefaults.empty());
    EXPECT_TRUE(sheet.pressOk());
}

TEST(AssaysPageRows, LoadedVariablesThenCalculatedOnesAndBackInTheSameOrder)
{
    ProcessWideGuard guard;
    CompositeModel& composites = theCompositeModel();
    composites.UpdateLoadedVariables({"Au", "Cu"});
    composites.calcNames = {"AuEq"};
    FigureSet figures;
    figures.lowCutoffs = {0.5f, 0.1f};
    figures.highCutoffs = {20.0f, 5.0f};
    figures.defaultGrades = {0.25f, 0.75f};
    figures.calculatedLowCutoffs = {1.0f};
    figures.calculatedHighCutoffs = {30.0f};
    COptionsAssaysPage page;
    page.LoadFrom(figures, composites);
    EXPECT_EQ(page.m_aNames, (std::vector<std::string>{"Au", "Cu", "AuEq"}));
    // The figures hold floats: 0.1f widened to double is 0.10000000149011612, while 0.5 and 1.0
    // are exact.
    EXPECT_EQ(page.m_aMinCutoffs, (std::vector<double>{0.5, 0.10000000149011612, 1.0}));
    EXPECT_EQ(page.m_aMaxCutoffs, (std::vector<double>{20.0, 5.0, 30.0}));
    // Calculated variables have no default grade in the figures, so "AuEq" shows 0.0.
    EXPECT_EQ(page.m_aDefaults, (std::vector<double>{0.25, 0.75, 0.0}));
    page.m_aMaxCutoffs = {21.0, 6.0, 31.0};
    page.m_aDefaults = {1.5, 2.5, 9.0};
    // The vectors are split again after the two loaded variables: 21 and 6 go to highCutoffs, 31
    // to calculatedHighCutoffs. The 9.0 entered for "AuEq" is stored nowhere.
    page.StoreTo(figures);
    EXPECT_EQ(figures.highCutoffs, (std::vector<float>{21.0f, 6.0f}));
    EXPECT_EQ(figures.defaultGrades, (std::vector<float>{1.5f, 2.5f}));
    EXPECT_EQ(figures.calculatedHighCutoffs, std::vector<float>{31.0f});
    EXPECT_EQ(figures.lowCutoffs, (std::vector<float>{0.5f, 0.1f}));
}

} // namespace
