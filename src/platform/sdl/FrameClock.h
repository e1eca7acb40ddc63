// The frame time a window run gives the world: the real time since the last frame, clamped so
// that a stall (a dragged window, a stopped process) never moves the world by more than a few
// physics steps at once. No SDL here; the backend reads the clock.
#pragma once

#include <algorithm>

#include "platform/sequence/Time.h"

namespace dd {

// At most five physics steps of world time per frame, whatever the real gap was.
inline constexpr float kMaxFrameTime = 5.0f * Time::kPhysicsStep;

inline float clampFrameTime(double elapsedSeconds) {
    if (!(elapsedSeconds > 0.0)) {
        return 0.0f;  // a clock that stood still or went back (and NaN) moves nothing
    }
    return static_cast<float>(std::min(elapsedSeconds, static_cast<double>(kMaxFrameTime)));
}

}  // namespace dd
