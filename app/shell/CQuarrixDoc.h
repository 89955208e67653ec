// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/CProjectLog.h"
#include "shell/DocumentScriptEngine.h"
#include "shell/ProjectSetupValues.h"

#include "platform/CompoundFile.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class CEllipsoidDlg;
class ClassificationSettingsSheet;
class CProjectSetupWizard;
class CVariableEditDialog;
class EstimationSettingsSheet;
class ProjectSnapshot;
class GeoEnvelopesSet;
class QWidget;
namespace platform { class CArchive; }
namespace propsheet { class CPropertySheet; }

namespace dialtrix {
class EnvelopeSetPrompts;
}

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

    // The project file's extension and the filter of its file dialogs.
    static const QString& FileFilter();

    // The framework's new-document step; clears the object-selected flag.
    bool OnNewDocument();
    // Opening a project file; false (with a message naming the file, the
    // record and the cause) when it cannot be read, and the project then
    // stays exactly as it was.
    bool OnOpenDocument(const QString& path);
    // Saving the project to a file, through a temporary file renamed over
    // it; false (with a message) when it cannot be written, and the file on
    // the disk then stays as it was. The log follows the file's name: moved
    // to it, or copied when keepOldLog (a "Save As" from a project file,
    // whose log stays with it).
    bool OnSaveDocument(const QString& path, bool keepOldLog = false);
    // "&Save": to the document's file, or as a new one when it has none.
    bool OnFileSave();
    // "Save &As": asks for the file first.
    bool OnFileSaveAs();
    // The file dialog of Open (save false) and Save As; empty on Cancel.
    QString PromptFileName(bool save);
    // Asks to save changes (Yes saves, No discards); false when the user
    // cancelled or the save failed (the close stops).
    bool SaveModified();

    // The record sequence of the project file, in the archive's direction.
    // A damaged record raises the archive's error; CurrentRecord() then
    // names it.
    void Serialize(platform::CArchive& ar);
    const std::string& CurrentRecord() const { return m_strRecord; }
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
    // The project script back in the module "main" after the editor or a
    // user script of a run compiled there: an empty one leaves an empty
    // module, as it would compile, and has nothing to report.
    void PutProjectScriptBack();

    // The main frame's colour-table list and the floating legend refilled.
    void RefreshColourDisplays();

    // The view's New command: project set-up, then the views are updated.
    void NewProject();
    // The new-project wizard; resets every project object first.
    void ProjectSetup();
    // The values of a finished wizard go to the project settings.
    static void ApplyProjectSetup(const ProjectSetupValues& values);
    // The rows of "Data Fields" become the composite model's variables and
    // the block model's fields.
    static void ApplySetupFields(const ProjectSetupValues& values);

    void ResetSectionMapChoices();

    // Called when the project is stored, before the first record: the log
    // follows the project file's name (moved, never over an existing file).
    void UpdateLogName();
    // The log name that follows a project file's name.
    static std::string LogNameFor(const QString& projectPath);
    // Moves the current log file to the name and keeps the name; a failed
    // move keeps the old file where it is. What happened, with the reason
    // of a failure.
    CProjectLog::Transfer MoveLogTo(const std::string& wanted, std::string* error = nullptr);
    // Copies the current log file to the name and keeps the name; a failed
    // copy leaves the old log where it is, and the log goes on at that name.
    CProjectLog::Transfer CopyLogTo(const std::string& wanted, std::string* error = nullptr);
    // The log of a project that has no file yet: "Quarrix.txt" in the
    // user's data folder (made when missing), never the folder the program
    // happened to be started from. A first save moves it beside the project.
    static std::string UntitledLogName();
    // Appends an entry to the project log; false when the log could not be
    // written (the command goes on).
    bool AppendLogEntry(const std::string& title, const std::string& fileName, const std::string& moreLines = {});

    // Import "&Composite Data Set", "&Block Data Set" and "&Surface Data
    // Set": a load that ends in anything but success logs nothing, changes
    // no flag and leaves the document unmodified.
    void OnLoadComposites();
    void OnLoadBlocks();
    void OnLoadSurfaces();
    // The envelope dataset files: load (after "Load Options" when
    // envelopes are loaded) and export.
    void OnLoadEnvelopes();
    void OnExportEnvelopes();
    // The figure dataset files.
    void OnLoadFigures();
    void OnExportFigures();
    void OnLoadCones();
    void OnExportCones();
    void OnExportSurfaces();
    // "Setup Block &Model...": "Block Grid Settings", then a new block model.
    void OnSetupBlockModel();
    // "&Project Status...": the sheet with "Status" and "Log Files".
    void OnProjectStatus();
    // "Load Options" before a data set is loaded over one present: 1 append,
    // 2 cancel, 3 overwrite all. Tests replace it.
    std::function<int(const QString& text)> m_askLoadOptions;
    // Run "Block Grid Settings" and "Project Status"; true on OK. Tests
    // replace them.
    std::function<bool(class CGridSettingsDialog&)> m_runGridSettings;
    std::function<bool(propsheet::CPropertySheet&)> m_runProjectStatus;
    // "&Calculation Settings...": the sheet "Settings" on a copy of the
    // specific-gravity, recovery and thickness settings; OK stores them and
    // shows the scene and the figures' colours anew, Cancel changes nothing.
    void OnCalculationSettings();
    // Runs "Settings"; true on OK. Tests replace it.
    std::function<bool(propsheet::CPropertySheet&)> m_runCalculationSettings;
    // "&Display Properties...": the sheet "Display Settings" with the
    // colour tables, what the view shows, the project and block extents and
    // the reference grid; after OK what the changes touch is drawn anew.
    void OnDisplaySettings();
    std::function<bool(propsheet::CPropertySheet&)> m_runDisplaySettings;
    // "&Seam Dialog...": "Define Seams"; after OK the seam list is rebuilt
    // from the dialog's seams. Seams that need more room than the block
    // model has clear its stored blocks, after the question (Cancel keeps
    // seams and blocks).
    void OnSeamDialog();
    std::function<bool(class CSeamDefineDialog&)> m_runSeamDialog;
    // "Display &Grid": the reference grid shown or hidden.
    void OnDisplayGrid();
    // "Clear Classi&fications": every block loses its class.
    void OnClearClassifications();
    // "Select Envelope": the envelope chooser; its OK changes nothing.
    void OnSelectEnvelope();
    // "Figure && Cone &Settings": the sheet "Figure Options" with the
    // figures, their groups, the cones, the figures' cutoffs and, in a 3-D
    // project with surfaces, the figures' surfaces; after OK the figures and
    // the cones coloured by the table take their colours anew.
    void OnFigureSettings();
    std::function<bool(propsheet::CPropertySheet&)> m_runFigureSettings;
    // "&Envelope, Surface, Figure Properties...": the sheet "Envelope/
    // Surface/Figure Settings" with the pages of the collections present and
    // the envelope and seam priorities; after OK the collections take the
    // pages' values and the scene shows them.
    void OnObjectSettings();
    std::function<bool(propsheet::CPropertySheet&)> m_runObjectSettings;
    // "Estimate Blocks": the program's own estimator over the blocks the
    // settings choose, then a "MODEL ESTIMATION" entry in the project log.
    void OnEstimateBlocks();
    // "Estimation &Settings": the sheet "Estimation Settings" on the
    // estimation settings and the parts of the other project objects that
    // the estimator reads; OK writes them back, Cancel changes nothing.
    void OnEstimationSettings();
    // Runs "Estimation Settings"; true on OK. Tests replace it.
    std::function<bool(EstimationSettingsSheet&)> m_runEstimationSettings;
    // "Classify Blocks": the classification rules over the blocks, then a
    // "MODEL CLASSIFICATION" entry in the project log.
    void OnClassifyBlocks();
    // "C&lassification Setup": the sheet "Classification Settings" on the
    // class rules and the choices of the classification; OK writes them
    // back (the stored blocks' classes follow their rules), Cancel changes
    // nothing.
    void OnClassificationSettings();
    std::function<bool(ClassificationSettingsSheet&)> m_runClassificationSettings;
    // "Define Search &Ellipsoids": the modeless "Search Ellipsoid
    // Parameters" window, which marks the project modified when its OK
    // stores the ellipsoids and tells the settings that lost theirs. One
    // window at a time: the command brings an open one forward, and another
    // project closes it unstored.
    CEllipsoidDlg* OnSearchEllipsoids();
    QPointer<CEllipsoidDlg> m_ellipsoidDialog;
    // "Define &Loaded Assays..." and "Define C&alculated Variables": "Edit
    // Variables" on the loaded or the calculated variables; OK carries the
    // changes into the project.
    void OnDefineLoadedAssays();
    void OnDefineCalculatedVariables();
    // Runs "Edit Variables"; true on OK. Tests replace it.
    std::function<bool(CVariableEditDialog&)> m_runVariables;
    // "This will clear the existing block model..." (true on OK). Tests
    // replace it.
    std::function<bool()> m_askClearBlocks;

    // Export "&Blocks" and "&Composites": the export's questions, then the
    // file; a failure shows "Error in exporting Blocks" (or Composites) and
    // logs nothing, a cancel does nothing, a written file is logged as
    // "BLOCK EXPORT" (or "COMPOSITE EXPORT") and marks the project modified.
    void OnExportBlocks();
    void OnExportComposites();
    // "View Blocks..." and "View Composites...": the same rows in the
    // column viewer.
    void OnViewBlocks();
    void OnViewComposites();
    // "Resource Re&port Settings": the sheet "Resource Reporting"; OK
    // writes the report settings back and enables the report.
    void OnReportSettings();
    // Runs "Resource Reporting"; true on OK. Tests replace it.
    std::function<bool(class ResourceReportSheet&)> m_runReportSettings;
    // "&Resource Report": the report computed (Escape stops it) and saved.
    void OnResourceReport();
    // "Composites &Handling...": the sheet "Composite Handling" on a copy of
    // the composite tags; its buttons act on the composites at once, OK
    // takes the tags over, drops those of vanished envelopes and seams and
    // retags the composites by envelope. Marks the project modified when
    // something changed.
    void OnCompositeHandling();
    // Runs "Composite Handling"; true on OK. Tests replace it.
    std::function<bool(propsheet::CPropertySheet&)> m_runCompositeHandling;

    // The framework's estimators. The settings commands prepare the object
    // from the project (block grid, loaded variables as assays, the script
    // engine) and open its parameter sheet; the runs hand it the composites,
    // run it behind a progress window and write its results into the
    // blocks. A run that is stopped or fails changes no block.
    void OnKrigeSettings();
    void OnKrige();
    void OnEstimationByScriptSettings();
    void OnEstimateByScript();
    void OnClassificationByScriptSettings();
    // New class names become selected class rules.
    void OnClassifyByScript();

    // "Open Project Log" and "Open Debug Log".
    void OnOpenProjectLog();
    void OnOpenDebugLog();

    // View and Export "External Envelope": the envelope-set manager on the
    // project's envelope set. Import "External Envelope": a file into it,
    // then the manager with the new envelopes selected.
    void OnViewExternalEnvelope();
    void OnImportExternalEnvelope();
    // "&Model Visible Extents...": the part of the block model drawn.
    void OnModelVisibleExtents();
    // The project's envelope set, the process's master set.
    GeoEnvelopesSet* GetEnvelopesSet() const;
    // The windows of the envelope-set manager; null for the standard ones.
    dialtrix::EnvelopeSetPrompts* m_pEnvelopePrompts = nullptr;

    // Process-wide values set up by the constructor.
    static const std::string& ProgramFolder() { return s_strProgramFolder; }
    static const std::string& HelpFile() { return s_strHelpFile; }
    static const std::string& TempFolder() { return s_strTempFolder; }
    // The document's own script engine, context and module "main"; null
    // when the engine could not be set up. They live as long as the
    // document, so that a document made while another exists can never
    // release the other's engine.
    AngelScript::asIScriptEngine* ScriptEngine() const { return m_script.engine(); }
    AngelScript::asIScriptContext* ScriptContext() const { return m_script.context(); }
    AngelScript::asIScriptModule* ScriptModule() const { return m_script.module(); }

    // Runs the wizard modally; true on Finish. Tests replace it.
    std::function<bool(CProjectSetupWizard&)> m_runWizard;
    // The file dialogs; tests replace them (save, the suggested name).
    std::function<QString(bool save, const QString& suggested)> m_askFileName;
    // Whether the user trusts the script of a project just read (the file,
    // the script); asked once per project and script. Tests replace it.
    std::function<bool(const QString& path, const std::string& script)> m_askTrust;
    // Whether the project's script may run: false while the script of the
    // project read last is not trusted.
    static bool ScriptTrusted();

    // What the project file holds beside the record sequence: the bytes of
    // the main stream after the sequence (the embedded items) and every
    // other stream and storage. Kept as read, written back unchanged.
    const std::string& ItemBytes() const { return m_strItemBytes; }
    const platform::CompoundStorage& KeptStorage() const { return m_keptStorage; }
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
    // The colour-table list and the floating legend should be refilled.
    void colourDisplaysChanged();
    // A project file was opened or saved under this name.
    void fileRecorded(const QString& path);
    // A line for the status bar: how a run ended.
    void statusMessage(const QString& text);
    // A project was set up, or opened, in place of the one before.
    void projectReplaced();

private:
    void OpenLogWithShell(const std::string& stored);
    // Text of the project's default script, or empty.
    std::string DefaultScriptText();
    // Whether the project script is the project's own: neither empty nor the
    // program's default script. Only such a script asks to be trusted.
    bool ProjectHoldsOwnScript();
    // The trust question for the script just read; compiles a trusted one.
    void SettleProjectScript(const QString& path);
    // The record that is read or written next, for messages.
    void Record(const char* name) { m_strRecord = name; }
    // Steps of the sequence.
    void RefreshAfterObjects();
    void RebuildAfterBlocks();
    void FixSurfaceIndices();
    // Every composite's envelope tag from the envelopes as they are, their
    // bench limits computed first where a block grid is set up.
    void TagCompositesByEnvelopes();

    bool m_bModified = false;
    QString m_strTitle;
    QString m_strPathName;
    std::string m_strRecord;
    std::string m_strItemBytes = std::string(4, '\0');
    platform::CompoundStorage m_keptStorage;
    // While a project is read: what it was before, and the progress window.
    ProjectSnapshot* m_pLoadSnapshot = nullptr;
    class ProjectFileProgress* m_pProgress = nullptr;

    static std::string s_strProgramFolder;
    static std::string s_strHelpFile;
    static std::string s_strTempFolder;
    DocumentScriptEngine m_script;
};
