// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/CQuarrixDoc.h"
#include "project/ProjectLoadSteps.h"
#include "project/ProjectScript.h"

#include "shell/CProjectLog.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "shell/CProjectSetupWizard.h"
#include "shell/DocumentScriptEngine.h"
#include "shell/EnvelopeFollowers.h"
#include "shell/ExternalEnvelopeEdit.h"
#include "shell/ExternalEnvelopeFollowers.h"
#include "shell/HelpCommands.h"
#include "shell/ProjectDefaults.h"

#include "model/BlockModel.h"
#include "model/BlockScriptFunctions.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "model/FrameworkObjects.h"
#include "model/ModelSources.h"
#include "model/StoredExternalLimits.h"
#include "model/TagFollowers.h"
#include "model/VariableEdits.h"

#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"

#include "sections/CSectionSet.h"

#include "dialogs/GeoEnvelopesSetDialogPeer.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include "flatfile/FlatFileWriter.h"
#include "platform/TextLine.h"

#include <angelscript.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

std::string CQuarrixDoc::s_strProgramFolder;
std::string CQuarrixDoc::s_strHelpFile;
std::string CQuarrixDoc::s_strTempFolder;

namespace {

QString appTitle()
{
    return QStringLiteral("Quarrix");
}

// The document that a script's SetBlockValue marks modified: the one made
// last, while it lives.
CQuarrixDoc* g_blockScriptDocument = nullptr;

} // namespace

GeoEnvelopesSet* CQuarrixDoc::GetEnvelopesSet() const
{
    return &theGeoEnvelopesSet();
}

CQuarrixDoc::CQuarrixDoc(QObject* parent) : QObject(parent)
{
    // Made before anything else builds a set, so that it is the master in
    // which envelope references resolve.
    theGeoEnvelopesSet();
    s_strProgramFolder = QCoreApplication::applicationDirPath().toStdString();
    FlatFileWriter::setTemplatePath((std::filesystem::path(s_strProgramFolder) / "templates").string());
    // The help the program installs beside itself is the manual's index page.
    s_strHelpFile = (std::filesystem::path(s_strProgramFolder) / "scripting_manual" / "index.html").string();
    std::error_code ec;
    std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
    s_strTempFolder = ec ? std::string("/tmp") : temp.string();
    while (s_strTempFolder.size() > 1 && s_strTempFolder.back() == '/')
        s_strTempFolder.pop_back();

    ResetSectionMapChoices();
    m_bObjectSelected = 0;
    // The colour bins, project extents and composite tags read the models;
    // whatever holds an envelope follows the envelope list.
    InstallModelSources();
    InstallEnvelopeFollowers();
    g_blockScriptDocument = this;
    BlockScriptFunctions::SetBlockChangedHook([this] { SetModifiedFlag(true); });

    // The engine is set up with the temporary folder as the current one, as
    // the script host expects; the current folder is always restored, also
    // when the set-up fails.
    const std::filesystem::path previous = std::filesystem::current_path(ec);
    std::filesystem::current_path(s_strTempFolder, ec);
    std::string message;
    const auto result = m_script.SetUp(message);
    if (!previous.empty())
        std::filesystem::current_path(previous, ec);
    switch (result) {
    case DocumentScriptEngine::Result::Ready:
        // Calculated fields run the project script's functions here.
        SetProjectScriptMachine(m_script.engine(), m_script.context());
        ReadDefaultScript();
        // The script editor compiles into "main" too; once it is done there
        // the project script goes back in, so that calculated fields keep
        // working.
        m_script.SetMainReplacedHandler([this] { PutProjectScriptBack(); });
        break;
    case DocumentScriptEngine::Result::NoEngine:
        QMessageBox::critical(nullptr, appTitle(), QStringLiteral("Failed to create script engine."));
        break;
    case DocumentScriptEngine::Result::NoContext:
        QMessageBox::critical(nullptr, appTitle(), QStringLiteral("Failed to create context for script engine."));
        break;
    case DocumentScriptEngine::Result::NoFunctions:
        QMessageBox::critical(nullptr, appTitle(), QString::fromStdString(message));
        break;
    }
}

CQuarrixDoc::~CQuarrixDoc()
{
    if (g_blockScriptDocument == this) {
        g_blockScriptDocument = nullptr;
        BlockScriptFunctions::SetBlockChangedHook({});
    }
    if (ProjectScriptEngine() && ProjectScriptEngine() == m_script.engine())
        SetProjectScriptMachine(nullptr, nullptr);
    m_script.Release();
}

bool CQuarrixDoc::ScriptTrusted()
{
    return projectScriptTrusted;
}

bool CQuarrixDoc::CompileProjectScript()
{
    // A script the user does not trust is kept, never compiled.
    if (!projectScriptTrusted) {
        projectScriptDisabled = true;
        return false;
    }
    // The calculated fields' compilation: it also decides whether their
    // script functions may run.
    if (!m_script.engine() || ProjectScriptEngine() != m_script.engine())
        return m_script.CompileMain(theProjectScript());
    ::CompileProjectScript();
    return !projectScriptDisabled;
}

void CQuarrixDoc::PutProjectScriptBack()
{
    if (!ScriptEngine())
        return;
    if (theProjectScript().find_first_not_of(" \t\r\n") == std::string::npos)
        ScriptEngine()->GetModule("main", AngelScript::asGM_ALWAYS_CREATE);
    else
        CompileProjectScript();
}

bool CQuarrixDoc::OnNewDocument()
{
    m_strPathName.clear();
    // Until it has a name the project logs into the user's data folder; the
    // log of the project before stays with that project.
    theProjectSettings().m_strLogFile = UntitledLogName();
    SetModifiedFlag(false);
    m_bObjectSelected = 0;
    return true;
}

void CQuarrixDoc::SetModifiedFlag(bool modified)
{
    if (m_bModified == modified)
        return;
    m_bModified = modified;
    emit modifiedChanged(modified);
}

void CQuarrixDoc::SetTitle(const QString& title)
{
    m_strTitle = title;
    emit titleChanged(title);
}

void CQuarrixDoc::SetPathName(const QString& path)
{
    m_strPathName = path;
    SetTitle(QFileInfo(path).fileName());
}

bool CQuarrixDoc::ReadDefaultScript()
{
    return ReadDefaultScript(std::filesystem::path(s_strProgramFolder) / "default.as");
}

bool CQuarrixDoc::ReadDefaultScript(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    // Line by line until the end of the file: a last line ending with a
    // line break gives one more, empty line. Long lines are taken whole.
    std::string text;
    std::string line;
    if (in.peek() == std::ifstream::traits_type::eof())
        return true; // an empty file leaves the project script as it was
    while (!in.eof()) {
        platform::getTextLine(in, line);
        text += line;
        text += '\n';
        if (in.fail())
            break;
    }
    if (!text.empty())
        theProjectScript() = text;
    return true;
}

void CQuarrixDoc::NewProject()
{
    ProjectSetup();
    GetProjectLoadSteps().ProjectSetUp();
    emit viewsUpdated();
}

void CQuarrixDoc::ResetSectionMapChoices()
{
    for (int group = 0; group < 6; ++group) {
        m_nSectionMapChoices[static_cast<std::size_t>(group * 3)] = 0;
        m_nSectionMapChoices[static_cast<std::size_t>(group * 3 + 1)] = 1;
        m_nSectionMapChoices[static_cast<std::size_t>(group * 3 + 2)] = 1;
    }
    m_nSectionMapExtra = {0, 0};
}

void CQuarrixDoc::ProjectSetup()
{
    // Nothing of the project before stays in the window's panes.
    emit projectReplaced();

    OnNewDocument();
    SetTitle(QStringLiteral("[Untitled]"));

    // Whatever holds an envelope or a tag by its place lets go of those of
    // the project before (the composite filters outlive the composites).
    const EnvelopeSet& envelopes = theEnvelopeSet();
    FollowEnvelopeList(ListChange::Removal(envelopes.Names(), 0, static_cast<std::int32_t>(envelopes.envelopes.size())));
    const CompositeTagSet& tags = theCompositeTags();
    FollowTagList(ListChange::Removal(tags.Names(), 0, static_cast<std::int32_t>(tags.m_aTags.size())));
    // Every part of the project, the script from "default.as" among them:
    // nothing of the project before may show or land in this one's file.
    ResetProjectParts(*this);
    // The runs' external envelope limits, kept beside the records, too.
    StoredExternalLimits().Apply();
    // A new project holds no embedded items and runs the default script.
    m_strItemBytes.assign(4, '\0');
    m_keptStorage = {};
    // Without a "default.as" to replace it, the script stays the last
    // project's; one the user refused to trust stays refused.
    if (!projectScriptTrusted && !ProjectHoldsOwnScript()) {
        projectScriptTrusted = true;
        CompileProjectScript();
    }

    CProjectSetupWizard wizard(m_pMessageParent);
    const bool finished = m_runWizard ? m_runWizard(wizard) : wizard.exec() == QDialog::Accepted;
    if (finished) {
        ApplyProjectSetup(wizard.values());
        theSectionSet().AddPresetSections();
        theFigureSet().Reset();
        theConeSet().Reset();
        SetModifiedFlag(true);
    } else {
        theProjectSettings().m_bProjectInitialised = 0;
        QMessageBox::information(m_pMessageParent, appTitle(),
                                 QStringLiteral("Project Settings Not Initialized.\n\nA New Project Must Be Started "
                                                "Or An Existing\nProject Loaded Before Proceeding"));
    }
}

void CQuarrixDoc::ApplyProjectSetup(const ProjectSetupValues& v)
{
    CProjectSettings& ps = theProjectSettings();
    if (v.modelType == 1) {
        ps.m_nModelType = 1;
        ps.m_nThicknessVariable = v.thicknessVariable;
        ps.m_bGradeThickness = v.gradeThickness;
    } else {
        ps.m_nModelType = 0;
        ps.m_nThicknessVariable = -1;
        ps.m_bGradeThickness = 0;
    }
    ps.m_nRecoveryMode = v.recoveryMode;
    ps.m_dFixedRecovery = v.recoveryMode == 1 ? v.fixedRecovery : 1.0;
    ps.m_nRecoveryVariable = v.recoveryMode == 2 ? v.recoveryVariable : -1;
    ps.m_bVariableSG = v.variableSG;
    ps.m_nSGVariable = v.variableSG ? v.sgVariable : -1;
    ps.m_dDefaultSG = v.defaultSG;
    ps.m_dOverburdenSG = v.overburdenSG;

    for (std::size_t axis = 0; axis < 3; ++axis) {
        ps.m_ptMin[axis] = v.minimum[axis];
        ps.m_ptMax[axis] = v.maximum[axis];
        ps.m_ptZoomMin[axis] = v.minimum[axis];
        ps.m_ptZoomMax[axis] = v.maximum[axis];
        ps.m_ptOrigin[axis] = (v.minimum[axis] + v.maximum[axis]) / 2.0;
    }
    ps.m_bOriginFixed = v.originFixed;
    ps.m_bProjectInitialised = 1;
    ps.m_bOriginSet = 1;
    theBlockModel().seamEntryCount = std::max(0, v.seams) + 1; // room for "Outside All Seams"
    ApplySetupFields(v);
}

void CQuarrixDoc::ApplySetupFields(const ProjectSetupValues& v)
{
    CProjectSettings& ps = theProjectSettings();
    CompositeModel& composites = theCompositeModel();
    BlockModel& blocks = theBlockModel();
    // The rows of "Data Fields" become the variables, in row order: those
    // without a formula the loaded ones, the others the calculated ones.
    std::vector<std::string> loaded, calculated, formulas;
    std::vector<double> defaults, missing;
    std::vector<Rpns> compiled;
    ps.m_aShowErrors.clear();
    ps.m_aShowSamples.clear();
    auto at = [](const auto& list, std::size_t i, auto fallback) { return i < list.size() ? list[i] : fallback; };
    for (std::size_t i = 0; i < v.fieldNames.size(); ++i) {
        const std::string formula = at(v.fieldFormulas, i, std::string());
        if (formula.empty()) {
            loaded.push_back(v.fieldNames[i]);
            defaults.push_back(at(v.fieldDefaults, i, -999.0));
            missing.push_back(at(v.fieldMissing, i, -1.0));
            ps.m_aShowErrors.push_back(at(v.fieldShowErrors, i, std::int32_t{0}));
            ps.m_aShowSamples.push_back(at(v.fieldShowSamples, i, std::int32_t{0}));
        } else {
            calculated.push_back(v.fieldNames[i]);
            formulas.push_back(formula);
            compiled.push_back(at(v.fieldCompiled, i, Rpns{}));
        }
    }
    composites.UpdateLoadedVariables({});
    composites.UpdateCalculatedVariables({}, {}, {}, {});
    composites.UpdateLoadedVariables(loaded);
    composites.UpdateCalculatedVariables(calculated, formulas, formulas, compiled);
    composites.defaultValues = defaults;
    composites.missingValues = missing;
    composites.calcMaxCutoffs.assign(calculated.size(), 100.0);
    composites.calcMinCutoffs.assign(calculated.size(), 0.0);
    const auto previous = static_cast<int>((blocks.valueFields.size() - BlockModel::kFixedValueFields) / 3);
    blocks.RemoveVariableFields(loaded, previous);
    blocks.AddVariableFields(calculated);
    // Each calculated variable's value once, from the loaded defaults and
    // the calculated values before it.
    composites.calcDefaultValues.assign(calculated.size(), 0.0);
    RecomputeCalculatedDefaults();
    reportScriptErrors = false;
}

void CQuarrixDoc::UpdateLogName()
{
    if (m_strPathName.isEmpty())
        return;
    MoveLogTo(LogNameFor(m_strPathName));
}

std::string CQuarrixDoc::LogNameFor(const QString& projectPath)
{
    return CProjectLog::LogNameForProject(projectPath.toStdString()).string();
}

CProjectLog::Transfer CQuarrixDoc::MoveLogTo(const std::string& wanted, std::string* error)
{
    CProjectSettings& ps = theProjectSettings();
    const std::filesystem::path current = CProjectLog::LocalLogPath(ps.m_strLogFile);
    std::string reason;
    const CProjectLog::Transfer moved = CProjectLog::MoveLog(current, wanted, reason);
    if (error)
        *error = reason;
    ps.m_strLogFile = wanted;
    return moved;
}

CProjectLog::Transfer CQuarrixDoc::CopyLogTo(const std::string& wanted, std::string* error)
{
    CProjectSettings& ps = theProjectSettings();
    const std::filesystem::path current = CProjectLog::LocalLogPath(ps.m_strLogFile);
    std::string reason;
    const CProjectLog::Transfer copied = CProjectLog::CopyLog(current, wanted, reason);
    if (error)
        *error = reason;
    ps.m_strLogFile = wanted;
    return copied;
}

std::string CQuarrixDoc::UntitledLogName()
{
    const std::filesystem::path folder =
        std::filesystem::path(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString()) /
        "Quarrix";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return (folder / "Quarrix.txt").string();
}

bool CQuarrixDoc::AppendLogEntry(const std::string& title, const std::string& fileName, const std::string& moreLines)
{
    return CProjectLog::AppendEntry(CProjectLog::LocalLogPath(theProjectSettings().m_strLogFile), title, fileName,
                                    moreLines);
}

void CQuarrixDoc::OnOpenProjectLog()
{
    OpenLogWithShell(theProjectSettings().m_strLogFile);
}

void CQuarrixDoc::OnOpenDebugLog()
{
    const std::string& name = theProjectSettings().m_strDebugLogFile;
    if (name.empty()) {
        QMessageBox::information(m_pMessageParent, appTitle(), QStringLiteral("No debug log file is named."));
        return;
    }
    OpenLogWithShell(name);
}

void CQuarrixDoc::OpenLogWithShell(const std::string& stored)
{
    const std::filesystem::path path = CProjectLog::LocalLogPath(stored);
    const QString name = QString::fromStdString(path.string());
    // A log is made by its first entry: before it, no program could open
    // it, and the opener's failure would be told as a missing program.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec) {
        QMessageBox::warning(m_pMessageParent, appTitle(),
                             QStringLiteral("The file %1 does not exist yet: nothing has been logged to it.")
                                 .arg(QFileInfo(name).absoluteFilePath()));
        return;
    }
    // Opened as a local file by the desktop's default program, never
    // through a shell command line.
    const QString told = QStringLiteral("There is no program associated with the file ") + name;
    if (!DesktopBrowser::Current().Open(QUrl::fromLocalFile(QFileInfo(name).absoluteFilePath()), told))
        QMessageBox::warning(m_pMessageParent, appTitle(), told);
}

namespace {

// The end of an edit of the project's framework envelope set: whatever held
// an envelope follows the list, the settings whose envelope went are told,
// and a set that changed modifies the project.
void endExternalEnvelopeEdit(CQuarrixDoc& doc, const ExternalEnvelopeEdit& edit,
                             dialtrix::EnvelopeSetPrompts& prompts)
{
    if (!edit.Changed())
        return;
    doc.SetModifiedFlag(true);
    const ClearedChoices cleared = FollowExternalEnvelopeList(edit.Change(), edit.OldKeys());
    if (!cleared.Empty())
        prompts.message("Quarrix", cleared.Told("External envelopes", "deleted"), dialtrix::MessageIcon::Warning,
                        dialtrix::MessageButtons::Ok, dialtrix::MessageOwner::MainWindow);
}

} // namespace

void CQuarrixDoc::OnViewExternalEnvelope()
{
    GeoEnvelopesSetDialogPeer peer(&theGeoEnvelopesSet());
    peer.setPrompts(m_pEnvelopePrompts);
    const ExternalEnvelopeEdit edit(theGeoEnvelopesSet());
    peer.edit(0);
    endExternalEnvelopeEdit(*this, edit, peer.prompts());
    GetProjectLoadSteps().RedrawEnvelopeSet();
    emit viewsUpdated();
}

void CQuarrixDoc::OnImportExternalEnvelope()
{
    GeoEnvelopesSetDialogPeer peer(&theGeoEnvelopesSet());
    peer.setPrompts(m_pEnvelopePrompts);
    const ExternalEnvelopeEdit edit(theGeoEnvelopesSet());
    std::vector<std::string> names;
    if (!peer.importEnvelope(&names)) {
        endExternalEnvelopeEdit(*this, edit, peer.prompts());
        return;
    }
    peer.edit(names, 0);
    endExternalEnvelopeEdit(*this, edit, peer.prompts());
    GetProjectLoadSteps().RedrawEnvelopeSet();
    emit viewsUpdated();
}
