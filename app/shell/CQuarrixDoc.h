// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/DocumentScriptEngine.h"
#include "shell/ProjectSetupValues.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

class CProjectSetupWizard;
class QWidget;

// The one project document of the process. The project's content lives in
// the process-wide objects; the document binds them together: the script
// engine with its module and the project script, the program's folders, the
// section-map choices, the commands of the menus and the project log.
class CQuarrixDoc : public QObject {
    Q_OBJECT
public:
    static constexpr int kSectionMapChoices = 18;
    static constexpr int kSectionMapExtra = 2;

    explicit CQuarrixDoc(QObject* parent = nullptr);
    ~CQuarrixDoc() override;

    // The framework's new-document step; clears the object-selected flag.
    bool OnNewDocument();
    // Opening a project file; false (with a message) when it cannot be read.
    bool OnOpenDocument(const QString& path);
    // Asks to save changes; false when the user cancelled (the close stops).
    bool SaveModified();
    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool modified = true);
    QString GetTitle() const { return m_strTitle; }
    void SetTitle(const QString& title);
    QString GetPathName() const { return m_strPathName; }
    void SetPathName(const QString& path);

    // Reads "default.as" of the program folder into the project script; a
    // missing or empty file leaves the project script as it was.
    bool ReadDefaultScript();
    bool ReadDefaultScript(const std::filesystem::path& file);
    // Compiles the project script into the module "main" of the document's
    // engine; false when there is no engine or the script does not build.
    bool CompileProjectScript();

    // The view's New command: project set-up, then the views are updated.
    void NewProject();
    // The new-project wizard; resets every project object first.
    void ProjectSetup();
    // The values of a finished wizard go to the project settings.
    static void ApplyProjectSetup(const ProjectSetupValues& values);

    void ResetSectionMapChoices();

    // Called when the project is stored, before the first record: the log
    // follows the project file's name (moved, never over an existing file).
    void UpdateLogName();
    // Appends an entry to the project log; false when the log could not be
    // written (the command goes on).
    bool AppendLogEntry(const std::string& title, const std::string& fileName, const std::string& moreLines = {});

    // "Estimate Blocks": the program's own estimator over the blocks the
    // settings choose, then a "MODEL ESTIMATION" entry in the project log.
    void OnEstimateBlocks();
    // "Classify Blocks": the classification rules over the blocks, then a
    // "MODEL CLASSIFICATION" entry in the project log.
    void OnClassifyBlocks();

    // "Open Project Log" and "Open Debug Log".
    void OnOpenProjectLog();
    void OnOpenDebugLog();

    // Process-wide values set up by the constructor.
    static const std::string& ProgramFolder() { return s_strProgramFolder; }
    static const std::string& HelpFile() { return s_strHelpFile; }
    static const std::string& TempFolder() { return s_strTempFolder; }
    static std::string& ProjectScript() { return s_strProjectScript; }
    // The document's own script engine, context and module "main"; null
    // when the engine could not be set up. They live as long as the
    // document, so that a document made while another exists can never
    // release the other's engine.
    AngelScript::asIScriptEngine* ScriptEngine() const { return m_script.engine(); }
    AngelScript::asIScriptContext* ScriptContext() const { return m_script.context(); }
    AngelScript::asIScriptModule* ScriptModule() const { return m_script.module(); }

    // Runs the wizard modally; true on Finish. Tests replace it.
    std::function<bool(CProjectSetupWizard&)> m_runWizard;
    // The window that owns the document's message boxes.
    QWidget* m_pMessageParent = nullptr;

    std::int32_t m_bObjectSelected = 0;
    std::array<std::int32_t, kSectionMapChoices> m_nSectionMapChoices{};
    std::array<std::int32_t, kSectionMapExtra> m_nSectionMapExtra{};

signals:
    void modifiedChanged(bool modified);
    void titleChanged(const QString& title);
    // The views should redraw (UpdateAllViews).
    void viewsUpdated();

private:
    void OpenLogWithShell(const std::string& stored);

    bool m_bModified = false;
    QString m_strTitle;
    QString m_strPathName;

    static std::string s_strProgramFolder;
    static std::string s_strHelpFile;
    static std::string s_strTempFolder;
    static std::string s_strProjectScript;
    DocumentScriptEngine m_script;
};
