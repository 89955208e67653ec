// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever holds a composite tag by its place in the tag list follows it
// when the list changes on the "Composites" page of "Composite Handling".
#include "model/TagFollowers.h"

#include "../ModalHelper.h"
#include "../options/TagFixture.h"
#include "ExportFixture.h"
#include "RunCommands.h"

#include "objects/ConeSet.h"
#include "objects/FigureSet.h"
#include "shell/CQuarrixDoc.h"
#include "shell/options/COptionsTaggingDialog.h"

#include "propsheet/CPropertySheet.h"

#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <map>

namespace {

using Holders = std::map<std::string, std::string>;

// User tags T1, T2 and T3 (places 0 to 2, no envelopes or seams), one
// composite of each and one without, all 5 m above the centre of block
// (2, 2, 2), valued 10, 20, 30 and 40; the composite filters put back afterwards.
class TagFollowersTest : public TagFixture {
protected:
    void SetUp() override
    {
        TagFixture::SetUp();
        // The whole model is estimated.
        theSeamSet().seams[0].estimate = 1;
        // Saved and opened again with the project: put back afterwards.
        m_figures = theFigureSet();
        m_cones = theConeSet();
        const CompositeModel& model = theCompositeModel();
        m_filters = {model.estimationFilter, model.classificationFilter, model.exportFilter};
    }
    void TearDown() override
    {
        CompositeModel& model = theCompositeModel();
        model.estimationFilter = m_filters[0];
        model.classificationFilter = m_filters[1];
        model.exportFilter = m_filters[2];
        theFigureSet() = m_figures;
        theConeSet() = m_cones;
        TagFixture::TearDown();
    }

    static void TagsAndComposites()
    {
        theCompositeTags().Reset();
        UserTags({"T1", "T2", "T3"});
        std::vector<Composite> list;
        for (const std::int32_t tag : {0, 1, 2, -1}) {
            Composite c = at(20, 20, 25, static_cast<float>(10 * (tag < 0 ? 4 : tag + 1)), "C" + std::to_string(tag));
            c.userTag = tag;
            list.push_back(c);
        }
        setComposites(std::move(list));
    }

    // Runs "Composite Handling"; the action works on the shown page, then OK.
    void HandleComposites(const std::function<void(COptionsTaggingDialog&)>& action)
    {
        doc.m_runCompositeHandling = [&](propsheet::CPropertySheet& sheet) {
            sheet.show();
            auto* page = dynamic_cast<COptionsTaggingDialog*>(sheet.GetPage(0));
            EXPECT_NE(page, nullptr);
            if (page)
                action(*page);
            return sheet.pressOk();
        };
        doc.OnCompositeHandling();
    }
    // The tag of that name picked on the page.
    static void Pick(COptionsTaggingDialog& page, const char* name)
    {
        const QList<QTreeWidgetItem*> rows = page.m_list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        page.m_list->setCurrentItem(rows.front());
    }

    // The tags at the places of a list, by name; -1 is "none".
    static std::string Named(const std::vector<std::int32_t>& places)
    {
        const std::vector<Tag>& tags = theCompositeTags().m_aTags;
        std::string out;
        for (const std::int32_t p : places)
            out += (out.empty() ? "" : " ")
                + (p < 0 ? std::string("none")
                         : static_cast<std::size_t>(p) < tags.size() ? tags[static_cast<std::size_t>(p)].m_strName : "?");
        return out;
    }
    // Every holder of a tag, read as the tags it names.
    static Holders Read()
    {
        const CompositeModel& model = theCompositeModel();
        std::string composites, selections;
        for (const std::string& name : TagNames())
            composites += (composites.empty() ? "" : " ") + name;
        for (const Tag& tag : theCompositeTags().m_aTags)
            selections += (selections.empty() ? "" : " ") + tag.m_strName + "=" + std::to_string(tag.m_nReserved1)
                + std::to_string(tag.m_nReserved2) + std::to_string(tag.m_nReserved3);
        return {
            {"estimation filter", Named(model.estimationFilter.userTags)},
            {"classification filter", Named(model.classificationFilter.userTags)},
            {"composite export filter", Named(model.exportFilter.userTags)},
            {"composites", composites},
            {"tag selections", selections},
        };
    }

    CQuarrixDoc doc;

private:
    std::vector<CompositeFilter> m_filters;
    FigureSet m_figures;
    ConeSet m_cones;
};

} // namespace

TEST_F(TagFollowersTest, EveryHolderFollowsTheFirstTagUntaggedDeletedRenamedOrReplaced)
{
    const auto holdT1T2T3 = [] {
        TagsAndComposites();
        std::vector<Tag>& tags = theCompositeTags().m_aTags;
        tags[0].m_nReserved2 = tags[0].m_nReserved3 = 1;
        tags[1].m_nReserved1 = 1;
        tags[2].m_nReserved2 = 1;
        CompositeModel& model = theCompositeModel();
        model.estimationFilter.userTags = {-1, 1};
        model.classificationFilter.userTags = {0, 2};
        model.exportFilter.userTags = {0};
    };
    const Holders before{
        {"estimation filter", "none T2"},
        {"classification filter", "T1 T3"},
        {"composite export filter", "T1"},
        {"composites", "T1 T2 T3 -"},
        {"tag selections", "T1=011 T2=100 T3=010"},
    };
    // The classification keeps T3; the export chose T1 alone.
    const std::string lostT1 = "Tags chosen in these settings were removed and are now none: Export Composites.\n"
                               "Tags chosen in these settings were removed; what else is chosen there stays: "
                               "Classification Setup.";
    const Holders withoutT1{
        {"estimation filter", "none T2"},
        {"classification filter", "T3"},
        {"composite export filter", ""},
        {"composites", "- T2 T3 -"},
        {"tag selections", "T2=100 T3=010"},
    };

    struct Case {
        const char* what;
        std::function<void(COptionsTaggingDialog&)> change;
        // A composite load that brings a tag of the name anew, afterwards.
        bool reloaded;
        Holders after;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"T1 untagged",
         [](COptionsTaggingDialog& page) {
             Pick(page, "T1");
             page.OnUntag();
         },
         false, withoutT1, {lostT1}},
        {"T1's composites deleted",
         [](COptionsTaggingDialog& page) {
             Pick(page, "T1");
             page.OnDelete();
         },
         false,
         {
             {"estimation filter", "none T2"},
             {"classification filter", "T3"},
             {"composite export filter", ""},
             {"composites", "T2 T3 -"},
             {"tag selections", "T2=100 T3=010"},
         },
         {lostT1}},
        {"T1 renamed U1",
         [this](COptionsTaggingDialog& page) {
             Pick(page, "T1");
             prompts.newName = "U1";
             page.OnRename();
         },
         false,
         {
             {"estimation filter", "none T2"},
             {"classification filter", "U1 T3"},
             {"composite export filter", "U1"},
             {"composites", "U1 T2 T3 -"},
             {"tag selections", "U1=011 T2=100 T3=010"},
         },
         {}},
        {"T1 untagged, then a new T1 loaded",
         [](COptionsTaggingDialog& page) {
             Pick(page, "T1");
             page.OnUntag();
         },
         true,
         {
             {"estimation filter", "none T2"},
             {"classification filter", "T3"},
             {"composite export filter", ""},
             {"composites", "- T2 T3 -"},
             {"tag selections", "T2=100 T3=010 T1=000"},
         },
         {lostT1}},
    };
    const QString project = QString::fromStdString((std::filesystem::path(dir.path().toStdString()) / "t.qrd").string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        holdT1T2T3();
        EXPECT_EQ(Read(), before);
        prompts.messages.clear();
        HandleComposites(c.change);
        if (c.reloaded) {
            // As a composite load adds the user tags of its file.
            CompositeTagSet& tags = theCompositeTags();
            tags.m_aTags.emplace_back("T1", Tag::kManual);
            tags.m_nTagCount = static_cast<std::int32_t>(tags.m_aTags.size());
        }
        EXPECT_EQ(Read(), c.after);
        EXPECT_EQ(prompts.messages, c.told);

        // Saved and opened again, the project holds the same.
        ModalAnswerer answer;
        ASSERT_TRUE(doc.OnSaveDocument(project)) << answer.messages.join("|").toStdString();
        holdT1T2T3();
        ASSERT_TRUE(doc.OnOpenDocument(project));
        EXPECT_EQ(answer.messages, QStringList{});
        EXPECT_EQ(Read(), c.after);
    }
}

TEST_F(TagFollowersTest, AfterT1IsUntaggedBlocksAreEstimatedFromT2sComposites)
{
    TagsAndComposites();
    CompositeTagSet& tags = theCompositeTags();
    tags.m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 0;
    tags.m_aTags[1].m_nReserved1 = 1;
    theCompositeModel().estimationFilter.userTags = {1};
    RecordingProgress progress;
    doc.OnEstimateBlocks();
    EXPECT_FLOAT_EQ(gradeAt(2, 2, 2), 20.0f);

    HandleComposites([](COptionsTaggingDialog& page) {
        Pick(page, "T1");
        page.OnUntag();
    });
    // T2 was chosen, not T1: nothing is told.
    EXPECT_TRUE(prompts.messages.empty());
    doc.OnEstimateBlocks();
    EXPECT_FLOAT_EQ(gradeAt(2, 2, 2), 20.0f);
}

// Composites chosen by their user tags T1 and T2 (alone, or beside those in
// no seam), where choosing no user tag is every composite, or for the
// composite export what its other lists choose: once both went, untagged or
// deleted, the choice is none, not every composite; each run refuses it
// (the export asks) until its settings are confirmed again, also after a
// save and open. The estimation says so rather than that nothing was chosen.
TEST_F(TagFollowersTest, AChoiceWhoseUserTagsAllWentIsNoneAndRefusedUntilChosenAgain)
{
    const auto refusal = [](const std::string& settings) {
        return "Every user tag whose composites \"" + settings
               + "\" chose was removed, and the choice of composites is now none.\nChoose the composites again in \""
               + settings + "\" (none chosen there is every composite).";
    };
    // "View Composites" as the user answers its question: what it asked.
    // Its Yes is the page's choice taken.
    const auto viewComposites = [this](bool yes) {
        ScriptedExportPrompts said;
        said.yes = yes;
        doc.OnViewComposites();
        std::vector<std::string> asked = said.questions;
        if (said.tablesShown != 0)
            asked.push_back(std::to_string(said.tableRows.size()) + " rows");
        return asked;
    };
    const struct {
        const char* settings;
        std::int32_t Tag::*used;
        CompositeFilter CompositeModel::*filter;
        // The composites in no seam, chosen beside the tags where a case
        // says so.
        std::int32_t SeamSet::*notInSeam;
        // Empty: the export's question, which counts what it would write.
        std::string refusal;
        std::function<std::vector<std::string>()> run;
        std::function<void()> confirm;
    } runs[] = {
        {"Estimation Settings", &Tag::m_nReserved1, &CompositeModel::estimationFilter,
         &SeamSet::estimationOutsideTagSelected, refusal("Estimation Settings"),
         [this] { return run_commands::EstimateBlocks(doc); },
         [this] { run_commands::ConfirmEstimationSettings(doc); }},
        {"Classification Setup", &Tag::m_nReserved2, &CompositeModel::classificationFilter,
         &SeamSet::classificationOutsideTagSelected, refusal("Classification Setup"),
         [this] { return run_commands::ClassifyBlocks(doc); },
         [this] { run_commands::ConfirmClassificationSettings(doc); }},
        {"Export Composites", &Tag::m_nReserved3, &CompositeModel::exportFilter, nullptr, "",
         [&] { return viewComposites(false); }, [&] { EXPECT_EQ(viewComposites(true).back(), "0 rows"); }},
    };
    const struct {
        const char* road;
        void (COptionsTaggingDialog::*action)();
        // The composites the export chooses once both went, of those left.
        const char* exported;
    } roads[] = {
        {"untagged", &COptionsTaggingDialog::OnUntag, "none of 4"},
        {"their composites deleted", &COptionsTaggingDialog::OnDelete, "none of 2"},
    };
    const QString project = QString::fromStdString((std::filesystem::path(dir.path().toStdString()) / "t.qrd").string());
    for (const bool alone : {false, true})
        for (const auto& road : roads)
            for (const auto& r : runs) {
                if (!alone && !r.notInSeam)
                    continue;
                SCOPED_TRACE(std::string(road.road) + ", " + r.settings + (alone ? ", alone" : ""));
                const std::string refusal = !r.refusal.empty()
                    ? r.refusal
                    : "Every user tag whose composites \"Export Composites\" chose was removed, and the choice of "
                      "composites by user tag is now none.\nExport the composites the page chooses now ("
                        + std::string(road.exported) + ")?";
                const auto refused = [&] {
                    const std::vector<std::string> said = r.run();
                    return std::find(said.begin(), said.end(), refusal) != said.end();
                };
                const auto removed = [&](const char* tag) {
                    prompts.messages.clear();
                    HandleComposites([&](COptionsTaggingDialog& page) {
                        Pick(page, tag);
                        (page.*road.action)();
                    });
                    return prompts.messages;
                };
                TagsAndComposites();
                CompositeTagSet& tags = theCompositeTags();
                tags.m_nSwitch[CompositeTagSet::kEstimationNoManualTag] = 0;
                tags.m_nSwitch[CompositeTagSet::kClassificationNoManualTag] = 0;
                tags.m_aTags[0].*r.used = tags.m_aTags[1].*r.used = 1;
                CompositeModel& model = theCompositeModel();
                model.estimationFilter = model.classificationFilter = model.exportFilter = CompositeFilter{};
                (model.*r.filter).userTags = {0, 1};
                theSeamSet().estimationOutsideTagSelected = theSeamSet().classificationOutsideTagSelected = 0;
                if (!alone)
                    theSeamSet().*r.notInSeam = 1;
                // Blocks to classify, from the composites in no seam.
                const std::int32_t outside = theSeamSet().estimationOutsideTagSelected;
                theSeamSet().estimationOutsideTagSelected = 1;
                EXPECT_EQ(run_commands::EstimateBlocks(doc), std::vector<std::string>{});
                theSeamSet().estimationOutsideTagSelected = outside;
                EXPECT_FALSE(refused());

                // T2 is left.
                const std::vector<std::string> keeps = {
                    "Tags chosen in these settings were removed; what else is chosen there stays: "
                    + std::string(r.settings) + "."};
                const std::vector<std::string> told = {
                    "Tags chosen in these settings were removed and are now none: " + std::string(r.settings) + "."};
                EXPECT_EQ(removed("T1"), keeps);
                EXPECT_FALSE(refused());
                EXPECT_EQ(removed("T2"), told);
                EXPECT_TRUE(refused());
                {
                    ModalAnswerer answer;
                    ASSERT_TRUE(doc.OnSaveDocument(project)) << answer.messages.join("|").toStdString();
                    theEnvelopeSet().choicesGone = 0;
                    ASSERT_TRUE(doc.OnOpenDocument(project));
                }
                EXPECT_TRUE(refused()) << "after a save and open";

                r.confirm();
                EXPECT_FALSE(refused());
            }
}
