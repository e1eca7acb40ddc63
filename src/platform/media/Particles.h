// The particles of a scene's emitters as a window shows them: spawned, moved and aged each drawn
// frame from the emitters' state, and how each one looks at its age. Shared by every backend that
// draws; the headless build keeps only the emitters' state (ParticleEmitter.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"

namespace dd {

class ParticleEmitter;

// What an emitter's particles look like (chosen by the app's catalogue, per emitter).
struct ParticleLook {
    std::string_view sprite;
    float growth = 1.0f;  // size at the end of a particle's life, as a multiple of its start
    float wobble = 0.0f;  // sideways sway, world units
    float rise = 0.0f;    // upward drift, world units per second
    bool tinted = false;  // drawn in the emitter's colour
    // A burst of three kinds in turn (debris that falls and tumbles, smoke that grows, sparks
    // in the emitter's colour) instead of one sprite.
    bool explosion = false;
};

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0.0f;
    float life = 1.0f;
    float size = 0.1f;
    float phase = 0.0f;
    int kind = 0;
};

// One particle as it is drawn this frame, in world units.
struct ParticleSprite {
    std::string_view sprite;
    Vec2 centre;
    float size = 0.0f;
    float angle = 0.0f;  // degrees, clockwise on screen; 0 for round pictures
    Color color{};
};

class ParticleField {
  public:
    ParticleField();

    // Forgets every particle (a new scene).
    void clear();
    // Once a drawn frame, with the emitters live in it in scene order and the look of each: a
    // new emitter is followed from now on, one back after a time away starts empty, and every
    // followed one plays, spawns and moves its particles by dt. Allocates nothing for an emitter
    // it has met before.
    template <class LookOf>
    void step(std::span<ParticleEmitter* const> live, float dt, LookOf&& lookOf) {
        ++stamp_;
        for (ParticleEmitter* e : live) {
            auto [it, fresh] = states_.try_emplace(e);
            if (fresh) {
                it->second.look = lookOf(*e);
                it->second.particles.reserve(kParticlesPerEmitter);
            }
            stepEmitter(*e, it->second, dt);
        }
    }
    // The particles of one followed emitter as drawn now, oldest first.
    template <class Draw>
    void forEach(const ParticleEmitter& e, Draw&& draw) const {
        auto it = states_.find(&e);
        if (it == states_.end()) {
            return;
        }
        for (const Particle& p : it->second.particles) {
            draw(sprite(e, it->second.look, p));
        }
    }
    std::size_t emitterCount() const { return states_.size(); }
    // The particles of the emitters of the last step.
    std::size_t liveParticles() const {
        std::size_t n = 0;
        for (const auto& [emitter, state] : states_) {
            n += state.seen == stamp_ ? state.particles.size() : 0;
        }
        return n;
    }

    static constexpr std::size_t kParticlesPerEmitter = 96;

  private:
    struct State {
        std::vector<Particle> particles;
        float accumulator = 0.0f;
        float elapsed = 0.0f;
        int plays = -1;
        int clears = 0;
        std::uint64_t seen = 0;
        ParticleLook look{};
    };
    void stepEmitter(const ParticleEmitter& e, State& s, float dt);
    static ParticleSprite sprite(const ParticleEmitter& e, const ParticleLook& look,
                                 const Particle& p);
    float nextRandom();

    std::unordered_map<const ParticleEmitter*, State> states_;
    std::uint64_t stamp_ = 0;
    std::uint32_t random_ = 0x2545F491u;
};

}  // namespace dd
