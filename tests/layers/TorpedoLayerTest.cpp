// Tests of the torpedo layer and its warning signs: bobbing, launching at the sign's height after
// the warning time, the count per spawn, switching spawning off, reset, relaunch and empty pools.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "LayerTestSupport.h"
#include "layers/TorpedoIndicator.h"
#include "layers/TorpedoLayer.h"

namespace dd {
namespace {

using layertest::logLinesWith;
using layertest::makePool;
using layertest::Pool;

// Runs a torpedo layer through its two stages: SpawnElement shows warning signs, and once a sign's
// time is up in unpaused frames, a torpedo takes its place in play. Signs and torpedoes come from
// separate pools, each with a free list and an active list, and the tests follow objects between
// those lists. build() turns these settings into a started but paused layer, so tests that wait
// for a launch unpause it first. With the default speed of 0, a launched torpedo stays at its
// start position and is not recycled.
struct TorpedoSettings {
    int torpedoes = 3;
    int signs = 3;
    float minPosY = -2.0f;
    float maxPosY = 2.0f;
    float indicatorTime = 1.0f;
    int minTorpedoes = 1;
    int maxTorpedoes = 1;
    float startingSpeed = 0.0f;
    float startAt = 10.0f;
    float resetAt = -10.0f;
};

constexpr float kDt = 0.25f;
// Signs are parked at this x and keep it when shown; only their height changes. Torpedoes start
// further right, at 10 by default.
constexpr float kSignX = 8.0f;

// Holds pointers into the TestWorld given to build(), so it must not be used after that world is
// gone. The elements of each pool are in creation order, which the tests use as the expected order
// of the free lists.
struct Built {
    TorpedoLayer* layer = nullptr;
    Pool torpedoes;
    Pool signs;
};

// A torpedo layer whose torpedoes carry a renderer, a collider and a flame child, and whose signs
// wait at the screen edge far below the play band; started by one frame.
Built build(TestWorld& tw, const TorpedoSettings& s) {
    Built b;
    // Parked at y = 20, outside the default band of -2 to 2, so a torpedo found at its sign's
    // height was really placed there by the launch.
    b.torpedoes = makePool(tw, "Torpedoes", s.torpedoes, "Torpedo", s.startAt, 20.0f);
    for (Object* t : b.torpedoes.elements) {
        t->tag = "Obstacle";
        tw.object("TorpedoFire", t);
    }
    b.signs = makePool(tw, "Signs", s.signs, "Sign", kSignX, -50.0f);
    for (Object* sign : b.signs.elements) {
        sign->add<TorpedoIndicator>();
    }
    auto& layer = tw.object("Torpedo Layer").add<TorpedoLayer>();
    layer.container = &b.torpedoes.container->node;
    layer.indicatorContainer = &b.signs.container->node;
    layer.minPosY = s.minPosY;
    layer.maxPosY = s.maxPosY;
    layer.indicatorTime = s.indicatorTime;
    layer.minTorpedoes = s.minTorpedoes;
    layer.maxTorpedoes = s.maxTorpedoes;
    layer.startingSpeed = s.startingSpeed;
    layer.startAt = s.startAt;
    layer.resetAt = s.resetAt;
    // The long delay keeps the layer's own spawn rhythm out of these short runs, so the signs
    // counted come from the tests' SpawnElement calls alone.
    layer.delayBeforeFirst = 100.0f;
    tw.wake();
    tw.step(1, kDt);
    b.layer = &layer;
    return b;
}

// The torpedo must come from build(), which gives each one a "TorpedoFire" child; the result of
// the lookup is dereferenced directly.
Object& fireOf(Node* torpedo) {
    return torpedo->child("TorpedoFire")->object();
}

TEST(TorpedoLayerSigns, SignsBobTogetherAboveTheirSpawnHeightWhileTheLayerIsPaused) {
    TestWorld tw;
    TorpedoSettings s;
    // Equal limits fix the spawn height, so the sign must bob between exactly 2 and 3.
    s.minPosY = 2.0f;
    s.maxPosY = 2.0f;
    Built b = build(tw, s);
    ASSERT_TRUE(b.layer->Paused());
    b.layer->SpawnElement(false);
    ASSERT_EQ(b.layer->ActiveIndicators().size(), 1u);
    Object* sign = b.layer->ActiveIndicators()[0];
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_EQ(sign->node.position(), Vec3(kSignX, 2.0f, 0.0f));
    EXPECT_EQ(sign->get<TorpedoIndicator>()->OriginalPos(), 2.0f);
    // A second sign, shown later at another height, bobs in the same phase.
    tw.step(3, kDt);
    // Only later spawns use the new limits: the first sign keeps bobbing from 2 while the second
    // one starts from -1.
    b.layer->minPosY = b.layer->maxPosY = -1.0f;
    b.layer->SpawnElement(false);
    Object* other = b.layer->ActiveIndicators()[1];

    std::set<float> heights;
    for (int f = 0; f < 24; ++f) {
        tw.step(1, kDt);
        float y = sign->node.position().y;
        EXPECT_GE(y, 2.0f);
        EXPECT_LE(y, 3.0f);
        EXPECT_EQ(sign->node.position().x, kSignX);
        // Equal phase means that the distance between the signs stays at -1 - 2 = -3 in each
        // frame, wherever in the swing they are.
        EXPECT_NEAR(other->node.position().y - y, -3.0f, 1e-5f);
        heights.insert(y);
    }
    // Many distinct heights show a gradual movement rather than a jump between two ends. The set
    // is ordered, so its first and last entries are the lowest and highest points reached.
    EXPECT_GT(heights.size(), 12u);
    EXPECT_LT(*heights.begin(), 2.1f);
    EXPECT_GT(*heights.rbegin(), 2.9f);
    // The layer is paused, so the warning never ran out.
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_TRUE(b.layer->ActiveElements().empty());
}

TEST(TorpedoLayerSpawn, TakesTheFirstFreeSignAndTheFirstFreeTorpedo) {
    // Torpedoes leave the view two frames after their launch, so signs and torpedoes come back
    // to the end of their free lists between spawns.
    TestWorld tw;
    TorpedoSettings s;
    s.startingSpeed = 4.0f;
    // At speed 4 a torpedo moves 1 per frame: from 10 to 9 to 8, which is past 8.5, so it is
    // recycled.
    s.resetAt = 8.5f;
    Built b = build(tw, s);
    TorpedoLayer& layer = *b.layer;
    layer.SetPauseState(false);
    std::vector<Object*> signs;
    std::vector<Object*> torpedoes;
    for (int spawn = 0; spawn < 4; ++spawn) {
        layer.SpawnElement(false);
        signs.push_back(layer.ActiveIndicators().back());
        // Four frames of 0.25 s use up the warning time of 1 s, so the sign is gone and its
        // torpedo is in play.
        tw.step(4, kDt);
        ASSERT_EQ(layer.ActiveElements().size(), 1u);
        torpedoes.push_back(&layer.ActiveElements()[0]->object());
        tw.step(2, kDt);
        ASSERT_TRUE(layer.ActiveElements().empty());
    }
    const auto& sp = b.signs.elements;
    const auto& tp = b.torpedoes.elements;
    // Each used object goes to the back of its list: 0 1 2 becomes 1 2 0, then 2 0 1, then 0 1 2
    // again, so the fourth spawn takes the first object once more. That leaves 1 2 0 for the
    // double spawn below.
    EXPECT_EQ(signs, (std::vector<Object*>{sp[0], sp[1], sp[2], sp[0]}));
    EXPECT_EQ(torpedoes, (std::vector<Object*>{tp[0], tp[1], tp[2], tp[0]}));

    // Several torpedoes of one spawn take the free signs in their order.
    layer.minTorpedoes = layer.maxTorpedoes = 2;
    layer.SpawnElement(false);
    EXPECT_EQ(layer.ActiveIndicators(), (std::vector<Object*>{sp[1], sp[2]}));
    tw.step(4, kDt);
    std::vector<Object*> launched;
    for (Node* t : layer.ActiveElements()) {
        launched.push_back(&t->object());
    }
    EXPECT_EQ(launched, (std::vector<Object*>{tp[1], tp[2]}));
}

TEST(TorpedoLayerLaunch, TorpedoLaunchesAtTheSignHeightAfterTheWarningTime) {
    struct Case {
        const char* name;
        int pausedFrames;  // paused from frame 2 on
        int launchFrame;   // 1 s of frames of 0.25 s, the first counted at the spawn
        // The warning lasts its time whatever the pace of the run: the multiplier scales the
        // torpedo's flight and the spawn rhythm, not the sign's time.
        float multiplier = 1.0f;
    };
    // Three paused frames push the launch from frame 4 to 4 + 3 = 7. Were the warning scaled by
    // the multiplier, it would end in frame 2 at a multiplier of 3 and in frame 8 at 0.5.
    const Case cases[] = {{"unpaused", 0, 4},
                          {"paused for three frames", 3, 7},
                          {"at a multiplier of 3", 0, 4, 3.0f},
                          {"at a multiplier of 0.5", 0, 4, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        Built b = build(tw, TorpedoSettings{});
        TorpedoLayer& layer = *b.layer;
        layer.SetPauseState(false);
        layer.UpdateSpeedMultiplier(c.multiplier);
        layer.SpawnElement(false);
        ASSERT_EQ(layer.ActiveIndicators().size(), 1u);
        Object* sign = layer.ActiveIndicators()[0];
        // The height is read from the sign's component, not its node, because the node bobs. The
        // torpedo is expected at this resting height, not where the sign happens to be at launch.
        float yPos = sign->get<TorpedoIndicator>()->OriginalPos();
        EXPECT_GE(yPos, -2.0f);
        EXPECT_LE(yPos, 2.0f);

        for (int f = 1; f < c.launchFrame; ++f) {
            // With three paused frames, frames 2, 3 and 4 are paused while 1, 5 and 6 count, so
            // the launch frame after the loop supplies the last quarter second.
            layer.SetPauseState(f >= 2 && f < 2 + c.pausedFrames);
            tw.step(1, kDt);
            EXPECT_TRUE(layer.ActiveElements().empty()) << "frame " << f;
            EXPECT_TRUE(sign->activeSelf()) << "frame " << f;
        }
        layer.SetPauseState(false);
        tw.step(1, kDt);
        ASSERT_EQ(layer.ActiveElements().size(), 1u);
        Node* torpedo = layer.ActiveElements()[0];
        EXPECT_EQ(torpedo, &b.torpedoes.elements[0]->node);  // the first free one
        EXPECT_EQ(torpedo->position(), Vec3(10.0f, yPos, 0.0f));
        EXPECT_TRUE(torpedo->object().activeSelf());
        EXPECT_FALSE(sign->activeSelf());
        EXPECT_TRUE(layer.ActiveIndicators().empty());
        // The sign goes to the back of its free list, which is what makes the signs take turns.
        EXPECT_EQ(layer.InactiveIndicators().back(), sign);
    }
}

TEST(TorpedoLayerSpawn, EachSpawnShowsBetweenMinAndMaxSignsInclusive) {
    struct Case {
        const char* name;
        int minTorpedoes;
        int maxTorpedoes;
        std::set<std::size_t> counts;  // every count seen over many spawns
    };
    const Case cases[] = {
        {"exactly two", 2, 2, {2}},
        {"exactly three", 3, 3, {3}},
        {"none", 0, 0, {0}},
        {"zero to two", 0, 2, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        TorpedoSettings s;
        s.minTorpedoes = c.minTorpedoes;
        s.maxTorpedoes = c.maxTorpedoes;
        Built b = build(tw, s);
        std::set<std::size_t> seen;
        // With an even choice among 0, 1 and 2, the chance that 60 spawns miss one given count is
        // (2/3)^60, so a missing count points to wrong limits rather than bad luck. The layer
        // stays paused, so no sign turns into a torpedo before it is counted.
        for (int i = 0; i < 60; ++i) {
            b.layer->SpawnElement(false);
            seen.insert(b.layer->ActiveIndicators().size());
            for (Object* sign : b.layer->ActiveIndicators()) {
                EXPECT_GE(sign->node.position().y, -2.0f);
                EXPECT_LE(sign->node.position().y, 2.0f);
            }
            b.layer->Reset();
        }
        EXPECT_EQ(seen, c.counts);
    }
}

TEST(TorpedoLayerSpawn, SwitchedOffSpawningStillLaunchesTheSignsShown) {
    TestWorld tw;
    Built b = build(tw, TorpedoSettings{});
    TorpedoLayer& layer = *b.layer;
    layer.SetPauseState(false);
    layer.SpawnElement(false);
    layer.EnableSpawning(false);
    // This call must add no sign, while the one already shown keeps its timer and launches after
    // its four frames.
    layer.SpawnElement(false);
    EXPECT_EQ(layer.ActiveIndicators().size(), 1u);
    tw.step(4, kDt);
    EXPECT_TRUE(layer.ActiveIndicators().empty());
    EXPECT_EQ(layer.ActiveElements().size(), 1u);

    layer.EnableSpawning(true);
    layer.SpawnElement(false);
    EXPECT_EQ(layer.ActiveIndicators().size(), 1u);
}

TEST(TorpedoLayerReset, ResetDuringAWarningLaunchesNothing) {
    TestWorld tw;
    TorpedoSettings s;
    s.minTorpedoes = 2;
    s.maxTorpedoes = 2;
    Built b = build(tw, s);
    TorpedoLayer& layer = *b.layer;
    layer.SetPauseState(false);
    layer.SpawnElement(false);
    tw.step(4, kDt);
    ASSERT_EQ(layer.ActiveElements().size(), 2u);  // two torpedoes in flight
    // The first two signs are free again after their launch, so the pool of three can serve this
    // second pair.
    layer.SpawnElement(false);
    tw.step(2, kDt);
    ASSERT_EQ(layer.ActiveIndicators().size(), 2u);  // and two warnings half way

    layer.Reset();
    EXPECT_TRUE(layer.ActiveIndicators().empty());
    EXPECT_EQ(layer.InactiveIndicators().size(), 3u);
    for (Object* sign : b.signs.elements) {
        EXPECT_FALSE(sign->activeSelf());
    }
    EXPECT_TRUE(layer.ActiveElements().empty());
    EXPECT_EQ(layer.InactiveElements().size(), 3u);

    // The warnings had 0.5 s left at the reset. Running unpaused for 12 frames, or 3 s, gives a
    // surviving timer ample time to launch something.
    layer.SetPauseState(false);
    tw.step(12, kDt);
    EXPECT_TRUE(layer.ActiveElements().empty());
    for (Object* t : b.torpedoes.elements) {
        EXPECT_FALSE(t->activeSelf());
    }
}

TEST(TorpedoLayerLaunch, HitTorpedoIsRelaunchedVisibleWithItsFlame) {
    TestWorld tw;
    TorpedoSettings s;
    // A single torpedo makes sure that the second launch reuses the one switched off below.
    s.torpedoes = 1;
    s.startingSpeed = 4.0f;
    s.resetAt = 8.5f;
    Built b = build(tw, s);
    TorpedoLayer& layer = *b.layer;
    layer.SetPauseState(false);
    layer.SpawnElement(false);
    tw.step(4, kDt);
    ASSERT_EQ(layer.ActiveElements().size(), 1u);
    Node* torpedo = layer.ActiveElements()[0];
    // A contact switches the torpedo off; it keeps scrolling until it is recycled.
    torpedo->object().get<SpriteRenderer>()->enabled = false;
    torpedo->object().get<Collider>()->enabled = false;
    fireOf(torpedo).setActive(false);
    // Two more frames take it past resetAt, back to the free list; without that, the next launch
    // would find the pool empty.
    tw.step(2, kDt);
    ASSERT_TRUE(layer.ActiveElements().empty());

    layer.SpawnElement(false);
    tw.step(4, kDt);
    ASSERT_EQ(layer.ActiveElements().size(), 1u);
    EXPECT_EQ(layer.ActiveElements()[0], torpedo);
    EXPECT_TRUE(torpedo->object().get<SpriteRenderer>()->enabled);
    EXPECT_TRUE(torpedo->object().get<Collider>()->enabled);
    EXPECT_TRUE(fireOf(torpedo).activeSelf());
    // Being active in the hierarchy also needs the torpedo itself to be active, so this covers
    // parent and flame together.
    EXPECT_TRUE(fireOf(torpedo).activeInHierarchy());
}

TEST(TorpedoLayerPool, MissingSignOrTorpedoIsSkippedAndLoggedOnce) {
    struct Case {
        const char* name;
        int torpedoes;
        int signs;
        int perSpawn;
        std::size_t launched;  // after two spawns, each waited out
        const char* message;
    };
    // With one torpedo and two signs per spawn, the first round launches one and skips one, and
    // the second skips both: three skips, one line. With one sign and three wanted, each round
    // shows one sign and launches one torpedo, giving two in flight.
    const Case cases[] = {
        {"too few torpedoes", 1, 3, 2, 1, "'Torpedo Layer': pool empty, spawn skipped"},
        {"too few signs", 3, 1, 3, 2, "'Torpedo Layer': no free warning sign"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        TorpedoSettings s;
        s.torpedoes = c.torpedoes;
        s.signs = c.signs;
        s.minTorpedoes = c.perSpawn;
        s.maxTorpedoes = c.perSpawn;
        Built b = build(tw, s);
        // Clearing after build() leaves only lines written by the spawns and launches to be
        // counted.
        Log::clear();
        b.layer->SetPauseState(false);
        for (int round = 0; round < 2; ++round) {
            b.layer->SpawnElement(false);
            tw.step(4, kDt);
        }
        EXPECT_EQ(b.layer->ActiveElements().size(), c.launched);
        // Signs that found no torpedo must be put away too; otherwise they would stay on screen
        // and be missing from later spawns.
        EXPECT_EQ(b.layer->ActiveIndicators().size(), 0u);
        EXPECT_EQ(logLinesWith(c.message), 1);
    }
}

}  // namespace
}  // namespace dd
