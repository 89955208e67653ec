// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever holds a search ellipsoid follows the edits of "Search Ellipsoid
// Parameters": a class rule or the estimation whose ellipsoid went has none,
// is told, and the run refuses it; a save and an open give the same.
#include "EstimationFixture.h"

#include "../ModalHelper.h"

#include "model/CEllipsoidDlg.h"

#include "shell/CQuarrixDoc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace {

// The fixture's model with composites at the centres of the 25 blocks of
// bench 1 and every block stored; the ellipsoids "default" (radius 10.5),
// "Big" (100) and "Small" (5), the estimation searching in Big; the rules
// R1 "Measured" in Big (20 composites) and R2 "Inferred" in default (1),
// both selected, and R3 "Spare" in Small, not selected.
class EllipsoidFollowersTest : public EstimationFixture {
protected:
    // The order matters: Block b takes its value counts from the composites and the model, so both
    // must be set first. Blocks are stored directly, without an estimation run, which leaves the
    // log empty and gives the classification stored blocks to work on.
    void SetUp() override
    {
        EstimationFixture::SetUp();
        setComposites(benchLayer(10, [](int i, int j) { return static_cast<float>(i + j); }));
        BlockModel& m = theBlockModel();
        m.InitializeBlocks();
        const CompositeModel& c = theCompositeModel();
        Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
        b.status = Block::kLoaded;
        for (std::int64_t n = 0; n < m.BlockCount(); ++n)
            ASSERT_TRUE(m.PutBlock(n, b));

        // sphere() copies the ellipsoid at index 0, so the fixture's "default" must already be
        // there. The two pushed here land at 1 and 2.
        CEstimationSettings& s = theEstimationSettings();
        s.m_ellipsoids.push_back(sphere("Big", 100.0));
        s.m_ellipsoids.push_back(sphere("Small", 5.0));
        // An index, not a name: 1 is "Big" only while "default" stands before it.
        s.m_ellipsoidIndex = 1;
        BlockClassificationSettings& k = theClassificationSettings();
        k.Clear();
        // The ends are zero-based and inclusive: 0-4 by 0-4 by 0-2 covers the 5 x 5 x 3 = 75
        // blocks.
        k.endIx = k.endIy = 4;
        k.endIz = 2;
        // The farthest block centre from a composite is sqrt(40² + 40² + 10²) = 57.4 m away, so
        // Big's 100 m reaches all 25 composites from every block and R1's 20 are met. The 10.5 m
        // of default reaches at least one composite from every block, 10 m above or below, so R2
        // alone could class them all too.
        k.definedClasses = {rule("R1", "Measured", "Big", 20, 1), rule("R2", "Inferred", "default", 1, 1),
                            rule("R3", "Spare", "Small", 1, 0)};
        // These are copies, so an edit of the ellipsoids has to reach a selected rule in both
        // lists; holders() prints both.
        k.selectedClasses = {k.definedClasses[0], k.definedClasses[1]};

        QObject::connect(&doc, &CQuarrixDoc::statusMessage, [this](const QString& text) { told.push_back(text); });
        doc.SetModifiedFlag(false);
    }

    void TearDown() override
    {
        // The same window can be listed twice, as open() may return one already open. Deleting it
        // nulls every QPointer to it, and deleting null does nothing, so neither a repeat nor a
        // window already gone is deleted twice.
        for (auto& d : dialogs)
            delete d.data();
        EstimationFixture::TearDown();
    }

    // Only the name and the three radii are replaced; the rest comes from the ellipsoid now at
    // index 0.
    static Ellipsoid sphere(const std::string& name, double radius)
    {
        Ellipsoid e = theEstimationSettings().m_ellipsoids.at(0);
        e.name = name;
        e.majorAxis = e.medianAxis = e.minorAxis = radius;
        return e;
    }

    static BlockClassification rule(const std::string& name, const std::string& label, const std::string& ellipsoid,
                                    std::int32_t minSamples, std::int32_t selected)
    {
        BlockClassification r;
        r.name = name;
        r.classLabel = label;
        r.ellipsoidName = ellipsoid;
        r.minSamples = minSamples;
        r.selected = selected;
        return r;
    }

    // The window as the command opens it.
    CEllipsoidDlg* open()
    {
        CEllipsoidDlg* d = doc.OnSearchEllipsoids();
        dialogs.push_back(d);
        return d;
    }

    static void remove(CEllipsoidDlg& d, const char* name)
    {
        d.m_names->setEditText(QString::fromUtf8(name));
        d.OnRemove();
    }

    static void add(CEllipsoidDlg& d, const char* name, double radius)
    {
        d.m_names->setEditText(QString::fromUtf8(name));
        // Each radius edit gets the same number, so the result is a sphere even when the name
        // already had other radii.
        for (QLineEdit* edit : d.m_radiusEdit)
            edit->setText(QString::number(radius));
        // A failed ASSERT leaves only this helper; the calling test runs on with the ellipsoid not
        // added.
        ASSERT_TRUE(d.OnAddUpdate());
    }

    // OK with no name in the box, which asks nothing: the messages shown.
    static QStringList ok(CEllipsoidDlg& d)
    {
        ModalAnswerer answers;
        d.m_names->setEditText(QString());
        d.OnOK();
        // Runs what OnOK left in the event queue while the answerer still stands, before its
        // messages are read.
        QApplication::processEvents();
        return answers.messages;
    }

    // "ellipsoids | estimation's | rule=ellipsoid ... | selected rule=ellipsoid ...".
    static std::string holders()
    {
        // The state from SetUp reads "default Big Small | Big | R1=Big R2=default R3=Small |
        // R1=Big R2=default |". A rule without an ellipsoid ends at its equals sign, as "R1=".
        const CEstimationSettings& s = theEstimationSettings();
        std::string text;
        for (const Ellipsoid& e : s.m_ellipsoids)
            text += e.name + " ";
        // Null when the estimation has no ellipsoid, which prints as "none".
        const Ellipsoid* current = s.ChosenEllipsoid();
        text += "| " + (current ? current->name : std::string("none")) + " |";
        const BlockClassificationSettings& k = theClassificationSettings();
        for (const auto* rules : {&k.definedClasses, &k.selectedClasses}) {
            for (const BlockClassification& r : *rules)
                text += " " + r.name + "=" + r.ellipsoidName;
            text += " |";
        }
        return text;
    }

    // The classes of the stored blocks, by class index: how many of each.
    static std::map<std::int32_t, int> classCounts()
    {
        std::map<std::int32_t, int> counts;
        for (const auto& [number, block] : storedBlocks())
            ++counts[block.classIndex];
        return counts;
    }

    CQuarrixDoc doc;
    std::vector<QPointer<CEllipsoidDlg>> dialogs;
    QStringList told; // the status bar's lines
};

} // namespace

TEST_F(EllipsoidFollowersTest, EveryHolderFollowsTheEllipsoidsThroughSaveAndOpen)
{
    // Joining an empty list of messages gives an empty string, so this stands for an OK that shows
    // no message.
    const char* const noneTold = "";
    // Removing "default" moves Big from index 1 to 0, so the estimation keeps Big only if its
    // index moves along. Removing Small checks a rule that is defined but not selected.
    const struct {
        const char* what;
        std::function<void(CEllipsoidDlg&)> edit;
        std::string holders;
        const char* told;
    } cases[] = {
        {"Big removed", [](CEllipsoidDlg& d) { remove(d, "Big"); },
         "default Small | none | R1= R2=default R3=Small | R1= R2=default |",
         "Ellipsoids chosen in these settings were removed and are now none: Classification Rule \"R1\", "
         "Estimation Settings."},
        {"Big removed and made again: a new ellipsoid",
         [](CEllipsoidDlg& d) {
             remove(d, "Big");
             // The new Big goes to the end of the list, and neither R1 nor the estimation takes it
             // up, though the name is the one they held.
             add(d, "Big", 5.0);
         },
         "default Small Big | none | R1= R2=default R3=Small | R1= R2=default |",
         "Ellipsoids chosen in these settings were removed and are now none: Classification Rule \"R1\", "
         "Estimation Settings."},
        {"default, before the estimation's, removed", [](CEllipsoidDlg& d) { remove(d, "default"); },
         "Big Small | Big | R1=Big R2= R3=Small | R1=Big R2= |",
         "Ellipsoids chosen in these settings were removed and are now none: Classification Rule \"R2\"."},
        {"Small, of a rule not selected, removed", [](CEllipsoidDlg& d) { remove(d, "Small"); },
         "default Big | Big | R1=Big R2=default R3= | R1=Big R2=default |",
         "Ellipsoids chosen in these settings were removed and are now none: Classification Rule \"R3\"."},
        {"Big changed and one added", [](CEllipsoidDlg& d) {
             // An existing name is updated in its place, so its holders keep it; a new name is
             // appended.
             add(d, "Big", 50.0);
             add(d, "Wide", 80.0);
         },
         "default Big Small Wide | Big | R1=Big R2=default R3=Small | R1=Big R2=default |", noneTold},
    };
    QTemporaryDir files;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects to start from the three ellipsoids of SetUp, though the one before
        // changed the process-wide settings and the open replaced them.
        ProcessWideGuard restore;
        doc.SetModifiedFlag(false);
        CEllipsoidDlg* d = open();
        c.edit(*d);
        const QStringList messages = ok(*d);
        // Joined with a bar, a second message would show up as a difference, so this also checks
        // that all losses are told in one message.
        EXPECT_EQ(messages.join("|").toStdString(), c.told);
        EXPECT_EQ(holders(), c.holders);
        EXPECT_TRUE(doc.IsModified());

        const QString path = files.filePath(QStringLiteral("ellipsoids.qrd"));
        ModalAnswerer answers;
        ASSERT_TRUE(doc.OnSaveDocument(path));
        // A second document reads the file, but holders() looks at the process-wide settings,
        // which the open fills.
        CQuarrixDoc reader;
        reader.m_askTrust = [](const QString&, const std::string&) { return true; };
        ASSERT_TRUE(reader.OnOpenDocument(path));
        EXPECT_EQ(holders(), c.holders) << "saved and opened";
    }
}

TEST_F(EllipsoidFollowersTest, ARuleWhoseEllipsoidWentRefusesTheRunAndANewOneOfItsNameIsNotItsOwn)
{
    ModalAnswerer answers;
    RecordingProgress progress;
    doc.OnClassifyBlocks();
    // Index 0 is R1's class, first of the selected rules; 75 is the whole model.
    EXPECT_EQ(classCounts(), (std::map<std::int32_t, int>{{0, 75}})) << "every block Measured";
    EXPECT_EQ(told, QStringList{"Classification ended: 75 blocks classified, 0 left unclassified."});
    const std::string logged = logText();
    // The log and blocks of the good run are kept as the measure for the refused ones below.
    const auto before = storedBlocks();

    const char* const refusal =
        "No block was classified: a selected class rule has no search ellipsoid.\n"
        "Rule \"R1\" (class \"Measured\"): its ellipsoid was removed.\n"
        "Choose an ellipsoid for each on the \"Define Classes\" page of \"Classification Setup\", or take the rule "
        "out of the selected classes.";
    const struct {
        const char* what;
        std::function<void(CEllipsoidDlg&)> edit;
    } edits[] = {
        {"Big removed", [](CEllipsoidDlg& d) { remove(d, "Big"); }},
        {"a Big of radius 5 made later", [](CEllipsoidDlg& d) { add(d, "Big", 5.0); }},
    };
    // The edits build on each other: the second starts with Big already gone and R1 without an
    // ellipsoid. Were R1 skipped instead of refused, R2 would class all 75 blocks as Inferred.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        CEllipsoidDlg* d = open();
        e.edit(*d);
        ok(*d);
        // The OK of the window marks the project modified; cleared here, the flag tells of the run
        // alone.
        doc.SetModifiedFlag(false);
        told.clear();
        answers.messages.clear();
        // The successful run used the same recorder, so the count is compared with its value
        // before the run, not with 0.
        const int opened = progress.opened;
        doc.OnClassifyBlocks();
        QApplication::processEvents();
        ASSERT_EQ(answers.messages.size(), 1);
        EXPECT_EQ(answers.messages.front().toStdString(), refusal);
        // Nothing ran and nothing changed: no block took R2's class.
        EXPECT_EQ(progress.opened, opened);
        EXPECT_EQ(storedBlocks(), before);
        EXPECT_TRUE(told.isEmpty());
        EXPECT_EQ(logText(), logged);
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(EllipsoidFollowersTest, AnEstimationWhoseEllipsoidWentIsRefusedWithWhy)
{
    ModalAnswerer answers;
    RecordingProgress progress;
    const auto before = storedBlocks();
    CEllipsoidDlg* d = open();
    remove(*d, "Big");
    // The new Big has the old one's name and radius, so the refusal shows that the choice is not
    // found again by either.
    add(*d, "Big", 100.0);
    ok(*d);
    answers.messages.clear();
    doc.SetModifiedFlag(false);
    doc.OnEstimateBlocks();
    QApplication::processEvents();
    ASSERT_EQ(answers.messages.size(), 1);
    EXPECT_EQ(answers.messages.front().toStdString(),
              "No search ellipsoid is chosen for the estimation: the one it searched in was removed.\n"
              "Choose one on the \"Estimation\" page of \"Estimation Settings\".");
    // No run came before in this test, so 0 means that the refusal came before any progress was
    // shown.
    EXPECT_EQ(progress.opened, 0);
    EXPECT_EQ(storedBlocks(), before);
    EXPECT_TRUE(logText().empty());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(EllipsoidFollowersTest, OneWindowAtATimeAndAnotherProjectClosesItUnstored)
{
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("other.qrd"));
    {
        ModalAnswerer answers;
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
    // Taken after the save, so it is also what the file holds: all three ellipsoids, Small among
    // them.
    const std::string held = holders();
    QPointer<CEllipsoidDlg> first = open();
    remove(*first, "Small");
    EXPECT_EQ(open(), first.data()) << "the command brings the open window forward";
    // The removal is in the window's own list, 2 of the 3 left; the settings change only at OK,
    // which is never pressed here.
    EXPECT_EQ(first->m_ellipsoids.size(), 2u) << "with its edit";

    doc.m_askTrust = [](const QString&, const std::string&) { return true; };
    {
        ModalAnswerer answers;
        ASSERT_TRUE(doc.OnOpenDocument(path));
    }
    QApplication::processEvents();
    // Closing may delete the window or only hide it; the QPointer is null in the first case, so
    // both pass.
    EXPECT_FALSE(first && first->isVisible());
    EXPECT_EQ(holders(), held);
    EXPECT_NE(open(), first.data()) << "a window of its own for the project opened";
}
