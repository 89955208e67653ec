// SPDX-License-Identifier: GPL-3.0-or-later
#include "../ScriptTestSupport.h"

#include "scripthost/controls/BrowseForDirectory.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

using namespace scriptel;

namespace {

TEST(BrowseForDirectory, startsAtThePathAndCancelLeavesIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("benches")));
    const std::string start = root.path().toStdString();

    std::string path = start;
    std::string title;
    std::string shownAt;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle().toStdString();
        shownAt = dialog->directory().absolutePath().toStdString();
        dialog->reject();
    });
    EXPECT_FALSE(BrowseForDirectory(path, nullptr));
    EXPECT_EQ(path, start);
    EXPECT_EQ(title, "Choose a directory");
    EXPECT_EQ(shownAt, QDir(root.path()).absolutePath().toStdString());

    SetBrowseForDirectoryTitle("Output folder");
    onNextModal([&](QWidget* modal) {
        auto* dialog = static_cast<QFileDialog*>(modal);
        title = dialog->windowTitle().toStdString();
        dialog->setDirectory(root.path() + QStringLiteral("/benches"));
        static_cast<QDialog*>(dialog)->accept(); // through the base: the file dialog checks the choice
    });
    EXPECT_TRUE(BrowseForDirectory(path, nullptr));
    EXPECT_EQ(path, QDir(root.path() + QStringLiteral("/benches")).absolutePath().toStdString());
    EXPECT_EQ(title, "Output folder");
    SetBrowseForDirectoryTitle("Choose a directory");
}

} // namespace
