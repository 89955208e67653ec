// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>

#include <functional>

class QWidget;

// Places every dialog and sheet of the program as it is shown: the first
// time centred on the main window, each time within the available area of
// its screen, so that its title and its buttons can be reached. A dialog
// larger than that area is made as small as its layout allows; one that
// sizes itself once shown keeps its centre.
class DialogPlacement : public QObject {
public:
    // The window dialogs are centred on; null or hidden: the screen.
    explicit DialogPlacement(std::function<QWidget*()> mainWindow, QObject* parent = nullptr);

    // Where a window of the given frame size goes: centred on the centre
    // given, then moved (and cut, when larger) into the available area.
    static QRect PlacedFrame(QSize frame, QPoint centre, const QRect& available);

    // Places a dialog: around the centre given; without one, the first
    // time centred on the main window, later where it stands.
    void Place(QWidget* dialog, const QPoint* centre);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window a dialog is centred on: the main window when it shows,
    // else the dialog's parent window; null: the screen.
    QWidget* Anchor(QWidget* dialog) const;

    std::function<QWidget*()> m_mainWindow;
    bool m_placing = false;
};
