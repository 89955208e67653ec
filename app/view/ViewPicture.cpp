// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ViewPicture.h"

#include "shell/CMainFrame.h"
#include "shell/CommandIds.h"

#include "platform/SafeFileWriter.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <cmath>
#include <exception>
#include <memory>

// A picture of a million blocks takes a second or more to draw again in
// software; the one on the screen is what the user copies or prints.
QImage ShownFrame(QOpenGLWidget& gl)
{
    // Without a visible, initialised window and a frame buffer of its own there is no finished
    // frame to read. The null image sends GrabViewPicture to its other path, which draws one.
    if (!gl.isVisible() || !gl.isValid() || gl.defaultFramebufferObject() == 0)
        return {};
    // The frame buffer is measured in device pixels and the widget in logical ones: 800 x 600 at a
    // ratio of 1.5 is read as 1200 x 900. Without the factor a corner of the frame would be copied
    // instead of the whole.
    const qreal ratio = gl.devicePixelRatioF();
    const int width = qRound(gl.width() * ratio);
    const int height = qRound(gl.height() * ratio);
    if (width <= 0 || height <= 0)
        return {};
    // The GL calls below need this window's context to be current. Each way out from here on calls
    // doneCurrent() before it returns.
    gl.makeCurrent();
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        gl.doneCurrent();
        return {};
    }
    QOpenGLFunctions* f = context->functions();
    QImage image(width, height, QImage::Format_RGBA8888);
    f->glBindFramebuffer(GL_FRAMEBUFFER, gl.defaultFramebufferObject());
    // An RGBA row takes 4 x width bytes, so rows aligned to 4 carry no padding and match the
    // QImage's own row length. glReadPixels can therefore fill the image in one call.
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // glGetError also reports an error left over from earlier drawing, and a multisampled frame
    // buffer raises one because glReadPixels cannot read it. Either way the result is null and the
    // caller draws the picture again.
    const bool failed = f->glGetError() != GL_NO_ERROR;
    gl.doneCurrent();
    if (failed)
        return {};
    // OpenGL's rows run from the bottom up.
    return image.mirrored().convertToFormat(QImage::Format_RGB32);
}

QImage GrabViewPicture(QWidget* view)
{
    if (!view)
        return {};
    // A GL view is tried first for the frame it already holds; any other widget is painted into a
    // pixmap at the end of the method.
    if (auto* gl = qobject_cast<QOpenGLWidget*>(view)) {
        QImage shown = ShownFrame(*gl);
        // A window not drawn yet draws its picture now.
        return shown.isNull() ? gl->grabFramebuffer() : shown;
    }
    return view->grab().toImage();
}

bool CopyWindowToClipboard(QWidget* view)
{
    const QImage picture = GrabViewPicture(view);
    // The check comes before the clipboard is touched, so a failed grab keeps what the user copied
    // earlier.
    if (picture.isNull())
        return false;
    QGuiApplication::clipboard()->setImage(picture);
    return true;
}

void ViewPrinter::Snapshot(QWidget* view)
{
    // The old picture is released before the new one is grabbed, so two full-size images are not
    // held at once.
    m_snapshot = QImage();
    m_snapshot = GrabViewPicture(view);
}

QImage ViewPrinter::PageImage(const QImage& snapshot, int pageWidth, int pageHeight)
{
    if (snapshot.isNull() || pageWidth <= 0 || pageHeight <= 0)
        return {};
    // The window's width at the page's proportions; a window taller than
    // that widens the image instead, so that no row of it is cut.
    int w = snapshot.width();
    // For a page of 2000 x 3000, a 1000 x 600 snapshot gives 1000 / 2000 x 3000 = 1500 rows, with
    // 900 white ones below it. A 1000 x 1800 snapshot exceeds 1500, so the height becomes 1800 and
    // the width 1800 / 3000 x 2000 = 1200.
    int h = static_cast<int>(static_cast<double>(w) / pageWidth * pageHeight);
    if (h < snapshot.height()) {
        h = snapshot.height();
        w = static_cast<int>(std::ceil(static_cast<double>(h) / pageHeight * pageWidth));
    }
    if (h <= 0 || w <= 0)
        return {};
    QImage page(w, h, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the part the snapshot does not cover has to be
    // filled.
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(QPoint(0, 0), snapshot);
    return page;
}

bool ViewPrinter::PrintPage(QPaintDevice& device) const
{
    const int pageWidth = device.width();
    const int pageHeight = device.height();
    const QImage page = PageImage(m_snapshot, pageWidth, pageHeight);
    if (page.isNull())
        return false;
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The page image already has the device's proportions, to within the rounding of a pixel, so
    // stretching it over the device does not distort the view.
    painter.drawImage(QRect(0, 0, pageWidth, pageHeight), page);
    return painter.end();
}

namespace {

// Qt's PDF writer ends a complete file with this line; a file cut short by
// a full disk lacks it.
bool pdfComplete(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 16)
        return false;
    // The marker is looked for in the last 16 bytes, which leaves room for a line end after it.
    // The size test above keeps this offset from going negative.
    file.seek(file.size() - 16);
    return file.read(16).contains("%%EOF");
}

} // namespace

bool ViewPrinter::Print(QPrinter& printer, QString* message) const
{
    auto fail = [message](const QString& why) {
        if (message)
            *message = why;
        return false;
    };
    if (m_snapshot.isNull())
        return fail(QStringLiteral("There is no picture of the view to print."));

    const QString target = printer.outputFileName();
    // Decided before the file name is changed below, because the later steps must treat the job as
    // the same kind throughout. A native printer, or a PDF without a name, takes the direct path
    // without a writer.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !target.isEmpty();
    std::unique_ptr<platform::SafeFileWriter> writer;
    if (toFile) {
        try {
            writer = std::make_unique<platform::SafeFileWriter>(target.toStdString());
        } catch (const std::exception& e) {
            return fail(QString::fromStdString(e.what()));
        }
        printer.setOutputFileName(QString::fromStdString(writer->temporaryPath().string()));
    }
    const bool painted = PrintPage(printer);
    // The printer is shared by the whole session, so its name is put back before the result is
    // looked at. A failed job would otherwise leave the temporary name for the next one.
    if (toFile)
        printer.setOutputFileName(target);
    if (!painted || printer.printerState() == QPrinter::Error)
        return fail(QStringLiteral("The page could not be printed."));
    if (!toFile)
        return true;
    if (!pdfComplete(QString::fromStdString(writer->temporaryPath().string())))
        return fail(QStringLiteral("Cannot write %1").arg(target));
    try {
        // Reached only after painting succeeded, the printer reported no error and the end marker
        // was found. On every earlier return the writer goes out of scope uncommitted.
        writer->commit();
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
    return true;
}

namespace {

void printFailed(QWidget* parent, const QString& why)
{
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), why);
}

void printView(CMainFrame& frame, bool withDialog)
{
    ViewPrinter job;
    job.Snapshot(frame.centralWidget());
    QPrinter& printer = ApplicationPrinter();
    if (withDialog) {
        QPrintDialog dialog(&printer, &frame);
        // A job is one page, so the dialog offers no wider range.
        dialog.setMinMax(1, 1);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    QString why;
    if (!job.Print(printer, &why))
        printFailed(&frame, why);
}

void previewView(CMainFrame& frame)
{
    ViewPrinter job;
    QWidget* view = frame.centralWidget();
    if (view)
        view->repaint();
    job.Snapshot(view);
    QPrintPreviewDialog preview(&ApplicationPrinter(), &frame);
    // The preview asks for its page again when its settings change, and each time the same
    // snapshot is laid out for the printer it passes. The lambda holds job by reference; job is
    // declared before the dialog and so outlives it.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&job](QPrinter* p) { job.PrintPage(*p); });
    preview.exec();
}

} // namespace

QPrinter& ApplicationPrinter()
{
    // Created at the first call, not at program start, because a QPrinter needs the application
    // object to exist.
    static QPrinter printer;
    return printer;
}

void InstallViewOutputCommands(CMainFrame& frame)
{
    // The handlers keep this pointer, so the frame must outlive them. They ask for the central
    // widget when the command runs, so a view that was exchanged since is the one that gets copied
    // or printed.
    CMainFrame* main = &frame;
    main->SetCommandHandler(CommandIds::ID_EDIT_COPY, [main] { CopyWindowToClipboard(main->centralWidget()); });
    main->SetCommandHandler(CommandIds::ID_FILE_PRINT, [main] { printView(*main, true); });
    main->SetCommandHandler(CommandIds::ID_FILE_PRINT_DIRECT, [main] { printView(*main, false); });
    main->SetCommandHandler(CommandIds::ID_FILE_PRINT_PREVIEW, [main] { previewView(*main); });
    main->SetCommandHandler(CommandIds::ID_FILE_PRINT_SETUP, [main] {
        QPageSetupDialog dialog(&ApplicationPrinter(), main);
        dialog.exec();
    });
}
