// Input sampling: the pending events of the backend become this frame's events.
// Only "Fire1" is a virtual button; anything else reads as not held.
#include "platform/media/Input.h"

namespace dd {

bool Input::getButton(std::string_view name) const {
    return name == "Fire1" && (fire1Key_ || fire1Pointer_);
}

void Input::sample() {
    backReleased_ = backPending_;
    backPending_ = false;
    frame_.clear();
    frame_.insert(frame_.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

}  // namespace dd
