// Game time: the frame's delta, the game clock and the fixed physics step.
// The game never stops the clock; pausing is done by the game's own flags.
#pragma once

#include <cstdint>

namespace dd {

class Time {
  public:
    static constexpr float kPhysicsStep = 0.02f;

    // The frame's delta in seconds; inside a physics step it is the physics step.
    float deltaTime() const { return inPhysicsStep_ ? kPhysicsStep : frameDelta_; }
    float frameDelta() const { return frameDelta_; }
    float fixedDeltaTime() const { return kPhysicsStep; }
    // Seconds of game time since the world started, at the start of this frame.
    float time() const { return static_cast<float>(clock_); }
    double clock() const { return clock_; }
    std::uint64_t frameCount() const { return frame_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }

  private:
    friend class World;
    float frameDelta_ = 0.0f;
    double clock_ = 0.0;
    std::uint64_t frame_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace dd
