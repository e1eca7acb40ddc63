// Input as the game reads it: virtual buttons held, the back key released this frame, and
// pointer presses. Backends (or tests) feed it; the world samples it at the top of a frame.
//
// Keys arrive by name (the backend's own names of its keys: "Space", "Up", "W", "Escape",
// "Backspace", ...) and become "Fire1" or the back key through the bindings kept here, which the
// game may change; a backend only names its keys. "Fire1" either follows what is held or, when
// thrust toggles, flips at each press of a key, a pad or a pointer (a script's setFire1 is
// always held as given).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace dd {

struct PointerEvent {
    Vec2 position;  // canvas units (1280x720 reference, origin at the lower left)
    bool down = true;
    int pointerId = 0;
};

// Something drawn over the whole game that takes presses before the game sees them (an advert
// card on screen). True when the press or the back key was its own.
class PressOverlay {
  public:
    virtual bool pressAt(Vec2 canvasPoint) = 0;
    virtual bool backPressed() = 0;

  protected:
    ~PressOverlay() = default;
};

// The actions a key can be bound to.
enum class KeyAction { Fire1, Back };

class Input {
  public:
    Input();

    // What the game reads.
    bool getButton(std::string_view name) const;  // "Fire1"
    bool backReleased() const { return backReleased_; }
    // Reads the back key and takes it from the rest of this frame (a panel over the screen that
    // closes on it keeps the screen below from acting on it too).
    bool takeBack();
    const std::vector<PointerEvent>& pointerEvents() const { return frame_; }
    // The first key that went down before this frame was sampled ("" for none), by name.
    std::string_view keyPressed() const { return pressed_.data(); }
    // The first key that came up before this frame was sampled ("" for none).
    std::string_view keyReleased() const { return released_.data(); }

    // What backends and tests feed. Held states last until changed; a back release and pointer
    // events count for the next sampled frame only.
    void setFire1(bool held) { fire1Script_ = held; }  // a script's hold (the pilot, tests)
    void setPadFire1(bool held);
    void setPointerThrust(bool held);
    void releaseBack() { backPending_ = true; }
    void pushPointer(PointerEvent event) { pending_.push_back(event); }
    // A key went down or came up, by the backend's name for it (repeats are not presses).
    void keyDown(std::string_view key);
    void keyUp(std::string_view key);
    // Every key let go without acting (the window lost the focus and will not see releases).
    void releaseKeys();

    // The keys bound to each action. Changing them lets go of nothing: a held key counts for
    // what it is bound to now.
    void setKeys(KeyAction action, std::vector<std::string> keys);
    const std::vector<std::string>& keys(KeyAction action) const;
    static const std::vector<std::string>& defaultKeys(KeyAction action);
    static constexpr std::size_t kMaxKeyName = 31;

    // Thrust by toggling: each press flips "Fire1" instead of holding it. dropThrust lets go of a
    // flipped-on thrust (a new run starts sinking).
    void setThrustToggles(bool on);
    bool thrustToggles() const { return toggles_; }
    void dropThrust() { latched_ = false; }

    // The overlay offered each press down and each back key first (null: none).
    void setOverlay(PressOverlay* overlay) { overlay_ = overlay; }

    // The world calls this at step 1 of a frame.
    void sample();

  private:
    using KeyName = std::array<char, kMaxKeyName + 1>;
    static constexpr std::size_t kHeldKeys = 8;
    bool bound(KeyAction action, std::string_view key) const;
    bool physicalFire1() const;
    void physicalChanged();

    bool fire1Script_ = false;
    bool fire1Pad_ = false;
    bool fire1Pointer_ = false;
    bool toggles_ = false;
    bool latched_ = false;
    bool wasPhysical_ = false;
    std::array<KeyName, kHeldKeys> held_{};
    KeyName pressedPending_{};
    KeyName pressed_{};
    KeyName releasedPending_{};
    KeyName released_{};
    std::array<std::vector<std::string>, 2> keys_;
    bool backPending_ = false;
    bool backReleased_ = false;
    PressOverlay* overlay_ = nullptr;
    std::vector<PointerEvent> pending_;
    std::vector<PointerEvent> frame_;
};

}  // namespace dd
