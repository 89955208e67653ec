// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

class CMainFrame;
class QOpenGLWidget;
class QPaintDevice;
class QPrinter;
class QWidget;

// The frame a GL window shows now, read back from its frame buffer; null
// when the window has drawn nothing yet.
QImage ShownFrame(QOpenGLWidget& gl);

// The picture of a view window as it shows now: the 3-D view's last frame
// (drawn now when it has none yet), or what any other widget paints. Null
// when nothing could be drawn.
QImage GrabViewPicture(QWidget* view);

// "&Copy to Clipboard": the view's picture goes to the clipboard as an
// image; false (and the clipboard untouched) when there is no picture.
bool CopyWindowToClipboard(QWidget* view);

// Printing the view: a snapshot of the window is taken before the print
// dialog or the preview opens and printed as one page that shows the
// window's width at the page's proportions.
class ViewPrinter {
public:
    // Replaces the snapshot by the view's picture now (or by an image).
    void Snapshot(QWidget* view);
    void Snapshot(const QImage& picture) { m_snapshot = picture; }
    const QImage& snapshot() const { return m_snapshot; }
    // The end of printing: the snapshot goes.
    void EndPrinting() { m_snapshot = QImage(); }

    // The page's picture for a page of pageWidth x pageHeight pixels: the
    // snapshot's width w and the height w / pageWidth x pageHeight (cut to
    // whole pixels), with the snapshot in its top-left corner and white
    // below it. A snapshot taller than that keeps its height and the image
    // widens to the page's proportions, white on the right: the whole view
    // is always on the page.
    static QImage PageImage(const QImage& snapshot, int pageWidth, int pageHeight);

    // Paints the page image stretched over the whole device; false when the
    // device cannot be painted on or there is no snapshot.
    bool PrintPage(QPaintDevice& device) const;

    // One page to the printer. A PDF file is written under a temporary name
    // beside it and put in its place only when complete; on failure the
    // message says why and a file that was there stays as it was.
    bool Print(QPrinter& printer, QString* message = nullptr) const;

private:
    QImage m_snapshot;
};

// The application's printer: the printer, page and orientation that "P&rint
// Setup..." chooses and every print and preview of the session uses.
QPrinter& ApplicationPrinter();

// The view's clipboard and print commands ("&Copy to Clipboard", "&Print",
// "Print Pre&view", "P&rint Setup..."), working on the frame's central window.
void InstallViewOutputCommands(CMainFrame& frame);
