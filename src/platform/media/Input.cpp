// Input sampling: the pending events of the backend become this frame's events, less what an
// overlay over the game takes. Keys become "Fire1" and the back key through their bindings.
// Only "Fire1" is a virtual button; anything else reads as not held.
#include "platform/media/Input.h"

#include <algorithm>

namespace dd {

namespace {

void copyName(std::array<char, Input::kMaxKeyName + 1>& to, std::string_view key) {
    to = {};
    std::copy_n(key.data(), std::min(key.size(), Input::kMaxKeyName), to.begin());
}

std::size_t index(KeyAction action) {
    return action == KeyAction::Fire1 ? 0 : 1;
}

}  // namespace

Input::Input() {
    pending_.reserve(16);
    frame_.reserve(16);
    keys_[0] = defaultKeys(KeyAction::Fire1);
    keys_[1] = defaultKeys(KeyAction::Back);
}

const std::vector<std::string>& Input::defaultKeys(KeyAction action) {
    static const std::vector<std::string> fire1{"Space", "Up", "W"};
    static const std::vector<std::string> back{"Escape", "Backspace"};
    return action == KeyAction::Fire1 ? fire1 : back;
}

bool Input::getButton(std::string_view name) const {
    if (name != "Fire1") {
        return false;
    }
    return fire1Script_ || (toggles_ ? latched_ : physicalFire1());
}

bool Input::takeBack() {
    bool back = backReleased_;
    backReleased_ = false;
    return back;
}

bool Input::bound(KeyAction action, std::string_view key) const {
    const std::vector<std::string>& list = keys_[index(action)];
    return std::find(list.begin(), list.end(), key) != list.end();
}

bool Input::physicalFire1() const {
    if (fire1Pad_ || fire1Pointer_) {
        return true;
    }
    return std::any_of(held_.begin(), held_.end(), [this](const KeyName& k) {
        return k[0] != '\0' && bound(KeyAction::Fire1, k.data());
    });
}

void Input::physicalChanged() {
    const bool now = physicalFire1();
    if (toggles_ && now && !wasPhysical_) {
        latched_ = !latched_;
    }
    wasPhysical_ = now;
}

void Input::setPadFire1(bool held) {
    fire1Pad_ = held;
    physicalChanged();
}

void Input::setPointerThrust(bool held) {
    fire1Pointer_ = held;
    physicalChanged();
}

void Input::keyDown(std::string_view key) {
    if (key.empty()) {
        return;
    }
    if (pressedPending_[0] == '\0') {
        copyName(pressedPending_, key);
    }
    KeyName name;
    copyName(name, key);
    auto same = [&name](const KeyName& k) { return k == name; };
    if (std::none_of(held_.begin(), held_.end(), same)) {
        auto free =
            std::find_if(held_.begin(), held_.end(), [](const KeyName& k) { return k[0] == '\0'; });
        if (free != held_.end()) {
            *free = name;
        }
    }
    physicalChanged();
}

void Input::keyUp(std::string_view key) {
    KeyName name;
    copyName(name, key);
    if (releasedPending_[0] == '\0') {
        releasedPending_ = name;
    }
    for (KeyName& k : held_) {
        if (k == name) {
            k = {};
        }
    }
    if (bound(KeyAction::Back, name.data())) {
        backPending_ = true;
    }
    physicalChanged();
}

void Input::releaseKeys() {
    held_ = {};
    physicalChanged();
}

void Input::setKeys(KeyAction action, std::vector<std::string> keys) {
    keys_[index(action)] = std::move(keys);
    // A key held while it is bound holds "Fire1" from now on, but is no press that toggles.
    wasPhysical_ = physicalFire1();
}

const std::vector<std::string>& Input::keys(KeyAction action) const {
    return keys_[index(action)];
}

void Input::setThrustToggles(bool on) {
    toggles_ = on;
    latched_ = false;
    wasPhysical_ = physicalFire1();
}

void Input::sample() {
    backReleased_ = backPending_ && (overlay_ == nullptr || !overlay_->backPressed());
    backPending_ = false;
    pressed_ = pressedPending_;
    pressedPending_ = {};
    released_ = releasedPending_;
    releasedPending_ = {};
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
