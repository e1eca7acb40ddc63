// The particles a window shows, stepped in shared code from the emitters' state: a play bursts,
// a steady stream follows the rate for the duration, particles die at their life's end, a clear
// or a time away empties an emitter, and an explosion look draws its three kinds in turn.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/media/ParticleEmitter.h"
#include "platform/media/Particles.h"

namespace dd {
namespace {

struct Field {
    TestWorld tw;
    ParticleField field;
    ParticleEmitter* emitter = nullptr;
    ParticleLook look{"bubble", 2.0f, 0.0f, 0.0f, false, false};
    Field() {
        emitter = &tw.object("Effect").add<ParticleEmitter>();
        emitter->lifetime = 0.5f;
        emitter->color = {1.0f, 0.5f, 0.0f, 1.0f};
        tw.wake();
    }
    void step(float dt = 1.0f / 60.0f) {
        ParticleEmitter* live[] = {emitter};
        field.step(live, dt, [this](const ParticleEmitter&) { return look; });
    }
    std::vector<ParticleSprite> drawn() const {
        std::vector<ParticleSprite> out;
        field.forEach(*emitter, [&](const ParticleSprite& p) { out.push_back(p); });
        return out;
    }
};

TEST(Particles, APlayBurstsAndTheParticlesDieAtTheEndOfTheirLife) {
    Field f;
    f.emitter->burst = 12;
    f.emitter->rate = 0.0f;
    f.emitter->play();
    f.step();
    ASSERT_EQ(f.drawn().size(), 12u);
    for (const ParticleSprite& p : f.drawn()) {
        EXPECT_EQ(p.sprite, "bubble");
        EXPECT_LT(p.color.a, 1.0f) << "fading from the first frame";
        EXPECT_FLOAT_EQ(p.color.r, 1.0f) << "an untinted look draws white";
    }
    f.step(0.2f);
    EXPECT_EQ(f.drawn().size(), 12u) << "the shortest life is 0.35 s";
    f.step(0.4f);
    EXPECT_TRUE(f.drawn().empty());
    f.emitter->play();  // each play bursts again
    f.step();
    EXPECT_EQ(f.drawn().size(), 12u);
}

TEST(Particles, AStreamFollowsTheRateForItsDurationUnlessLooping) {
    Field f;
    f.emitter->rate = 30.0f;
    f.emitter->lifetime = 10.0f;
    f.emitter->duration = 1.0f;
    f.emitter->play();
    for (int i = 0; i < 30; ++i) {
        f.step();  // half a second
    }
    EXPECT_NEAR(static_cast<double>(f.drawn().size()), 15.0, 1.0);
    for (int i = 0; i < 90; ++i) {
        f.step();
    }
    EXPECT_NEAR(static_cast<double>(f.drawn().size()), 30.0, 1.0) << "emission ends after 1 s";
    f.emitter->looping = true;
    for (int i = 0; i < 60; ++i) {
        f.step();
    }
    EXPECT_GT(f.drawn().size(), 50u);
    EXPECT_LE(f.drawn().size(), ParticleField::kParticlesPerEmitter);
}

TEST(Particles, AClearOrATimeAwayEmptiesAnEmitter) {
    Field f;
    f.emitter->burst = 5;
    f.emitter->lifetime = 10.0f;
    f.emitter->play();
    f.step();
    ASSERT_EQ(f.drawn().size(), 5u);
    f.emitter->clear();
    f.step();
    EXPECT_TRUE(f.drawn().empty());
    f.emitter->play();
    f.step();
    ASSERT_EQ(f.drawn().size(), 5u);
    // A frame in which the emitter was not live (its object inactive): back, it starts empty.
    f.field.step(std::span<ParticleEmitter* const>{}, 1.0f / 60.0f,
                 [](const ParticleEmitter&) { return ParticleLook{}; });
    f.step();
    EXPECT_TRUE(f.drawn().empty());
    f.emitter->play();
    f.step();
    EXPECT_EQ(f.drawn().size(), 5u);
    f.field.clear();
    EXPECT_TRUE(f.drawn().empty());
}

TEST(Particles, AnExplosionDrawsDebrisSmokeAndSparksInTurn) {
    Field f;
    f.look = {"spark", 2.5f, 0.0f, 0.0f, true, true};
    f.emitter->burst = 9;
    f.emitter->play();
    f.step();
    std::map<std::string, int> kinds;
    for (const ParticleSprite& p : f.drawn()) {
        ++kinds[std::string(p.sprite)];
        if (p.sprite == "debris") {
            EXPECT_NE(p.angle, 0.0f) << "debris tumbles";
        } else {
            EXPECT_EQ(p.angle, 0.0f);
        }
        EXPECT_FLOAT_EQ(p.color.g, p.sprite == "spark" ? 0.5f : 1.0f) << "only sparks are tinted";
    }
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"debris", 3}, {"smoke", 3}, {"spark", 3}}));
}

}  // namespace
}  // namespace dd
