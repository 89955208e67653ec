// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"
#include "FrameworkRunRecorder.h"

#include "ExportFixture.h"

#include "../ModalHelper.h"
#include "../loaders/ScriptedLoaderUi.h"

#include <QDialog>

#include "model/FrameworkObjects.h"
#include "objects/EnvelopeSet.h"

#include "shell/CQuarrixDoc.h"
#include "project/ProjectScript.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"
#include "shell/EstimatorSheets.h"
#include "shell/loaders/BlockLoader.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "domain/estimation/GeoKrigingThreaded.h"
#include "estimation/KrigingFixtures.h"
#include "flatfile/GeoUserFlatFile.h"

#include <angelscript.h>

#include <limits>

namespace {

using namespace CommandIds;

// The grade tells the block's place: a centre at x 20 and y 30 gives 20.3, so a value written into
// the wrong column or row shows.
constexpr const char* kEstimateByX =
    "double EstimateBlock( double cx, double cy, double cz ) { return cx + cy / 100; }";

// The commands of the framework's estimators on the estimation fixture's
// model with Au and Cu loaded and composites at the centres of bench 1
// valued Au 1 and Cu 5; the estimators are put back afterwards.
class FrameworkCommandTest : public EstimationFixture {
protected:
    // The base fixture comes first, because the variables and composites set here go into the
    // model it prepares. The kriging gets a search wide enough for the whole model; tests that
    // need a smaller one set their own.
    void SetUp() override
    {
        EstimationFixture::SetUp();
        defineVariables(theBlockModel(), {{"Au", "Cu"}, {0, 0}, {-99, -99}, {}, {}});
        setGrades();
        GeoKrigingThreaded& kriging = theKrigingObject();
        kriging.setEllipsoid(searchEllipsoid(100, 100, 100));
        // The second and third arguments are the fewest and the most samples of a search, here 1
        // and 10. With a least of 1, one composite within reach is enough to krige a block.
        kriging.setSearchParameters(0, 1, 10, 0, 0, 0);
        setStructures(kriging, {structure(GEO_VARIO_SPHERICAL, 1, 50, 50, 50)});
        kriging.setWorkerCount(2);
        // The document's signals are gathered in the fixture, so a test can check how often the
        // views were refreshed and which lines the status bar got.
        QObject::connect(&doc, &CQuarrixDoc::viewsUpdated, [this] { ++updates; });
        QObject::connect(&doc, &CQuarrixDoc::statusMessage, [this](const QString& text) { told.push_back(text); });
        // Cleared at the end of the preparation, so that a flag found set later comes from the
        // command under test.
        doc.SetModifiedFlag(false);
        theProjectSettings().m_bBlocksEstimated = 0;
    }

    // The estimators, sheets and project script are shared by the whole process. What a test
    // changed in them is put back before the base fixture takes down its own part.
    void TearDown() override
    {
        theKrigingObject() = m_kriging;
        theEstimationByScript() = m_estimation;
        theClassificationByScript() = m_classification;
        GeoEstimationByScript::getMaster(&theEstimationByScript());
        // Tests install sheets as lambdas that capture their local variables by reference. Left in
        // place, they would refer to variables that are gone.
        theEstimatorSheets() = {};
        theProjectScript() = m_projectScript;
        EstimationFixture::TearDown();
    }

    static void setGrades()
    {
        // The callback supplies the first value of each composite, Au; the loop below sets the
        // second, Cu. The two differ, so a run that reads the wrong variable gives a different
        // grade.
        std::vector<Composite> list = benchLayer(10, [](int, int) { return 1.0f; });
        for (Composite& c : list)
            c.values.at(1) = 5.0f;
        setComposites(list);
    }

    // A script estimator with every assay chosen and the user script given.
    static void chooseScript(GeoEstimationByScript& estimator, const std::string& script)
    {
        // A script run is refused unless the estimated, gravity and recovery assays are all named,
        // so all three are set here. A test of one refusal overwrites the names afterwards.
        estimator.setAssayToEstimate("Au");
        estimator.setAssayDensity("Cu");
        estimator.setAssayRecovery("Au");
        estimator.setMethod(0, 0, 0, 0);
        estimator.setScript(script);
    }

    // These copies are made when the fixture is constructed, before SetUp changes the shared
    // objects, so they hold the state that TearDown has to restore.
    GeoKrigingThreaded m_kriging = theKrigingObject();
    GeoEstimationByScript m_estimation = theEstimationByScript();
    GeoClassificationByScript m_classification = theClassificationByScript();
    std::string m_projectScript = theProjectScript();
    CQuarrixDoc doc;
    int updates = 0;
    QStringList told; // the status bar's lines
};

// Each case starts from an empty store, fills it as the case asks, kriges, and then checks the
// status line against the blocks really stored. The model has 5 x 5 x 3 = 75 blocks, 25 to a
// bench.
TEST_F(FrameworkCommandTest, KrigeTellsTheBlocksKrigedAndWhatBecameOfTheOthers)
{
    // Composites on the middle bench: a search 5 m round finds none for the
    // benches above and below it, which stay as they were: with the grades
    // an inverse-distance run gave them (its sphere of 10.5 m reaches them),
    // or without a value where none did. One 100 m round finds them for all.
    theKrigingObject().setAssayToEstimate("Au");
    CEstimationSettings& settings = theEstimationSettings();
    // "Estimate Blocks" over benches first to last.
    const auto estimated = [&](std::int32_t first, std::int32_t last) {
        // The bench numbers are captured by value: they are parameters of the outer lambda and are
        // gone when the returned function is called from the loop.
        return [&, first, last] {
            RecordingProgress progress;
            settings.m_firstZ = first;
            settings.m_lastZ = last;
            doc.OnEstimateBlocks();
            // Back to all three benches, 0 to 2, so that the limits of one case do not carry over
            // to the next.
            settings.m_firstZ = 0;
            settings.m_lastZ = 2;
        };
    };
    // A local-mean file of blocks (1-based) on the benches below, in and
    // above the composites', the first twice.
    const std::string means = (std::filesystem::path(dir.path().toStdString()) / "means.csv").string();
    // Counted from 1, the rows name block (0,0,0) on the bottom bench, (1,1,1) on the middle one
    // and (2,2,2) on the top one. The repeated row must count once: the messages speak of 1 + 2 =
    // 3 blocks, not 4.
    std::ofstream(means, std::ios::binary) << "ix,iy,iz,localMean\n1,1,1,1\n2,2,2,1\n3,3,3,1\n1,1,1,1\n";
    GeoUserFlatFile& file = *theKrigingObject().getLocalMeanFile();
    file.setFullPath(means);
    file.setFileType(GeoUserFlatFile::TypeDelimited);
    file.setHeader(true);
    struct Case {
        const char* name;
        std::function<void()> before;
        double radius;
        // The number of blocks in the store after the run. Where the top bench held values it is
        // 25 kept there plus 25 kriged on the middle bench, 50 in all; the bottom bench stays
        // absent.
        std::size_t stored;
        const char* told;
        // Last and with a default, so that the cases without a file can leave it out.
        bool fromFile = false;
    } cases[] = {
        {"no block held a value", [] {}, 5.0, 25,
         "Kriging ended: 25 blocks kriged, 50 not kriged (still without a value)."},
        {"every block held one", estimated(0, 2), 5.0, 75,
         "Kriging ended: 25 blocks kriged, 50 not kriged (earlier values kept)."},
        {"the top bench held them", estimated(2, 2), 5.0, 50,
         "Kriging ended: 25 blocks kriged, 50 not kriged (25 with their earlier values kept, 25 still without a "
         "value)."},
        {"every block found samples", estimated(2, 2), 100.0, 75, "Kriging ended: 75 blocks kriged, 0 not kriged."},
        {"the blocks of a local-mean file", estimated(0, 2), 5.0, 75,
         "Kriging ended: 1 block kriged, 2 not kriged (earlier values kept).", true},
        {"the blocks of a local-mean file, none held", [] {}, 5.0, 1,
         "Kriging ended: 1 block kriged, 2 not kriged (still without a value).", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // "Setup Block Model" again: an empty store.
        ASSERT_TRUE(theBlockModel().SetUpGrid(10, 10, 10, 0, 0, 0, 0, 0, 0, 4, 4, 2));
        // Run on the empty store and before the snapshot below, so that the snapshot holds just
        // what the kriging finds there.
        c.before();
        const auto before = storedBlocks();
        theKrigingObject().setEllipsoid(searchEllipsoid(c.radius, c.radius, c.radius));
        // The two switches are set against each other: with a file the local means come from its
        // rows, and only the blocks it names are kriged; without one a fixed mean is used and the
        // whole model is covered.
        theKrigingObject().setUseSimpleKriging(c.fromFile);
        theKrigingObject().setUseFixedLocalMean(!c.fromFile);
        // Lines told while the store was being filled are dropped, so the list compared below is
        // the kriging's alone.
        told.clear();
        ModalAnswerer answers;
        doc.OnKrige();
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
        EXPECT_EQ(told, QStringList{QString::fromLatin1(c.told)});
        // What the text says: the blocks not kriged as they were.
        const auto after = storedBlocks();
        EXPECT_EQ(after.size(), c.stored);
        // The benches lie 10 m apart, so a search of 5 m cannot reach from an outer bench to the
        // composites. With 100 m the outer benches are kriged too, and the comparison would
        // rightly fail.
        if (c.radius < 10.0) {
            EXPECT_TRUE(outerBenchesAsBefore(before, after));
        }
    }
}

// The settings commands depend on installed sheets, the runs do not. The test goes from no sheet
// to installed ones, then through OK, Cancel and a model without variables, reading in the sheet
// what the command had prepared.
TEST_F(FrameworkCommandTest, SettingsPrepareTheObjectsAndOpenTheirSheetsOnceInstalled)
{
    CommandState state;
    state.project = true;
    for (const int id : {ID_KRIGE_SETTINGS, ID_SCRIPT_ESTIMATION_SETTINGS, ID_SCRIPT_CLASSIFICATION_SETTINGS})
        EXPECT_FALSE(CommandRules::IsEnabled(id, state)) << id;
    for (const int id : {ID_KRIGE, ID_ESTIMATE_BY_SCRIPT})
        EXPECT_TRUE(CommandRules::IsEnabled(id, state)) << id;
    // Unlike kriging and estimation, classification works on blocks that exist already, so an open
    // project alone does not enable it.
    EXPECT_FALSE(CommandRules::IsEnabled(ID_CLASSIFY_BY_SCRIPT, state));

    std::vector<bool> krigingFlags, scriptFlags;
    // Neither an index nor the -1 that means no selection, so a sheet that was never called cannot
    // pass for either.
    std::int32_t selected = -2;
    EstimatorSheets& sheets = theEstimatorSheets();
    sheets.kriging = [&](GeoKriging& kriging, const EstimatorSheets::KrigingFlags& flags) {
        krigingFlags.assign(flags.begin(), flags.end());
        selected = kriging.getAssayToEstimate();
        // The model's last indices are 4, 4 and 2. The kriging grid's limits are one past them, 5
        // in x and 3 in z, and must be set before the sheet opens.
        EXPECT_EQ(kriging.getGrid().getXMaxGridIndex(), 5);
        EXPECT_EQ(kriging.getGrid().getZMaxGridIndex(), 3);
        // True stands for OK and must mark the project as changed; the estimation sheet below
        // returns false, as Cancel does.
        return true;
    };
    sheets.estimation = [&](GeoEstimationByScript& e, const EstimatorSheets::ScriptFlags& flags) {
        scriptFlags.assign(flags.begin(), flags.end());
        selected = e.getAssayToEstimate();
        return false;
    };
    // This sheet is not opened here. It is installed because a settings command is enabled only
    // when its own sheet exists.
    sheets.classification = [&](GeoClassificationByScript&, const EstimatorSheets::ScriptFlags&) { return false; };
    // Read anew, because the state made above does not know the sheets installed since. The
    // project and the block store are then set by hand.
    state = CommandState::current();
    EXPECT_TRUE(state.krigingSheet && state.estimationSheet && state.classificationSheet);
    state.project = true;
    state.blockStore = true; // classification settings need blocks to classify
    for (const int id : {ID_KRIGE_SETTINGS, ID_SCRIPT_ESTIMATION_SETTINGS, ID_SCRIPT_CLASSIFICATION_SETTINGS})
        EXPECT_TRUE(CommandRules::IsEnabled(id, state)) << id;

    // No assay chosen: the first loaded variable is; OK marks the project.
    theKrigingObject().setAssayToEstimate("");
    doc.OnKrigeSettings();
    EXPECT_EQ(krigingFlags, (std::vector<bool>{false, true, true, true, false, true}));
    EXPECT_EQ(selected, 0);
    EXPECT_TRUE(doc.IsModified());
    // A chosen one stays; Cancel changes nothing.
    doc.SetModifiedFlag(false);
    // Cu is the second variable, so index 1 is expected. A command that chose the first one
    // regardless would give 0.
    theEstimationByScript().setAssayToEstimate("Cu");
    doc.OnEstimationByScriptSettings();
    EXPECT_EQ(scriptFlags, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(selected, 1);
    EXPECT_FALSE(doc.IsModified());

    // Without loaded variables nothing can be selected, and Krige says so.
    defineVariables(theBlockModel(), {{}, {}, {}, {}, {}});
    // The name is emptied again, because opening the sheet before had chosen Au.
    theKrigingObject().setAssayToEstimate("");
    doc.OnKrigeSettings();
    EXPECT_EQ(selected, -1);
    ModalAnswerer answers;
    doc.OnKrige();
    EXPECT_EQ(answers.messages, QStringList{"No assay to krige. Make a selection in settings"});
    EXPECT_EQ(answers.captions, QStringList{"Kriging Error"});
}

// Uses the real dialogs in place of the lambdas of the other tests. The titles show that each
// command opens its own dialog, and the flag that leaving by Cancel does not mark the project.
TEST_F(FrameworkCommandTest, TheInstalledSheetsAreTheSharedDialogsAndCancelChangesNothing)
{
    InstallEstimatorSheets();
    QStringList titles;
    // The title is noted before the window is rejected. The rejection is what lets each command
    // return.
    ModalAnswerer answers([&titles](QWidget* window) {
        titles << window->windowTitle();
        if (auto* dialog = qobject_cast<QDialog*>(window))
            dialog->reject();
    });
    doc.OnKrigeSettings();
    doc.OnEstimationByScriptSettings();
    doc.OnClassificationByScriptSettings();
    EXPECT_EQ(titles, (QStringList{"Kriging Parameters", "Estimation By Script Parameters",
                                   "Classification By Script Parameters"}));
    EXPECT_FALSE(doc.IsModified());
}

// The choice is kept by name and looked up again at each run. Cu moves from index 1 to index 0
// between the settings and the run; an index kept from the settings would now point to Zn.
TEST_F(FrameworkCommandTest, KrigeWritesIntoTheVariableOfTheChosenName)
{
    // Plays a user who picks Cu and presses OK.
    theEstimatorSheets().kriging = [](GeoKriging& kriging, const EstimatorSheets::KrigingFlags&) {
        kriging.setAssayToEstimate("Cu");
        return true;
    };
    doc.OnKrigeSettings();
    // The variables are redefined without the settings: Cu comes first now.
    defineVariables(theBlockModel(), {{"Cu", "Zn"}, {0, 0}, {-99, -99}, {}, {}});
    // Cu gets 5 and Zn gets 2, so kriging from the wrong column would show as 2.
    std::vector<Composite> list = benchLayer(10, [](int, int) { return 5.0f; });
    for (Composite& c : list)
        c.values.at(1) = 2.0f;
    setComposites(list);
    // Accepting the settings marked the project as changed. Cleared, the flag checked below can
    // come only from the run.
    doc.SetModifiedFlag(false);

    FrameworkRunRecorder recorder;
    ModalAnswerer answers;
    doc.OnKrige();
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    // The blocks written are processed over fresh bench limits.
    EXPECT_EQ(recorder.windows, (std::vector<std::string>{"Kriging|0%", "Writing Blocks|",
                                                          "Calculating Bench Estimation Limits|"}));
    const auto blocks = storedBlocks();
    EXPECT_EQ(blocks.size(), 75u);
    for (const auto& [n, b] : blocks) {
        EXPECT_EQ(b.status, Block::kEstimated) << n;
        EXPECT_NEAR(b.values.at(0).at(0), 5.0, 1e-4) << n;
        // Zn was not kriged and keeps 0, which shows that the estimate went into one variable
        // only.
        EXPECT_EQ(b.values.at(0).at(1), 0.0f) << n;
    }
    EXPECT_EQ(theProjectSettings().m_bBlocksEstimated, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(told, QStringList{"Kriging ended: 75 blocks kriged, 0 not kriged."});

    // A name no longer loaded cannot be kriged.
    defineVariables(theBlockModel(), {{"Zn"}, {0}, {-99}, {}, {}});
    doc.OnKrige();
    // The answerer has served both runs, so the last message is the one that belongs to this run.
    EXPECT_EQ(answers.messages.last(), "No assay to krige. Make a selection in settings");
}

// A run computes its results first and writes them in a second step with its own progress window.
// Stopping the first step must leave the store, the modified flag and the estimated mark
// untouched.
TEST_F(FrameworkCommandTest, AStoppedRunChangesNoBlock)
{
    theKrigingObject().setAssayToEstimate("Au");
    {
        // Given a title, the recorder stops the window of that name. The scope ends its life
        // before the recorder for the script run is made.
        FrameworkRunRecorder recorder("Kriging");
        ModalAnswerer answers;
        doc.OnKrige();
        EXPECT_EQ(answers.messages, QStringList{"Kriging stopped by user."});
        EXPECT_EQ(answers.captions, QStringList{"Kriging stopped"});
        // Had the run gone on to write, "Writing Blocks" would be listed here too.
        EXPECT_EQ(recorder.windows, (std::vector<std::string>{"Kriging|0%"}));
        EXPECT_EQ(recorder.closed, 1);
    }
    {
        chooseScript(theEstimationByScript(), kEstimateByX);
        FrameworkRunRecorder recorder("Estimate");
        ModalAnswerer answers;
        doc.OnEstimateByScript();
        EXPECT_EQ(answers.messages, QStringList{"Estimation stopped by user."});
        EXPECT_EQ(answers.captions, QStringList{"Estimation stopped"});
    }
    EXPECT_TRUE(storedBlocks().empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(theProjectSettings().m_bBlocksEstimated, 0);
}

// A grade that is not a number, put into the composites past the loaders
// (which refuse it): every framework run, and the program's own inverse
// distance, refuses it by name and changes no block.
TEST_F(FrameworkCommandTest, AGradeThatIsNotANumberRefusesTheRun)
{
    theKrigingObject().setAssayToEstimate("Au");
    // No cutoffs keep a value out of the inverse distance's weights.
    theCompositeModel().minCutoffs = theCompositeModel().maxCutoffs = {0.0, 0.0};
    chooseScript(theEstimationByScript(), kEstimateByX);
    // The classification needs a script that builds and returns a class, so that the grade is the
    // one thing left to refuse.
    chooseScript(theClassificationByScript(), "string ClassifyBlock( double cx, double cy, double cz ) { return \"A\"; }");
    // The text is the value as the message must print it, the sign of infinity included.
    const struct {
        float grade;
        const char* text;
    } grades[] = {{std::numeric_limits<float>::quiet_NaN(), "nan"},
                  {std::numeric_limits<float>::infinity(), "inf"},
                  {-std::numeric_limits<float>::infinity(), "-inf"}};
    // Pointers to the document's commands, so that one loop puts the three grades through the four
    // runs: twelve refusals with the same message under different captions.
    const struct {
        const char* caption;
        void (CQuarrixDoc::*command)();
    } runs[] = {{"Kriging Error", &CQuarrixDoc::OnKrige},
                {"Estimation Error", &CQuarrixDoc::OnEstimateByScript},
                {"Classification Error", &CQuarrixDoc::OnClassifyByScript},
                {"Estimation Error", &CQuarrixDoc::OnEstimateBlocks}};
    for (const auto& grade : grades)
        for (const auto& run : runs) {
            SCOPED_TRACE(testing::Message() << run.caption << " " << grade.text);
            // Sound composites again for each run, so that exactly one bad value is present.
            setGrades();
            // The message counts from 1, so the composite at index 7 is told as number 8. The
            // value at 0 is Au, the variable the message must name.
            theCompositeModel().composites.at(7).values.at(0) = grade.grade;
            ModalAnswerer answers;
            (doc.*run.command)();
            EXPECT_EQ(answers.captions, QStringList{run.caption});
            EXPECT_EQ(answers.messages,
                      QStringList{QString("Composite 8 (hole \"H2\") has a value of Au that is not a finite number (%1).\n"
                                          "The run was refused; no block was changed.")
                                      .arg(grade.text)});
            EXPECT_TRUE(storedBlocks().empty());
            EXPECT_FALSE(doc.IsModified());
        }
}

// Three estimators with two envelope fields each give six refusals. The name is emptied at the end
// of each round; otherwise the field tested first would still be wrong when the second is tested.
TEST_F(FrameworkCommandTest, AnEnvelopeTheSetDoesNotHoldRefusesTheRunByItsName)
{
    theKrigingObject().setAssayToEstimate("Au");
    chooseScript(theEstimationByScript(), kEstimateByX);
    chooseScript(theClassificationByScript(), "string ClassifyBlock( double cx, double cy, double cz ) { return \"A\"; }");
    const struct {
        const char* caption;
        // Held through the common base class, whose two setters serve all three estimators. It is
        // a reference, so the name reaches the shared object that the command reads.
        GeoEstimationAlgorithm& estimator;
        void (CQuarrixDoc::*command)();
    } runs[] = {{"Kriging Error", theKrigingObject(), &CQuarrixDoc::OnKrige},
                {"Estimation Error", theEstimationByScript(), &CQuarrixDoc::OnEstimateByScript},
                {"Classification Error", theClassificationByScript(), &CQuarrixDoc::OnClassifyByScript}};
    const struct {
        const char* field;
        void (GeoEstimationAlgorithm::*set)(const std::string&);
    } fields[] = {{"Blocks Limit Envelope", &GeoEstimationAlgorithm::setEstimationEnvelope},
                  {"Composites Screening Envelope", &GeoEstimationAlgorithm::setScreeningEnvelope}};
    for (const auto& run : runs)
        for (const auto& field : fields) {
            SCOPED_TRACE(testing::Message() << run.caption << " " << field.field);
            // A name kept from a project whose set no longer holds it.
            (run.estimator.*field.set)("orebody_dxf");
            ModalAnswerer answers;
            (doc.*run.command)();
            EXPECT_EQ(answers.captions, QStringList{run.caption});
            // The field is named as well as the envelope, because the same name could stand in
            // either of them.
            EXPECT_EQ(answers.messages, QStringList{QString("The %1 \"orebody_dxf\" is not in the envelope set: "
                                                            "choose another envelope, or none, in the settings.")
                                                        .arg(field.field)});
            EXPECT_TRUE(storedBlocks().empty());
            EXPECT_FALSE(doc.IsModified());
            (run.estimator.*field.set)("");
        }
}

TEST_F(FrameworkCommandTest, EstimateBlocksRefusesAnExternalEnvelopeSwitchedOnWithoutOne)
{
    EnvelopeSet& set = theEnvelopeSet();
    // A copy of the shared set. Each case changes one choice in it and puts the whole set back at
    // the end; the checks between do not leave the loop early, so that line is reached.
    const EnvelopeSet kept = set;
    struct Case {
        const char* what;
        // A pointer to a member picks which of the set's two choices the case overwrites, the
        // limit of the blocks or the screen of the composites.
        FrameworkEnvelopeChoice EnvelopeSet::*choice;
        FrameworkEnvelopeChoice held;
        const char* refusal;
    };
    // The wording follows the name and the last flag: a name with true was deleted, a name with
    // false is not in the set, and an empty name means that none was chosen. The leading 1
    // switches the envelope on.
    const Case cases[] = {
        {"a limit whose envelope went", &EnvelopeSet::estimationLimit, {1, "orebody_dxf", 0, true},
         "The external envelope \"orebody_dxf\" that limits the estimated blocks was deleted.\n"
         "Choose another one, or none, in \"Estimation Settings\"."},
        {"a limit the set never held", &EnvelopeSet::estimationLimit, {1, "pit", 0, false},
         "The external envelope \"pit\" that limits the estimated blocks is not in the envelope set.\n"
         "Choose another one, or none, in \"Estimation Settings\"."},
        {"a limit without a name", &EnvelopeSet::estimationLimit, {1, "", 0, false},
         "No external envelope is chosen that limits the estimated blocks.\n"
         "Choose one, or none, in \"Estimation Settings\"."},
        {"a screen whose envelope went", &EnvelopeSet::estimationScreen, {1, "orebody_dxf", 0, true},
         "The external envelope \"orebody_dxf\" that screens the composites was deleted.\n"
         "Choose another one, or none, in \"Estimation Settings\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set.*c.choice = c.held;
        RecordingProgress progress;
        ModalAnswerer answers;
        doc.OnEstimateBlocks();
        EXPECT_EQ(answers.captions, QStringList{"Estimation Error"});
        EXPECT_EQ(answers.messages, QStringList{QString::fromStdString(c.refusal)});
        EXPECT_TRUE(storedBlocks().empty());
        EXPECT_FALSE(doc.IsModified());
        set = kept;
    }
}

// When several names are missing, only the first in the order estimated, gravity, recovery is
// told. The cases fill them in one by one, so each reaches the next check.
TEST_F(FrameworkCommandTest, ScriptRunsNeedTheEstimatedGravityAndRecoveryAssaysInThatOrder)
{
    struct Case {
        const char* selected;
        const char* gravity;
        const char* recovery;
        const char* message;
    };
    // "Gone" is a name that is not loaded, and gets the same message as no name at all, although
    // its gravity and recovery are good.
    const Case cases[] = {
        {"", "", "", "No assay to estimate. Make a selection in settings"},
        {"Gone", "Au", "Au", "No assay to estimate. Make a selection in settings"},
        {"Au", "", "", "No defined gravity. Make a selection in settings"},
        {"Au", "Cu", "", "No defined recovery. Make a selection in settings"},
    };
    for (const Case& c : cases) {
        GeoEstimationByScript& e = theEstimationByScript();
        // Sets a script that builds and all three names. The names are then overwritten with the
        // case's own, so only they can cause the refusal.
        chooseScript(e, kEstimateByX);
        e.setAssayToEstimate(c.selected);
        e.setAssayDensity(c.gravity);
        e.setAssayRecovery(c.recovery);
        ModalAnswerer answers;
        doc.OnEstimateByScript();
        EXPECT_EQ(answers.messages, QStringList{c.message}) << c.selected << c.gravity << c.recovery;
        EXPECT_EQ(answers.captions, QStringList{"Estimation Error"});
    }
    GeoClassificationByScript& classifier = theClassificationByScript();
    // The classification asks for its assay alone: no gravity or recovery is set here, and the
    // message is about the assay.
    classifier.setAssayToEstimate("");
    ModalAnswerer answers;
    doc.OnClassifyByScript();
    EXPECT_EQ(answers.messages, QStringList{"No assay selected to classify. Make a selection in settings"});
    EXPECT_EQ(answers.captions, QStringList{"Classification Error"});
    EXPECT_TRUE(storedBlocks().empty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(FrameworkCommandTest, EstimateByScriptWritesTheScriptsEstimatesAndPutsTheProjectScriptBack)
{
    // A model that does not start at index 0.
    BlockModel& m = theBlockModel();
    // Indices 2 to 5, 1 to 3 and 0 to 1 give 4 x 3 x 2 = 24 blocks. A run that took its indices
    // from 0 would write to other blocks or with other centres.
    ASSERT_TRUE(m.SetUpGrid(10, 10, 10, 0, 0, 0, 2, 1, 0, 5, 3, 1));
    // The project script is compiled before the run, so that its function can be looked for
    // afterwards: the estimator's own script must not remain in its place.
    theProjectScript() = "double twice( double a ) { return 2 * a; }";
    ASSERT_TRUE(doc.CompileProjectScript());
    chooseScript(theEstimationByScript(), kEstimateByX);

    FrameworkRunRecorder recorder;
    ModalAnswerer answers;
    doc.OnEstimateByScript();
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    // The blocks written are processed over fresh bench limits.
    EXPECT_EQ(recorder.windows, (std::vector<std::string>{"Estimate|0%", "Writing Blocks|",
                                                          "Calculating Bench Estimation Limits|"}));
    const auto blocks = storedBlocks();
    EXPECT_EQ(blocks.size(), 24u);
    Block b(2, 0, 1);
    for (const auto& [n, stored] : blocks) {
        // Fills in the block's centre from its number, so the expected grade is worked out from
        // the model and not from the run.
        ASSERT_TRUE(m.GetBlock(n, b, false, false, false, false, 0));
        EXPECT_EQ(stored.status, Block::kEstimated);
        // The store keeps single precision, so the expected value is brought to float before it is
        // compared.
        EXPECT_FLOAT_EQ(stored.values[0][0], static_cast<float>(b.x + b.y / 100)) << n;
    }
    EXPECT_TRUE(doc.IsModified());
    ASSERT_NE(doc.ScriptModule(), nullptr);
    EXPECT_NE(doc.ScriptModule()->GetFunctionByName("twice"), nullptr);

    // A script that does not build: its error, and no block changes.
    doc.SetModifiedFlag(false);
    // "cx +;" lacks an operand and cannot be compiled. The rest is the usual function, so nothing
    // else is wrong.
    chooseScript(theEstimationByScript(), "double EstimateBlock( double cx, double cy, double cz ) { return cx +; }");
    doc.OnEstimateByScript();
    // The first run left no message, so the list holds this one alone, though the answerer is the
    // same.
    EXPECT_EQ(answers.messages, QStringList{GeoEstimationByScript::kCompilationError});
    // The store still holds the estimates of the good run: a failed build neither clears nor
    // rewrites them.
    EXPECT_EQ(storedBlocks(), blocks);
    EXPECT_FALSE(doc.IsModified());
}

// A script that sets a search count no search page takes stops with the
// error that names its call; no block changes and the counts stay, so that
// the project never keeps one its dialogs and its file refuse.
TEST_F(FrameworkCommandTest, AScriptSettingASearchCountNoPageTakesStopsWithItsError)
{
    BlockModel& m = theBlockModel();
    // Five loaded blocks in the first row give the comparison below something to protect. An empty
    // store would also pass if a run cleared it.
    for (std::int32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(i, 0, 0), numberedBlock(m, 1.0f, Block::kLoaded)));
    const auto before = storedBlocks();
    const struct {
        GeoEstimationByScript& estimator;
        void (CQuarrixDoc::*command)();
        std::string script;
        std::string told;
    } cases[] = {
        {theEstimationByScript(), &CQuarrixDoc::OnEstimateByScript,
         "double EstimateBlock( double cx, double cy, double cz ) { setMinSearchComposites( 0 ) ; return cx ; }",
         "Runtime error in function : \"double EstimateBlock( double cx, double cy, double cz )\"\n"
         "setMinSearchComposites( 0 ) was refused: the fewest samples a search must find is 1 or more."},
        {theClassificationByScript(), &CQuarrixDoc::OnClassifyByScript,
         "void Initialize() { setMaxSearchComposites( -3 ) ; }\n"
         "string ClassifyBlock( double cx, double cy, double cz ) { return 'Measured' ; }",
         "Runtime error in function : \"void Initialize()\"\n"
         "setMaxSearchComposites( -3 ) was refused: the most samples a search takes is 1 or more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // Counts of 2 and 10 differ from the 0 and -3 the scripts try to set, so a count that got
        // through would show below.
        c.estimator.setSearchParameters(0, 2, 10, 0, 0, 0);
        chooseScript(c.estimator, c.script);
        ModalAnswerer answers;
        (doc.*c.command)();
        EXPECT_EQ(answers.messages, QStringList{QString::fromStdString(c.told)});
        EXPECT_EQ(storedBlocks(), before);
        std::int32_t least = 0, most = 0;
        // Null is passed for the parameters not wanted; only the fewest and the most samples are
        // read back.
        c.estimator.getSearchParameters(nullptr, &least, &most, nullptr, nullptr, nullptr);
        EXPECT_EQ(least, 2);
        EXPECT_EQ(most, 10);
    }
}

// The script returns one class already selected, one only defined and one unknown. The first keeps
// its place, the second is selected with its own settings and the third becomes a new rule in both
// lists.
TEST_F(FrameworkCommandTest, ClassifyByScriptSelectsNewClassNamesAndKeepsAbsentBlocksAbsent)
{
    BlockModel& m = theBlockModel();
    // Only five of the model's 75 blocks exist. The script could classify the others as well, but
    // must not bring them into the store.
    for (std::int32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(i, 0, 0), numberedBlock(m, 1.0f, Block::kLoaded)));
    BlockClassificationSettings& settings = theClassificationSettings();
    BlockClassification measured;
    measured.name = "Measured";
    measured.classLabel = "M";
    measured.selected = 1;
    BlockClassification probable;
    probable.name = "Probable";
    probable.classLabel = "P";
    // Values other than the defaults, so that the comparison below shows whether the rule was
    // taken over whole or made anew from its name.
    probable.ellipsoidName = "wide";
    probable.minSamples = 3;
    settings.definedClasses = {measured, probable};
    settings.selectedClasses = {measured};
    // The centres in the row are at x 0, 10, 20, 30 and 40, so the blocks get Measured twice,
    // Probable once and Brand twice.
    chooseScript(theClassificationByScript(),
                 "string ClassifyBlock( double cx, double cy, double cz ) {"
                 " if (cx < 15) return 'Measured'; if (cx < 25) return 'Probable'; return 'Brand'; }");

    FrameworkRunRecorder recorder;
    ModalAnswerer answers;
    doc.OnClassifyByScript();
    EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    // The blocks written are processed over fresh bench limits.
    EXPECT_EQ(recorder.windows, (std::vector<std::string>{"Classify|0%", "Writing Blocks|",
                                                          "Calculating Bench Estimation Limits|"}));

    ASSERT_EQ(settings.selectedClasses.size(), 3u);
    // The expected rule is the defined one with its selection switched on, and nothing else
    // changed.
    probable.selected = 1;
    EXPECT_EQ(settings.selectedClasses[1], probable);
    EXPECT_EQ(settings.selectedClasses[2].name, "Brand");
    // A rule made from a script's name takes that name as its label too.
    EXPECT_EQ(settings.selectedClasses[2].classLabel, "Brand");
    EXPECT_EQ(settings.selectedClasses[2].selected, 1);
    ASSERT_EQ(settings.definedClasses.size(), 3u);
    EXPECT_EQ(settings.definedClasses[1], probable);
    EXPECT_EQ(settings.definedClasses[2], settings.selectedClasses[2]);

    const auto blocks = storedBlocks();
    ASSERT_EQ(blocks.size(), 5u);
    // Positions in the list of selected classes: 0 is Measured, 1 Probable and 2 Brand.
    const std::int32_t expected[] = {0, 0, 1, 2, 2};
    for (std::int32_t i = 0; i < 5; ++i) {
        const StoredBlock& b = blocks.at(m.GetBlockNumber(i, 0, 0));
        EXPECT_EQ(b.classIndex, expected[i]) << i;
        // Classifying sets the class alone: the blocks stay loaded and are not marked as
        // estimated.
        EXPECT_EQ(b.status, Block::kLoaded) << i;
    }
    EXPECT_EQ(m.classified, 1);
    EXPECT_TRUE(doc.IsModified());

    // A second run numbers the rules as they stand and adds none.
    doc.OnClassifyByScript();
    EXPECT_EQ(settings.selectedClasses.size(), 3u);
    EXPECT_EQ(storedBlocks(), blocks);
}

// A script that names its classes with blanks at their ends ("Measured ",
// " Indicated": an easy slip) gives the classes without them, one class
// however it is spelt, and the rule of such a name an earlier version made;
// the blocks exported, delimited or in fixed columns, and loaded back over
// cleared blocks get the same classes, told as a plain load. A name of
// blanks alone gives no class.
TEST_F(FrameworkCommandTest, ClassesAScriptNamesWithBlanksExportAndLoadBackTheSame)
{
    BlockModel& m = theBlockModel();
    for (std::int32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(i, 0, 0), numberedBlock(m, 1.0f + static_cast<float>(i), Block::kLoaded)));
    // A rule an earlier version made of a script's " Inferred", not selected.
    BlockClassificationSettings& settings = theClassificationSettings();
    // The name keeps its leading blank, so the script's "\tInferred " can match this rule only if
    // blanks at the ends are left out on both sides.
    BlockClassification inferred;
    inferred.name = " Inferred";
    inferred.classLabel = " Inferred";
    settings.definedClasses = {inferred};
    settings.selectedClasses.clear();
    // With centres at 0, 10, 20, 30 and 40 each block gets a different spelling: "Measured ", "
    // Indicated", "Indicated", blanks alone, and Inferred between a tab and a blank.
    chooseScript(theClassificationByScript(),
                 "string ClassifyBlock( double cx, double cy, double cz ) {"
                 " if (cx < 5) return 'Measured '; if (cx < 15) return ' Indicated';"
                 " if (cx < 25) return 'Indicated'; if (cx < 35) return '  '; return '\tInferred '; }");
    {
        FrameworkRunRecorder recorder;
        ModalAnswerer answers;
        doc.OnClassifyByScript();
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
    std::vector<std::string> labels;
    for (const BlockClassification& rule : settings.selectedClasses)
        labels.push_back(rule.name + "|" + rule.classLabel);
    // The two new rules are made without the blanks, while the older rule is used as it stands,
    // with its leading blank. Both spellings of Indicated share one rule.
    EXPECT_EQ(labels, (std::vector<std::string>{"Measured|Measured", "Indicated|Indicated", " Inferred| Inferred"}));
    EXPECT_EQ(settings.definedClasses.size(), 3u);
    // Reads the store afresh at each call, so the same function serves after the run and after
    // each load. A block that is missing makes at() throw and fails the test.
    const auto classes = [&m] {
        std::vector<std::int32_t> of;
        for (std::int32_t i = 0; i < 5; ++i)
            of.push_back(storedBlocks().at(m.GetBlockNumber(i, 0, 0)).classIndex);
        return of;
    };
    const std::vector<std::int32_t> classified = classes();
    // The second and third blocks share class 1, and -1 marks the fourth, whose name was blanks
    // alone, as having no class.
    EXPECT_EQ(classified, (std::vector<std::int32_t>{0, 1, 1, -1, 2}));

    theProjectSettings().m_bProjectInitialised = 1;
    // Both kinds of file are tried, because a fixed-width column pads its text with blanks, while
    // a delimited one writes the label at its own length.
    for (const long type : {GeoUserFlatFile::TypeDelimited, GeoUserFlatFile::TypeFixedWidth}) {
        SCOPED_TRACE(type);
        ScriptedExportPrompts exports;
        exports.path = (std::filesystem::path(dir.path().toStdString()) / "classes.txt").string();
        exports.fileType = type;
        // The whole model, block by block, as the wizard offers it.
        exports.editBlocks = [](BlockExportPages& pages) { pages = BlockExportPages(); };
        doc.OnExportBlocks();
        ASSERT_TRUE(exports.messages.empty()) << exports.messages.front();
        // The label written as it is, without quotes to keep a blank.
        if (type == GeoUserFlatFile::TypeDelimited) {
            EXPECT_NE(FileBytes(exports.path).find(",Measured\n"), std::string::npos) << FileBytes(exports.path);
        }

        ScriptedLoaderUi ui;
        ui.importPath = exports.path;
        ui.blocks = BlockLoadChoice{0, 2, ""};
        // The fixed-width file is read without titles, so the positions and widths come from the
        // fields the export has just used.
        if (type == GeoUserFlatFile::TypeFixedWidth)
            ui.describeFile = OverColumnsWritten(m.exportFile->fields());
        doc.OnLoadBlocks();
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].first, "Block Set Loaded.\n0 Blocks were outside of the defined block model");
        // The labels must lead back to the same classes, and the block without a class must come
        // back as -1.
        EXPECT_EQ(classes(), classified);
        // The load matched the rules there were; a label it could not match might have added a
        // fourth.
        EXPECT_EQ(settings.selectedClasses.size(), 3u);
    }
}

} // namespace

// A class name a script returns that would become a rule labelled by it is
// refused, with the reason, when a block load could not match that label:
// the export's word for a block without class, or the label of another
// rule. No block and no rule changes then.
TEST_F(FrameworkCommandTest, ClassifyByScriptRefusesClassNamesALoadCannotMatch)
{
    BlockModel& m = theBlockModel();
    for (std::int32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(i, 0, 0), numberedBlock(m, 1.0f, Block::kLoaded)));
    const struct {
        const char* name;
        std::string refusal;
    } cases[] = {
        {"-", "The script named the class \"-\", which cannot become a rule of its own.\nThe class label \"-\" is what a "
              "block export writes for a block without class: choose another label for the rule \"-\".\nNo block was "
              "changed."},
        {"M", "The script named the class \"M\", which cannot become a rule of its own.\nThe class label \"M\" is the "
              "label of the rule \"Measured\": a block load could not tell their blocks apart. Choose another label "
              "for the rule \"M\".\nNo block was changed."},
    };
    // The rules are set anew in each case, so that a rule added by the case before could not
    // decide the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BlockClassificationSettings& settings = theClassificationSettings();
        BlockClassification measured;
        measured.name = "Measured";
        measured.classLabel = "M";
        measured.selected = 1;
        settings.definedClasses = {measured};
        settings.selectedClasses = {measured};
        // The first two blocks, at x 0 and 10, get a class that is accepted, and the other three
        // the refused name. The refusal must cover the whole run and not leave those two
        // classified.
        chooseScript(theClassificationByScript(), std::string("string ClassifyBlock( double cx, double cy, double cz ) {"
                                                              " if (cx < 15) return 'Measured'; return '")
                                                      + c.name + "'; }");
        const auto before = storedBlocks();
        doc.SetModifiedFlag(false);
        FrameworkRunRecorder recorder;
        ModalAnswerer answers;
        doc.OnClassifyByScript();
        EXPECT_EQ(answers.messages, QStringList{QString::fromStdString(c.refusal)});
        EXPECT_EQ(answers.captions, QStringList{"Classification Error"});
        EXPECT_EQ(storedBlocks(), before);
        // The refused name must be in neither list: a rule added before the check would show here.
        EXPECT_EQ(settings.definedClasses, std::vector<BlockClassification>{measured});
        EXPECT_EQ(settings.selectedClasses, std::vector<BlockClassification>{measured});
        EXPECT_FALSE(doc.IsModified());
    }
}
