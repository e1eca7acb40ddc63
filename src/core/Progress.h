// The progress count of the game's timed steps: it starts at 0, grows each frame by the frame
// time over a duration (times the speed multiplier where the run's pace scales it) and is due at 1.
#pragma once

#include <cmath>

namespace dd {

// One frame's progress added to p. A duration of 0 is an infinite rate, due as soon as time
// moves; but 0 times that rate (a multiplier of 0, a frame of 0 s) is no progress at all, where
// plain arithmetic would give NaN, which a `p < 1` loop takes for due.
inline float AddProgress(float p, float dt, float rate, float scale = 1.0f) {
    float step = dt * rate * scale;
    return std::isnan(step) ? p : p + step;
}

}  // namespace dd
