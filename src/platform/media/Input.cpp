// Input sampling: the pending events of the backend become this frame's events, less what an
// overlay over the game takes.
// Only "Fire1" is a virtual button; anything else reads as not held.
#include "platform/media/Input.h"

namespace dd {

bool Input::getButton(std::string_view name) const {
    return name == "Fire1" && (fire1Key_ || fire1Pointer_);
}

void Input::sample() {
    backReleased_ = backPending_ && (overlay_ == nullptr || !overlay_->backPressed());
    backPending_ = false;
    frame_.clear();
    for (const PointerEvent& e : pending_) {
        // A press the overlay takes never reaches the game (its release does: nothing holds it).
        if (e.down && overlay_ != nullptr && overlay_->pressAt(e.position)) {
            continue;
        }
        frame_.push_back(e);
    }
    pending_.clear();
}

}  // namespace dd
