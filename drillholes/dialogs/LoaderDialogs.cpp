// SPDX-License-Identifier: GPL-3.0-or-later
// The program's face of the loader: its message box "Data Importation", the
// one-line progress window and the dialogs.
#include "drillholes/LoaderDialogs.h"

#include "drillholes/LoaderDialogWindows.h"

#include "columnview/GeoFlatEditor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QVBoxLayout>

namespace bindora {

// One line of text under the load's title. It lives on the user-interface
// thread: each refresh lets Qt paint it and drops the user's input meanwhile,
// but Escape, which asks the load to stop.
class LoaderDialogs::ProgressLine : public QWidget {
public:
    // Has no parent, so it is a window of its own. With CustomizeWindowHint and the title hint
    // alone, no close button is asked for.
    ProgressLine() : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
    {
        auto* layout = new QVBoxLayout(this);
        m_line = new QLabel(this);
        m_line->setMinimumWidth(360);
        layout->addWidget(m_line);
    }

    // Called on each progress step. While the window is hidden the texts change but no events are
    // handled, so Escape cannot be noticed then.
    void refresh(const std::string& title, const std::string& text)
    {
        setWindowTitle(QString::fromStdString(title));
        m_line->setText(QString::fromStdString(text));
        if (!isVisible())
            return;
        // The filter sits on the application, so it sees the events of all its windows, yet only
        // during processEvents(). Left installed, it would swallow the input of message boxes and
        // dialogs too.
        qApp->installEventFilter(this);
        QCoreApplication::processEvents();
        qApp->removeEventFilter(this);
    }

    // Reads and clears the request in one go, so one press of Escape is reported once and does not
    // stop a later load.
    bool takeStop()
    {
        const bool stop = m_stop;
        m_stop = false;
        return stop;
    }

protected:
    // Returning true drops the event before its receiver sees it; returning false delivers it as
    // usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Escape is recorded but still dropped, so it does not also dismiss the dialog from
            // which the load was started.
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                m_stop = true;
            return true;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::Close:
        case QEvent::ShortcutOverride:
            return true;
        // Painting, timers and the rest go through. Slots can therefore run inside refresh(), in
        // the middle of a load.
        default:
            return false;
        }
    }

private:
    QLabel* m_line = nullptr;
    bool m_stop = false;
};

LoaderDialogs& LoaderDialogs::instance()
{
    static LoaderDialogs dialogs;
    return dialogs;
}

// The window goes with the application when this outlives it.
LoaderDialogs::~LoaderDialogs()
{
    // A widget cannot be deleted once the application object is gone. After a normal quit
    // closeProgress() has already run and the pointer is null, which makes the delete harmless.
    if (QCoreApplication::instance())
        delete m_progress;
}

// Makes the window on first use and again after closeProgress(), hidden until showProgress(true).
LoaderDialogs::ProgressLine* LoaderDialogs::progressLine()
{
    if (!m_progress)
        m_progress = new ProgressLine;
    // The window can be remade many times, but the quit connection is made once; without the flag
    // each new window would add another.
    if (!m_watchingQuit) {
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [this] { closeProgress(); });
        m_watchingQuit = true;
    }
    return m_progress;
}

// Hides the progress window while the box is up and shows it again afterwards, if it was visible
// before.
LoaderPrompts::Answer LoaderDialogs::message(const std::string& text, Icon icon, Buttons buttons)
{
    const bool wasShown = m_progress && m_progress->isVisible();
    if (wasShown)
        m_progress->hide();
    // A modal dialog is preferred as owner, so the box opens above it. If there is no active
    // window either, the box has no parent.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    QMessageBox box(owner);
    box.setWindowTitle("Data Importation");
    box.setText(QString::fromStdString(text));
    switch (icon) {
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::None:
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Escape counts as a button: Ok when it is alone, Cancel where there is one, and No for a
    // Yes/No box.
    const int pressed = box.exec();
    // Tested again because exec() runs an event loop, during which closeProgress() may have
    // deleted the window.
    if (wasShown && m_progress)
        m_progress->show();
    switch (pressed) {
    case QMessageBox::Ok:
        return Answer::Ok;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Cancel:
        return Answer::Cancel;
    default:
        return Answer::None;
    }
}

// Refreshes first and asks afterwards, so an Escape handled during this refresh is returned by the
// same call. True means that the user wants to stop.
bool LoaderDialogs::progress(const std::string& title, const std::string& text)
{
    ProgressLine* line = progressLine();
    line->refresh(title, text);
    return line->takeStop();
}

void LoaderDialogs::showProgress(bool shown)
{
    progressLine()->setVisible(shown);
}

// Nulls the pointer so that progressLine() builds a new window next time; a second call does
// nothing.
void LoaderDialogs::closeProgress()
{
    delete m_progress;
    m_progress = nullptr;
}

// The result of exec() is not needed, since chosen is empty unless OK was pressed with rows
// selected.
std::vector<std::string> LoaderDialogs::selectHoles(const std::vector<std::string>& offered)
{
    DialogSelectHoles dialog(offered);
    dialog.exec();
    return dialog.chosen;
}

// Copies the dialog's options and zones back on OK alone; otherwise it returns false before either
// assignment.
bool LoaderDialogs::borevaultOptions(ImportOptions& options, std::vector<std::string>& zones)
{
    DialogImportBorevault dialog(options, zones);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    options = dialog.options;
    zones = dialog.zones;
    return true;
}

void LoaderDialogs::noMatchedFields(const std::vector<std::string>& database, const std::vector<std::string>& wanted,
                                    const std::vector<std::string>& unmatched)
{
    // The temporary dialog lives to the end of the statement, thus for the whole of exec(), and
    // the call returns once the user has closed it.
    DialogNoMatch(database, wanted, unmatched).exec();
}

void LoaderDialogs::finalLog(const std::string& log) { DialogFinalLog(log).exec(); }

void LoaderDialogs::importFlatFiles(FlatFileLoad& load) { DialogImportFlatFiles(load).exec(); }

void LoaderDialogs::viewHoles(HoleTableView& view) { DialogViewHoles(view).exec(); }

void LoaderDialogs::showTable(GeoFlatEditor& table, long decimals) { table.view(decimals); }

} // namespace bindora
