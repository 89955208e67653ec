// SPDX-License-Identifier: GPL-3.0-or-later
// The project document's file: the record sequence of the project file, and
// opening and saving it with its progress windows, messages and the trust
// question for the project's script.
#include "shell/CQuarrixDoc.h"

#include "shell/AppSettings.h"
#include "project/ArchiveCounts.h"
#include "project/CColorTable.h"
#include "shell/CProgressBar.h"
#include "project/CProjectSettings.h"
#include "project/CompositeTagSet.h"
#include "shell/ProjectDefaults.h"
#include "project/ProjectLoadSteps.h"
#include "shell/ProjectSnapshot.h"
#include "shell/StoredSurfaceChoices.h"

#include "model/Block.h"
#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/CEstimationSettings.h"
#include "model/CalculatedField.h"
#include "model/CompositeModel.h"
#include "model/CookieStores.h"
#include "model/FrameworkObjects.h"
#include "model/ResourceReport.h"

#include "objects/ConeSet.h"
#include "objects/EnvelopeSet.h"
#include "objects/FigureSet.h"
#include "objects/SeamSet.h"
#include "objects/SurfaceSet.h"

#include "sections/CSectionSet.h"
#include "sections/MapProfileDef.h"

#include "exchange/DxfSet.h"
#include "exchange/WhittleExportSettings.h"

#include "view/ViewSettings.h"

#include "domain/envelopes/GeoEnvelopesSet.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"

#include "platform/CArchive.h"
#include "platform/CompoundFile.h"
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
#include <sstream>
#include <stdexcept>

namespace {

constexpr std::int32_t kVersion = CProjectSettings::kCurrentFileVersion;
constexpr std::int32_t kVersionMapProfiles = 527;
constexpr std::int32_t kVersionMapMemory = 529;
constexpr std::int32_t kVersionMapChoices = 534;
constexpr std::int32_t kVersionWhittle = 1052;
constexpr std::int32_t kVersionTags = 1054;
constexpr std::int32_t kVersionMapExtra = 1057;
constexpr std::int32_t kVersionCones = 1064;
constexpr std::int32_t kVersionEnvelopesSet = 1090;
constexpr std::int32_t kVersionScript = 1095;

// The smallest map profile of the counted layout: empty names and lists,
// the numbers of the oldest parts.
constexpr std::size_t kMinProfileBytes = 1 + 4 + (4 + 1 + 4 + 4 + 4 + 4 + 4 + 1) + (8 + 6 * 4 + 8 + 2 * 4 + 8 + 2 * 4) +
                                         (3 * 8 + 6 + 3 * 8 + 3 * 4) + (6 * 8 + 4);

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
        ReadDefaultScript();
        m_bObjectSelected = 0;
        ar >> ps.m_nFileVersion;
    }
    // A newer file is read with the newest layout this program knows.
    const std::int32_t version = ps.m_nFileVersion;

    progress.Text("Saving Project Settings", "Loading Project Settings");
    Record("Project Settings");
    ps.Serialize(ar);
    // A project saved with its origin set keeps it: the scene is drawn
    // around the same point, and saving again writes the same bytes. Only
    // a file without one takes the centre of its extents.
    if (ps.m_bOriginSet != 1 || ps.m_ptOrigin[0] == CProjectSettings::kEmptyMax)
        for (int axis = 0; axis < 3; ++axis)
            ps.m_ptOrigin[axis] = (ps.m_ptMin[axis] + ps.m_ptMax[axis]) * 0.5;
    ps.m_bOriginSet = 1;
    Record("Estimation Settings");
    theEstimationSettings().Serialize(ar);
    Record("Classification Settings");
    theClassificationSettings().Serialize(ar);
    progress.Step();

    if (!storing) {
        theViewSettings().sceneInitialised = 0;
        GetProjectLoadSteps().InitializeScene();
        progress.Step();
    }
    progress.Text("Saving View Settings", "Loading View Settings");
    Record("View Settings");
    theViewSettings().Serialize(ar);
    Record("Sections");
    theSectionSet().Serialize(ar);
    Record("Colour Tables");
    theColorTable().Serialize(ar);
    progress.Step();

    progress.Text("Saving Composites", "Loading Composites");
    progress.Step();
    Record("Composites");
    if (!storing && m_pLoadSnapshot)
        m_pLoadSnapshot->TakeComposites();
    theCompositeModel().Serialize(ar);
    progress.Step();

    progress.Text("Saving Envelopes", "Loading Envelopes");
    Record("Envelopes");
    theEnvelopeSet().Serialize(ar);
    progress.Step();

    progress.Text("Saving Figures", "Loading Figures");
    Record("Figures");
    theFigureSet().Serialize(ar);
    progress.Step();

    progress.Text("Saving Surfaces", "Loading Surfaces");
    Record("Surfaces");
    if (!storing && m_pLoadSnapshot)
        m_pLoadSnapshot->TakeBlocks();
    BlockModel& blocks = theBlockModel();
    if (storing)
        ar << blocks.gridDefined;
    else
        ar >> blocks.gridDefined;
    theSurfaceSet().Serialize(ar);
    Record("Seams");
    theSeamSet().Serialize(ar);
    progress.Step();

    if (!storing)
        RefreshAfterObjects();

    progress.Text("Saving Blocks", "Loading Blocks");
    Record("Blocks");
    blocks.Serialize(ar);
    progress.Step();

    if (!storing)
        RebuildAfterBlocks();

    Record("Resource Report Settings");
    theResourceReport().Serialize(ar);
    SerializeSectionMaps(ar);
    if (version >= kVersionWhittle) {
        Record("Whittle Export Settings");
        theWhittleExportSettings().Serialize(ar);
    }
    if (version >= kVersionTags) {
        Record("Composite Tags");
        theCompositeTags().Serialize(ar);
    } else {
        std::vector<std::string> envelopeNames;
        for (const Envelope& e : theEnvelopeSet().envelopes)
            envelopeNames.push_back(e.name);
        std::vector<std::string> seamNames;
        for (const Seam& s : theSeamSet().seams)
            seamNames.push_back(s.name);
        theCompositeTags().AppendTagsForOlderFile(envelopeNames, seamNames);
    }
    if (version >= kVersionCones) {
        Record("Cones");
        theConeSet().Serialize(ar);
        theViewSettings().UpdateConeSegments();
    }
    SerializeFrameworkObjects(ar);
    SerializeScriptAndCookies(ar);

    // The tail.
    Record("end of the project");
    theGeoEnvelopesSet().setGridModel(blocks.GetBlocksGrid());
    GetProjectLoadSteps().RedrawEnvelopeSet();
    FixSurfaceIndices();
    progress.Close();
    // The embedded items follow in the framework's own form; they are kept
    // as read and written back as they were (a new project has none).
    Record("embedded items");
    if (storing)
        ar.Write(m_strItemBytes.data(), m_strItemBytes.size());
    else
        m_strItemBytes = ar.ReadRest();
}

void CQuarrixDoc::SerializeSectionMaps(platform::CArchive& ar)
{
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    const bool storing = ar.IsStoring();
    if (version >= kVersionMapProfiles) {
        Record("Map Profiles");
        std::list<MapProfileDef>& profiles = MapProfiles();
        MapProfileDef& current = CurrentMapProfile();
        if (storing) {
            ar << static_cast<std::int32_t>(profiles.size());
            for (const MapProfileDef& profile : profiles) {
                current = profile;
                current.Serialize(ar);
            }
        } else {
            // A profile of the oldest layout may hold no more than its name
            // and the oldest parts.
            const std::size_t least = version > kVersionMapProfiles ? kMinProfileBytes : kMinProfileBytes - 4;
            const std::int32_t n = ReadStoredCount(ar, least);
            profiles.clear();
            for (std::int32_t i = 0; i < n; ++i)
                profiles.push_back(ReadMapProfile(ar));
        }
    }
    if (version >= kVersionMapMemory) {
        Record("Section Map Settings");
        if (storing)
            ar << lastMapFolder() << lastMapProfile();
        else
            ar >> lastMapFolder() >> lastMapProfile();
    }
    if (version >= kVersionMapChoices)
        for (std::int32_t& choice : m_nSectionMapChoices) {
            if (storing)
                ar << choice;
            else
                ar >> choice;
        }
    if (version >= kVersionMapExtra)
        for (std::int32_t& choice : m_nSectionMapExtra) {
            if (storing)
                ar << choice;
            else
                ar >> choice;
        }
}

void CQuarrixDoc::SerializeFrameworkObjects(platform::CArchive& ar)
{
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    const bool storing = ar.IsStoring();
    GeoEnvelopesSet& set = theGeoEnvelopesSet();
    set.setSerialMode(GEO_SERIAL_BINARY);
    if (!storing) {
        // A file without these records leaves them empty and at their
        // defaults, never with the previous project's.
        ResetFrameworkObjects();
    }
    if (storing || version >= kVersionEnvelopesSet) {
        Record("Envelope Set");
        SerializeFrameworkObject(ar, set);
    }
    if (storing || version >= kVersionScript) {
        Record("Kriging Settings");
        SerializeFrameworkObject(ar, theKrigingObject());
        Record("Script Estimation");
        SerializeFrameworkObject(ar, theEstimationByScript());
        Record("Script Classification");
        SerializeFrameworkObject(ar, theClassificationByScript());
    }
}

void CQuarrixDoc::SerializeScriptAndCookies(platform::CArchive& ar)
{
    const std::int32_t version = theProjectSettings().m_nFileVersion;
    const bool storing = ar.IsStoring();
    if (storing || version >= kVersionScript) {
        Record("Project Script");
        if (storing) {
            ar << theProjectScript();
        } else {
            theProjectScript().clear();
            ar >> theProjectScript();
        }
        Record("Script Cookies");
        theCookieStores().Serialize(ar);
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
    if (theBlockModel().gridDefined)
        theEnvelopeSet().ComputeBenchEstimationLimits();
    SurfaceSet& surfaces = theSurfaceSet();
    const std::int32_t current = surfaces.current;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(surfaces.surfaces.size()); ++i) {
        surfaces.current = i;
        surfaces.ActivateSurface(i, false);
    }
    surfaces.current = current;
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
    ForEachStoredSurfaceChoice(fix);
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

void CQuarrixDoc::SettleProjectScript(const QString& path)
{
    const std::string& script = theProjectScript();
    const bool own = !script.empty() && script != DefaultScriptText();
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

    // Everything the reading changes is kept, so that a file that cannot be
    // read leaves the project exactly as it was.
    ProjectSnapshot snapshot;
    const std::string itemBytes = m_strItemBytes;
    const std::int32_t selected = m_bObjectSelected;
    const auto choices = m_nSectionMapChoices;
    const auto extra = m_nSectionMapExtra;
    // The stores of another project never mix with this one's, nor do the
    // records an older file does not carry.
    theCookieStores().Clear();
    ResetBeforeReading();
    m_pLoadSnapshot = &snapshot;
    QString failure;
    try {
        Serialize(ar);
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    m_pLoadSnapshot = nullptr;
    if (!failure.isEmpty()) {
        snapshot.Restore();
        m_strItemBytes = itemBytes;
        m_bObjectSelected = selected;
        m_nSectionMapChoices = choices;
        m_nSectionMapExtra = extra;
        emit viewsUpdated();
        return refuse(QStringLiteral("The record \"%1\" is damaged or cut short: %2\n\nThe project was left as it was.")
                          .arg(QString::fromStdString(m_strRecord), failure));
    }
    m_keptStorage = std::move(root);
    // DXF objects are never stored: the project read has none.
    theDxfSet().objects.clear();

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
    SettleProjectScript(path);
    SetModifiedFlag(false);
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
    std::size_t lost = 0;
    try {
        platform::writeCompoundFile(path.toStdString(), m_keptStorage, platform::kContentsStreamName,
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
    if (keepOldLog)
        CopyLogTo(wantedLog);
    else
        MoveLogTo(wantedLog);
    if (lost > 0)
        QMessageBox::warning(m_pMessageParent, appTitle(),
                             QStringLiteral("The project was saved as %1, but %2 characters of its texts cannot be "
                                            "kept in a project file and were saved as \"?\".")
                                 .arg(path)
                                 .arg(static_cast<qulonglong>(lost)));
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
