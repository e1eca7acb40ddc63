// A particle emitter's state: playing, paused, stopped, cleared, emission on or off, and the
// simple settings of its particles. Backends animate the particles; headless keeps the state.
#pragma once

#include "platform/Math.h"
#include "platform/scene/Component.h"

namespace dd {

class ParticleEmitter : public Component {
    DD_COMPONENT(ParticleEmitter)
  public:
    // An emitter shows at most this many particles at once; a scene file's burst fits in them,
    // and its rate is at most kMaxRate a second.
    static constexpr int kMaxParticles = 96;
    static constexpr double kMaxRate = 1000.0;

    // Settings, from the scene file.
    float rate = 20.0f;     // particles per second while emitting
    int burst = 0;          // particles at each play
    float lifetime = 0.5f;  // seconds
    float speed = 2.0f;     // world units per second
    float size = 0.2f;      // world units
    Color color{};
    bool looping = false;
    float duration = 1.0f;  // seconds of emission per play when not looping
    bool playOnAwake = false;

    void play();
    void pause();
    void stop();
    void clear();
    void setEmission(bool on) { emission_ = on; }

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool emissionEnabled() const { return emission_; }
    int plays() const { return plays_; }
    int clears() const { return clears_; }

    // The share of every emitter's particles that is made, 0 to 1 (fewer for a player who asks
    // for less motion); a burst keeps at least one particle.
    static inline float density = 1.0f;
    int burstMade() const;
    float rateMade() const;

    void onAwake() override;
    void describe(Describer& d) override;

  private:
    bool playing_ = false;
    bool paused_ = false;
    bool emission_ = true;
    int plays_ = 0;
    int clears_ = 0;
};

}  // namespace dd
