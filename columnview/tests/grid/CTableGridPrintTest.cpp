// SPDX-License-Identifier: GPL-3.0-or-later
#include "GridFixtures.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

using namespace grid_test;

namespace {

// Pages of a PDF, counted from its page objects.
int pdfPages(const QString& path)
{
    QFile file(path);
    // A count of -1 cannot match an expected page count, so a file that was not written fails the
    // comparison.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    int pages = 0;
    // The search text is 11 characters long, so at + 11 is the character after it. An "s" there
    // means a /Type /Pages node, which groups pages and is not one itself. Searching on from at +
    // 1 finds the next match.
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1))
        if (bytes.mid(at + 11, 1) != "s")
            ++pages;
    return pages;
}

std::unique_ptr<CTableGrid> printedGrid(int rows, int cols)
{
    auto grid = makeGrid(rows, cols, 1, 1);
    grid->setWindowTitle(QStringLiteral("Blocks"));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            grid->SetCellText(r, c, QStringLiteral("%1").arg(r * c));
    return grid;
}

} // namespace

TEST(CTableGridPrint, PagesDownAndNeverAcrossWithoutPageWidth)
{
    QTemporaryDir folder;
    // Sixty columns still make one page: width never adds pages, only rows do.
    struct Case {
        int rows, cols;
        int pages;
    } const cases[] = {{5, 3, 1}, {5, 60, 1}};
    for (const Case& c : cases) {
        auto grid = printedGrid(c.rows, c.cols);
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = folder.filePath(QStringLiteral("grid%1.pdf").arg(c.cols));
        printer.setOutputFileName(path);
        // PrintGrid returns 1 when the print went through and -1 when it failed.
        EXPECT_EQ(1, grid->PrintGrid(&printer));
        EXPECT_EQ(c.pages, pdfPages(path)) << c.rows << "x" << c.cols;
    }
    // Enough rows for three pages of a portrait sheet.
    auto grid = printedGrid(2, 3);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printable area in the printer's own pixels, so that PrintPageCount works with the same
    // page size as the print that follows.
    const QRect area = printer.pageLayout().paintRectPixels(printer.resolution());
    // Rows grow by ten (2, 12, 22 and so on) until the count reaches three pages, so the test does
    // not depend on the height of a row in the current font. Ten rows must stay less than a page,
    // or the count could jump past three.
    int rows = 2;
    while (grid->PrintPageCount(area.size()) < 3)
        grid->SetRowCount(rows += 10);
    const QString path = folder.filePath(QStringLiteral("three.pdf"));
    printer.setOutputFileName(path);
    EXPECT_EQ(1, grid->PrintGrid(&printer));
    EXPECT_EQ(3, pdfPages(path));
    EXPECT_EQ("Page 2 of 3", CTableGrid::PageFooterText(2, 3).toStdString());
}

TEST(CTableGridPrint, APrinterThatCannotStartIsTold)
{
    auto grid = printedGrid(5, 3);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the output file cannot be created and printing fails at its
    // start.
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/grid.pdf"));
    EXPECT_EQ(-1, grid->PrintGrid(&printer));
}

// A PDF file printed on a full disk (a file-size limit at the write, or at
// the close of its last bytes): the old file stays whole, the print says it
// failed, and the reason names the file and what the system said.
TEST(CTableGridPrint, APdfThatCannotBeWrittenWholeLeavesTheOldFileAndIsTold)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("grid.pdf"));
    {
        // The inner block closes the file, which puts its text on disk before the print meets it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old pdf");
    }
    // Big enough for the finished PDF to exceed both limits below, and to fill more than one page
    // when the print succeeds at the end.
    auto grid = printedGrid(400, 20);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    for (const rlim_t limit : {rlim_t{4096}, rlim_t{16}}) {
        SCOPED_TRACE(limit);
        {
            // The limit holds for this block only. The checks after it, and the last print, run
            // without it.
            quarrix_test::FileSizeLimit full(limit);
            EXPECT_EQ(-1, grid->PrintGrid(&printer));
        }
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("old pdf"));
        EXPECT_TRUE(grid->PrintError().contains(path)) << grid->PrintError().toStdString();
        EXPECT_TRUE(grid->PrintError().contains(QStringLiteral("File too large"))) << grid->PrintError().toStdString();
        // One file in the folder means that the failed print left no partial or temporary file
        // beside the old one.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 1);
    }
    // The same grid and printer are used again, so a failure must leave neither of them unusable,
    // and a success must empty the error text.
    EXPECT_EQ(1, grid->PrintGrid(&printer));
    EXPECT_GT(pdfPages(path), 1);
    EXPECT_TRUE(grid->PrintError().isEmpty());
}
