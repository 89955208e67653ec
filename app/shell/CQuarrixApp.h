// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/CFlatFilePrompts.h"
#include "shell/CMainFrame.h"
#include "shell/CRecentFileList.h"
#include "shell/DialogPlacement.h"

#include <QApplication>

#include <memory>

class CQuarrixDoc;

// The application object: prepares the process-wide services, creates the
// one document with its main frame and runs the event loop. It holds no
// project state of its own.
class CQuarrixApp : public QApplication {
    Q_OBJECT
public:
    CQuarrixApp(int& argc, char** argv);
    ~CQuarrixApp() override;

    // Start-up; false when the program is to end at once.
    bool InitInstance();
    bool InitInstance(const CMainFrame::StartUpOptions& options);
    // The same with a command line of its own (the program's name first).
    bool InitInstance(const QStringList& commandLine, const CMainFrame::StartUpOptions& options);
    // Shutdown; the exit code.
    int ExitInstance(int code);
    // InitInstance, the event loop, ExitInstance.
    int run();

    // "About Quarrix".
    void OnAppAbout();
    // "Quarra Version %i.%i.%i" of the program's version.
    static QString AboutVersionText();

    CMainFrame* mainFrame() const { return m_pMainFrame.get(); }
    CQuarrixDoc* document() const { return m_pDocument.get(); }
    CRecentFileList& recentFiles() { return m_recentFiles; }

    // "&Open...": the file dialog, then the project.
    void OnFileOpen();
    // Opens a project file: the save question, then the file; false when
    // either stops.
    bool OpenDocumentFile(const QString& path);

private:
    // A file opened or saved goes first in the recent files.
    void AddRecentFile(const QString& path);


    std::unique_ptr<CQuarrixDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    CRecentFileList m_recentFiles;
    CFlatFilePrompts m_flatFilePrompts;
    DialogPlacement m_dialogPlacement;
};
