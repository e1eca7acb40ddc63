// The game in a window: the SDL backend, real frame time with a clamp, the run started by the
// first dive, a run paused when the window loses focus, and --screenshot.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "app/App.h"
#include "platform/sdl/SdlBackend.h"

namespace dd {

class World;

int runWindow(const AppOptions& options, const std::filesystem::path& scenes, std::ostream& out,
              std::ostream& err);

// The window and sound the command line asks for. The sound device opens with --mute too (the
// launch starts with the sound switch off, and the player may turn it on); a screenshot has
// none and draws offscreen.
SdlOptions windowOptions(const AppOptions& options);

// What the window's focus loss and a pad's Start do to the game: a run under way pauses, the
// way the pause button pauses it; outside a run nothing happens. True when it paused a run.
bool pauseRunningLevel(World& world);
// The window's focus loss: a scene with the in-run interface (a start button bound to
// PlayTrigger) hands it to the interface, which shows its pause menu; a bare run scene pauses its
// run as above. True when the run was paused without the interface (the next dive resumes it).
bool pauseForLostFocus(World& world);

// The button Space and Return stand for on the screen shown now: the exit panel's quit, the
// revive offer, the pause menu's resume, the finish menu's retry, the main menu's play, or the
// start control ("TAP TO DIVE") while the game waits for a dive. Null during a run, where Space
// is "Fire1" and Return does nothing.
class Button;
Button* focusedButton(World& world);
// Taps the focused button where it is drawn (with the next frame); false when there is none.
bool tapFocusedButton(World& world);

// Starts a gameplay scene's run as its player would: a scene with the in-run interface through
// its start control (the top menu goes away and the HUD shows), a bare run scene at once.
// Nothing happens in a scene without a run.
void startRun(World& world);

}  // namespace dd
