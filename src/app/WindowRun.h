// The game in a window: the SDL backend, real frame time with a clamp, the run started by the
// first dive, a run paused when the window loses focus, and --screenshot.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "app/App.h"

namespace dd {

class World;

int runWindow(const AppOptions& options, const std::filesystem::path& scenes, std::ostream& out,
              std::ostream& err);

// What the window's focus loss and a pad's Start do to the game: a run under way pauses, the
// way the pause button pauses it; outside a run nothing happens. True when it paused a run.
bool pauseRunningLevel(World& world);

}  // namespace dd
