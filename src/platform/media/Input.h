// Input as the game reads it: virtual buttons held, the back key released this frame, and
// pointer presses. Backends (or tests) feed it; the world samples it at the top of a frame.
#pragma once

#include <array>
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

class Input {
  public:
    Input() {
        pending_.reserve(16);
        frame_.reserve(16);
    }

    // What the game reads.
    bool getButton(std::string_view name) const;  // "Fire1"
    bool backReleased() const { return backReleased_; }
    const std::vector<PointerEvent>& pointerEvents() const { return frame_; }

    // What backends and tests feed. Held states last until changed; a back release and pointer
    // events count for the next sampled frame only.
    void setFire1(bool held) { fire1Key_ = held; }
    void setPointerThrust(bool held) { fire1Pointer_ = held; }
    void releaseBack() { backPending_ = true; }
    void pushPointer(PointerEvent event) { pending_.push_back(event); }

    // The overlay offered each press down and each back key first (null: none).
    void setOverlay(PressOverlay* overlay) { overlay_ = overlay; }

    // The world calls this at step 1 of a frame.
    void sample();

  private:
    bool fire1Key_ = false;
    bool fire1Pointer_ = false;
    bool backPending_ = false;
    bool backReleased_ = false;
    PressOverlay* overlay_ = nullptr;
    std::vector<PointerEvent> pending_;
    std::vector<PointerEvent> frame_;
};

}  // namespace dd
