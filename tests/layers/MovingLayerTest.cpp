// Tests of the obstacle layer: scrolling, one recycle per frame, the middle element, the spawn
// rhythm under pause and multiplier, reset, and a spawn that finds its pool empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "layers/MovingLayer.h"
#include "layers/ParticleLayer.h"
#include "layers/Powerup.h"
#include "layers/PowerupLayer.h"
#include "layers/ScrollingLayer.h"
#include "layers/TorpedoLayer.h"
#include "platform/files/Describe.h"

namespace dd {
namespace {

using layertest::logLinesWith;
using layertest::makePool;
using layertest::Pool;

// Checks the obstacle layer on small scenes built in code, with frame lengths chosen so that the
// results can be worked out by hand. Each test fills in these settings, and build() makes the pool
// and the layer and runs one frame to start it. After that the test either calls SpawnElement
// itself, for motion, recycling and reset, or calls StartGenerating and lets the layer spawn by
// its own rhythm. A layer moves its elements only while it is not paused. The last test leaves
// motion aside and checks the registered fields of all the layer types.
struct LayerSettings {
    int pool = 3;
    // With speed 0 and the edge at -100, spawned elements stay in play, so by default nothing is
    // recycled behind a test's back.
    float startingSpeed = 0.0f;
    float startAt = 10.0f;
    float spawningRate = 1.0f;
    float resetAt = -100.0f;
    float delayBeforeFirst = 1.0f;
    // When set, recycling and reset switch an element's child parts on again; otherwise they leave
    // the parts alone.
    bool childCheck = false;
    bool generateInMiddle = false;
    float dt = 0.25f;       // the frame that runs the layer's start-up
    float placedX = 10.0f;  // where the scene put the pool's elements
};

// Both members point to objects owned by the world passed to build(), so they are valid only as
// long as that world.
struct Built {
    MovingLayer* layer = nullptr;
    Pool pool;
};

// A layer over a container of `pool` elements standing at placedX (heights 0, 1, 2, ...), each
// with one child part carrying a renderer and a collider; started by one frame.
Built build(TestWorld& tw, const LayerSettings& s) {
    Built b;
    b.pool = makePool(tw, "Container", s.pool, "Element", s.placedX);
    for (Object* e : b.pool.elements) {
        Object& part = tw.object("Part", e);
        part.add<SpriteRenderer>();
        part.add<Collider>().isTrigger = true;
    }
    auto& layer = tw.object("Obstacles").add<MovingLayer>();
    // Every setting is in place before the wake and the first frame, because the layer starts in
    // that frame and may already place its middle element.
    layer.container = &b.pool.container->node;
    layer.startingSpeed = s.startingSpeed;
    layer.startAt = s.startAt;
    layer.spawningRate = s.spawningRate;
    layer.resetAt = s.resetAt;
    layer.delayBeforeFirst = s.delayBeforeFirst;
    layer.childCheck = s.childCheck;
    layer.generateInMiddle = s.generateInMiddle;
    tw.wake();
    tw.step(1, s.dt);
    b.layer = &layer;
    return b;
}

// A contact switches an element's parts off; recycling and reset switch them on again.
void switchPartOff(Node* element) {
    Object& part = element->child("Part")->object();
    part.get<SpriteRenderer>()->enabled = false;
    part.get<Collider>()->enabled = false;
}

bool partIsOn(Node* element) {
    Object& part = element->child("Part")->object();
    // Both switches must be on, so a recycle that restored only one of the two would be noticed.
    return part.get<SpriteRenderer>()->enabled && part.get<Collider>()->enabled;
}

TEST(MovingLayerMotion, ElementsInPlayMoveBySpeedTimesMultiplierTimesFrame) {
    TestWorld tw;
    LayerSettings s;
    s.startingSpeed = 5.0f;
    Built b = build(tw, s);
    MovingLayer& layer = *b.layer;
    // Two of the three pooled elements are put in play; the third stays parked, to show below that
    // only active ones move.
    layer.SpawnElement(false);
    layer.SpawnElement(false);
    ASSERT_EQ(layer.ActiveElements().size(), 2u);
    std::vector<float> heights;
    for (Node* e : layer.ActiveElements()) {
        heights.push_back(e->position().y);
    }

    layer.SetPauseState(false);
    layer.UpdateSpeedMultiplier(2.0f);
    // Speed 5 times multiplier 2 times 0.02 s makes a move of 0.2 to the left.
    tw.step(1, 0.02f);
    for (std::size_t i = 0; i < 2; ++i) {
        Node* e = layer.ActiveElements()[i];
        EXPECT_NEAR(e->position().x, 10.0f - 0.2f, 1e-5f);
        EXPECT_EQ(e->position().y, heights[i]);
    }
    EXPECT_EQ(layer.InactiveElements().front()->position().x, 10.0f);

    // Paused, nothing moves, whatever the multiplier.
    layer.SetPauseState(true);
    std::vector<float> xs;
    for (Node* e : layer.ActiveElements()) {
        xs.push_back(e->position().x);
    }
    tw.step(10, 0.02f);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(layer.ActiveElements()[i]->position().x, xs[i]);
    }
}

TEST(MovingLayerRecycle, OnlyTheOldestIsRecycledEachFrame) {
    struct Case {
        const char* name;
        float oldestX;
        float newerX;
    };
    // Whichever element passed the edge, the oldest one goes first.
    const Case cases[] = {
        {"both past the edge in one frame", 0.1f, 0.2f},
        {"only the newer one past the edge", 5.0f, 0.1f},
    };
    // A frame moves elements by 0.25. In the first case both end below 0, at -0.15 and -0.05, yet
    // only one may go. In the second the newer one reaches -0.15 while the oldest still stands at
    // 4.75, and the oldest goes all the same.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        LayerSettings s;
        s.startingSpeed = 1.0f;
        s.resetAt = 0.0f;
        s.childCheck = true;
        Built b = build(tw, s);
        MovingLayer& layer = *b.layer;
        layer.SpawnElement(false);
        layer.SpawnElement(false);
        Node* oldest = layer.ActiveElements()[0];
        Node* newer = layer.ActiveElements()[1];
        float oldestY = oldest->position().y;
        // The depth of 0.5 is there to be cleared: recycling must put x at startAt and z at 0 but
        // keep the height.
        oldest->setPosition(Vec3(c.oldestX, oldestY, 0.5f));
        newer->setPosition(Vec3(c.newerX, newer->position().y, 0.0f));
        switchPartOff(oldest);
        layer.SetPauseState(false);

        tw.step(1, 0.25f);
        ASSERT_EQ(layer.ActiveElements().size(), 1u);
        EXPECT_EQ(layer.ActiveElements()[0], newer);
        EXPECT_EQ(layer.InactiveElements().back(), oldest);
        EXPECT_FALSE(oldest->object().activeSelf());
        EXPECT_EQ(oldest->position(), Vec3(10.0f, oldestY, 0.0f));
        EXPECT_TRUE(partIsOn(oldest));
        EXPECT_TRUE(newer->object().activeSelf());

        // The newer element is still past the edge and is now the oldest, so the next frame takes
        // it.
        tw.step(1, 0.25f);
        EXPECT_TRUE(layer.ActiveElements().empty());
        EXPECT_EQ(layer.InactiveElements().back(), newer);
        EXPECT_EQ(layer.InactiveElements().size(), 3u);
    }
}

TEST(MovingLayerRecycle, WithoutChildCheckRecyclingAndResetLeaveTheChildrenAsTheyAre) {
    struct Case {
        const char* name;
        bool byReset;  // else recycled past the edge
    };
    for (Case c : {Case{"recycled past the edge", false}, Case{"reset", true}}) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        LayerSettings s;
        s.startingSpeed = 1.0f;
        // Just left of the parking place at 10, so a single move of 0.25 carries the element past
        // the edge.
        s.resetAt = 9.9f;
        Built b = build(tw, s);
        MovingLayer& layer = *b.layer;
        layer.SpawnElement(false);
        Node* element = layer.ActiveElements()[0];
        // A contact took the renderer; the collider is still on.
        Object& part = element->child("Part")->object();
        // With one switch off and the other on, a recycle that turned everything on would fail,
        // and so would one that turned everything off.
        part.get<SpriteRenderer>()->enabled = false;

        if (c.byReset) {
            layer.Reset();
        } else {
            layer.SetPauseState(false);
            tw.step(1, 0.25f);
        }
        ASSERT_TRUE(layer.ActiveElements().empty());
        EXPECT_FALSE(element->object().activeSelf());
        EXPECT_FALSE(part.get<SpriteRenderer>()->enabled);
        EXPECT_TRUE(part.get<Collider>()->enabled);
    }
}

TEST(MovingLayerRecycle, MiddleElementIsTheOldestAndTheFirstRecycled) {
    TestWorld tw;
    LayerSettings s;
    s.startingSpeed = 1.0f;
    // The middle element starts at 0 and moves 0.25 a frame, so it stands exactly on the edge
    // after two frames and passes it in the third. These values are exact in binary, so rounding
    // cannot decide the comparison.
    s.resetAt = -0.5f;
    s.generateInMiddle = true;
    Built b = build(tw, s);
    MovingLayer& layer = *b.layer;
    ASSERT_EQ(layer.ActiveElements().size(), 1u);
    Node* middle = layer.ActiveElements()[0];
    float y = middle->position().y;
    EXPECT_EQ(middle->position(), Vec3(0.0f, y, 0.0f));
    EXPECT_TRUE(middle->object().activeSelf());

    // The middle element came into play during start-up, so an element spawned now is second in
    // the list.
    layer.SpawnElement(false);
    Node* spawned = layer.ActiveElements()[1];
    EXPECT_EQ(spawned->position().x, 10.0f);  // left where it was parked
    layer.SetPauseState(false);
    tw.step(2, 0.25f);  // at -0.5: not below the edge yet
    EXPECT_EQ(layer.ActiveElements().size(), 2u);
    tw.step(1, 0.25f);
    ASSERT_EQ(layer.ActiveElements().size(), 1u);
    EXPECT_EQ(layer.ActiveElements()[0], spawned);
    EXPECT_EQ(layer.InactiveElements().back(), middle);
    EXPECT_EQ(middle->position(), Vec3(10.0f, y, 0.0f));
}

// Frames (after StartGenerating) in which the number of elements in play grew.
std::vector<int> spawnFrames(TestWorld& tw, MovingLayer& layer, int frames, float dt, int pauseFrom,
                             int pauseTo) {
    std::vector<int> at;
    std::size_t count = layer.ActiveElements().size();
    for (int f = 1; f <= frames; ++f) {
        // The switch is made before the frame is stepped, so frame pauseFrom is the first paused
        // one and pauseTo the first to run again. Frames count from 1, so 0 never matches.
        if (f == pauseFrom) {
            layer.SetPauseState(true);
        }
        if (f == pauseTo) {
            layer.SetPauseState(false);
        }
        tw.step(1, dt);
        // Compares list sizes, so a spawn in the same frame as a recycle would go unseen. Callers
        // need a layer whose elements stay in play.
        if (layer.ActiveElements().size() > count) {
            at.push_back(f);
        }
        count = layer.ActiveElements().size();
    }
    return at;
}

TEST(MovingLayerRhythm, FirstSpawnDelayAndSpacingUnderPauseAndMultiplier) {
    // Frames of 0.2 s, a first-spawn delay of 1.5 s (8 frames, the first counted when the
    // delay starts) and a spawning period of 0.5 s at multiplier 1 (3 frames).
    struct Case {
        const char* name;
        float multiplier;
        int pauseFrom;  // frames [pauseFrom, pauseTo) run paused; 0 for none
        int pauseTo;
        std::vector<int> expected;  // frames with a spawn, of the first 16
        float spawningRate = 0.5f;
    };
    // Each frame adds 0.2 * multiplier / period to the progress: 0.4 at multiplier 1, so a spawn
    // every third frame. At 0.75 it adds 0.3 and needs four frames, reaching 1.2; were the extra
    // 0.2 carried over, the spawn after frame 12 would come at 15, not 16. Pausing frames 3 to 7
    // moves the first spawn from 8 to 13. Pausing 9 to 13 leaves 14, 15 and 16 to complete the
    // second.
    const Case cases[] = {
        {"multiplier 1", 1.0f, 0, 0, {8, 11, 14}},
        {"the delay ignores the multiplier", 3.0f, 0, 0, {8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {"progress past 1 is dropped", 0.75f, 0, 0, {8, 12, 16}},
        {"paused during the delay", 1.0f, 3, 8, {13, 16}},
        {"paused while generating", 1.0f, 9, 14, {8, 16}},
        {"multiplier 0 makes no spawn due", 0.0f, 0, 0, {8}},
        // A period of 0 is due in every frame that moves, and at a standstill still never.
        {"period 0 spawns every frame", 1.0f, 0, 0, {8, 9, 10, 11, 12, 13, 14, 15, 16}, 0.0f},
        {"period 0 at multiplier 0 makes no spawn due", 0.0f, 0, 0, {8}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        LayerSettings s;
        // The busiest cases spawn 9 times in 16 frames, so the pool never runs out and cuts the
        // rhythm short.
        s.pool = 12;
        s.spawningRate = c.spawningRate;
        s.delayBeforeFirst = 1.5f;
        s.dt = 0.2f;
        Built b = build(tw, s);
        // Set before the delay begins, so the case with multiplier 3 can show that the delay still
        // takes 8 frames.
        b.layer->UpdateSpeedMultiplier(c.multiplier);
        b.layer->StartGenerating();
        EXPECT_FALSE(b.layer->Paused());
        EXPECT_EQ(spawnFrames(tw, *b.layer, 16, 0.2f, c.pauseFrom, c.pauseTo), c.expected);
    }
}

TEST(MovingLayerReset, ReturnsElementsInOrderWithChildrenOnAndStopsSpawning) {
    TestWorld tw;
    LayerSettings s;
    s.pool = 5;
    s.childCheck = true;
    s.delayBeforeFirst = 0.5f;
    s.spawningRate = 0.25f;
    Built b = build(tw, s);
    MovingLayer& layer = *b.layer;
    layer.StartGenerating();
    // The delay of 0.5 s ends in the second frame, and a period of 0.25 s then makes a spawn due
    // in every frame: one each in frames 2, 3 and 4, so three in play.
    tw.step(4, 0.25f);
    ASSERT_EQ(layer.ActiveElements().size(), 3u);
    // A copy, because Reset empties the layer's own list and the order must be compared
    // afterwards.
    std::vector<Node*> inPlay = layer.ActiveElements();
    for (std::size_t i = 0; i < inPlay.size(); ++i) {
        inPlay[i]->setPosition(Vec3(3.0f + static_cast<float>(i), inPlay[i]->position().y, 1.0f));
        switchPartOff(inPlay[i]);
    }

    layer.Reset();
    EXPECT_TRUE(layer.Paused());
    EXPECT_TRUE(layer.ActiveElements().empty());
    ASSERT_EQ(layer.InactiveElements().size(), 5u);
    // The two elements never used stay at the front of the list; the three from play are added
    // behind them in the order they were spawned.
    std::vector<Node*> tail(layer.InactiveElements().end() - 3, layer.InactiveElements().end());
    EXPECT_EQ(tail, inPlay);
    for (Node* e : inPlay) {
        EXPECT_FALSE(e->object().activeSelf());
        EXPECT_EQ(e->position().x, 10.0f);
        EXPECT_EQ(e->position().z, 0.0f);
        EXPECT_TRUE(partIsOn(e));
    }

    // The rhythm ended with the reset, even once the layer runs again.
    layer.SetPauseState(false);
    // Five seconds cover the delay and many periods, so a rhythm that had survived the reset would
    // have spawned by now.
    tw.step(20, 0.25f);
    EXPECT_TRUE(layer.ActiveElements().empty());
}

TEST(MovingLayerReset, PlacesOneMiddleElementAgain) {
    TestWorld tw;
    LayerSettings s;
    s.pool = 4;
    s.generateInMiddle = true;
    Built b = build(tw, s);
    MovingLayer& layer = *b.layer;
    layer.SpawnElement(false);
    layer.SpawnElement(false);
    // The middle element from start-up plus the two spawned here, which leaves one of the four
    // parked.
    ASSERT_EQ(layer.ActiveElements().size(), 3u);

    layer.Reset();
    ASSERT_EQ(layer.ActiveElements().size(), 1u);
    Node* middle = layer.ActiveElements()[0];
    EXPECT_TRUE(middle->object().activeSelf());
    EXPECT_EQ(middle->position().x, 0.0f);
    EXPECT_EQ(layer.InactiveElements().size(), 3u);
    for (Node* e : layer.InactiveElements()) {
        EXPECT_FALSE(e->object().activeSelf());
        // Includes whichever element stood in the middle before, so the old one must have been
        // parked and not left at 0.
        EXPECT_EQ(e->position().x, 10.0f);
    }
}

TEST(MovingLayerPool, UnusedElementsStayWhereTheScenePlacedThemUntilFirstSpawned) {
    TestWorld tw;
    LayerSettings s;
    s.placedX = 20.0f;  // off to the right of startAt
    s.startingSpeed = 4.0f;
    s.resetAt = 15.0f;
    Built b = build(tw, s);
    MovingLayer& layer = *b.layer;
    for (Object* e : b.pool.elements) {
        EXPECT_EQ(e->node.position().x, 20.0f);
    }

    // A first spawn starts from where the element stands; only its recycling parks it.
    layer.SpawnElement(false);
    Node* first = layer.ActiveElements()[0];
    EXPECT_EQ(first->position().x, 20.0f);
    layer.SetPauseState(false);
    // Speed 4 moves an element 1 unit a frame: from 20 it stands on the edge at 15 after five
    // frames and falls below it in the sixth. It is then parked at startAt, not at the place the
    // scene gave it.
    tw.step(6, 0.25f);
    ASSERT_TRUE(layer.ActiveElements().empty());
    EXPECT_EQ(first->position().x, 10.0f);

    // A reset parks what is in play and leaves the never used ones where they stand.
    layer.SpawnElement(false);
    Node* second = layer.ActiveElements()[0];
    // No frame runs between the spawn and the reset, so it is the reset alone that takes this
    // element to 10.
    layer.Reset();
    for (Object* e : b.pool.elements) {
        bool used = &e->node == first || &e->node == second;
        EXPECT_EQ(e->node.position().x, used ? 10.0f : 20.0f) << e->node.position().y;
    }
}

TEST(MovingLayerPool, SpawnWithEmptyPoolIsSkippedAndLoggedOnce) {
    TestWorld tw;
    LayerSettings s;
    s.pool = 1;
    Built b = build(tw, s);
    // The log is shared by the whole process, so lines from earlier tests must go before counting.
    Log::clear();
    for (int i = 0; i < 3; ++i) {
        // The first call takes the only element; the other two find the pool empty, and just one
        // line may be logged for both.
        b.layer->SpawnElement(false);
    }
    EXPECT_EQ(b.layer->ActiveElements().size(), 1u);
    EXPECT_TRUE(b.layer->InactiveElements().empty());
    EXPECT_EQ(logLinesWith("'Obstacles': pool empty, spawn skipped"), 1);
}

TEST(MovingLayerRegistration, EveryLayerTypeIsRegisteredWithItsSceneFields) {
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    // The order counts, since the names are compared as a sequence below. A field added to the
    // base layer has to be entered here at the same position.
    const std::vector<std::string> base{"container",    "startingSpeed",   "startAt",
                                        "spawningRate", "resetAt",         "delayBeforeFirst",
                                        "childCheck",   "generateInMiddle"};
    auto withBase = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = base;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // The effect and scrolling layers list their own fields without the base set, because they do
    // not share the spawn layer's settings.
    const Case cases[] = {
        {"MovingLayer", base},
        {"TorpedoLayer", withBase({"indicatorContainer", "minPosY", "maxPosY", "indicatorTime",
                                   "minTorpedoes", "maxTorpedoes"})},
        {"PowerupLayer", withBase({"minDepth", "maxDepth"})},
        {"ParticleLayer", {"container", "coinTemplate", "explosionTemplate", "startingSpeed"}},
        {"ScrollingLayer", {"mainRenderer", "startingSpeed", "stillWithReducedMotion"}},
        {"TorpedoIndicator", {"speed", "distance"}},
        {"Powerup", {"verticalSpeed", "verticalDistance"}},
    };
    TestWorld tw;  // registers the game's types
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Creates the component by its type name alone, so a type that was never registered fails
        // here with its name in the trace.
        auto component = ComponentRegistry::create(c.type);
        ASSERT_NE(component, nullptr);
        EXPECT_STREQ(component->typeName(), c.type);
        std::vector<std::string> names;
        for (const FieldInfo& f : fieldsOf(*component)) {
            names.emplace_back(f.name);
        }
        // The base component's switch comes first.
        std::vector<std::string> expected{"enabled"};
        expected.insert(expected.end(), c.fields.begin(), c.fields.end());
        EXPECT_EQ(names, expected);
    }
}

}  // namespace
}  // namespace dd
