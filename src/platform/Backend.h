// The one contract every backend fills in (headless, the desktop window, the browser): input for
// a frame, the drawing of a frame and showing it, the clock, the screen's pixels, the sound of
// played clips, and what the system tells the game. A new backend is a new file over this list.
#pragma once

#include <functional>
#include <string_view>

#include "platform/media/Screen.h"

namespace dd {

class World;

class Backend {
  public:
    virtual ~Backend() = default;

    // Step 1 of a frame: feed the world's input (Input.h) and the screen's size. False when the
    // user closed the app.
    virtual bool pollInput(World& world) = 0;
    // Step 6: draw the frame.
    virtual void draw(World& world) = 0;
    // After the frame: shows what was drawn (a window may wait for the screen or a frame cap).
    virtual void present() {}
    // Seconds on a monotonic clock, for the real time between frames.
    virtual double now() const = 0;
    // When the first frame was shown, in milliseconds after the process started (negative
    // before that, or where it is not known).
    virtual double firstShownMilliseconds() const { return -1.0; }
    // Reads the pixels of the last drawn frame.
    virtual ScreenImage capture(World& world) = 0;

    // Sound. A clip starts from its beginning on a voice of its own; the id handed back (never 0)
    // stops it. Stopping a voice that has already ended, or an id never handed out, does nothing.
    // Sources are channels above this: an AudioSource stops its last voice before a new one.
    virtual int playClip(std::string_view clip, bool loop, float volume) = 0;
    virtual void stopVoice(int voice) = 0;
    // The player's volumes, 0 (silent) to 1 (full), of the music (looping clips) and of the
    // effects (the rest): they scale each voice's own volume, at once for the voices sounding
    // and for every voice after. A backend with no sound may ignore them.
    virtual void setVolumes(float music, float effects) {
        (void)music;
        (void)effects;
    }

    // What the system says, called from pollInput; the app decides what each means for the game.
    // The window lost focus (or the page was hidden): a run pauses.
    std::function<void()> onFocusLost;
    // A pad's Start button.
    std::function<void()> onPauseButton;
    // Space, Return or keypad Enter went down: true when the app took the key as a tap on a
    // button (then, until it is released, the key is not "Fire1").
    std::function<bool()> onConfirmKey;
    // The system may end the game from here without another word (sent to the background, or
    // terminating): what must be kept is saved now. onFocusLost follows it.
    std::function<void()> onTerminate;
};

}  // namespace dd
