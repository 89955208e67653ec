// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/CProjectSettings.h"
#include "shell/CReferenceGridPage.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>

namespace {

// Collects the texts the page would show, so a refused entry doesn't open a box that waits for a
// user. Everything else runs as in the real page.
class QuietGridPage : public CReferenceGridPage {
public:
    QStringList messages;

protected:
    void ShowMessage(const QString& text) override { messages << text; }
};

} // namespace

// The values travel from the settings to the page's members with LoadFrom, to the controls with
// OnInitDialog, back to the members with OnOK and out again with StoreTo. The calls must keep this
// order.
TEST(CReferenceGridPageTest, showsTheSettingsAndWritesThemBackAfterOk)
{
    CProjectSettings settings;
    settings.m_fGridSize = {0.1f, 25.0f, 10.0f};
    settings.m_fGridOrigin = {1000.0f, 2000.0f, -50.0f};
    settings.m_bGridAxis = {1, 0, 1};
    settings.m_bGridGraduations = 1;
    // No control is set for this value; it has to come through the page unchanged.
    settings.m_nGridReserved = 77;

    QuietGridPage page;
    page.LoadFrom(settings);
    page.OnInitDialog();
    // The smallest size shows with the digits that read back as itself.
    EXPECT_EQ(page.sizeEdit(0)->text(), QStringLiteral("0.10000000149011612"));
    EXPECT_EQ(page.sizeEdit(1)->text(), QStringLiteral("25"));
    EXPECT_EQ(page.originEdit(2)->text(), QStringLiteral("-50"));
    EXPECT_TRUE(page.axisCheck(0)->isChecked());
    EXPECT_FALSE(page.axisCheck(1)->isChecked());
    EXPECT_TRUE(page.graduationsCheck()->isChecked());

    // Blanks around a number are accepted, and so is the exponent form below, where 1e3 reads as
    // 1000.
    page.sizeEdit(1)->setText(QStringLiteral(" 12.5 "));
    page.originEdit(0)->setText(QStringLiteral("1e3"));
    page.axisCheck(1)->setChecked(true);
    page.graduationsCheck()->setChecked(false);
    ASSERT_TRUE(page.OnOK());
    EXPECT_TRUE(page.messages.isEmpty());

    // A fresh object, so the values expected below can only have come from StoreTo or the
    // defaults.
    CProjectSettings out;
    page.StoreTo(out);
    EXPECT_EQ(out.m_fGridSize, (std::array<float, 3>{0.1f, 12.5f, 10.0f}));
    EXPECT_EQ(out.m_fGridOrigin[0], 1000.0f);
    EXPECT_EQ(out.m_bGridAxis, (std::array<std::int32_t, 3>{1, 1, 1}));
    EXPECT_EQ(out.m_bGridGraduations, 0);
    EXPECT_EQ(out.m_nGridReserved, 77);
}

TEST(CReferenceGridPageTest, refusesSizesOutsideTheRangeAndTextThatIsNoNumber)
{
    struct Case { int edit; const char* text; const char* message; };
    // 0.05 lies below the smallest size and 2e10 above the largest, 1e10. A decimal comma is not
    // read as a number.
    const std::vector<Case> cases{
        {0, "0.05", "Please enter a number between 0.10000000149011612 and 10000000000."},
        {2, "2e10", "Please enter a number between 0.10000000149011612 and 10000000000."},
        {1, "12,5", "Please enter a number."},
        {1, "", "Please enter a number."},
        {3, "abc", "Please enter a number."}, // edit 3 and up are the origins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QuietGridPage page;
        page.OnInitDialog();
        QLineEdit* edit = c.edit < 3 ? page.sizeEdit(c.edit) : page.originEdit(c.edit - 3);
        edit->setText(QString::fromLatin1(c.text));
        EXPECT_FALSE(page.OnOK());
        ASSERT_EQ(page.messages.size(), 1);
        EXPECT_EQ(page.messages.front(), QString::fromLatin1(c.message));
        // 100 is the size a page starts with when no settings are loaded.
        EXPECT_EQ(page.m_dGridSize[0], 100.0); // members unchanged
    }
}
