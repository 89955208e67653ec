// SPDX-License-Identifier: GPL-3.0-or-later
// The model and the objects say what must be drawn again through the
// requests the view installs; they draw nothing themselves.
#include "../model/EstimationFixture.h"
#include "../view/SceneItems.h"

#include "project/RedrawRequests.h"

#include "objects/FigureSet.h"

#include <string>
#include <vector>

namespace {

// Requests that write down what was asked, installed for the test's span.
class RecordedRequests : public RedrawRequests {
public:
    // The installed requests are read before this object replaces them; the other way round it
    // would keep a pointer to itself. Recorders must end in the reverse order of their making, so
    // that each puts back the one before it.
    RecordedRequests() : previous(&GetRedrawRequests()) { SetRedrawRequests(this); }
    ~RecordedRequests() override { SetRedrawRequests(previous); }

    void FlushBlockBins() override { asked.push_back("flush blocks"); }
    void FlushCompositeBins() override { asked.push_back("flush composites"); }
    // The three coordinates are left unnamed because just the index and the bin are written down.
    void InsertCompositeMarker(int bin, std::int32_t index, float, float, float) override
    {
        asked.push_back("marker " + std::to_string(index) + " in bin " + std::to_string(bin));
    }
    void ApplyBinVisibility() override { asked.push_back("bin visibility"); }
    void UpdateFigureSegments() override { asked.push_back("figure segments"); }

    // Kept in the order of the calls, so the comparisons check the sequence as well as the
    // requests.
    std::vector<std::string> asked;
    RedrawRequests* previous;
};

class RedrawRequestsTest : public EstimationFixture {};

TEST_F(RedrawRequestsTest, TheViewInstallsItsRequestsForTheProgramsSpan)
{
    // The view's requests keep their keys in the view settings themselves.
    EXPECT_EQ(&GetRedrawRequests().Segments(), static_cast<SceneSegments*>(&theViewSettings()));
    {
        // The inner scope ends the recorder, and its destructor brings back the view's requests
        // for the last check.
        RecordedRequests recorded;
        EXPECT_EQ(&GetRedrawRequests(), &recorded);
    }
    EXPECT_EQ(&GetRedrawRequests().Segments(), static_cast<SceneSegments*>(&theViewSettings()));
}

TEST_F(RedrawRequestsTest, ChangesAskTheInstalledRequestsAndLeaveTheSceneAlone)
{
    BuildTestScene();
    setComposites({at(0, 0, 0, 1), at(10, 0, 0, 2)});
    theProjectSettings().m_bBlocksLoaded = 1;
    const ViewSettings& view = theViewSettings();
    const std::int32_t unbinned = view.compositeBinKeys[CColorTable::kUnbinned];

    const struct {
        const char* change;
        // A plain function pointer is enough, as the lambdas capture nothing and reach the models
        // through global functions.
        void (*run)();
        std::vector<std::string> asked;
    } cases[] = {
        {"composites processed", [] { theCompositeModel().ProcessComposites(); },
         {"flush composites", "marker 0 in bin 25", "marker 1 in bin 25"}},
        {"blocks processed", [] { theBlockModel().ProcessBlocks(); }, {"flush blocks", "bin visibility"}},
        // Drawing every figure restyles them once, the redraw once more.
        {"figures redrawn", [] { theFigureSet().RedrawFigures(); }, {"figure segments", "figure segments"}},
    };
    for (const auto& c : cases) {
        // A new recorder for each case starts with an empty list, and is installed after the scene
        // and composites were set up, so their requests are not counted.
        RecordedRequests recorded;
        c.run();
        EXPECT_EQ(recorded.asked, c.asked) << c.change;
        // The recorder notes the markers without inserting them, so an item found here would have
        // been drawn by the model itself.
        EXPECT_TRUE(SceneItems(unbinned).empty()) << c.change;
    }
    theProjectSettings().m_bBlocksLoaded = 0;
}

TEST_F(RedrawRequestsTest, WithoutRequestsTheModelStillWorks)
{
    setComposites({at(0, 0, 0, 1)});
    RecordedRequests recorded;
    // Takes the recorder out while it is still alive, so its empty list can show that nothing
    // reached it. Its destructor later puts the earlier requests back, not the null.
    SetRedrawRequests(nullptr);
    // Even after a null is installed there is an object to refer to, so callers need no null
    // check; its segments report a scene that is not initialised.
    RedrawRequests& none = GetRedrawRequests();
    EXPECT_NE(&none, &recorded);
    EXPECT_EQ(none.Segments().sceneInitialised, 0);
    theCompositeModel().ProcessComposites();
    theFigureSet().RedrawFigures();
    EXPECT_EQ(theCompositeModel().composites.size(), 1u);
    EXPECT_TRUE(recorded.asked.empty());
}

} // namespace
