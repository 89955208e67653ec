// SPDX-License-Identifier: GPL-3.0-or-later
#include "EstimationFixture.h"
#include "RecordChecks.h"

#include "FileSizeLimit.h"

#include "../ModalHelper.h"

#include "model/ClassificationSettingsSheet.h"
#include "model/PageControls.h"
#include "model/ResourceReport.h"

#include "project/BinVariableSource.h"
#include "project/CColorTable.h"

#include "shell/CQuarrixDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The estimation fixture's project with the rules each test defines; the
// command runs through an action that works on the shown sheet.
class ClassificationSettingsSheetTest : public EstimationFixture {
protected:
    void SetUp() override
    {
        EstimationFixture::SetUp();
        theProjectSettings().m_bProjectInitialised = 1;
        CEstimationSettings& s = theEstimationSettings();
        Ellipsoid wide = s.m_ellipsoids[0];
        wide.name = "wide";
        s.m_ellipsoids.push_back(wide);
        theClassificationSettings().Clear();
        doc.SetModifiedFlag(false);
    }

    static BlockClassification rule(const std::string& name, const std::string& label, bool selected)
    {
        BlockClassification r;
        r.name = name;
        r.classLabel = label;
        r.ellipsoidName = "default";
        r.minSamples = 2;
        r.selected = selected ? 1 : 0;
        return r;
    }
    // Rules in definition order; the selected ones also in the given order.
    static void defineRules(const std::vector<BlockClassification>& rules, const std::vector<std::string>& order)
    {
        BlockClassificationSettings& s = theClassificationSettings();
        s.definedClasses = rules;
        s.selectedClasses.clear();
        for (const std::string& name : order)
            for (const BlockClassification& r : rules)
                if (r.name == name)
                    s.selectedClasses.push_back(r);
    }

    void Run(const std::function<bool(ClassificationSettingsSheet&)>& action)
    {
        doc.m_runClassificationSettings = [&](ClassificationSettingsSheet& settings) {
            settings.sheet.show();
            EXPECT_EQ(settings.sheet.GetTitle(), "Classification Settings");
            return action(settings);
        };
        doc.OnClassificationSettings();
    }

    static void fillRule(CClassesDefinePage& page, const char* name, const char* label, int ellipsoid, const char* min)
    {
        page.m_nameEdit->setText(QString::fromUtf8(name));
        page.m_classList->setEditText(QString::fromUtf8(label));
        page.m_ellipsoidList->setCurrentIndex(ellipsoid);
        page.m_minSamplesEdit->setText(QString::fromUtf8(min));
        page.m_maxSameNameEdit->setText("0");
    }
    static std::vector<std::string> comboTexts(const QComboBox* box)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < box->count(); ++i)
            texts.push_back(box->itemText(i).toStdString());
        return texts;
    }
    static void select(QListWidget* list, const char* text)
    {
        const auto found = list->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text;
        list->setCurrentItem(found.front());
    }

    CQuarrixDoc doc;
};

} // namespace

TEST_F(ClassificationSettingsSheetTest, DefinePageAddsUpdatesAndRemovesRules)
{
    defineRules({rule("M", "Measured", true), rule("I", "Indicated", false)}, {"M"});
    Run([](ClassificationSettingsSheet& s) {
        CClassesDefinePage& d = s.define;
        EXPECT_EQ(comboTexts(d.m_ellipsoidList), (std::vector<std::string>{"default", "wide"}));
        // The first rule is loaded into the fields.
        EXPECT_EQ(d.m_nameEdit->text(), QStringLiteral("M"));
        // Under an existing name: that rule changes, no second one.
        fillRule(d, "M", "  Measured  ", 1, "5");
        d.OnAddUpdate();
        // A new name: a rule at the end; one "Class" entry per label.
        fillRule(d, "M2", "Inferred", 0, "3");
        d.OnAddUpdate();
        EXPECT_EQ(comboTexts(d.m_classList), (std::vector<std::string>{"Measured", "Indicated", "Inferred"}));
        EXPECT_EQ(d.m_rows->topLevelItemCount(), 3);
        EXPECT_EQ(d.m_rows->topLevelItem(0)->text(2), QStringLiteral("wide"));
        EXPECT_EQ(d.m_rows->topLevelItem(0)->text(3), QStringLiteral("5"));
        // No ellipsoid chosen: refused, nothing stored.
        {
            ModalAnswerer answer;
            fillRule(d, "X", "Inferred", -1, "1");
            d.OnAddUpdate();
            QApplication::processEvents();
            EXPECT_EQ(s.sheet.definedClasses.size(), 3u);
        }
        // Shown again: the same five columns and a row per rule.
        s.sheet.SetActivePage(&s.select);
        s.sheet.SetActivePage(&s.define);
        EXPECT_EQ(d.m_rows->columnCount(), 5);
        EXPECT_EQ(d.m_rows->headerItem()->text(4), QStringLiteral("Max Same Name"));
        EXPECT_EQ(d.m_rows->topLevelItemCount(), 3);
        EXPECT_EQ(s.sheet.initialClasses.size(), 2u); // the rules as first shown
        return s.sheet.pressOk();
    });
    const BlockClassificationSettings& settings = theClassificationSettings();
    ASSERT_EQ(settings.definedClasses.size(), 3u);
    EXPECT_EQ(settings.definedClasses[0].classLabel, "Measured");
    // The selected copy took the update through the refresh.
    ASSERT_EQ(settings.selectedClasses.size(), 1u);
    EXPECT_EQ(settings.selectedClasses[0].ellipsoidName, "wide");
    EXPECT_EQ(settings.selectedClasses[0].minSamples, 5);
    EXPECT_TRUE(doc.IsModified());

    // Removing a selected rule takes it from the selected list too.
    Run([](ClassificationSettingsSheet& s) {
        s.define.m_nameEdit->setText("M");
        s.define.OnRemove();
        EXPECT_TRUE(s.sheet.selectedClasses.empty());
        return s.sheet.pressOk();
    });
    EXPECT_EQ(settings.definedClasses.size(), 2u);
    EXPECT_TRUE(settings.selectedClasses.empty());
}

TEST_F(ClassificationSettingsSheetTest, SelectPageStartsFromTheStoredPriorityOrder)
{
    defineRules({rule("A", "a", true), rule("B", "b", true), rule("C", "c", false), rule("D", "d", true)},
                {"D", "A"}); // B is selected but missing from the stored order
    Run([](ClassificationSettingsSheet& s) {
        s.sheet.SetActivePage(&s.select);
        CClassesSelectPage& p = s.select;
        EXPECT_EQ(ListTexts(p.m_selectedList), (std::vector<std::string>{"D", "A", "B"}));
        EXPECT_EQ(ListTexts(p.m_inactiveList), (std::vector<std::string>{"C"}));
        select(p.m_inactiveList, "C");
        p.OnAdd();
        select(p.m_selectedList, "A");
        p.OnRemove();
        select(p.m_selectedList, "C");
        p.OnIncreasePriority();
        p.OnIncreasePriority();
        EXPECT_EQ(ListTexts(p.m_selectedList), (std::vector<std::string>{"C", "D", "B"}));
        // At the top nothing moves and the selection goes.
        p.OnIncreasePriority();
        EXPECT_EQ(p.m_selectedList->selectedItems().size(), 0);
        EXPECT_EQ(p.m_clearCheck->text(), QStringLiteral("Clear All Existing Block Tags in the Classification Set"));
        p.m_clearCheck->setChecked(false);
        return s.sheet.pressOk();
    });
    const BlockClassificationSettings& settings = theClassificationSettings();
    std::vector<std::string> order;
    for (const BlockClassification& r : settings.selectedClasses)
        order.push_back(r.name);
    EXPECT_EQ(order, (std::vector<std::string>{"C", "D", "B"}));
    EXPECT_EQ(settings.definedClasses[0].selected, 0);
    EXPECT_EQ(settings.definedClasses[2].selected, 1);
    EXPECT_EQ(settings.clearExistingTags, 0);
}

TEST_F(ClassificationSettingsSheetTest, PagesAndSharedSelectionsFollowThePart)
{
    // One seam: the entire model always; "Outside All Envelopes" chosen
    // appends -1 to the shared priority order.
    Envelope e;
    e.name = "Ore";
    e.contourCount = 1;
    e.contours.assign(1, Envelope::Contour{{0, 0, 5}, {10, 0, 5}, {0, 10, 5}});
    theEnvelopeSet().envelopes.push_back(e);
    theEnvelopeSet().count = 1;
    theEnvelopeSet().priority = {0};
    Run([](ClassificationSettingsSheet& s) {
        std::vector<std::string> captions;
        for (int i = 0; i < s.sheet.GetPageCount(); ++i)
            captions.push_back(s.sheet.GetPage(i)->caption());
        EXPECT_EQ(captions, (std::vector<std::string>{"Define Classes", "Select Classes", "Extents", "Envelopes"}));
        s.sheet.SetActivePage(&s.extents);
        EXPECT_EQ(s.extents.m_box->title(), QStringLiteral("Extents To Classify"));
        s.sheet.SetActivePage(&s.envelopes);
        select(s.envelopes.m_otherList, "Outside All Envelopes");
        s.envelopes.OnEstimate();
        return s.sheet.pressOk();
    });
    EXPECT_EQ(theEnvelopeSet().classifyOutside, 1);
    EXPECT_EQ(theEnvelopeSet().priority, (std::vector<std::int32_t>{0, -1}));
    EXPECT_EQ(theSeamSet().classifyEntireModel, 1);
    EXPECT_EQ(theSeamSet().seams.front().classify, 1);
}

TEST_F(ClassificationSettingsSheetTest, CancelLeavesTheStoredSettingsAsTheyWere)
{
    defineRules({rule("A", "a", true), rule("B", "b", true)}, {"B", "A"});
    const std::string before = storedBytes(theClassificationSettings()) + "|" + storedBytes(theEnvelopeSet()) + "|"
                               + storedBytes(theSeamSet()) + "|" + storedBytes(theCompositeModel());
    Run([](ClassificationSettingsSheet& s) {
        fillRule(s.define, "A", "changed", 1, "9");
        s.define.OnAddUpdate();
        s.sheet.SetActivePage(&s.select);
        select(s.select.m_selectedList, "A");
        s.select.OnIncreasePriority();
        s.sheet.SetActivePage(&s.extents);
        s.extents.m_startIndexEdit[0]->setText("3");
        s.extents.OnStartIndex(0);
        s.sheet.pressCancel();
        return false;
    });
    EXPECT_EQ(storedBytes(theClassificationSettings()) + "|" + storedBytes(theEnvelopeSet()) + "|"
                  + storedBytes(theSeamSet()) + "|" + storedBytes(theCompositeModel()),
              before);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(ClassificationSettingsSheetTest, BlocksKeepTheirClassLabelsWhenTheRulesMove)
{
    defineRules({rule("M", "Measured", true), rule("I", "Indicated", true), rule("F", "Inferred", true)},
                {"M", "I", "F"});
    // A classified 3 x 3 x 1 corner of the model: class c = (ix + iy) % 3,
    // one block without a class.
    BlockModel& m = theBlockModel();
    m.InitializeBlocks();
    const CompositeModel& c = theCompositeModel();
    std::map<std::int64_t, std::string> labels;
    const auto labelOf = [](std::int32_t k) {
        const auto& selected = theClassificationSettings().selectedClasses;
        return k < 0 ? std::string("-") : selected.at(static_cast<std::size_t>(k)).classLabel;
    };
    for (std::int32_t iy = 0; iy < 3; ++iy) {
        for (std::int32_t ix = 0; ix < 3; ++ix) {
            Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
            b.status = Block::kLoaded;
            b.classIndex = ix == 2 && iy == 2 ? -1 : (ix + iy) % 3;
            const std::int64_t n = m.GetBlockNumber(ix, iy, 0);
            ASSERT_TRUE(m.PutBlock(n, b));
            labels[n] = labelOf(b.classIndex);
        }
    }
    m.classified = 1;
    // M and F swapped; then I no longer selected.
    const struct {
        const char* what;
        std::function<void(CClassesSelectPage&)> change;
    } steps[] = {
        {"swap",
         [](CClassesSelectPage& p) {
             select(p.m_selectedList, "F");
             p.OnIncreasePriority();
             p.OnIncreasePriority();
             select(p.m_selectedList, "M");
             p.OnDecreasePriority();
         }},
        {"unselect", [](CClassesSelectPage& p) {
             select(p.m_selectedList, "I");
             p.OnRemove();
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        Run([&](ClassificationSettingsSheet& s) {
            s.sheet.SetActivePage(&s.select);
            step.change(s.select);
            return s.sheet.pressOk();
        });
        for (const auto& [n, stored] : storedBlocks()) {
            const std::string label = labelOf(stored.classIndex);
            const std::string expected = labels.at(n) == "Indicated" && std::string(step.what) == "unselect"
                                             ? std::string("-")
                                             : labels.at(n);
            EXPECT_EQ(label, expected) << "block " << n;
        }
    }
    std::vector<std::string> order;
    for (const BlockClassification& r : theClassificationSettings().selectedClasses)
        order.push_back(r.name);
    EXPECT_EQ(order, (std::vector<std::string>{"F", "M"}));
}

TEST_F(ClassificationSettingsSheetTest, ClassesThatCannotBeWrittenAreTold)
{
    defineRules({rule("M", "Measured", true), rule("I", "Indicated", true)}, {"M", "I"});
    BlockModel& m = theBlockModel();
    m.InitializeBlocks();
    const CompositeModel& c = theCompositeModel();
    for (std::int64_t n = 0; n < 40; ++n) {
        Block b(c.loadedCount, c.calculatedCount, m.seamEntryCount);
        b.status = Block::kLoaded;
        b.classIndex = static_cast<std::int32_t>(n % 2);
        ASSERT_TRUE(m.PutBlock(n, b));
    }
    ASSERT_TRUE(m.Store().flush());
    ModalAnswerer answer;
    {
        // No file may grow past 256 bytes: neither a new store nor the
        // records past it can be written.
        quarrix_test::FileSizeLimit full(256);
        Run([](ClassificationSettingsSheet& s) {
            s.sheet.SetActivePage(&s.select);
            select(s.select.m_selectedList, "I");
            s.select.OnIncreasePriority();
            return s.sheet.pressOk();
        });
    }
    QApplication::processEvents();
    ASSERT_EQ(answer.messages.size(), 1);
    EXPECT_TRUE(answer.messages.front().startsWith("The classes of some blocks could not be moved with their rules"));
    m.Store().clearError();
}

TEST_F(ClassificationSettingsSheetTest, ExtentsNobodyChoseAreTheWholeModelAndChosenOnesAreKept)
{
    // The fixture's model is 5 x 5 x 3 blocks.
    auto offered = [this] {
        std::vector<std::int32_t> box;
        Run([&box](ClassificationSettingsSheet& s) {
            for (int a = 0; a < 3; ++a)
                box.push_back(s.extents.m_startIndex[a]);
            for (int a = 0; a < 3; ++a)
                box.push_back(s.extents.m_endIndex[a]);
            return false;
        });
        return box;
    };
    BlockClassificationSettings& settings = theClassificationSettings();
    // Extents a project before left behind: a new project never chose them.
    settings.startIx = settings.startIy = settings.startIz = 1;
    settings.endIx = settings.endIy = settings.endIz = 1;
    settings.Clear();
    EXPECT_EQ(offered(), (std::vector<std::int32_t>{1, 1, 1, 5, 5, 3}));
    // Set on the page: kept.
    Run([](ClassificationSettingsSheet& s) {
        s.sheet.SetActivePage(&s.extents);
        s.extents.m_endIndexEdit[0]->setText("2");
        s.extents.OnEndIndex(0);
        return s.sheet.pressOk();
    });
    EXPECT_EQ(offered(), (std::vector<std::int32_t>{1, 1, 1, 2, 5, 3}));
    // Read back with a project: the stored extents stand, unless they are
    // the first values.
    for (const auto& [end, kept] : {std::pair{1, std::vector<std::int32_t>{1, 1, 1, 2, 2, 2}},
                                    std::pair{0, std::vector<std::int32_t>{1, 1, 1, 5, 5, 3}}}) {
        SCOPED_TRACE(end);
        BlockClassificationSettings written;
        written.endIx = written.endIy = written.endIz = end;
        theProjectSettings().m_nFileVersion = 1095; // read as it was written
        settings.Clear();
        readRecord(settings, storedBytes(written));
        EXPECT_EQ(offered(), kept);
    }
}

// A label is one a block load can match as the export writes it: "Add/Update"
// refuses, with the reason, a label that is empty or blanks only, the
// export's word for a block without class, or another rule's label (blanks
// at the ends aside); nothing is stored then. A rule keeps its own label.
TEST_F(ClassificationSettingsSheetTest, DefinePageRefusesLabelsALoadCannotMatch)
{
    defineRules({rule("M", "Measured", true), rule("I", "Indicated", false)}, {"M"});
    const std::string empty = "The rule \"N\" needs a class label: a block export writes each block's class by its label.";
    const std::string dash = "The class label \"-\" is what a block export writes for a block without class: choose "
                             "another label for the rule \"N\".";
    const std::string taken = "The class label \"Measured\" is the label of the rule \"M\": a block load could not "
                              "tell their blocks apart. Choose another label for the rule \"N\".";
    const struct {
        const char* name;
        const char* label;
        std::string refusal; // empty: stored
    } cases[] = {
        {"N", "", empty},           {"N", "   ", empty},   {"N", "-", dash},
        {"N", " - ", dash},         {"N", "Measured ", taken}, {"M", "Measured", ""},
        {"N", "measured", ""},
    };
    Run([&](ClassificationSettingsSheet& s) {
        CClassesDefinePage& d = s.define;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " \"" + c.label + "\"");
            const std::vector<BlockClassification> before = s.sheet.definedClasses;
            ModalAnswerer answer;
            fillRule(d, c.name, c.label, 0, "2");
            d.OnAddUpdate();
            QApplication::processEvents();
            if (c.refusal.empty()) {
                EXPECT_TRUE(answer.messages.isEmpty()) << answer.messages.join("|").toStdString();
                const auto stored = std::find_if(s.sheet.definedClasses.begin(), s.sheet.definedClasses.end(),
                                                 [&c](const BlockClassification& r) { return r.name == c.name; });
                if (stored == s.sheet.definedClasses.end())
                    ADD_FAILURE() << "not stored";
                else
                    EXPECT_EQ(stored->classLabel, BlockClassification::Label(c.label));
            } else {
                EXPECT_EQ(answer.messages, QStringList{QString::fromStdString(c.refusal)});
                EXPECT_EQ(s.sheet.definedClasses, before);
            }
        }
        return s.sheet.pressOk();
    });
    std::vector<std::string> labels;
    for (const BlockClassification& r : theClassificationSettings().definedClasses)
        labels.push_back(r.name + "|" + r.classLabel);
    EXPECT_EQ(labels, (std::vector<std::string>{"M|Measured", "I|Indicated", "N|measured"}));
}

// In one visit, a rule removed and a new rule of its name added is a new
// rule: the blocks the old one classified lose their class (told on the
// status bar) instead of taking the new rule's label, and the report's
// class columns follow the rules as the blocks do. A rule updated under its
// name stays the same rule: its blocks keep it, with its new label.
TEST_F(ClassificationSettingsSheetTest, ARuleRemovedAndAddedAgainIsANewRule)
{
    const struct {
        const char* what;
        bool removeFirst;
        std::vector<std::string> labels; // of the blocks of R1, then of R2
        std::vector<double> tonnage;     // the report's class columns: all, then the selected rules
        std::string told;
    } cases[] = {
        {"removed and added again", true, {"-", "Inferred"}, {10, 2, 0},
         "25 blocks lost their class: their rule is no longer selected, or was removed. They are unclassified until "
         "classified again."},
        {"updated", false, {"Indicated", "Inferred"}, {10, 1, 2}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        defineRules({rule("R1", "Measured", true), rule("R2", "Inferred", true)}, {"R1", "R2"});
        BlockModel& m = theBlockModel();
        m.InitializeBlocks();
        const CompositeModel& composites = theCompositeModel();
        // 25 blocks of R1, then 10 of R2.
        for (std::int64_t n = 0; n < 35; ++n) {
            Block b(composites.loadedCount, composites.calculatedCount, m.seamEntryCount);
            b.status = Block::kLoaded;
            b.classIndex = n < 25 ? 0 : 1;
            ASSERT_TRUE(m.PutBlock(n, b));
        }
        m.classified = 1;
        theResourceReport().classTonnage = {10, 1, 2};
        QSignalSpy status(&doc, &CQuarrixDoc::statusMessage);
        Run([&c](ClassificationSettingsSheet& s) {
            if (c.removeFirst) {
                s.define.m_nameEdit->setText("R1");
                s.define.OnRemove();
            }
            fillRule(s.define, "R1", "Indicated", 0, "2");
            s.define.OnAddUpdate();
            s.sheet.SetActivePage(&s.select);
            if (c.removeFirst) {
                select(s.select.m_inactiveList, "R1");
                s.select.OnAdd();
            }
            return s.sheet.pressOk();
        });
        const auto& selected = theClassificationSettings().selectedClasses;
        for (const auto& [n, stored] : storedBlocks()) {
            const std::string label =
                stored.classIndex < 0 ? std::string("-") : selected.at(static_cast<std::size_t>(stored.classIndex)).classLabel;
            EXPECT_EQ(label, c.labels[n < 25 ? 0 : 1]) << "block " << n;
        }
        EXPECT_EQ(theResourceReport().classTonnage, c.tonnage);
        QStringList told;
        for (const QList<QVariant>& signal : status)
            told << signal.at(0).toString();
        EXPECT_EQ(told, c.told.empty() ? QStringList{} : QStringList{QString::fromStdString(c.told)});
    }
}

// Colour bins name a class by its rule's label: a relabelled rule takes its
// bins along, so its blocks keep their colour; a removed rule's bins are
// emptied and told, even when a new rule takes its label; a rule no longer
// selected keeps them for when it is again.
TEST_F(ClassificationSettingsSheetTest, ColourBinsOnAClassLabelFollowTheirRule)
{
    // The other bins still colour by their labels and Au.
    const std::string emptied =
        "Class labels chosen in these settings were removed; what else is chosen there stays: Colour Tables.";
    const auto relabel = [](const char* name, const char* label) {
        return [name, label](ClassificationSettingsSheet& s) {
            fillRule(s.define, name, label, 0, "2");
            s.define.OnAddUpdate();
        };
    };
    const auto remove = [](const char* name) {
        return [name](ClassificationSettingsSheet& s) {
            s.define.m_nameEdit->setText(QString::fromUtf8(name));
            s.define.OnRemove();
        };
    };
    const struct {
        const char* what;
        std::vector<std::function<void(ClassificationSettingsSheet&)>> edits;
        std::vector<std::string> bins; // bins 0 to 3 of the first table
        std::string told;
    } cases[] = {
        {"M relabelled", {relabel("M", "Proven")}, {"Proven", "Indicated", "Inferred", "Au"}, ""},
        {"I removed", {remove("I")}, {"Measured", "", "Inferred", "Au"}, emptied},
        {"M and F swap their labels",
         {relabel("M", "Spare"), relabel("F", "Measured"), relabel("M", "Inferred")},
         {"Inferred", "Indicated", "Measured", "Au"}, ""},
        {"M removed and made again with its label",
         {remove("M"), relabel("M", "Measured")}, {"", "Indicated", "Inferred", "Au"}, emptied},
        {"I no longer selected",
         {[](ClassificationSettingsSheet& s) {
             s.sheet.SetActivePage(&s.select);
             select(s.select.m_selectedList, "I");
             s.select.OnRemove();
         }},
         {"Measured", "Indicated", "Inferred", "Au"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProcessWideGuard restore;
        defineRules({rule("M", "Measured", true), rule("I", "Indicated", true), rule("F", "Inferred", true)},
                    {"M", "I", "F"});
        CColorTable& table = theColorTable();
        const char* const names[] = {"Measured", "Indicated", "Inferred", "Au"};
        for (int n = 0; n < 4; ++n)
            table.Bin(0, n).SetVariableName(names[n]);
        QSignalSpy status(&doc, &CQuarrixDoc::statusMessage);
        Run([&c](ClassificationSettingsSheet& s) {
            for (const auto& edit : c.edits)
                edit(s);
            return s.sheet.pressOk();
        });
        std::vector<std::string> bins;
        for (int n = 0; n < 4; ++n)
            bins.push_back(table.Bin(0, n).GetVariableName());
        EXPECT_EQ(bins, c.bins);
        // A block of the first selected rule's class takes the bin that
        // now names its label.
        const std::string first = theClassificationSettings().selectedClasses.at(0).classLabel;
        const auto at = std::find(c.bins.begin(), c.bins.end(), first);
        const int expected = at == c.bins.end() ? CColorTable::kUnbinned : static_cast<int>(at - c.bins.begin());
        EXPECT_EQ(table.GetBlockBin({1.0f, 0.0f, 0.0f, 0.0f}, GetBinVariableSource(), 0), expected);
        QStringList told;
        for (const QList<QVariant>& signal : status)
            told << signal.at(0).toString();
        EXPECT_EQ(told, c.told.empty() ? QStringList{} : QStringList{QString::fromStdString(c.told)});
    }
}
