// SPDX-License-Identifier: GPL-3.0-or-later
#include "CSolidEditorDlg.h"

#include "editor/GeoSolidEditor.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

// The drawing area: shows the editor's last picture and passes the mouse on.
class SolidCanvas : public QWidget {
public:
    explicit SolidCanvas(CSolidEditorDlg* dialog) : QWidget(dialog), m_dialog(dialog)
    {
        // Without tracking, Qt sends move events only while a button is down, and the editor could
        // not follow a hovering mouse.
        setMouseTracking(true);
        // Keys are handled by the dialog's keyPressEvent, so a click on the canvas must not take
        // the focus away from it.
        setFocusPolicy(Qt::NoFocus);
        // Qt then does not clear the background first, which relies on paintEvent covering the
        // whole widget with the frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(120, 80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        GeoSolidEditor& editor = m_dialog->editor();
        // A frame of another size would leave part of the widget unpainted, so the editor draws a
        // new one before it is shown.
        if (editor.frame().size() != size())
            editor.paint();
        QPainter painter(this);
        painter.drawImage(0, 0, editor.frame());
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        m_dialog->editor().paint();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // Control may have gone down or up while another window had the focus. The editor's state
        // is brought in line before it handles the click.
        m_dialog->syncControl(event->modifiers());
        if (event->button() == Qt::LeftButton)
            m_dialog->editor().onLButtonDown(event->position().toPoint());
        else if (event->button() == Qt::RightButton)
            m_dialog->editor().onRButtonDown(event->position().toPoint());
        updateCursor();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dialog->editor().onLButtonUp(event->position().toPoint());
        updateCursor();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        m_dialog->editor().onMouseMove(event->position().toPoint());
        updateCursor();
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        // Qt sends this event in place of the second press, so the editor sees down, up, double
        // click, up.
        if (event->button() == Qt::LeftButton)
            m_dialog->editor().onLButtonDblClk(event->position().toPoint());
        updateCursor();
    }

private:
    void updateCursor()
    {
        Qt::CursorShape shape;
        // The shape is set only when the editor returns true; otherwise it is not read and the
        // present cursor stays.
        if (m_dialog->editor().updateCursor(&shape))
            setCursor(shape);
    }

    CSolidEditorDlg* m_dialog;
};

// Builds the window around an editor that works directly on m_solid. The editor is created before
// the canvas, whose events go straight to it, but it is not started here: the caller fills the
// working copy after construction, and the first showEvent starts the editor.
CSolidEditorDlg::CSolidEditorDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Solid Editor"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowIcon(libraryIcon());
    m_editor = std::make_unique<GeoSolidEditor>(this, &m_solid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QMenuBar(this);
    buildMenus(bar);
    layout->setMenuBar(bar);
    m_canvas = new SolidCanvas(this);
    layout->addWidget(m_canvas);
    m_status = new QStatusBar(this);
    // The dialog has its own size grip, so the one of the status bar is turned off to avoid a
    // second.
    m_status->setSizeGripEnabled(false);
    layout->addWidget(m_status);
    // 320 x 200 dialog units of the original's 8-point font.
    resize(480, 325);
}

CSolidEditorDlg::~CSolidEditorDlg()
{
    // The editor and its history go before the working copy.
    m_editor.reset();
}

void CSolidEditorDlg::buildMenus(QMenuBar* bar)
{
    // Creates a menu entry, ties it to its handler and records it under its command number for
    // action(). The connection holds its own copy of run, as the parameter is gone once the helper
    // returns.
    auto add = [this](QMenu* menu, const char* text, int command, std::function<void()> run) {
        QAction* action = menu->addAction(QString::fromUtf8(text));
        QObject::connect(action, &QAction::triggered, this, [run] { run(); });
        m_actions[command] = action;
        return action;
    };
    QMenu* navigation = bar->addMenu(QStringLiteral("&Navigation"));
    // The part after the tab is only shown beside the entry and sets no shortcut. The keys
    // themselves reach the editor through keyPressEvent.
    add(navigation, "&Home\t(Home)", kHome, [this] { m_editor->goHome(); });
    add(navigation, "&Previous\t(Page Up)", kPrevious, [this] { m_editor->goPrevious(); });
    add(navigation, "&Next\t(Page Down)", kNext, [this] { m_editor->goNext(); });
    add(navigation, "&End\t(End)", kEnd, [this] { m_editor->goEnd(); });
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    m_wide = add(view, "&Wide", kWide, [this] {
        m_editor->toggleWide();
        // A checkable action flips its mark before it emits triggered. The mark is compared with
        // the editor's real state, where three planes mean wide, and corrected if they differ.
        // setChecked does not emit triggered, so this handler is not entered again.
        const bool wide = m_editor->planeCount() == 3;
        if (m_wide->isChecked() != wide)
            m_wide->setChecked(wide);
    });
    m_wide->setCheckable(true);
    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    add(tools, "&Delete All Links", kDeleteAllLinks, [this] { m_editor->deleteAllLinks(); });
    // There is no system menu to carry it: the about box has a menu of its own.
    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QAction* about = help->addAction(QStringLiteral("&About Solid Editor..."));
    QObject::connect(about, &QAction::triggered, this, [this] { showAbout(); });
}

// Returns null for a command that was not recorded. The about entry is one of these, because it is
// added without the helper.
QAction* CSolidEditorDlg::action(int command) const
{
    const auto found = m_actions.find(command);
    return found == m_actions.end() ? nullptr : found->second;
}

QWidget* CSolidEditorDlg::canvas() const
{
    return m_canvas;
}

// The editor exists before the canvas does, so until then the dialog's own size is given.
QSize CSolidEditorDlg::clientSize() const
{
    return m_canvas ? m_canvas->size() : size();
}

double CSolidEditorDlg::dotsPerInch() const
{
    return logicalDpiX();
}

// update() only schedules a repaint, and Qt merges several requests into one paintEvent, so
// frequent calls are cheap.
void CSolidEditorDlg::frameReady()
{
    if (m_canvas)
        m_canvas->update();
}

void CSolidEditorDlg::setCursorShape(Qt::CursorShape shape)
{
    if (m_canvas)
        m_canvas->setCursor(shape);
}

// A handler in m_messages takes the place of the modal box, so with one set the call does not wait
// for the user.
void CSolidEditorDlg::showMessage(const std::string& text)
{
    if (m_messages)
        m_messages(text);
    else
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(text));
}

void CSolidEditorDlg::showStatus(const std::string& text)
{
    if (text.empty())
        m_status->clearMessage();
    else
        m_status->showMessage(QString::fromStdString(text));
}

void CSolidEditorDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Show events come again whenever the dialog is hidden and reopened. Starting twice would run
    // the editor's start on a solid already being edited.
    if (m_started)
        return;
    // The working copy was filled after construction: start on it now.
    m_started = true;
    m_editor->start();
    m_editor->paint();
    // The dialog needs the focus itself to receive keys, since the canvas accepts none.
    setFocus();
}

// Turns a difference between the reported modifiers and the editor's state into the missing key
// event. If Control was released in another window, the next event arrives without the modifier
// while controlHeld() is still true, and the editor gets onKeyUp. When both agree, nothing is
// sent.
void CSolidEditorDlg::syncControl(Qt::KeyboardModifiers modifiers)
{
    const bool held = modifiers.testFlag(Qt::ControlModifier);
    if (held && !m_editor->controlHeld())
        m_editor->onKeyDown(Qt::Key_Control);
    else if (!held && m_editor->controlHeld())
        m_editor->onKeyUp(Qt::Key_Control);
}

void CSolidEditorDlg::keyPressEvent(QKeyEvent* event)
{
    // A press of Control itself is passed on just below; syncing here as well could report it
    // twice.
    if (event->key() != Qt::Key_Control)
        syncControl(event->modifiers());
    // The editor sees Enter before accept() closes the dialog.
    m_editor->onKeyDown(event->key());
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    // The base class handles the remaining keys, among them Escape, which rejects the dialog.
    QDialog::keyPressEvent(event);
}

void CSolidEditorDlg::keyReleaseEvent(QKeyEvent* event)
{
    m_editor->onKeyUp(event->key());
    QDialog::keyReleaseEvent(event);
}

QIcon CSolidEditorDlg::libraryIcon()
{
    // Two tied outlines on neighbouring planes.
    QPixmap picture(32, 32);
    // A new QPixmap has undefined contents, so it is cleared before drawing.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF lower({QPointF(3, 26), QPointF(20, 29), QPointF(29, 20), QPointF(12, 17)});
    const QPolygonF upper({QPointF(5, 12), QPointF(19, 14), QPointF(26, 6), QPointF(13, 3)});
    painter.setPen(QPen(QColor(0, 255, 0), 1.5));
    // Corner i of one outline is tied to corner i of the other, so both lists need the same order
    // and four points each. The ties are drawn first and lie under the outlines and dots.
    for (int i = 0; i < 4; ++i)
        painter.drawLine(lower[i], upper[i]);
    painter.setPen(QPen(QColor(120, 120, 120), 2));
    painter.drawPolygon(lower);
    painter.drawPolygon(upper);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 255));
    for (const QPolygonF& outline : {lower, upper})
        for (const QPointF& p : outline)
            painter.drawEllipse(p, 2.0, 2.0);
    // Painting has to end before the pixmap is handed to the icon.
    painter.end();
    return QIcon(picture);
}

void CSolidEditorDlg::showAbout()
{
    // The box lives on the stack and exec() blocks until it is closed. The widgets inside are its
    // children and are deleted with it, so they are made with new.
    QDialog about(this);
    about.setWindowTitle(QStringLiteral("About Solid Editor"));
    auto* layout = new QVBoxLayout(&about);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(&about);
    icon->setPixmap(libraryIcon().pixmap(32, 32));
    row->addWidget(icon);
    row->addWidget(new QLabel(QStringLiteral("Solid Editor Version 1.0"), &about));
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &about);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &about, &QDialog::accept);
    layout->addWidget(buttons);
    about.exec();
}
