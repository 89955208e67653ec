// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/DigitizeCommands.h"
#include "shell/CQuarrixApp.h"

#include "view/ProcessScene.h"
#include "view/SceneWindow.h"
#include "sections/CGenSectionMaps.h"
#include "sections/SectionMapWriter.h"

#include "shell/AppSettings.h"
#include "shell/CAboutDlg.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/EditorControl.h"
#include "shell/EstimatorSheets.h"
#include "shell/HelpCommands.h"
#include "shell/ProgramIcons.h"
#include "shell/ProgramVersion.h"

#include "domain/framework/GeoGridValues.h"

#include "platform/NumericLocale.h"
#include "platform/SettingsStore.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>

CQuarrixApp::CQuarrixApp(int& argc, char** argv)
    : QApplication(argc, argv), m_dialogPlacement([this]() -> QWidget* { return m_pMainFrame.get(); })
{
    // Every dialog opens over the main window and on the screen.
    installEventFilter(&m_dialogPlacement);
    // Must follow the QApplication constructor, which sets LC_NUMERIC from
    // the user's environment.
    platform::useClassicNumericLocale();
    // Numbers in the program's fields read and show with a decimal point,
    // as the numbers of its files do.
    QLocale::setDefault(QLocale::c());
    setOrganizationName(QStringLiteral("Corvane Inc."));
    setApplicationName(QStringLiteral("Quarrix"));
    const ProgramVersion v = ProgramVersion::current();
    setApplicationVersion(QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.release));
    setWindowIcon(ProgramIcons::programIcon());
    // The flat-file library shows its errors and questions through the program.
    FlatFilePrompts::install(&m_flatFilePrompts);
}

CQuarrixApp::~CQuarrixApp()
{
    // The frame goes before the document it shows.
    m_pMainFrame.reset();
    m_pDocument.reset();
    FlatFilePrompts::install(nullptr);
}

bool CQuarrixApp::InitInstance()
{
    return InitInstance(CMainFrame::StartUpOptions{});
}

bool CQuarrixApp::InitInstance(const CMainFrame::StartUpOptions& options)
{
    return InitInstance(arguments(), options);
}

bool CQuarrixApp::InitInstance(const QStringList& commandLine, const CMainFrame::StartUpOptions& options)
{
    if (!EditorControl::Register()) {
        QMessageBox::critical(nullptr, QStringLiteral("Quarrix"), QStringLiteral("Scintilla failed to initialize"),
                              QMessageBox::Ok);
        return false;
    }

    // Scratch files of settings saves and block stores' paging files that a
    // killed run left behind.
    platform::SettingsStore::removeLeftScratchFiles();
    GeoGridValues::removeLeftPagingFiles();
    const std::unique_ptr<platform::SettingsStore> settings = OpenAppSettings();
    m_recentFiles.ReadList(*settings);
    // The title blocks of the section maps name the owner of this copy.
    quarrix::mapOwnerText() = RegisteredOwner(*settings);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QCommandLineOption embedding(QStringList{QStringLiteral("Embedding"), QStringLiteral("embedding")});
    QCommandLineOption automation(QStringList{QStringLiteral("Automation"), QStringLiteral("automation")});
    parser.addOption(embedding);
    parser.addOption(automation);
    parser.addPositionalArgument(QStringLiteral("project"), QStringLiteral("Project file to open."));
    // Switches may come in the Windows form ("/Embedding") as well.
    QStringList args = commandLine;
    for (QString& arg : args)
        if (arg.startsWith(QLatin1Char('/')) && !QFileInfo::exists(arg))
            for (const QString& name : {QStringLiteral("Embedding"), QStringLiteral("Automation")})
                if (arg.mid(1).compare(name, Qt::CaseInsensitive) == 0)
                    arg = QLatin1Char('-') + name;
    parser.parse(args);
    // There is no object server on this platform: a start for embedding or
    // automation has nothing to offer and ends without a window.
    if (parser.isSet(embedding) || parser.isSet(automation))
        return false;

    // One document at a time: a start-up that runs again ends the frame
    // and the document of the last one before it makes new ones.
    m_pMainFrame.reset();
    m_pDocument.reset();
    m_pDocument = std::make_unique<CQuarrixDoc>();
    InstallEstimatorSheets();
    m_pMainFrame = std::make_unique<CMainFrame>(m_pDocument.get());
    InstallSceneWindow(*m_pMainFrame);
    InstallDigitizeCommands(*m_pMainFrame);
    InstallSectionMapCommands(*m_pMainFrame);
    m_pMainFrame->SetCommandHandler(CommandIds::ID_APP_ABOUT, [this] { OnAppAbout(); });
    InstallHelpCommands(*m_pMainFrame, CQuarrixDoc::HelpFile());
    m_pMainFrame->m_openFile = [this](const QString& path) { OpenDocumentFile(path); };
    m_pMainFrame->SetCommandHandler(CommandIds::ID_FILE_OPEN, [this] { OnFileOpen(); });
    connect(m_pDocument.get(), &CQuarrixDoc::fileRecorded, this, [this](const QString& path) { AddRecentFile(path); });
    m_pMainFrame->SetRecentFiles(m_recentFiles.files());
    m_pMainFrame->ShowStartUpScreen(options);

    // A project named on the command line that cannot be opened has had its
    // message: the program stays, with an empty window.
    const QStringList files = parser.positionalArguments();
    if ((files.isEmpty() || !OpenDocumentFile(files.first())) && !m_pDocument->OnNewDocument())
        return false;
    m_pMainFrame->showMaximized();
    m_pMainFrame->UpdateCommandUI();
    return true;
}

bool CQuarrixApp::OpenDocumentFile(const QString& path)
{
    if (!m_pDocument->SaveModified())
        return false;
    if (!m_pDocument->OnOpenDocument(path))
        return false;
    m_pDocument->SetPathName(QFileInfo(path).absoluteFilePath());
    AddRecentFile(m_pDocument->GetPathName());
    m_pMainFrame->UpdateCommandUI();
    return true;
}

void CQuarrixApp::OnFileOpen()
{
    const QString path = m_pDocument->PromptFileName(false);
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CQuarrixApp::AddRecentFile(const QString& path)
{
    m_recentFiles.Add(path);
    auto store = OpenAppSettings();
    m_recentFiles.WriteList(*store);
    m_pMainFrame->SetRecentFiles(m_recentFiles.files());
}

int CQuarrixApp::ExitInstance(int code)
{
    EditorControl::Release();
    RemoveSceneWindow();
    ResetTheScene();
    if (auto store = OpenAppSettings())
        store->sync();
    return code;
}

int CQuarrixApp::run()
{
    if (!InitInstance())
        return 0;
    return ExitInstance(exec());
}

QString CQuarrixApp::AboutVersionText()
{
    const ProgramVersion v = ProgramVersion::current();
    return QStringLiteral("Quarra Version %1.%2.%3").arg(v.major).arg(v.minor).arg(v.release);
}

void CQuarrixApp::OnAppAbout()
{
    CAboutDlg about(m_pMainFrame.get());
    about.m_strVersion = AboutVersionText();
    about.DoModal();
}
