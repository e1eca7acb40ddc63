// What a backend gives the world: input for a frame, the drawing of a frame, the screen
// pixels and the sound of played clips. The headless backend records instead of drawing.
#pragma once

#include <string_view>

#include "platform/media/Screen.h"

namespace dd {

class World;

class Backend {
  public:
    virtual ~Backend() = default;
    // Step 1: feed the world's input for this frame. Returns false when the user closed the app.
    virtual bool pollInput(World& world) = 0;
    // Step 6: draw the frame.
    virtual void draw(World& world) = 0;
    // Reads the pixels of the last drawn frame.
    virtual ScreenImage capture(World& world) = 0;
    // Sound. A clip starts from its beginning on a voice of its own; the id handed back (never 0)
    // stops it. Stopping a voice that has already ended, or an id never handed out, does nothing.
    // Sources are channels above this: an AudioSource stops its last voice before a new one.
    virtual int playClip(std::string_view clip, bool loop, float volume) = 0;
    virtual void stopVoice(int voice) = 0;
};

}  // namespace dd
