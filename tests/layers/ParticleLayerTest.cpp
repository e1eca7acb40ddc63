// Tests of the particle layer: effects pooled by name and copied from the templates only when
// none is free, 2 s of unpaused play, drifting with the world, and reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "LayerTestSupport.h"
#include "layers/ParticleLayer.h"
#include "platform/media/ParticleEmitter.h"

namespace dd {
namespace {

constexpr float kDt = 0.25f;

struct Built {
    ParticleLayer* layer = nullptr;
    Object* coinTemplate = nullptr;
    Object* explosionTemplate = nullptr;
    Object* parkedExplosion = nullptr;  // the one effect the container starts with
};

Object& effect(TestWorld& tw, const char* name, Object* parent) {
    Object& o = tw.object(name, parent);
    o.add<ParticleEmitter>();
    o.setActive(false);
    return o;
}

// A particle layer (itself placed off the origin) whose container holds one explosion and no
// coin effect; started and unpaused.
Built build(TestWorld& tw, float startingSpeed = 0.0f) {
    Built b;
    b.coinTemplate = &effect(tw, "CoinParticle", nullptr);
    b.explosionTemplate = &effect(tw, "ExplosionParticle", nullptr);
    Object& layerObject = tw.object("Particles");
    layerObject.node.localPosition = Vec3(1.0f, 2.0f, 3.0f);
    Object& container = tw.object("Effects", &layerObject);
    b.parkedExplosion = &effect(tw, "ExplosionParticle", &container);
    auto& layer = layerObject.add<ParticleLayer>();
    layer.container = &container.node;
    layer.coinTemplate = b.coinTemplate;
    layer.explosionTemplate = b.explosionTemplate;
    layer.startingSpeed = startingSpeed;
    tw.wake();
    tw.step(1, kDt);
    layer.StartGenerating();
    b.layer = &layer;
    return b;
}

ParticleEmitter& emitterOf(Node* n) {
    return *n->object().get<ParticleEmitter>();
}

TEST(ParticleLayerPool, CopiesATemplateOnlyWhenNoEffectOfItsKindIsFree) {
    TestWorld tw;
    Built b = build(tw);
    ParticleLayer& layer = *b.layer;
    std::size_t objects = tw.world.objects().size();

    layer.AddCoinParticle(Vec2{3.0f, 1.5f});
    ASSERT_EQ(tw.world.objects().size(), objects + 1);
    ASSERT_EQ(layer.ActiveElements().size(), 1u);
    Node* coin = layer.ActiveElements()[0];
    EXPECT_NE(&coin->object(), b.coinTemplate);
    EXPECT_EQ(coin->object().name, "CoinParticle");
    EXPECT_EQ(coin->parent(), &layer.node());
    EXPECT_EQ(coin->position(), Vec3(3.0f, 1.5f, 0.0f));
    EXPECT_TRUE(coin->object().activeSelf());
    EXPECT_TRUE(emitterOf(coin).isPlaying());
    EXPECT_EQ(b.coinTemplate->get<ParticleEmitter>()->plays(), 0);

    // The container's parked explosion serves the first explosion.
    layer.AddExplosion(Vec2{-1.0f, 0.5f});
    EXPECT_EQ(tw.world.objects().size(), objects + 1);
    EXPECT_EQ(layer.ActiveElements().back(), &b.parkedExplosion->node);
    EXPECT_EQ(b.parkedExplosion->node.position(), Vec3(-1.0f, 0.5f, 0.0f));

    // A second coin while the first still plays needs a second copy.
    tw.step(2, kDt);
    layer.AddCoinParticle(Vec2{0.0f, 0.0f});
    EXPECT_EQ(tw.world.objects().size(), objects + 2);
    Node* second = layer.ActiveElements().back();
    EXPECT_NE(second, coin);
    EXPECT_EQ(second->object().name, "CoinParticle");

    // Three seconds later every effect is parked, and a coin reuses the first copy.
    tw.step(12, kDt);
    EXPECT_TRUE(layer.ActiveElements().empty());
    layer.AddCoinParticle(Vec2{4.0f, -1.0f});
    EXPECT_EQ(tw.world.objects().size(), objects + 2);
    EXPECT_EQ(layer.ActiveElements()[0], coin);
    EXPECT_EQ(emitterOf(coin).plays(), 2);
}

TEST(ParticleLayerTiming, EffectPlaysForTwoSecondsOfUnpausedTime) {
    // Frames of 0.25 s; coins are requested before the numbered frame runs, frame 1 first.
    struct Case {
        const char* name;
        std::vector<int> requests;
        int pauseFrom;  // frames [pauseFrom, pauseTo) run paused; 0 for none
        int pauseTo;
        std::vector<int> parked;  // the frame each requested effect is parked in
    };
    const Case cases[] = {
        {"one coin", {1}, 0, 0, {8}},
        {"two coins half a second apart", {1, 3}, 0, 0, {8, 10}},
        {"paused ten seconds one second in", {1}, 5, 45, {48}},
        // The request's own first count is lost to the pause as well.
        {"requested while paused", {1}, 1, 3, {11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        Built b = build(tw);
        ParticleLayer& layer = *b.layer;
        std::vector<Node*> effects;
        std::map<Node*, int> parkedAt;
        for (int f = 1; f <= 60; ++f) {
            if (f == c.pauseFrom) {
                layer.SetPauseState(true);
            }
            if (f == c.pauseTo) {
                layer.SetPauseState(false);
            }
            if (std::find(c.requests.begin(), c.requests.end(), f) != c.requests.end()) {
                layer.AddCoinParticle(Vec2{0.0f, 1.0f});
                effects.push_back(layer.ActiveElements().back());
            }
            tw.step(1, kDt);
            for (Node* e : effects) {
                if (!e->object().activeSelf() && parkedAt.count(e) == 0) {
                    parkedAt[e] = f;
                }
            }
        }
        ASSERT_EQ(effects.size(), c.parked.size());
        std::vector<int> got;
        for (Node* e : effects) {
            got.push_back(parkedAt.count(e) != 0 ? parkedAt[e] : -1);
            EXPECT_EQ(e->position(), Vec3(-12.0f, 1.0f, 0.0f));
            EXPECT_FALSE(emitterOf(e).isPlaying());
            EXPECT_EQ(emitterOf(e).clears(), 1);
        }
        EXPECT_EQ(got, c.parked);
        EXPECT_TRUE(layer.ActiveElements().empty());
    }
}

TEST(ParticleLayerDrift, PlayingEffectsDriftLeftWithTheWorld) {
    struct Case {
        const char* name;
        float multiplier;
        bool paused;
        float xAfterThreeFrames;  // from 5, at a starting speed of 2 and frames of 0.25 s
    };
    const Case cases[] = {
        {"multiplier 1.5", 1.5f, false, 5.0f - 3.0f * 0.75f},
        {"multiplier 0 after a crash", 0.0f, false, 5.0f},
        {"paused", 2.0f, true, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        Built b = build(tw, 2.0f);
        b.layer->UpdateSpeedMultiplier(c.multiplier);
        b.layer->SetPauseState(c.paused);
        b.layer->AddExplosion(Vec2{5.0f, -2.0f});
        Node* e = b.layer->ActiveElements()[0];
        tw.step(3, kDt);
        EXPECT_NEAR(e->position().x, c.xAfterThreeFrames, 1e-5f);
        EXPECT_EQ(e->position().y, -2.0f);
        EXPECT_EQ(e->position().z, 0.0f);
    }
}

// A reset ends the effects' timers and parks them, but leaves their emitters alone: they are
// neither stopped nor cleared, then or later.
TEST(ParticleLayerReset, ParksEveryPlayingEffectOnceAtMinusTwelve) {
    TestWorld tw;
    Built b = build(tw);
    ParticleLayer& layer = *b.layer;
    layer.AddCoinParticle(Vec2{1.0f, 1.0f});
    layer.AddCoinParticle(Vec2{2.0f, 2.0f});
    layer.AddExplosion(Vec2{3.0f, 3.0f});
    tw.step(2, kDt);
    std::vector<Node*> playing = layer.ActiveElements();
    ASSERT_EQ(playing.size(), 3u);

    layer.Reset();
    EXPECT_TRUE(layer.ActiveElements().empty());
    ASSERT_EQ(layer.InactiveElements().size(), 3u);
    for (std::size_t i = 0; i < playing.size(); ++i) {
        Node* e = playing[i];
        EXPECT_EQ(layer.InactiveElements()[i], e);
        EXPECT_EQ(e->position(), Vec3(-12.0f, 1.0f + static_cast<float>(i), 0.0f));
        EXPECT_FALSE(e->object().activeSelf());
        EXPECT_TRUE(emitterOf(e).isPlaying());
        EXPECT_EQ(emitterOf(e).clears(), 0);
    }

    // The timers ended with the reset: running on, nothing is parked a second time.
    layer.StartGenerating();
    tw.step(16, kDt);
    EXPECT_EQ(layer.InactiveElements(), playing);
    for (Node* e : playing) {
        EXPECT_TRUE(emitterOf(e).isPlaying());
        EXPECT_EQ(emitterOf(e).clears(), 0);
        EXPECT_EQ(emitterOf(e).plays(), 1);
    }
}

}  // namespace
}  // namespace dd
