// SPDX-License-Identifier: GPL-3.0-or-later
// What a script run changes of what the project keeps (a cookie, a search's
// fewest samples) marks the project modified however the run ends: closing
// asks to save it, and the saved file gives the values back in a new
// process.
#include "ModalHelper.h"
#include "NewProcess.h"
#include "WholeProjectSnapshot.h"
#include "model/EstimationFixture.h"

#include "shell/CMainFrame.h"
#include "shell/CQuarrixDoc.h"
#include "shell/CommandIds.h"
#include "shell/CommandState.h"
#include "shell/EstimatorSheets.h"
#include "view/ViewCommands.h"

#include "model/CookieStores.h"
#include "model/FrameworkObjects.h"
#include "project/ProjectScript.h"

#include "domain/estimation/GeoClassificationByScript.h"
#include "domain/estimation/GeoEstimationByScript.h"
#include "scripthost/editor/CEditorDlg.h"
#include "scripthost/editor/ScintillaWindow.h"

#include "propsheet/CPropertySheet.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace CommandIds;

constexpr const char* kEstimate = "double EstimateBlock( double cx, double cy, double cz ) { return cx ; }";
constexpr const char* kClassify = "string ClassifyBlock( double cx, double cy, double cz ) { return 'Measured' ; }";

std::int32_t fewestSamples(const GeoEstimationAlgorithm& estimator)
{
    std::int32_t least = 0;
    estimator.getSearchParameters(nullptr, &least, nullptr, nullptr, nullptr, nullptr);
    return least;
}

// What the user does in the windows that come up, for a ModalAnswerer
// (which accepts the program's question whether to keep the edited script:
// not kept). In the script editor: the script typed in, Execute from its
// menu, then the close box. In a settings sheet: its method page's tab
// clicked, "Edit..." (which shows the editor), then Cancel. Each is queued
// out of the answerer's poll, so that the windows it opens are answered too.
struct ScriptUser {
    explicit ScriptUser(std::string script) : script(std::move(script)) {}

    ModalAnswerer::Action action()
    {
        return [this](QWidget* modal) {
            if (auto* editor = qobject_cast<scriptel::CEditorDlg*>(modal))
                QTimer::singleShot(0, editor, [this, editor] { run(*editor); });
            else if (auto* sheet = qobject_cast<propsheet::CPropertySheet*>(modal))
                QTimer::singleShot(0, sheet, [this, sheet] { edit(*sheet); });
        };
    }

    void run(scriptel::CEditorDlg& editor)
    {
        shown = true;
        editor.editorWindow()->setText(script);
        editor.action(scriptel::CEditorDlg::ID_EXECUTE)->trigger();
        output = editor.outputText();
        editor.close();
    }

    void edit(propsheet::CPropertySheet& sheet)
    {
        auto* tabs = sheet.findChild<QTabBar*>();
        for (int i = 0; tabs && i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Method"))
                tabs->setCurrentIndex(i);
        for (auto* button : sheet.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Edit...") && button->isVisible()) {
                fromSheet = true;
                button->click();
                break;
            }
        sheet.button(propsheet::CPropertySheet::CancelButton)->click();
    }

    std::string script;
    bool shown = false;
    bool fromSheet = false;
    std::string output;
};

// The estimation fixture's model with composites on its middle bench, a
// project that has them, and the script estimators' fewest samples at 2.
class ScriptRunChangesTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        setComposites(benchLayer(10, [](int, int) { return 1.0f; }));
        CProjectSettings& ps = theProjectSettings();
        ps.m_bProjectInitialised = 1;
        ps.m_bCompositesLoaded = 1;
        m_folder = std::filesystem::current_path();
        m_trusted = projectScriptTrusted;
        projectScriptTrusted = true;
    }

    void TearDown() override
    {
        std::filesystem::current_path(m_folder);
        projectScriptTrusted = m_trusted;
        GeoEstimationByScript::getMaster(&theEstimationByScript());
        theEstimatorSheets() = {};
        EstimationFixture::TearDown();
        m_snapshot.Restore();
    }

    std::string path() const { return (std::filesystem::path(dir.path().toStdString()) / "scripted.qrd").string(); }

    // The settings a case starts from, as saved: no cookie, the fewest
    // samples 2, the scripts of the runs, and an empty project script (which
    // goes back into the module "main" after the editor without a word).
    static void startingSettings()
    {
        theCookieStores().Clear();
        theProjectScript().clear();
        const std::initializer_list<GeoEstimationByScript*> estimators = {&theEstimationByScript(),
                                                                          &theClassificationByScript()};
        for (GeoEstimationByScript* estimator : estimators) {
            estimator->setSearchParameters(0, 2, 10, 0, 0, 0);
            estimator->setAssayToEstimate("Au");
            estimator->setAssayDensity("Au");
            estimator->setAssayRecovery("Au");
            estimator->setMethod(0, 2.0, 1.0, 0.0);
        }
        theEstimationByScript().setScript(kEstimate);
        theClassificationByScript().setScript(kClassify);
    }

    // The command run as its menu item is chosen, enabled as the menu
    // shows it.
    static void choose(CMainFrame& frame, int command)
    {
        frame.UpdateCommandUI();
        QAction* item = frame.action(command);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled()) << command;
        item->trigger();
    }

    // The window closed as the user closes it, the question to save
    // answered Yes: whether it was asked.
    static bool closeSaving(CMainFrame& frame, QString* question = nullptr)
    {
        BoxAnswer yes(QMessageBox::Yes);
        EXPECT_TRUE(frame.close());
        if (question)
            *question = yes.text;
        return yes.seen;
    }

    // Every process-wide object reset as a new program starts, and the
    // project saved opened.
    void openInANewProcess()
    {
        freshProject();
        ModalAnswerer answers;
        CQuarrixDoc reader;
        reader.m_askTrust = [](const QString&, const std::string&) { return true; };
        ASSERT_TRUE(reader.OnOpenDocument(QString::fromStdString(path())))
            << answers.messages.join("|").toStdString();
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }

    WholeProjectSnapshot m_snapshot;
    std::filesystem::path m_folder;
    bool m_trusted = true;
};

} // namespace

// After a run by script (which binds the search functions to the script
// engine and makes its estimator the one they reach), a script run in the
// editor sets a cookie and the fewest samples: the project is modified,
// closing asks, and the saved file holds both in a new process. A script
// that only reads changes nothing and closing asks nothing.
TEST_F(ScriptRunChangesTest, AScriptRunInTheEditorMarksTheProjectAndTheSaveKeepsWhatItSet)
{
    constexpr const char* kSets = "int main()\n{\n   SetCookie( \"runs\", 7 ) ;\n   setMinSearchComposites( 7 ) ;\n"
                                  "   return 0 ;\n}\n";
    constexpr const char* kReads = "int main()\n{\n   int runs = 0 ;\n   GetCookie( \"runs\", runs ) ;\n"
                                   "   return getMinSearchComposites() ;\n}\n";
    const struct {
        const char* what;
        std::vector<int> runs;
        int editor; // the command that shows the editor
        GeoEstimationByScript& estimator;
        const char* script;
        bool changes;
    } cases[] = {
        {"after Estimate by Script", {ID_ESTIMATE_BY_SCRIPT}, ID_EDIT_SCRIPT, theEstimationByScript(), kSets, true},
        {"after Classify by Script", {ID_ESTIMATE_BY_SCRIPT, ID_CLASSIFY_BY_SCRIPT}, ID_EDIT_SCRIPT,
         theClassificationByScript(), kSets, true},
        {"a script that only reads", {ID_ESTIMATE_BY_SCRIPT}, ID_EDIT_SCRIPT, theEstimationByScript(), kReads, false},
        {"from the method page of a sheet then cancelled", {ID_ESTIMATE_BY_SCRIPT}, ID_SCRIPT_ESTIMATION_SETTINGS,
         theEstimationByScript(), kSets, true},
    };
    InstallEstimatorSheets();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startingSettings();
        {
            CQuarrixDoc doc;
            CMainFrame frame(&doc);
            ViewCommands::InstallDisplayCommands(frame);
            frame.show();
            doc.SetPathName(QString::fromStdString(path()));
            {
                ModalAnswerer answers;
                for (const int run : c.runs)
                    choose(frame, run);
                EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
                ASSERT_TRUE(doc.OnFileSave()) << answers.messages.join("|").toStdString();
            }
            ASSERT_FALSE(doc.IsModified());

            {
                ScriptUser user(c.script);
                ModalAnswerer answers(user.action());
                choose(frame, c.editor);
                ASSERT_TRUE(user.shown);
                EXPECT_EQ(user.fromSheet, c.editor != ID_EDIT_SCRIPT);
                EXPECT_EQ(user.output, "Application finished normaly.\n");
                EXPECT_EQ(answers.messages,
                          QStringList{QStringLiteral("The script has changed.\nDo you want to keep it?")});
            }
            EXPECT_EQ(doc.IsModified(), c.changes);
            EXPECT_EQ(theCookieStores().integers.count("runs"), c.changes ? 1u : 0u);
            EXPECT_EQ(fewestSamples(c.estimator), c.changes ? 7 : 2);

            QString question;
            EXPECT_EQ(closeSaving(frame, &question), c.changes);
            if (c.changes) {
                EXPECT_EQ(question, QStringLiteral("Save changes to scripted.qrd?"));
            }
        }
        openInANewProcess();
        const auto cookie = theCookieStores().integers.find("runs");
        if (c.changes) {
            ASSERT_NE(cookie, theCookieStores().integers.end());
            EXPECT_EQ(cookie->second, 7);
        } else {
            EXPECT_EQ(cookie, theCookieStores().integers.end());
        }
        EXPECT_EQ(fewestSamples(c.estimator), c.changes ? 7 : 2);
    }
}

// A run by script that stops on its script's error after the script set a
// cookie writes no block, and still keeps the cookie: the project is
// modified, closing asks, and the saved file holds the cookie.
TEST_F(ScriptRunChangesTest, ARunByScriptStoppedByAnErrorAfterSettingACookieMarksTheProject)
{
    const struct {
        int command;
        GeoEstimationByScript& estimator;
        std::string script;
        std::string told;
    } cases[] = {
        {ID_ESTIMATE_BY_SCRIPT, theEstimationByScript(),
         std::string("void Initialize() { SetCookie( 'tried', 1.5 ) ; setMinSearchComposites( 0 ) ; }\n") + kEstimate,
         "Runtime error in function : \"void Initialize()\"\n"
         "setMinSearchComposites( 0 ) was refused: the fewest samples a search must find is 1 or more."},
        {ID_CLASSIFY_BY_SCRIPT, theClassificationByScript(),
         std::string("void Initialize() { SetCookie( 'tried', 1.5 ) ; setMaxSearchComposites( -3 ) ; }\n") + kClassify,
         "Runtime error in function : \"void Initialize()\"\n"
         "setMaxSearchComposites( -3 ) was refused: the most samples a search takes is 1 or more."},
    };
    // Blocks for the classification to classify.
    BlockModel& m = theBlockModel();
    for (std::int32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(m.PutBlock(m.GetBlockNumber(i, 0, 0), numberedBlock(m, 1.0f, Block::kLoaded)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        startingSettings();
        c.estimator.setScript(c.script);
        const auto blocks = storedBlocks();
        {
            CQuarrixDoc doc;
            CMainFrame frame(&doc);
            frame.show();
            doc.SetPathName(QString::fromStdString(path()));
            ASSERT_TRUE(doc.OnFileSave());
            ASSERT_FALSE(doc.IsModified());
            {
                ModalAnswerer answers;
                choose(frame, c.command);
                EXPECT_EQ(answers.messages, QStringList{QString::fromStdString(c.told)});
            }
            EXPECT_EQ(storedBlocks(), blocks);
            EXPECT_TRUE(doc.IsModified());
            EXPECT_TRUE(closeSaving(frame));
        }
        openInANewProcess();
        const auto cookie = theCookieStores().doubles.find("tried");
        ASSERT_NE(cookie, theCookieStores().doubles.end());
        EXPECT_EQ(cookie->second, 1.5);
        EXPECT_EQ(fewestSamples(c.estimator), 2);
    }
}
