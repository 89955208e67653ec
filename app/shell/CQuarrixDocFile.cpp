// SPDX-License-Identifier: GPL-3.0-or-later
// The project document's file: the record sequence of the project file, and
// opening and saving it with its progress windows, messages and the trust
// question for the project's script.
#include "shell/CQuarrixDoc.h"

#include "shell/AppSettings.h"
#include "project/CColorTable.h"
#include "shell/CProgressBar.h"
#include "project/CProjectSettings.h"
#include "shell/ProjectDefaults.h"
#include "shell/ProjectParts.h"
#include "project/ProjectLoadSteps.h"
#include "project/ProjectScript.h"
#include "shell/ProjectSnapshot.h"
#include "shell/StoredDialogSettings.h"
#include "shell/StoredSurfaceChoices.h"

#include "model/BlockModel.h"
#include "model/CalculatedField.h"
#include "model/FrameworkObjects.h"
#include "model/RepeatedObjectNames.h"
#include "model/StoredExternalLimits.h"

#include "objects/EnvelopeSet.h"
#include "objects/GoneEnvelopeChoices.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "view/ViewSettings.h"

#include "domain/envelopes/GeoEnvelopesSet.h"

#include "platform/CArchive.h"
#include "platform/CompoundFile.h"
#include "platform/SafeFileWriter.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace {

constexpr std::int32_t kVersion = CProjectSettings::kCurrentFileVersion;
constexpr std::int32_t kVersionScript = 1095;

const char* const kTrustSection = "Trusted Project Scripts";

QString appTitle()
{
    return QStringLiteral("Quarrix");
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Why a file whose stream beside the records does not read whole is refused.
QString damagedStream(const char* stream, const std::exception& e)
{
    return QStringLiteral("The stream \"%1\" is damaged or cut short: %2\n\nThe project was left as it was.")
        .arg(QString::fromLatin1(stream), QString::fromStdString(e.what()));
}

} // namespace

// The progress window of a save or a load: range 0 to 140, one text per
// group of records. It goes with its object, on every path.
class ProjectFileProgress {
public:
    ProjectFileProgress(bool storing, QWidget* parent) : m_storing(storing)
    {
        if (!haveWidgets())
            return;
        m_window = new CProgressBar(parent);
        m_window->setWindowTitle(storing ? QStringLiteral("Project Save Progress")
                                         : QStringLiteral("Project Load Progress"));
        m_window->m_ctlProgress->setRange(0, 140);
        m_window->m_ctlProgress->setValue(0);
        m_window->show();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ~ProjectFileProgress() { Close(); }
    ProjectFileProgress(const ProjectFileProgress&) = delete;
    ProjectFileProgress& operator=(const ProjectFileProgress&) = delete;

    bool storing() const { return m_storing; }

    // The text of the next group: the first text when saving, the second
    // when loading.
    void Text(const char* saving, const char* loading) { Text(m_storing ? saving : loading); }
    void Text(const char* text)
    {
        if (!m_window)
            return;
        m_window->m_strMessage = QString::fromUtf8(text);
        m_window->UpdateData(false);
        m_window->repaint();
    }
    void Step()
    {
        if (m_window)
            m_window->m_ctlProgress->setValue(
                std::min(m_window->m_ctlProgress->value() + (m_storing ? 17 : 10), 140));
    }
    void Close()
    {
        if (m_window)
            m_window->DestroyWindow();
        m_window = nullptr;
    }

private:
    bool m_storing;
    CProgressBar* m_window = nullptr;
};

const QString& CQuarrixDoc::FileFilter()
{
    static const QString filter = QStringLiteral("Windows Quarra Files (*.qrd)");
    return filter;
}

void CQuarrixDoc::Serialize(platform::CArchive& ar)
{
    CProjectSettings& ps = theProjectSettings();
    const bool storing = ar.IsStoring();
    ProjectFileProgress ownProgress(storing, m_pMessageParent);
    ProjectFileProgress* previous = m_pProgress;
    m_pProgress = &ownProgress;
    struct Reset {
        ProjectFileProgress*& slot;
        ProjectFileProgress* value;
        ~Reset() { slot = value; }
    } resetProgress{m_pProgress, previous};
    ProjectFileProgress& progress = ownProgress;

    Record("file version");
    if (storing) {
        ps.m_nFileVersion = kVersion;
        ar << ps.m_nFileVersion;
    } else {
        // The records an older file does not carry start from the
        // defaults, never from the project before.
        ResetPartsForReading(*this, ProjectPartReading::ResetFirst);
        m_bObjectSelected = 0;
        ar >> ps.m_nFileVersion;
    }
    // A newer file is read with the newest layout this program knows.
    const std::int32_t version = ps.m_nFileVersion;

    // The parts' records in the file's order, each group of them with its
    // text in the progress window.
    const ProjectRecordGroup* group = nullptr;
    auto endGroup = [&] {
        if (!group || !group->saving)
            return;
        progress.Step();
        if (storing)
            return;
        switch (group->then) {
        case ProjectRecordGroup::Then::Nothing:
            break;
        case ProjectRecordGroup::Then::SceneReady:
            theViewSettings().sceneInitialised = 0;
            GetProjectLoadSteps().InitializeScene();
            progress.Step();
            break;
        case ProjectRecordGroup::Then::ObjectsRead:
            RefreshAfterObjects();
            break;
        case ProjectRecordGroup::Then::BlocksRead:
            RebuildAfterBlocks();
            break;
        }
    };
    ProjectRecord record{ar, version, *this};
    const std::vector<ProjectPart>& parts = ProjectParts();
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const ProjectPart& part = parts[i];
        if (!part.record)
            continue;
        if (part.group != group) {
            endGroup();
            group = part.group;
            if (group && group->saving) {
                progress.Text(group->saving, group->loading);
                if (group->stepFirst)
                    progress.Step();
            }
        }
        if (version < part.since) {
            if (part.older)
                part.older(record);
            continue;
        }
        Record(part.record);
        if (!storing && m_pLoadSnapshot)
            m_pLoadSnapshot->Take(i);
        part.serialize(record);
    }
    endGroup();

    // The tail.
    Record("end of the project");
    theGeoEnvelopesSet().setGridModel(theBlockModel().GetBlocksGrid());
    GetProjectLoadSteps().RedrawEnvelopeSet();
    FixSurfaceIndices();
    progress.Close();
    // The embedded items follow in the framework's own form; they are kept
    // as read and written back as they were (a new project has none).
    Record("embedded items");
    if (storing) {
        ar.Write(m_strItemBytes.data(), m_strItemBytes.size());
    } else {
        // Their count comes first, always: a file cut inside it is cut
        // short, as inside any record before it, and is not read as items.
        char count[4];
        ar.Read(count, sizeof count);
        m_strItemBytes.assign(count, sizeof count);
        m_strItemBytes += ar.ReadRest();
    }
}

void CQuarrixDoc::RefreshAfterObjects()
{
    ProjectFileProgress* progress = m_pProgress;
    auto text = [progress](const char* t) {
        if (progress) {
            progress->Text(t);
            progress->Step();
        }
    };
    text("Processing Colour Table");
    ProjectLoadSteps& steps = GetProjectLoadSteps();
    const CColorTable& table = theColorTable();
    for (int bin = 0; bin < CColorTable::kBinsPerTable; ++bin) {
        const ColorBin& colour = table.CurrentBin(bin);
        steps.SetBinColour(bin, static_cast<float>(colour.m_red) / 255.0f, static_cast<float>(colour.m_green) / 255.0f,
                           static_cast<float>(colour.m_blue) / 255.0f);
    }
    RefreshColourDisplays();
    text("Processing Composites");
    if (theProjectSettings().m_bCompositesLoaded)
        steps.ProcessComposites();
    text("Processing Blocks");
    theViewSettings().ApplyBinVisibility();
    steps.ApplyViewSettings();
    if (progress)
        progress->Step();
}

void CQuarrixDoc::RebuildAfterBlocks()
{
    SurfaceSet& surfaces = theSurfaceSet();
    const std::int32_t current = surfaces.current;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(surfaces.surfaces.size()); ++i) {
        surfaces.current = i;
        surfaces.ActivateSurface(i, false);
    }
    surfaces.current = current;
    TagCompositesByEnvelopes();
}

void CQuarrixDoc::TagCompositesByEnvelopes()
{
    if (theBlockModel().gridDefined)
        theEnvelopeSet().ComputeBenchEstimationLimits();
    GetProjectLoadSteps().TagCompositesByEnvelope();
}

void CQuarrixDoc::FixSurfaceIndices()
{
    const std::int32_t count = static_cast<std::int32_t>(theSurfaceSet().surfaces.size());
    auto fix = [count](std::int32_t& index) {
        if (index >= count)
            index = -1;
    };
    fix(theSurfaceSet().current);
    for (Seam& seam : theSeamSet().seams) {
        fix(seam.topSurface);
        fix(seam.bottomSurface);
    }
    ForEachStoredSurfaceChoice([&fix](const char*, std::int32_t& index) { fix(index); });
}

void CQuarrixDoc::RefreshColourDisplays()
{
    emit colourDisplaysChanged();
}

std::string CQuarrixDoc::DefaultScriptText()
{
    const std::string saved = theProjectScript();
    theProjectScript().clear();
    ReadDefaultScript(std::filesystem::path(s_strProgramFolder) / "default.as");
    std::string text;
    text.swap(theProjectScript());
    theProjectScript() = saved;
    return text;
}

bool CQuarrixDoc::ProjectHoldsOwnScript()
{
    const std::string& script = theProjectScript();
    return !script.empty() && script != DefaultScriptText();
}

void CQuarrixDoc::SettleProjectScript(const QString& path)
{
    const std::string& script = theProjectScript();
    const bool own = ProjectHoldsOwnScript();
    // A file without a script of its own compiles nothing; a script it did
    // not bring keeps the trust it had.
    if (theProjectSettings().m_nFileVersion < kVersionScript) {
        if (!own)
            projectScriptTrusted = true;
        return;
    }
    bool trusted = true;
    // The program's own default script, or none, runs without a question.
    if (own) {
        const QString file = QFileInfo(path).absoluteFilePath();
        const std::string key = sha256(file.toUtf8()).toStdString();
        const std::string hash = sha256(QByteArray::fromStdString(script)).toStdString();
        std::unique_ptr<platform::SettingsStore> store = OpenAppSettings();
        const std::string answer = store->getProfileString(kTrustSection, key);
        if (answer == "1 " + hash) {
            trusted = true;
        } else if (answer == "0 " + hash) {
            trusted = false;
        } else {
            if (m_askTrust) {
                trusted = m_askTrust(file, script);
            } else {
                trusted = QMessageBox::question(
                              m_pMessageParent, appTitle(),
                              QStringLiteral("The project %1 holds a script of its own, which runs whenever a "
                                             "calculated variable uses one of its functions.\n\nDo you trust "
                                             "this project and want its script to run?\n\nAnswer No unless you "
                                             "know where the project comes from: the script is then kept and "
                                             "saved with the project, but never run.")
                                  .arg(file),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
            }
            store->writeProfileString(kTrustSection, key, (trusted ? "1 " : "0 ") + hash);
            store->sync();
        }
    }
    projectScriptTrusted = trusted;
    // An empty script has nothing to compile (and would only report that).
    if (trusted && !script.empty())
        CompileProjectScript();
    else if (!trusted)
        projectScriptDisabled = true;
}

bool CQuarrixDoc::OnOpenDocument(const QString& path)
{
    const std::filesystem::path file(path.toStdString());
    const QString name = QFileInfo(path).fileName();
    auto refuse = [&](const QString& why) {
        QMessageBox::warning(m_pMessageParent, appTitle(),
                             QStringLiteral("Cannot open the project file %1.\n\n%2").arg(name, why));
        return false;
    };
    // What a save of this project killed midway left beside it goes now,
    // not only at the project's next save.
    platform::removeDeadTemporaries(file);
    // The main stream is read in pieces as the records ask for it: the
    // project's bytes are never held whole beside the project they make.
    platform::CompoundFileInput input;
    try {
        input = platform::openCompoundFile(file, platform::kContentsStreamName);
    } catch (const std::exception& e) {
        return refuse(QString::fromStdString(e.what()));
    }
    if (!input.stream)
        return refuse(QStringLiteral("It holds no Quarrix project (there is no stream \"Contents\")."));
    platform::CArchive ar(std::move(input.stream));
    platform::CompoundStorage& root = input.rest;
    // What the records have no place for is kept in streams beside them:
    // the runs' external envelope limits, the dialogs' settings and the mark
    // of the choices whose items all went. Each is read whole before anything
    // of the project changes; one that does not read as written refuses the
    // file, since it would otherwise be taken as none.
    QString damaged;
    auto besideRecords = [&](const char* stream, auto read) {
        const auto kept = root.streams.find(stream);
        if (!damaged.isEmpty() || kept == root.streams.end())
            return;
        try {
            read(kept->second);
        } catch (const std::exception& e) {
            damaged = damagedStream(stream, e);
            return;
        }
        root.streams.erase(kept);
    };
    StoredExternalLimits limits;
    besideRecords(StoredExternalLimits::kStreamName,
                  [&](const std::string& bytes) { limits = StoredExternalLimits::FromBytes(bytes); });
    StoredDialogSettings dialogSettings;
    besideRecords(StoredDialogSettings::kStreamName,
                  [&](const std::string& bytes) { dialogSettings = StoredDialogSettings::FromBytes(bytes); });
    std::optional<std::int32_t> choicesGone;
    besideRecords(GoneEnvelopeChoices::kStreamName,
                  [&](const std::string& bytes) { choicesGone = GoneEnvelopeChoices::FromStored(bytes); });
    if (!damaged.isEmpty())
        return refuse(damaged);

    // Everything the reading changes is kept, so that a file that cannot be
    // read leaves the project exactly as it was.
    ProjectSnapshot snapshot(this);
    const std::string itemBytes = m_strItemBytes;
    const std::int32_t selected = m_bObjectSelected;
    m_pLoadSnapshot = &snapshot;
    QString failure;
    try {
        Serialize(ar);
    } catch (const std::exception& e) {
        failure = QStringLiteral("The record \"%1\" is damaged or cut short: %2\n\nThe project was left as it was.")
                      .arg(QString::fromStdString(m_strRecord), QString::fromStdString(e.what()));
    }
    m_pLoadSnapshot = nullptr;
    if (!failure.isEmpty()) {
        snapshot.Restore();
        m_strItemBytes = itemBytes;
        m_bObjectSelected = selected;
        emit viewsUpdated();
        return refuse(failure);
    }
    // The dialogs' settings land on what the records made; one that fits
    // none of them, or no dialog, is left out or brought into range with a
    // word, and the project opens.
    const std::string settingLeftOut = dialogSettings.Apply();
    // A mark the records have no place for is kept beside them.
    if (choicesGone)
        theEnvelopeSet().choicesGone = *choicesGone;
    m_keptStorage = std::move(root);
    // What is never stored: the project read has none of it.
    ResetPartsForReading(*this, ProjectPartReading::ResetOnceRead);
    // Once the envelope set is read, where the limits find their envelopes.
    limits.Apply();

    const std::int32_t version = theProjectSettings().m_nFileVersion;
    if (version > kVersion)
        QMessageBox::information(
            m_pMessageParent, appTitle(),
            QStringLiteral("The project file %1 was written by a newer version of Quarrix (file version %2).\n\n"
                           "It was read as a file of version %3: what the newer version added to it is not "
                           "shown, and saving writes a file of version %3.")
                .arg(name)
                .arg(version)
                .arg(kVersion));
    if (m_strItemBytes != std::string(4, '\0') || !m_keptStorage.storages.empty())
        QMessageBox::information(m_pMessageParent, appTitle(),
                                 QStringLiteral("The project file %1 holds embedded items. They are kept and saved "
                                                "back with the project, but they cannot be shown here.")
                                     .arg(name));
    if (!settingLeftOut.empty())
        QMessageBox::information(m_pMessageParent, appTitle(),
                                 QStringLiteral("The project file %1 holds settings of its dialogs that could not be "
                                                "taken as they were.\n\n%2")
                                     .arg(name, QString::fromStdString(settingLeftOut)));
    if (const std::vector<RepeatedObjectName> repeated = RepeatedObjectNames(); !repeated.empty()) {
        const QString first = QStringLiteral("\"%1\"").arg(QString::fromStdString(repeated[0].name));
        const QString holders = QString::fromStdString(HoldersText(repeated[0]));
        QMessageBox::information(
            m_pMessageParent, appTitle(),
            (repeated.size() == 1
                 ? QStringLiteral("The project file %1 gives one name to more than one envelope, seam or user tag: "
                                  "%2 names %3.")
                       .arg(name, first, holders)
                 : QStringLiteral("The project file %1 gives %2 names to more than one envelope, seam or user tag "
                                  "each: the first, %3, names %4.")
                       .arg(name)
                       .arg(static_cast<qulonglong>(repeated.size()))
                       .arg(first, holders))
                + QStringLiteral("\n\nItems of one name cannot be told apart where they are chosen by name: give "
                                 "each a name of its own."));
    }
    SettleProjectScript(path);
    // A setting brought into range or left out holds otherwise than the
    // file: closing asks, and a save keeps it so.
    SetModifiedFlag(!settingLeftOut.empty());
    emit projectReplaced();
    emit viewsUpdated();
    return true;
}

bool CQuarrixDoc::OnSaveDocument(const QString& path, bool keepOldLog)
{
    CProjectSettings& ps = theProjectSettings();
    // The stored project names the log that follows the file it is saved
    // as; the log itself moves only once that file is in place.
    const std::string oldLog = ps.m_strLogFile;
    const std::string wantedLog = LogNameFor(path);
    ps.m_strLogFile = wantedLog;
    // The main stream goes into the file in pieces as the project is
    // written: it is never held whole in memory.
    struct PieceSink : platform::CArchive::Sink {
        const platform::StreamPieceWriter* to = nullptr;
        void write(const char* data, std::size_t size) override { (*to)(data, size); }
    };
    // Beside the records go the mark of the choices whose items all went,
    // the runs' external envelope limits and the dialogs' settings, each
    // only where it holds something: a project without them is written as
    // every reader of it knows it.
    const platform::CompoundStorage* root = &m_keptStorage;
    platform::CompoundStorage marked;
    auto besideRecords = [&](const char* stream, std::string bytes) {
        if (bytes.empty())
            return;
        if (root != &marked) {
            marked = m_keptStorage;
            root = &marked;
        }
        marked.streams[stream] = std::move(bytes);
    };
    if (const std::int32_t gone = theEnvelopeSet().choicesGone; gone != 0)
        besideRecords(GoneEnvelopeChoices::kStreamName, GoneEnvelopeChoices::Stored(gone));
    besideRecords(StoredExternalLimits::kStreamName, StoredExternalLimits::Taken().Bytes());
    besideRecords(StoredDialogSettings::kStreamName, StoredDialogSettings::Taken().Bytes());
    std::size_t lost = 0;
    try {
        platform::writeCompoundFile(path.toStdString(), *root, platform::kContentsStreamName,
                                    [&](const platform::StreamPieceWriter& write) {
                                        PieceSink sink;
                                        sink.to = &write;
                                        platform::CArchive ar(sink);
                                        Serialize(ar);
                                        ar.Flush();
                                        lost = ar.lostCharacters();
                                    });
    } catch (const std::exception& e) {
        ps.m_strLogFile = oldLog;
        QMessageBox::warning(m_pMessageParent, appTitle(),
                             QStringLiteral("Cannot save the project file %1.\n\n%2\n\nThe file on the disk was "
                                            "left as it was.")
                                 .arg(path, QString::fromStdString(e.what())));
        return false;
    }
    ps.m_strLogFile = oldLog;
    const QString before = QString::fromStdString(CProjectLog::LocalLogPath(oldLog).string());
    const QString after = QString::fromStdString(wantedLog);
    std::string reason;
    switch (keepOldLog ? CopyLogTo(wantedLog, &reason) : MoveLogTo(wantedLog, &reason)) {
    case CProjectLog::Transfer::Done:
    case CProjectLog::Transfer::NoLog:
        break;
    case CProjectLog::Transfer::NameTaken:
        QMessageBox::information(m_pMessageParent, appTitle(),
                                 QStringLiteral("The project was saved as %1.\n\nA log %2 was there already: it was "
                                                "kept as it was, and the project's entries are added to it from now "
                                                "on. The log the project had before, %3, stays where it was.")
                                     .arg(path, after, before));
        break;
    case CProjectLog::Transfer::Failed:
        QMessageBox::warning(m_pMessageParent, appTitle(),
                             QStringLiteral("The project was saved as %1, but its log %2 could not be %3 %4: "
                                            "%5\n\nThe log stays where it was; the project's entries start anew "
                                            "at %4.")
                                 .arg(path, before, keepOldLog ? QStringLiteral("copied to") : QStringLiteral("moved to"),
                                      after, QString::fromStdString(reason)));
        break;
    }
    // Names that differ only in what the code page lacks are told with it:
    // the next open holds one name for them.
    if (const std::string madeOne = NamesMadeOneText(NamesMadeOneBySaving()); lost > 0 || !madeOne.empty())
        QMessageBox::warning(m_pMessageParent, appTitle(),
                             QStringLiteral("The project was saved as %1, but %2 characters of its texts cannot be "
                                            "kept in a project file and were saved as \"?\".")
                                     .arg(path)
                                     .arg(static_cast<qulonglong>(lost))
                                 + QString::fromStdString(madeOne));
    SetModifiedFlag(false);
    return true;
}

QString CQuarrixDoc::PromptFileName(bool save)
{
    QString suggested = m_strPathName;
    if (suggested.isEmpty() && save) {
        QString title = m_strTitle;
        if (title.isEmpty() || title.startsWith(QLatin1Char('[')))
            title = QStringLiteral("project");
        suggested = title.endsWith(QStringLiteral(".qrd"), Qt::CaseInsensitive) ? title : title + QStringLiteral(".qrd");
    }
    QString name;
    if (m_askFileName)
        name = m_askFileName(save, suggested);
    else if (save)
        name = QFileDialog::getSaveFileName(m_pMessageParent, QStringLiteral("Save As"), suggested, FileFilter());
    else
        name = QFileDialog::getOpenFileName(m_pMessageParent, QStringLiteral("Open"), suggested, FileFilter());
    // A saved project always carries the extension of project files.
    if (save && !name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".qrd");
    return name;
}

bool CQuarrixDoc::OnFileSave()
{
    if (m_strPathName.isEmpty())
        return OnFileSaveAs();
    if (!OnSaveDocument(m_strPathName))
        return false;
    emit fileRecorded(m_strPathName);
    return true;
}

bool CQuarrixDoc::OnFileSaveAs()
{
    const QString name = PromptFileName(true);
    // The project saved before keeps its log; one never saved has none of
    // its own, and its log moves as a plain save moves it.
    if (name.isEmpty() || !OnSaveDocument(name, !m_strPathName.isEmpty()))
        return false;
    SetPathName(QFileInfo(name).absoluteFilePath());
    emit fileRecorded(m_strPathName);
    return true;
}

bool CQuarrixDoc::SaveModified()
{
    if (!IsModified())
        return true;
    const QString name = m_strTitle.isEmpty() ? QStringLiteral("[Untitled]") : m_strTitle;
    const auto answer = QMessageBox::question(m_pMessageParent, appTitle(),
                                              QStringLiteral("Save changes to %1?").arg(name),
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes);
    if (answer == QMessageBox::Cancel)
        return false;
    if (answer == QMessageBox::No)
        return true;
    return OnFileSave();
}
