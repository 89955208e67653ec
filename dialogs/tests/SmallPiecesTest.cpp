// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CPersistentWaitCursor.h"
#include "dialogs/DialtrixResources.h"
#include "dialogs/GeoDisplayPeer.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

namespace {

// Checks that a display peer copies its visibility, origin and extents, that nested wait cursors
// act as one, and that the built-in icons and tree bitmap load. Peer adds an empty repaint so that
// nothing is drawn. The cursor test compares the class's own answer with the cursor Qt reports
// through overrideShape.
struct Peer : GeoDisplayPeer {
    using GeoDisplayPeer::GeoDisplayPeer;
    void repaint() override {}
};

TEST(GeoDisplayPeerTest, startsVisibleAtZeroAndCopiesEverything)
{
    Peer peer(nullptr);
    EXPECT_TRUE(peer.getVisibility());
    // Starting from ones shows that the zeros were really written.
    std::array<double, 6> e{1, 1, 1, 1, 1, 1};
    peer.getModelExtends(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]);
    EXPECT_EQ(e, (std::array<double, 6>{}));

    peer.setVisibility(false);
    peer.setModelOrigin(1.5, -2.0, 300.0);
    // Descending values would expose a sorting of the pairs.
    peer.setModelExtends(6, 5, 4, 3, 2, 1);
    Peer copy(peer);
    EXPECT_FALSE(copy.getVisibility());
    double x = 0, y = 0, z = 0;
    copy.getModelOrigin(&x, &y, &z);
    EXPECT_EQ((std::array<double, 3>{x, y, z}), (std::array<double, 3>{1.5, -2.0, 300.0}));
    copy.getModelExtends(&e[0], &e[1], &e[2], &e[3], &e[4], &e[5]);
    EXPECT_EQ(e, (std::array<double, 6>{6, 5, 4, 3, 2, 1})) << "kept in the order given";
}

// Empty when no override is set, which keeps that case apart from an override with some shape.
std::optional<Qt::CursorShape> overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional(cursor->shape()) : std::nullopt;
}

TEST(CPersistentWaitCursorTest, nestedCursorsKeepTheWaitUntilTheLastGoes)
{
    EXPECT_FALSE(CPersistentWaitCursor::isActive());
    // Held by pointer so that it can end before the scope does.
    auto outer = std::make_unique<CPersistentWaitCursor>();
    {
        CPersistentWaitCursor inner;
        EXPECT_TRUE(CPersistentWaitCursor::isActive());
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_TRUE(CPersistentWaitCursor::isActive());
    EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    outer.reset();
    EXPECT_FALSE(CPersistentWaitCursor::isActive());
    EXPECT_EQ(overrideShape(), std::nullopt);
}

TEST(DialtrixResourcesTest, theIconsAndTheTreeBitmapAreThere)
{
    for (int number : {131, 132, 134, 135, 136, 137, 152})
        EXPECT_FALSE(dialtrix::icon(number).isNull()) << number;
    // 133 lies within the range of numbers but has no icon.
    EXPECT_TRUE(dialtrix::icon(133).isNull());
    EXPECT_EQ(dialtrix::imageList(1007, 16).size(), 2u);
}

} // namespace
