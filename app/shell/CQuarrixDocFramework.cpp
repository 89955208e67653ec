// SPDX-License-Identifier: GPL-3.0-or-later
// The document's commands that drive the framework's estimators: kriging,
// estimation by script and classification by script, each with its settings
// command, and the write-back of their results into the blocks.
#include "shell/CQuarrixDoc.h"

#include "shell/EstimatorSheets.h"
#include "shell/ScriptRunChanges.h"

#include "model/BlockClassification.h"
#include "model/BlockModel.h"
#include "model/ClassLabels.h"
#include "model/CompositeModel.h"
#include "model/FrameworkAssays.h"
#include "model/FrameworkObjects.h"
#include "model/FrameworkProgress.h"
#include "model/FrameworkWriteBack.h"
#include "model/RunEndTexts.h"

#include "dialogs/CPersistentWaitCursor.h"
#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"
#include "domain/framework/GeoGridValues.h"
#include "platform/TextBlanks.h"
#include "scripthost/ScriptHost.h"

#include <QMessageBox>

#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kModuleName = "main";

// What the settings commands let the sheets write back: never the block
// grid (it always comes from the block model) nor, for kriging, the further
// setting.
constexpr EstimatorSheets::KrigingFlags kKrigingSheetFlags = {false, true, true, true, false, true};
constexpr EstimatorSheets::ScriptFlags kScriptSheetFlags = {false, true, true, true};

// The texts of one kind of run.
struct RunTexts {
    const char* errorCaption;
    const char* noAssay;
    const char* progressTitle;
    const char* stopped;
    const char* stoppedCaption;
};

constexpr RunTexts kKrigingTexts = {"Kriging Error", "No assay to krige. Make a selection in settings", "Kriging",
                                    "Kriging stopped by user.", "Kriging stopped"};
constexpr RunTexts kEstimationTexts = {"Estimation Error", "No assay to estimate. Make a selection in settings",
                                       "Estimate", "Estimation stopped by user.", "Estimation stopped"};
constexpr RunTexts kClassificationTexts = {"Classification Error",
                                           "No assay selected to classify. Make a selection in settings", "Classify",
                                           "Classification stopped by user.", "Classification stopped"};

void message(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

void message(QWidget* parent, QMessageBox::Icon icon, const char* caption, const std::string& text)
{
    message(parent, icon, QString::fromUtf8(caption), QString::fromStdString(text));
}

// The selected, gravity and recovery assays of a script run; false, with the
// message shown, when one is not chosen.
struct ScriptAssays {
    std::int32_t selected = -1;
    std::int32_t gravity = -1;
    std::int32_t recovery = -1;
};

bool scriptAssays(QWidget* parent, const GeoEstimationByScript& estimator, const RunTexts& texts,
                  ScriptAssays& assays)
{
    assays.selected = estimator.getAssayToEstimate();
    assays.gravity = estimator.getAssayDensity();
    assays.recovery = estimator.getAssayRecovery();
    const char* missing = nullptr;
    if (assays.selected == -1)
        missing = texts.noAssay;
    else if (assays.gravity == -1)
        missing = "No defined gravity. Make a selection in settings";
    else if (assays.recovery == -1)
        missing = "No defined recovery. Make a selection in settings";
    if (!missing)
        return true;
    message(parent, QMessageBox::Warning, texts.errorCaption, std::string(missing));
    return false;
}

// A run of a framework estimator: the result store over its grid for the
// run's life, the progress window while it runs.
class FrameworkRun {
public:
    explicit FrameworkRun(GeoEstimationAlgorithm& estimator, const char* title)
        : m_estimator(estimator), m_grid(estimator.getGrid()), m_results(m_grid)
    {
        m_estimator.setProgressValue(0);
        m_estimator.setProgressTitle(title);
        m_estimator.setProgressText("0%");
        m_window = FrameworkProgress::Make();
        m_window->Open(m_estimator);
    }

    // Runs the estimator; the window closes whatever the outcome.
    bool Run()
    {
        const bool finished = m_estimator.run(&m_results);
        m_window->Close();
        return finished;
    }

    bool Stopped() const { return m_estimator.getBreakFlag(); }
    // Why the estimator refused its composites or its envelopes, or empty.
    std::string Refusal() const
    {
        const std::string& composites = m_estimator.getCompositeError();
        return composites.empty() ? m_estimator.envelopeRefusal() : composites;
    }
    const GeoBlocksGrid& grid() const { return m_grid; }
    GeoGridValues& results() { return m_results; }

private:
    GeoEstimationAlgorithm& m_estimator;
    GeoBlocksGrid m_grid;
    GeoGridValues m_results;
    std::unique_ptr<FrameworkProgress> m_window;
};

// Whether a finished run's results may be written: a run the user stopped,
// or whose result store failed, changes no block.
bool resultsUsable(QWidget* parent, FrameworkRun& run, bool finished, const RunTexts& texts)
{
    if (!run.Refusal().empty()) {
        message(parent, QMessageBox::Critical, texts.errorCaption, run.Refusal());
        return false;
    }
    if (!finished && run.Stopped()) {
        message(parent, QMessageBox::Information, texts.stoppedCaption, std::string(texts.stopped));
        return false;
    }
    if (!finished) {
        message(parent, QMessageBox::Critical, texts.errorCaption,
                std::string(texts.progressTitle) + " failed. No block was changed.");
        return false;
    }
    if (run.results().hasError()) {
        message(parent, QMessageBox::Critical, texts.errorCaption,
                "The results could not be kept: " + run.results().getError() + "\nNo block was changed.");
        return false;
    }
    return true;
}

// A script estimator bound to the document's engine, with the loaded
// variables as its assays and the block model's grid.
void prepareScriptRun(GeoEstimationByScript& estimator, AngelScript::asIScriptEngine* engine,
                      AngelScript::asIScriptContext* context)
{
    GeoEstimationByScript::getMaster(&estimator);
    SetLoadedAssays(estimator, false);
    estimator.setMachine(engine, context, kModuleName);
    estimator.setGrid(theBlockModel().GetBlocksGrid());
    estimator.clearComposite();
}

void addScriptComposites(GeoEstimationByScript& estimator, const ScriptAssays& assays)
{
    for (const Composite& c : theCompositeModel().composites)
        estimator.addComposite(c.x, c.y, c.z, c.values.at(static_cast<std::size_t>(assays.selected)), c.name,
                               c.values.at(static_cast<std::size_t>(assays.gravity)),
                               c.values.at(static_cast<std::size_t>(assays.recovery)));
}

// The class names a run produced that are no selected rule yet, in the
// classifier's order, each with the defined rule of its name (-1: none).
std::vector<std::pair<std::string, std::int32_t>> unselectedClassNames(const GeoClassificationByScript& classifier)
{
    const BlockClassificationSettings& settings = theClassificationSettings();
    std::vector<std::string> names;
    std::vector<std::int32_t> numbers;
    const std::int32_t count = classifier.getStringTable(&names, &numbers);
    std::vector<std::pair<std::string, std::int32_t>> unselected;
    for (std::int32_t n = 0; n < count; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (numbers[i] < static_cast<std::int32_t>(settings.selectedClasses.size()))
            continue;
        std::int32_t defined = -1;
        for (std::size_t r = 0; r < settings.definedClasses.size() && defined < 0; ++r)
            // The classifier holds the names without blanks at their ends.
            if (platform::trimmed(settings.definedClasses[r].name) == names[i])
                defined = static_cast<std::int32_t>(r);
        unselected.emplace_back(names[i], defined);
    }
    return unselected;
}

// The class names a run produced that are not selected rules yet become
// selected: a defined rule of that name is selected, any other name gets a
// rule of its own labelled by it. Each lands at the position the classifier
// numbered it with.
void selectNewClasses(const GeoClassificationByScript& classifier)
{
    BlockClassificationSettings& settings = theClassificationSettings();
    for (const auto& [name, defined] : unselectedClassNames(classifier)) {
        if (defined >= 0) {
            BlockClassification& rule = settings.definedClasses[static_cast<std::size_t>(defined)];
            rule.selected = 1;
            settings.selectedClasses.push_back(rule);
            continue;
        }
        BlockClassification rule;
        rule.name = name;
        rule.classLabel = BlockClassification::Label(name);
        rule.selected = 1;
        settings.selectedClasses.push_back(rule);
        settings.definedClasses.push_back(rule);
    }
}

// Why the class names a run produced cannot become rules: a name that is no
// rule yet would become the label of a new rule, which a block load must
// match as the export writes it (not kNoClass, not another rule's label).
// Empty when every name can.
std::string scriptClassRefusal(const GeoClassificationByScript& classifier)
{
    std::vector<BlockClassification> rules = theClassificationSettings().definedClasses;
    for (const auto& [name, defined] : unselectedClassNames(classifier)) {
        if (defined >= 0)
            continue;
        const std::string refusal = classlabels::LabelRefusal(name, name, rules);
        if (!refusal.empty())
            return "The script named the class \"" + name + "\", which cannot become a rule of its own.\n" + refusal
                   + "\nNo block was changed.";
        BlockClassification rule;
        rule.name = name;
        rule.classLabel = BlockClassification::Label(name);
        rules.push_back(rule);
    }
    return {};
}

// Runs a script estimator with the script host's compile and run functions.
// A user script is compiled into the module "main" in place of the project
// script, which goes back there after the run: the calculated fields that
// the write-back evaluates call its functions, and nothing may call the
// estimator's.
bool runScriptEstimator(CQuarrixDoc& doc, GeoEstimationByScript& estimator, FrameworkRun& run)
{
    estimator.setRunFunction(&RunScript);
    estimator.setCompileFunction(&CompileScript);
    const bool finished = run.Run();
    double p1 = 0.0, p2 = 0.0, p3 = 0.0;
    if (estimator.getMethod(&p1, &p2, &p3) == 0)
        doc.PutProjectScriptBack();
    return finished;
}

// The write-back of a run's results; the project is modified and the views
// redrawn also when an error ends it, as blocks may have been written.
// Returns the number of blocks written.
std::int64_t writeBack(CQuarrixDoc& doc, FrameworkRun& run, FrameworkResult kind, std::int32_t assay)
{
    struct Changed {
        CQuarrixDoc& doc;
        ~Changed()
        {
            doc.SetModifiedFlag(true);
            emit doc.viewsUpdated();
        }
    } changed{doc};
    return WriteBackResults(run.grid(), run.results(), kind, assay);
}

void tell(CQuarrixDoc& doc, const std::string& text)
{
    emit doc.statusMessage(QString::fromStdString(text));
}

// The road of the by-script runs: the estimator prepared, the assays
// checked, the composites handed over, the run; a run that finished without
// error goes on to afterRun. An error ends the command with its message.
template <typename BeforeRun, typename AfterRun>
void runByScript(CQuarrixDoc& doc, GeoEstimationByScript& estimator, const RunTexts& texts, BeforeRun beforeRun,
                 AfterRun afterRun)
{
    CPersistentWaitCursor wait;
    QWidget* parent = doc.m_pMessageParent;
    try {
        prepareScriptRun(estimator, doc.ScriptEngine(), doc.ScriptContext());
        ScriptAssays assays;
        if (!scriptAssays(parent, estimator, texts, assays))
            return;
        addScriptComposites(estimator, assays);
        beforeRun();
        // What the script sets that the project keeps (a cookie, a search
        // count) marks it modified however the run ends.
        const ScriptRunChanges runs(doc);
        FrameworkRun run(estimator, texts.progressTitle);
        const bool finished = runScriptEstimator(doc, estimator, run);
        if (!resultsUsable(parent, run, finished, texts))
            return;
        if (estimator.inError()) {
            message(parent, QMessageBox::Critical, "Quarrix", estimator.getErrorText());
            return;
        }
        afterRun(run, assays);
    } catch (const std::exception& error) {
        message(parent, QMessageBox::Critical, texts.errorCaption, std::string(error.what()));
    }
}

// A script estimator's settings: bound to the document's engine with the
// loaded variables as its assays, then its sheet; OK modifies the project.
template <typename Estimator, typename Sheet>
void openScriptSheet(CQuarrixDoc& doc, Estimator& estimator, const Sheet& sheet)
{
    estimator.setMachine(doc.ScriptEngine(), doc.ScriptContext(), kModuleName);
    SetLoadedAssays(estimator, true);
    // A script run in the editor of its method page counts too, also when
    // the sheet is cancelled.
    const ScriptRunChanges runs(doc);
    if (sheet && sheet(estimator, kScriptSheetFlags))
        doc.SetModifiedFlag(true);
}

} // namespace

void CQuarrixDoc::OnKrigeSettings()
{
    GeoKrigingThreaded& kriging = theKrigingObject();
    kriging.setGrid(theBlockModel().GetBlocksGrid());
    SetLoadedAssays(kriging, true);
    const EstimatorSheets& sheets = theEstimatorSheets();
    if (sheets.kriging && sheets.kriging(kriging, kKrigingSheetFlags))
        SetModifiedFlag(true);
}

void CQuarrixDoc::OnEstimationByScriptSettings()
{
    openScriptSheet(*this, theEstimationByScript(), theEstimatorSheets().estimation);
}

void CQuarrixDoc::OnClassificationByScriptSettings()
{
    openScriptSheet(*this, theClassificationByScript(), theEstimatorSheets().classification);
}

void CQuarrixDoc::OnKrige()
{
    CPersistentWaitCursor wait;
    GeoKrigingThreaded& kriging = theKrigingObject();
    const RunTexts& texts = kKrigingTexts;
    try {
        kriging.setGrid(theBlockModel().GetBlocksGrid());
        kriging.clearComposite();
        // The assay is found by its name among the variables loaded now.
        SetLoadedAssays(kriging, false);
        const std::int32_t assay = kriging.getAssayToEstimate();
        if (assay == -1) {
            message(m_pMessageParent, QMessageBox::Warning, texts.errorCaption, std::string(texts.noAssay));
            return;
        }
        for (const Composite& c : theCompositeModel().composites)
            kriging.addComposite(c.x, c.y, c.z, c.values.at(static_cast<std::size_t>(assay)), c.name, 0.0, 0.0);
        FrameworkRun run(kriging, texts.progressTitle);
        const bool finished = run.Run();
        if (!resultsUsable(m_pMessageParent, run, finished, texts))
            return;
        const std::int64_t written = writeBack(*this, run, FrameworkResult::Estimate, assay);
        tell(*this, KrigingEndText(written, BlocksLeftAsTheyWere(run.results(), kriging.getUnkrigedBlocks())));
    } catch (const std::exception& error) {
        message(m_pMessageParent, QMessageBox::Critical, texts.errorCaption, std::string(error.what()));
    }
}

void CQuarrixDoc::OnEstimateByScript()
{
    runByScript(*this, theEstimationByScript(), kEstimationTexts, [] {},
                [this](FrameworkRun& run, const ScriptAssays& assays) {
                    tell(*this, ScriptEstimationEndText(
                                    writeBack(*this, run, FrameworkResult::Estimate, assays.selected)));
                });
}

void CQuarrixDoc::OnClassifyByScript()
{
    GeoClassificationByScript& classifier = theClassificationByScript();
    // The selected rules keep their positions as class numbers.
    auto numberRules = [&classifier] {
        classifier.clearStringTable();
        const std::vector<BlockClassification>& selected = theClassificationSettings().selectedClasses;
        for (std::size_t i = 0; i < selected.size(); ++i)
            classifier.addToStringTable(selected[i].name, static_cast<std::int32_t>(i));
    };
    auto writeClasses = [this, &classifier](FrameworkRun& run, const ScriptAssays&) {
        const std::string refusal = scriptClassRefusal(classifier);
        if (!refusal.empty()) {
            message(m_pMessageParent, QMessageBox::Warning, kClassificationTexts.errorCaption, refusal);
            return;
        }
        selectNewClasses(classifier);
        tell(*this, ScriptClassificationEndText(writeBack(*this, run, FrameworkResult::ClassNumber, -1)));
    };
    runByScript(*this, classifier, kClassificationTexts, numberRules, writeClasses);
}
