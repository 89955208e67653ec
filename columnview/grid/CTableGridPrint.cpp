// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the grid over pages: headings on every page, a header with the
// window's title and a footer "Page %d of %d" with the date and time.
#include "columnview/CTableGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/SafeFileWriter.h"

#include <exception>
#include <string_view>

// Lays the grid out on pages and paints them on a printer or into a PDF file. beginPrinting works
// out the measures and the number of pages as a PrintJob, and printPage paints one page from it,
// scaling the job's logical units to the paper. The pages are not stored: printPage finds where
// its page begins by repeating the filling done in beginPrinting, so the two must break rows and
// columns alike. PrintGrid chooses the printer, makes the job once and runs through its pages.
struct CTableGrid::PrintJob {
    QFont font;
    int charWidth = 1;
    int charHeight = 1;
    // The printable area in device pixels; logical is the same area in the units that row heights
    // and column widths use.
    QSize paper;
    QSize logical;
    // The room on one page for scrolled rows, without header, footer, gaps and heading rows;
    // dataWidth is the same for columns.
    int dataHeight = 0;
    int dataWidth = 0;
    // Both counts start at 1, so a grid without scrolled rows still gives one page.
    int pagesDown = 1;
    int pagesAcross = 1;
    int pages() const { return pagesDown * pagesAcross; }
};

// A negative value keeps the present setting, so single values can be changed; 0 is a real
// setting. Header, footer and gap count in character heights, left and right in character widths.
void CTableGrid::SetPrintLayout(int header, int footer, int left, int right, int top, int bottom, int gap)
{
    for (auto [value, setting] : {std::pair{header, &m_print.header}, {footer, &m_print.footer}, {left, &m_print.left},
                                  {right, &m_print.right}, {top, &m_print.top}, {bottom, &m_print.bottom},
                                  {gap, &m_print.gap}})
        if (value >= 0)
            *setting = value;
}

QString CTableGrid::PageFooterText(int page, int pages)
{
    return QString::asprintf("Page %d of %d", page, pages);
}

CTableGrid::PrintJob CTableGrid::beginPrinting(QSize paper, QSize screenDpi, QSize printerDpi) const
{
    PrintJob job;
    job.font = QFont(QStringLiteral("Arial"));
    job.font.setPixelSize(10);
    const QFontMetrics metrics(job.font);
    const QString sample = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ");
    job.charWidth = std::max(1, metrics.horizontalAdvance(sample) / 52);
    job.charHeight = std::max(1, metrics.height());
    job.paper = paper;
    const int margins = (m_print.left + m_print.right) * job.charWidth;
    // Here columns keep a fixed scale and may spread over several pages across. Paper 4800 pixels
    // wide at 600 dpi, with a 96 dpi screen, gives 4800 * 96 / 600 = 768, and three quarters of
    // that is a logical width of 576.
    if (m_printPageWidth) {
        job.logical = QSize(paper.width() * screenDpi.width() / std::max(1, printerDpi.width()) * 3 / 4,
                            paper.height() * screenDpi.height() / std::max(1, printerDpi.height()) * 3 / 4);
    } else {
        // Otherwise the page is made as wide as the whole grid, which then shrinks or grows to one
        // page across. The height follows the paper's shape: width 1000 on 4800 by 6600 paper
        // gives 1375. The cap and the 64-bit product keep large grids from overflowing.
        const int width = margins + static_cast<int>(std::min<std::int64_t>(GetTotalWidth(), INT32_MAX / 4));
        job.logical = QSize(width, static_cast<int>(static_cast<std::int64_t>(width) * paper.height()
                                                    / std::max(1, paper.width())));
    }
    job.dataHeight = job.logical.height() - (m_print.header + 2 * m_print.gap + m_print.footer) * job.charHeight
                     - GetFixedRowsHeight();
    job.dataWidth = job.logical.width() - GetFixedColumnsWidth() - margins;
    int sum = 0;
    for (int r = m_fixedRows; r < m_rows; ++r) {
        sum += m_heights.at(r);
        // A row that does not fit opens the next page and is counted there. With room for 100,
        // rows of 40, 40 and 40 put the third on page 2, where the sum starts again at 40; an
        // exact fit stays on the page.
        if (sum > job.dataHeight) {
            ++job.pagesDown;
            sum = m_heights.at(r);
        }
    }
    if (m_printPageWidth) {
        sum = 0;
        for (int c = m_fixedCols; c < m_cols; ++c) {
            sum += m_widths.at(c);
            if (sum > job.dataWidth) {
                ++job.pagesAcross;
                sum = m_widths.at(c);
            }
        }
    }
    return job;
}

int CTableGrid::PrintPageCount(QSize paperSize) const
{
    // Equal resolutions cancel out, so where the fixed scale applies the logical page is three
    // quarters of paperSize.
    return beginPrinting(paperSize, QSize(96, 96), QSize(96, 96)).pages();
}

// Page numbers start at 1 and run across first, then down. The painter's state is saved and
// restored, so the shift and scale set for one page do not add up on the next.
void CTableGrid::printPage(QPainter& dc, const PrintJob& job, int page) const
{
    dc.save();
    dc.setFont(job.font);
    // From here on all drawing is in logical units, and the painter stretches them to the paper's
    // pixels.
    dc.setWindow(QRect(QPoint(0, 0), job.logical));
    dc.setViewport(QRect(QPoint(0, 0), job.paper));
    const int leftMargin = m_print.left * job.charWidth;
    const int usable = job.logical.width() - (m_print.left + m_print.right) * job.charWidth;
    QFont bold = job.font;
    bold.setBold(true);

    // Header: the window's title centred, a line under it.
    dc.translate(leftMargin, 0);
    const int headerHeight = m_print.header * job.charHeight;
    // Takes the nearest title found going up from the grid to its parents. Without one the header
    // stays blank, but its line is drawn.
    const QWidget* titled = this;
    while (titled && titled->windowTitle().isEmpty())
        titled = titled->parentWidget();
    dc.setFont(bold);
    dc.setPen(Qt::black);
    if (titled)
        dc.drawText(QRect(0, 0, usable, headerHeight), Qt::AlignCenter | Qt::TextSingleLine, titled->windowTitle());
    dc.drawLine(0, headerHeight, usable, headerHeight);
    dc.setFont(job.font);

    // The page's first row and column.
    const int pageRow = page / job.pagesAcross + (page % job.pagesAcross ? 1 : 0);
    const int pageColumn = (page % job.pagesAcross ? page % job.pagesAcross : job.pagesAcross) - 1;
    int firstRow = m_fixedRows;
    for (int pages = 1, sum = 0; firstRow < m_rows && pages < pageRow; ++firstRow) {
        sum += m_heights.at(firstRow);
        if (sum > job.dataHeight) {
            ++pages;
            sum = m_heights.at(firstRow);
            // Leaving before the loop's increment keeps firstRow on the row that opened the page.
            // With one fixed row, rows of 40 and room for 100, page row 2 starts at row 3.
            if (pages == pageRow)
                break;
        }
    }
    int firstColumn = m_fixedCols;
    // Skips the columns of the pages to the left, filling each as far as its columns fit.
    for (int k = 0; k < pageColumn; ++k) {
        int sum = 0;
        while (firstColumn < m_cols && sum + m_widths.at(firstColumn) <= job.dataWidth)
            sum += m_widths.at(firstColumn++);
    }

    const int top = headerHeight + m_print.gap * job.charHeight;
    // Rows of the page: their cells, with the heading cells before and above.
    auto printCell = [&](int r, int c, int x, int y) {
        // Right and bottom are inclusive: a column of width 80 at x 0 ends at 79, and the grid
        // lines run on these last pixels, inside the cell.
        const GridRect rect(x, y, x + m_widths.at(c) - 1, y + m_heights.at(r) - 1);
        if (CTableCellBase* cell = cellView(r, c))
            cell->Print(&dc, r, c, rect);
        // Value 1 draws the horizontal lines, 2 the vertical ones and 3 both. They are drawn even
        // where there is no cell object.
        if (m_gridLines == 1 || m_gridLines == 3)
            dc.drawLine(rect.left, rect.bottom, rect.right, rect.bottom);
        if (m_gridLines == 2 || m_gridLines == 3)
            dc.drawLine(rect.right, rect.top, rect.right, rect.bottom);
    };
    // A pen of width 0 stays one device pixel wide whatever the scale.
    dc.setPen(QPen(toQColor(m_gridLineColour), 0));
    auto columnsOfPage = [&](int from) {
        std::vector<int> columns;
        // The fixed columns lead on each page and do not count against dataWidth, which already
        // leaves them out.
        for (int c = 0; c < m_fixedCols; ++c)
            columns.push_back(c);
        for (int c = from, sum = 0; c < m_cols; ++c) {
            if (m_widths.at(c) == 0)
                continue;
            sum += m_widths.at(c);
            if (sum > job.dataWidth)
                break;
            columns.push_back(c);
        }
        return columns;
    };
    const std::vector<int> columns = columnsOfPage(firstColumn);
    int y = top;
    for (int r = 0; r < m_fixedRows; ++r) {
        int x = 0;
        for (int c : columns) {
            printCell(r, c, x, y);
            x += m_widths.at(c);
        }
        y += m_heights.at(r);
    }
    for (int r = firstRow, used = 0; r < m_rows; ++r) {
        if (m_heights.at(r) == 0)
            continue;
        // The same limit as in beginPrinting: the row that no longer fits is the first row of the
        // next page down.
        if (used + m_heights.at(r) > job.dataHeight)
            break;
        int x = 0;
        for (int c : columns) {
            printCell(r, c, x, y);
            x += m_widths.at(c);
        }
        y += m_heights.at(r);
        used += m_heights.at(r);
    }

    // Footer: a line, the page left and the date right, at the page's bottom.
    const int footerHeight = m_print.footer * job.charHeight;
    // Measured from the bottom of the page and not from the last row, so the footer keeps its
    // place on a page that is only partly filled.
    const int footerTop = job.logical.height() - footerHeight;
    dc.setPen(Qt::black);
    dc.drawLine(0, footerTop, usable, footerTop);
    dc.setFont(bold);
    dc.drawText(QRect(0, footerTop, usable, footerHeight), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                PageFooterText(page, job.pages()));
    dc.drawText(QRect(0, footerTop, usable, footerHeight), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
    dc.restore();
}

namespace {

// Paints every page of the job on the device; false when a new page could
// not be started.
template <class PrintPage>
bool paintPages(QPagedPaintDevice& device, int pages, PrintPage&& printPage)
{
    for (int page = 1; page <= pages; ++page) {
        // Starting the painter has already opened the first page; asking for a new one there would
        // leave a blank sheet in front.
        if (page > 1 && !device.newPage())
            return false;
        printPage(page);
    }
    return true;
}

} // namespace

// Returns 1 when printed, 0 when the dialog was cancelled and -1 on failure, with the reason in
// m_printError. Without a printer given, the dialog sets up a local one that lasts for this call.
int CTableGrid::PrintGrid(QPrinter* printer)
{
    m_printError.clear();
    QPrinter own(QPrinter::HighResolution);
    if (!printer) {
        QPrintDialog dialog(&own, this);
        // The whole grid is printed, so the dialog does not offer a page range, a selection or a
        // file.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
        if (dialog.exec() != QDialog::Accepted)
            return 0;
        printer = &own;
    }
    const QWidget* titled = this;
    while (titled && titled->windowTitle().isEmpty())
        titled = titled->parentWidget();
    printer->setDocName(titled ? titled->windowTitle() : QApplication::applicationDisplayName());
    const QRect area = printer->pageLayout().paintRectPixels(printer->resolution());
    // The job is made after the dialog, since the paper and resolution chosen there decide the
    // page breaks.
    const PrintJob job = beginPrinting(area.size(), QSize(logicalDpiX(), logicalDpiY()),
                                       QSize(printer->logicalDpiX(), printer->logicalDpiY()));
    // Binds the painter later, because the PDF branch and the direct branch each make their own.
    const auto printOne = [&](QPainter& dc) { return [&](int page) { printPage(dc, job, page); }; };

    // A PDF file is made in memory and written through the safe writer: a
    // full disk leaves the old file and is told, never a cut file.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        {
            QPdfWriter pdf(&bytes);
            pdf.setPageLayout(printer->pageLayout());
            pdf.setResolution(printer->resolution());
            pdf.setTitle(printer->docName());
            pdf.setCreator(printer->creator());
            QPainter dc;
            if (!dc.begin(&pdf)) {
                m_printError = QStringLiteral("The printer could not be started.");
                return -1;
            }
            const bool paged = paintPages(pdf, job.pages(), printOne(dc));
            // end() stands first so that it runs even when a page could not be started.
            if (!dc.end() || !paged) {
                m_printError = QStringLiteral("The printer could not be started.");
                return -1;
            }
        }
        try {
            // The length is passed along because PDF data may contain zero bytes, at which a plain
            // C string would stop.
            platform::writeFileAtomically(printer->outputFileName().toStdString(),
                                          std::string_view(bytes.data().constData(),
                                                           static_cast<std::size_t>(bytes.data().size())));
        } catch (const std::exception& e) {
            m_printError = QStringLiteral("The grid was not printed to %1.\n%2")
                               .arg(printer->outputFileName(), QString::fromStdString(e.what()));
            return -1;
        }
        return 1;
    }

    // Other output, and PDF output without a file name, goes to the printer directly, with the
    // same pages and the same return values.
    QPainter dc;
    if (!dc.begin(printer)) {
        m_printError = QStringLiteral("The printer could not be started.");
        return -1;
    }
    const bool paged = paintPages(*printer, job.pages(), printOne(dc));
    if (!dc.end() || !paged) {
        m_printError = QStringLiteral("The printer could not be started.");
        return -1;
    }
    return 1;
}
