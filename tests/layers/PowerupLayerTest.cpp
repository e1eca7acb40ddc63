// Tests of the power-up layer and its items: random spawn heights on the start line, items
// switched back on with their trail, spawning switched off, an exhausted pool, and bobbing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "LayerTestSupport.h"
#include "layers/Powerup.h"
#include "layers/PowerupLayer.h"

namespace dd {
namespace {

using layertest::logLinesWith;
using layertest::makePool;
using layertest::Pool;

// Spawns power-ups by hand in a small world and reads the layer's free and in-play lists to see
// what happened. build() makes the pool, fills in the layer's fields and runs one frame, after
// which the layer is still paused, so a test that needs scrolling unpauses it itself. SpawnElement
// takes an item from the free list into play and Reset puts it back; the tests of random choice
// repeat that pair many times and judge the spread of the draws.
constexpr float kDt = 0.25f;

// The pointers refer to objects that live in the TestWorld passed to build(), so a Built may be
// used only while that world exists.
struct Built {
    PowerupLayer* layer = nullptr;
    Pool items;
};

// A power-up layer over `count` items, each with a bobbing component and a "Trail" child;
// started by one frame.
Built build(TestWorld& tw, int count, float minDepth, float maxDepth, float startingSpeed = 0.0f) {
    Built b;
    b.items = makePool(tw, "Items", count, "Shield", -30.0f, -40.0f);
    for (Object* item : b.items.elements) {
        item->tag = "Powerup";
        auto& bob = item->add<Powerup>();
        bob.verticalSpeed = 2.0f;
        bob.verticalDistance = 0.5f;
        tw.object("Trail", item);
    }
    auto& layer = tw.object("Powerups").add<PowerupLayer>();
    // The fields are filled in before tw.wake() and the first frame, so that start-up already
    // finds the container and the limits.
    layer.container = &b.items.container->node;
    layer.minDepth = minDepth;
    layer.maxDepth = maxDepth;
    layer.startingSpeed = startingSpeed;
    layer.startAt = 12.0f;
    layer.resetAt = -12.0f;
    tw.wake();
    tw.step(1, kDt);
    b.layer = &layer;
    return b;
}

TEST(PowerupLayerSpawn, ItemsSpawnOnTheStartLineWithinTheHeightRange) {
    struct Case {
        const char* name;
        float minDepth;
        float maxDepth;
    };
    const Case cases[] = {
        {"range", -3.0f, 1.5f},
        {"ends given the other way round", 1.5f, -3.0f},
        {"one height", 0.75f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        Built b = build(tw, 4, c.minDepth, c.maxDepth);
        // One case passes the limits swapped, so they are put in order here before anything is
        // compared with them.
        float lo = std::fmin(c.minDepth, c.maxDepth);
        float hi = std::fmax(c.minDepth, c.maxDepth);
        // Each extreme starts at the opposite end of the range, so the first height drawn can
        // already move it.
        float seenLo = hi;
        float seenHi = lo;
        for (int i = 0; i < 40; ++i) {
            b.layer->SpawnElement(false);
            ASSERT_EQ(b.layer->ActiveElements().size(), 1u);
            Node* item = b.layer->ActiveElements()[0];
            Vec3 p = item->position();
            EXPECT_EQ(p.x, 12.0f);
            EXPECT_EQ(p.z, 0.0f);
            EXPECT_GE(p.y, lo);
            EXPECT_LE(p.y, hi);
            // The item bobs from the height it was given.
            EXPECT_EQ(item->object().get<Powerup>()->OriginalPos(), p.y);
            seenLo = std::fmin(seenLo, p.y);
            seenHi = std::fmax(seenHi, p.y);
            // Without the reset the items would pile up in play, and neither the size of 1 nor
            // index 0 would point to the newest spawn.
            b.layer->Reset();
        }
        if (lo == hi) {
            EXPECT_EQ(seenLo, lo);
            EXPECT_EQ(seenHi, hi);
        } else {
            // The draws must reach the lowest and the highest quarter of the range. For -3 to 1.5
            // that means below -1.875 and above 0.375. With evenly spread heights, 40 draws miss a
            // given quarter with a chance of 0.75^40, about 1 in 100,000. A single height needs
            // the exact branch above, as a strict comparison could not hold there.
            EXPECT_LT(seenLo, lo + (hi - lo) * 0.25f);
            EXPECT_GT(seenHi, hi - (hi - lo) * 0.25f);
        }
    }
}

TEST(PowerupLayerSpawn, ChoosesAtRandomAmongTheItemsNotInPlay) {
    // Rounds of three spawns from a pool of four, then a reset. The free list changes order
    // between rounds, so where in it the choice falls shows the chance, and no item in play is
    // taken a second time.
    TestWorld tw;
    Built b = build(tw, 4, 0.0f, 1.0f);
    PowerupLayer& layer = *b.layer;
    std::set<std::size_t> firstPicks;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 3; ++i) {
            // This has to be a copy taken before the spawn, because the spawn removes the chosen
            // item from the layer's own list.
            std::vector<Node*> free = layer.InactiveElements();
            layer.SpawnElement(false);
            ASSERT_EQ(layer.ActiveElements().size(), static_cast<std::size_t>(i + 1));
            Node* taken = layer.ActiveElements().back();
            auto at = std::find(free.begin(), free.end(), taken);
            ASSERT_NE(at, free.end()) << "an item already in play was taken";
            // Only the first pick of a round is recorded: the free list then holds all four items,
            // so the index can be anything from 0 to 3. Later picks choose from shorter lists.
            if (i == 0) {
                firstPicks.insert(static_cast<std::size_t>(at - free.begin()));
            }
        }
        layer.Reset();
    }
    EXPECT_EQ(firstPicks, (std::set<std::size_t>{0, 1, 2, 3}));
}

TEST(PowerupLayerSpawn, PickedUpItemComesBackVisibleWithItsTrail) {
    TestWorld tw;
    // With a pool of one, the spawn has no choice but to bring back the item switched off below.
    Built b = build(tw, 1, 0.0f, 1.0f);
    Object& item = *b.items.elements[0];
    // A pick-up switched it off.
    item.get<SpriteRenderer>()->enabled = false;
    item.get<Collider>()->enabled = false;
    item.node.child("Trail")->object().setActive(false);

    b.layer->SpawnElement(false);
    EXPECT_TRUE(item.activeSelf());
    EXPECT_TRUE(item.get<SpriteRenderer>()->enabled);
    EXPECT_TRUE(item.get<Collider>()->enabled);
    EXPECT_TRUE(item.node.child("Trail")->object().activeInHierarchy());
}

TEST(PowerupLayerSpawn, SwitchedOffSpawningSpawnsNothingButItemsKeepScrolling) {
    TestWorld tw;
    Built b = build(tw, 3, 0.0f, 1.0f, 2.0f);
    PowerupLayer& layer = *b.layer;
    layer.SpawnElement(false);
    layer.EnableSpawning(false);
    EXPECT_FALSE(layer.CanSpawn());
    layer.SpawnElement(false);
    layer.SpawnElement(true);
    ASSERT_EQ(layer.ActiveElements().size(), 1u);
    layer.SetPauseState(false);
    tw.step(2, kDt);
    // The item stood at 12 while the layer was paused; two frames at speed 2 then move it 2 x 0.5
    // s = 1 to the left.
    EXPECT_EQ(layer.ActiveElements()[0]->position().x, 12.0f - 1.0f);
}

TEST(PowerupLayerPool, SpawnWithEveryItemInPlayIsSkippedAndLoggedOnce) {
    TestWorld tw;
    Built b = build(tw, 2, 0.0f, 1.0f);
    Log::clear();
    for (int i = 0; i < 5; ++i) {
        b.layer->SpawnElement(false);
    }
    EXPECT_EQ(b.layer->ActiveElements().size(), 2u);
    // Five spawns meet a pool of two, so three of them are skipped, yet only the first skip writes
    // a line.
    EXPECT_EQ(logLinesWith("'Powerups': pool empty, spawn skipped"), 1);
}

TEST(PowerupLayerItems, ItemsBobWhileTheLayerIsPaused) {
    TestWorld tw;
    // Equal limits pin the spawn height to 1, which makes the bobbing range known: 1 to 1.5 with
    // the distance of 0.5 set in build().
    Built b = build(tw, 1, 1.0f, 1.0f);
    ASSERT_TRUE(b.layer->Paused());
    b.layer->SpawnElement(false);
    Node* item = b.layer->ActiveElements()[0];
    float lowest = 10.0f;
    float highest = -10.0f;
    for (int f = 0; f < 16; ++f) {
        tw.step(1, kDt);
        float y = item->position().y;
        EXPECT_EQ(item->position().x, 12.0f);
        lowest = std::fmin(lowest, y);
        highest = std::fmax(highest, y);
    }
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LE(highest, 1.5f);
    // Staying in range would also hold for an item that never moved, so the swing itself must
    // cover most of the 0.5.
    EXPECT_GT(highest - lowest, 0.4f);
}

}  // namespace
}  // namespace dd
