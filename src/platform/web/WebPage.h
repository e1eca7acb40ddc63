// What the game in a browser needs from its page beyond SDL's window: frames from the browser's
// animation-frame callback, the save folder written back to IndexedDB, the page hidden or closed.
#pragma once

#include <filesystem>
#include <functional>

namespace dd::web {

// Calls `frame` once per animation frame of the browser until it returns false, then `done`
// once. Returns at once: the browser runs the frames after main has returned.
void runFrames(std::function<bool()> frame, std::function<void()> done);

// What the page's being hidden or closed does to the game (a run pauses, the save is flushed).
// Called from the page between frames, never inside one.
void setOnHidden(std::function<void()> hidden);

// The save folder as the page keeps it: the files in it are written back to the browser's
// storage whenever they have changed since the last write, checked after a frame at most every
// quarter of a second, and at once when the page is hidden or closed.
void watchSave(const std::filesystem::path& folder);
// Writes the save folder back now if anything in it changed.
void syncSaveIfChanged();

// Tells the page whether a run is under way (it keeps the screen awake through a run).
void setRunUnderWay(bool underWay);

// Tells the page whether a panel of the game (the settings) is open: the page's own button at
// the top stays out of its way.
void setPanelOpen(bool open);

// How the page finds a button by its object's name: the drawing-pixel point a tap on it lands
// on, or false when no such button is shown. The page's checks tap buttons through it.
using WidgetLocator = std::function<bool(const char* name, float& x, float& y)>;
void setWidgetLocator(WidgetLocator locate);

}  // namespace dd::web
