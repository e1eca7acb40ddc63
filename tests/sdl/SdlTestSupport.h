// One SDL backend for the tests of a process, on SDL's dummy video driver with the software
// renderer (no display needed), and helpers to push SDL events as a device would.
#pragma once

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "art/Art.h"
#include "platform/sdl/SdlBackend.h"

namespace dd::test {

// Lends out one backend, made on the first call and kept until the process ends, and queues
// hand-built SDL events for it. The push helpers only queue: a test must step its world before an
// event has an effect. Since the tests share the backend, each press needs its own release.
inline SdlBackend& sdlBackend() {
    static std::unique_ptr<SdlBackend> backend = [] {
        // Set before the backend is created, as SDL picks its drivers when it starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SdlOptions o;
        o.catalogue = &art::catalogue();
        o.offscreen = true;
        o.mute = true;
        std::string why;
        auto b = SdlBackend::create(o, &why);
        if (!b) {
            std::fprintf(stderr, "no SDL backend: %s\n", why.c_str());
            std::abort();
        }
        return b;
    }();
    return *backend;
}

inline void pushKey(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    // The key symbol follows from the scancode under SDL's current layout, so the two fields
    // agree.
    e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

inline void pushMouse(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
    SDL_PushEvent(&e);
}

// Touch positions are fractions of the window, not pixels: 0.5, 0.5 is its middle. Press and
// release must carry the same finger id to count as one touch.
inline void pushTouch(float x, float y, bool down, SDL_FingerID finger = 7) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = finger;
    SDL_PushEvent(&e);
}

inline void pushPad(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    e.cbutton.which = 0;
    SDL_PushEvent(&e);
}

inline void pushWindow(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    SDL_PushEvent(&e);
}

}  // namespace dd::test
