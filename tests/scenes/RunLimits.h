// The bounds a run of the gameplay scenes stays within, shared by the pool sums and the pilot's
// runs (which check that no run goes past them).
#pragma once

namespace dd::scenetest {

// The highest speed multiplier the pools are sized for: reached after about seven minutes of
// one run (over 12 km), far beyond the best run of the pilot.
constexpr float kHighestMultiplier = 12.0f;
// The frame rates a run is played at: the fixed headless frame and a fast display.
constexpr float kFrameRates[] = {60.0f, 144.0f};

}  // namespace dd::scenetest
