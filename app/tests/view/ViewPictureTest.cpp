// SPDX-License-Identifier: GPL-3.0-or-later
// The view's picture on the clipboard and on a printed page.
#include "view/ViewPicture.h"

#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A picture of 400 x 300 whose quadrants differ: red, green, blue, yellow.
QImage quadrants()
{
    QImage image(400, 300, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 200, 150, Qt::red);
    p.fillRect(200, 0, 200, 150, Qt::green);
    p.fillRect(0, 150, 200, 150, Qt::blue);
    p.fillRect(200, 150, 200, 150, Qt::yellow);
    return image;
}

// A file that cannot be opened reads as an empty array, just like an empty file, so a missing PDF
// shows up in the callers' content checks.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pages of a PDF file as Qt writes them, and the size of its images.
int pageCount(const QByteArray& pdf)
{
    // Latin-1 turns each byte into one character, so the binary streams in the file do no harm.
    // The [^s] keeps the page tree's "/Type /Pages" out of the count.
    return static_cast<int>(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Reads the first image only, and only where Width and Height directly follow the subtype. Without
// a match the size is the invalid QSize(), which equals none of the expected sizes.
QSize imageSize(const QByteArray& pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("/Subtype\\s*/Image\\s*/Width\\s+(\\d+)\\s*/Height\\s+(\\d+)"))
            .match(QString::fromLatin1(pdf));
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

} // namespace

// The page image takes the page's proportions and is as small as the whole picture allows. For 850
// x 1100 the width stays 400 and the height is 400 * 1100 / 850 = 517.6, cut to 517. For 2000 x
// 1000 that height would be 200, less than the picture's 300, so the height stays 300 and the
// width grows to 600.
TEST(ViewPicture, PageImageHoldsTheWholeWindowAtThePagesProportions)
{
    // A window of 400 x 300 in four coloured quadrants.
    const QImage snapshot = quadrants();
    const struct {
        int pageWidth, pageHeight;
        QSize image; // the page image
    } cases[] = {
        {850, 1100, {400, 517}}, // a tall page: rows below the picture white
        {1100, 850, {400, 309}}, // 309.09 cut to whole pixels
        {2000, 1000, {600, 300}}, // a wide page: every row kept, white on the right
        {400, 300, {400, 300}},
        {1000, 100, {3000, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        const QImage page = ViewPrinter::PageImage(snapshot, c.pageWidth, c.pageHeight);
        // An ASSERT, because the pixel reads below would fall outside an image of another size.
        ASSERT_EQ(page.size(), c.image);
        // The four corners of the window, all on the page.
        EXPECT_EQ(page.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(page.pixelColor(399, 0), QColor(Qt::green));
        EXPECT_EQ(page.pixelColor(0, 299), QColor(Qt::blue));
        EXPECT_EQ(page.pixelColor(399, 299), QColor(Qt::yellow));
        if (c.image.height() > 300) {
            EXPECT_EQ(page.pixelColor(0, 300), QColor(Qt::white));
        }
        if (c.image.width() > 400) {
            EXPECT_EQ(page.pixelColor(400, 0), QColor(Qt::white));
        }
        // White is added below or on the right, so the far corner is white unless the page has the
        // picture's own proportions.
        EXPECT_EQ(page.pixelColor(c.image.width() - 1, c.image.height() - 1),
                  c.image == QSize(400, 300) ? QColor(Qt::yellow) : QColor(Qt::white));
    }
    // A null picture or a page without width gives a null image.
    EXPECT_TRUE(ViewPrinter::PageImage(QImage(), 850, 1100).isNull());
    EXPECT_TRUE(ViewPrinter::PageImage(snapshot, 0, 1100).isNull());
}

TEST(ViewPicture, PrintedPageShowsTheSnapshotFromItsTopLeftOverTheWholePage)
{
    ViewPrinter job;
    QImage device(800, 1100, QImage::Format_RGB32);
    // Neither the picture nor the page's margin is black, so the white pixels checked below prove
    // that printing painted them.
    device.fill(Qt::black);
    EXPECT_FALSE(job.PrintPage(device)); // no snapshot yet
    job.Snapshot(quadrants());
    ASSERT_TRUE(job.PrintPage(device));
    // Twice the picture's size: its 300 rows fill the page's first 600.
    EXPECT_EQ(device.pixelColor(0, 0), QColor(Qt::red));
    // The picture's seams at 200 and 150 land on 400 and 300. The samples stay two pixels away, so
    // blending at a seam cannot change them.
    EXPECT_EQ(device.pixelColor(398, 298), QColor(Qt::red));
    EXPECT_EQ(device.pixelColor(402, 298), QColor(Qt::green));
    EXPECT_EQ(device.pixelColor(398, 302), QColor(Qt::blue));
    EXPECT_EQ(device.pixelColor(799, 598), QColor(Qt::yellow));
    EXPECT_EQ(device.pixelColor(0, 604), QColor(Qt::white));
    EXPECT_EQ(device.pixelColor(799, 1099), QColor(Qt::white));
    // EndPrinting drops the snapshot, so the next job has to take a new one.
    job.EndPrinting();
    EXPECT_TRUE(job.snapshot().isNull());
}

TEST(ViewPicture, PdfPrintIsOnePageAtThePagesProportions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("view.pdf"));
    ViewPrinter job;
    job.Snapshot(quadrants());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    QString message;
    ASSERT_TRUE(job.Print(printer, &message)) << message.toStdString();
    // Whatever Print does on the way, the caller's output name must be on the printer afterwards.
    EXPECT_EQ(printer.outputFileName(), path);
    const QByteArray pdf = readAll(path);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pageCount(pdf), 1);
    // The same rule as for the page image: the width stays 400 and the height is cut to whole
    // pixels. This holds while the page is taller in proportion than the 4:3 picture.
    const int height = static_cast<int>(400.0 / printer.width() * printer.height());
    EXPECT_EQ(imageSize(pdf), QSize(400, height));
    // Nothing left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("view.pdf")});
}

TEST(ViewPicture, PdfThatCannotBeWrittenIsReportedAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("view.pdf"));
    {
        // The block closes the file, so its text is on the disk before the print starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    ViewPrinter job;
    job.Snapshot(quadrants());
    {
        // The disk fills while the page is written.
        quarrix_test::FileSizeLimit limit(2000);
        // Declared after the limit, the printer is destroyed before it, so whatever its destructor
        // still writes falls under the limit too.
        QPrinter printer;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QString message;
        EXPECT_FALSE(job.Print(printer, &message));
        EXPECT_FALSE(message.isEmpty());
    }
    EXPECT_EQ(readAll(path), QByteArray("the old file"));
    // The failed print must not leave a partial file beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("view.pdf")});

    // A file that cannot be made at all.
    QPrinter full;
    full.setOutputFormat(QPrinter::PdfFormat);
    // On Linux this device fails writes as if the disk were full.
    full.setOutputFileName(QStringLiteral("/dev/full"));
    QString message;
    EXPECT_FALSE(job.Print(full, &message));
    EXPECT_FALSE(message.isEmpty());

    // No snapshot, nothing printed.
    ViewPrinter empty;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("none.pdf")));
    // The message still holds the text of the failure above, so only the result and the missing
    // file are checked here.
    EXPECT_FALSE(empty.Print(printer, &message));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.pdf"))));
}

TEST(ViewPicture, ClipboardTakesThePictureOfTheWindow)
{
    QLabel view;
    view.resize(120, 80);
    view.setAutoFillBackground(true);
    QPalette pal = view.palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 255));
    view.setPalette(pal);
    view.setText(QStringLiteral("view"));
    // A known text shows that the failed call for a null window leaves the clipboard as it was.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    EXPECT_FALSE(CopyWindowToClipboard(nullptr));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    ASSERT_TRUE(CopyWindowToClipboard(&view));
    const QImage copied = QGuiApplication::clipboard()->image();
    // Comparing with a fresh grab instead of 120 x 80 keeps the test true on screens with a scale
    // factor.
    const QImage grabbed = view.grab().toImage();
    ASSERT_EQ(copied.size(), grabbed.size());
    // QImage treats images of different formats as unequal, so both are brought to one format
    // first.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), grabbed.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(copied.pixelColor(1, 1), QColor(0, 128, 255));
}
