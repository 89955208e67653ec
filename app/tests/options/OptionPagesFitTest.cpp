// SPDX-License-Identifier: GPL-3.0-or-later
// The object and tag option pages in one sheet, as the settings command
// shows them: every page fits a 1280 x 800 screen and Tab walks its fields
// in reading order.
#include "shell/options/COptionsDxfObjectsPage.h"
#include "shell/options/COptionsEnvelopesPage.h"
#include "shell/options/COptionsSurfacePage.h"
#include "shell/options/COptionsTaggingDialog.h"

#include "DialogLayoutChecks.h"
#include "../ModalHelper.h"
#include "../model/BlockFixture.h"

#include "shell/CQuarrixDoc.h"

#include "propsheet/CPropertySheet.h"

#include <gtest/gtest.h>

TEST(OptionPagesFitTest, EveryPageFitsTheSmallestScreenAndTabsInReadingOrder)
{
    ProcessWideGuard guard;
    CQuarrixDoc doc;
    ModalAnswerer unexpected;
    propsheet::CPropertySheet sheet("Envelope/Surface/Figure Settings");
    sheet.AddPage(new COptionsDxfObjectsPage(&doc));
    sheet.AddPage(new COptionsEnvelopesPage);
    sheet.AddPage(new COptionsSurfacePage);
    auto* tags = new COptionsTaggingDialog;
    tags->m_tags = theCompositeTags();
    sheet.AddPage(tags);
    const QStringList failures = dialog_checks::layoutFailures(sheet, QStringLiteral("Object pages"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join("\n").toStdString();
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}
