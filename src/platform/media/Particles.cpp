// Particle stepping: bursts at each play, a steady stream while emitting, drag, the look's rise
// and wobble, debris falling; and each particle's sprite, size, angle and fading colour.
#include "platform/media/Particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/media/ParticleEmitter.h"
#include "platform/scene/Node.h"

namespace dd {

namespace {

constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
// The most particles an emitter spawns in one step: all it can hold.
constexpr int kRoom = ParticleEmitter::kMaxParticles;
static_assert(static_cast<std::size_t>(kRoom) == ParticleField::kParticlesPerEmitter);

}  // namespace

ParticleField::ParticleField() {
    states_.reserve(512);
}

void ParticleField::clear() {
    states_.clear();
}

float ParticleField::nextRandom() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    return static_cast<float>(random_ & 0xFFFFFF) / 16777215.0f;
}

void ParticleField::stepEmitter(const ParticleEmitter& e, State& s, float dt) {
    if (s.seen + 1 != stamp_) {
        // Back after a time away: what it emitted then is gone.
        s.particles.clear();
    }
    s.seen = stamp_;
    if (e.clears() != s.clears) {
        s.clears = e.clears();
        s.particles.clear();
    }
    Vec2 origin = e.node().position().xy();
    auto spawn = [&](bool burst) {
        if (s.particles.size() >= s.particles.capacity()) {
            return;
        }
        Particle p;
        float a = nextRandom() * 2.0f * std::numbers::pi_v<float>;
        float sp = e.speed * (0.4f + 0.6f * nextRandom());
        if (burst) {
            p.velocity = {std::cos(a) * sp, std::sin(a) * sp};
        } else {
            // A steady stream trails behind what carries it.
            p.velocity = {sp * (0.6f + 0.4f * nextRandom()), (nextRandom() - 0.5f) * sp * 0.5f};
        }
        p.position = origin;
        p.life = e.lifetime * (0.7f + 0.3f * nextRandom());
        p.size = e.size * (0.7f + 0.6f * nextRandom());
        p.phase = nextRandom() * 6.28f;
        p.kind = static_cast<int>(s.particles.size() % 3);
        s.particles.push_back(p);
    };
    if (e.plays() != s.plays) {
        s.plays = e.plays();
        s.elapsed = 0.0f;
        s.accumulator = 0.0f;
        // Bursts and streams stop where the emitter's particles are full, so no setting can
        // make this frame's spawning run on.
        for (int i = 0, n = std::min(e.burstMade(), kRoom); i < n; ++i) {
            spawn(true);
        }
    }
    if (e.isPlaying() && e.emissionEnabled() && (e.looping || s.elapsed < e.duration)) {
        s.accumulator += e.rateMade() * dt;
        const float due = std::floor(s.accumulator);
        s.accumulator = due >= 0.0f ? s.accumulator - due : 0.0f;
        const int n =
            due >= static_cast<float>(kRoom) ? kRoom : (due >= 1.0f ? static_cast<int>(due) : 0);
        for (int i = 0; i < n; ++i) {
            spawn(false);
        }
    }
    if (!e.isPaused()) {
        s.elapsed += dt;
    }
    std::size_t keep = 0;
    for (Particle& p : s.particles) {
        p.age += dt;
        if (p.age >= p.life) {
            continue;
        }
        p.position = p.position + p.velocity * dt;
        p.position.y += s.look.rise * dt;
        p.velocity = p.velocity * (1.0f - std::min(1.0f, 2.5f * dt));
        if (s.look.explosion && p.kind == 0) {
            p.velocity.y -= 9.0f * dt;  // debris falls
        }
        s.particles[keep++] = p;
    }
    s.particles.resize(keep);
}

ParticleSprite ParticleField::sprite(const ParticleEmitter& e, const ParticleLook& look,
                                     const Particle& p) {
    float k = p.age / p.life;
    ParticleSprite out;
    out.sprite = look.sprite;
    bool tinted = look.tinted;
    float growth = look.growth;
    if (look.explosion) {
        out.sprite = p.kind == 0 ? "debris" : (p.kind == 1 ? "smoke" : "spark");
        tinted = p.kind == 2;
        growth = p.kind == 1 ? 3.0f : 1.5f;
        if (p.kind == 0) {
            // Debris tumbles; round particles look the same at any angle.
            out.angle = p.phase * kDegrees + p.age * 360.0f;
        }
    }
    out.size = p.size * lerp(1.0f, growth, k) * 2.0f;
    out.centre = p.position;
    out.centre.x += look.wobble * std::sin(p.phase + p.age * 8.0f);
    out.color = tinted ? e.color : Color{};
    out.color.a *= 1.0f - k * k;
    return out;
}

}  // namespace dd
