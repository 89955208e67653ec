// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own dialogs, each built as its command builds it: it fits a
// 1280 x 800 screen and Tab walks its fields in reading order.
#include "DialogLayoutChecks.h"
#include "ModalHelper.h"

#include "model/BlockFixture.h"

#include "shell/CAboutDlg.h"
#include "shell/CBinVisDialog.h"
#include "shell/CIntersectionDlg.h"
#include "shell/CNameEntryDialog.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/CPromptDlg.h"
#include "shell/CRetagCompositesDialog.h"
#include "shell/OACDialog.h"
#include "shell/options/CGridSettingsDialog.h"
#include "view/CVisibleExtentsDlg.h"
#include "view/ZoomScale.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QWizard>

#include <functional>
#include <memory>

namespace {

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

template <typename T>
DialogCase dialogCase(const char* name)
{
    return {name, [] { return std::unique_ptr<QDialog>(new T); }};
}

} // namespace

TEST(DialogFitTest, EveryDialogFitsTheSmallestScreenAndTabsInReadingOrder)
{
    ProcessWideGuard guard;
    const DialogCase cases[] = {
        dialogCase<CAboutDlg>("About"),
        dialogCase<OACDialog>("Load Options"),
        dialogCase<CGridSettingsDialog>("Block Grid Settings"),
        dialogCase<CVisibleExtentsDlg>("Model Visible Extents"),
        dialogCase<CBinVisDialog>("Bin Visibility Settings"),
        dialogCase<CIntersectionDlg>("Select Envelope"),
        dialogCase<CRetagCompositesDialog>("Retag Composites"),
        dialogCase<ZoomScale>("Zoom Scale"),
        dialogCase<CPromptDlg>("Prompt"),
        dialogCase<CNameEntryDialog>("Name Entry"),
        dialogCase<CProjectSetupWizard>("Project Setup"),
    };
    ModalAnswerer unexpected;
    for (const DialogCase& c : cases) {
        std::unique_ptr<QDialog> dialog = c.make();
        dialog->show();
        // A wizard is measured page by page.
        auto* wizard = qobject_cast<QWizard*>(dialog.get());
        const int pages = wizard ? static_cast<int>(wizard->pageIds().size()) : 1;
        for (int p = 0; p < pages; ++p) {
            // Each page shown as the first, past the checks of those before.
            if (wizard) {
                wizard->setStartId(wizard->pageIds().at(p));
                wizard->restart();
            }
            EXPECT_TRUE(dialog_checks::fits(*dialog))
                << c.name << " page " << p << ": " << dialog_checks::neededSize(*dialog).width() << " x "
                << dialog_checks::neededSize(*dialog).height();
            const QStringList breaks = dialog_checks::readingOrderBreaks(*dialog);
            EXPECT_TRUE(breaks.isEmpty()) << c.name << " page " << p << ": " << breaks.join("; ").toStdString();
        }
        dialog->hide();
    }
    EXPECT_TRUE(unexpected.messages.isEmpty()) << unexpected.messages.join("|").toStdString();
}
