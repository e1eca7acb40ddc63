// The settings panel's buttons, its texts, the key it waits for, and the back key it takes while
// open. Each change goes to the engine and the store in the same tap.
#include "menus/SettingsPanel.h"

#include "platform/files/Describe.h"
#include "platform/media/Widgets.h"
#include "platform/scene/Object.h"
#include "platform/scene/World.h"
#include "save/Settings.h"

namespace dd {

// Edits the static values of Settings and shows them as text. The buttons change a value and pass
// through changed(), which applies, saves and redraws; the key buttons only start a wait through
// listen(), and onFrame finishes it when a key arrives. The open panel also consumes the back key,
// which ends a running wait first and closes the panel only when there is none.
std::string SettingsPanel::VolumeText(int steps) {
    if (steps <= 0) {
        return "Off";
    }
    // Multiplied before dividing: in whole numbers, steps / kVolumeSteps alone would be 0 for each
    // step below the top.
    return std::to_string(steps * 100 / Settings::kVolumeSteps) + " %";
}

// Load comes before Apply, so that the engine gets the saved values.
void SettingsPanel::onStart() {
    Settings::Load();
    Settings::Apply(world());
    // Each scene starts with the thrust let go, whichever way it works.
    world().input.dropThrust();
    refresh();
}

// A panel not set in the scene counts as closed, so onFrame then leaves the back key alone.
bool SettingsPanel::isOpen() const {
    return panel != nullptr && panel->activeInHierarchy();
}

void SettingsPanel::onFrame() {
    if (!isOpen()) {
        listening_ = false;
        return;
    }
    Input& input = world().input;
    // A key pressed in the frame of the tap that started the wait came before it.
    if (listening_ && world().time.frameCount() > listenedAt_) {
        const std::string_view key = input.keyPressed();
        // With no key, or one that BindKey refuses, the wait goes on and the frame continues to
        // the back check, which can still cancel it.
        if (!key.empty() && Settings::BindKey(listenFor_, key)) {
            listening_ = false;
            justBound_ = key;
            input.takeBack();  // a key pressed to be bound acts as nothing else
            changed();
            return;
        }
    }
    // Taken before the release test below, so a back that turns out to be the bound key's release
    // is used up too.
    const bool back = input.takeBack();
    if (!justBound_.empty() && !input.keyReleased().empty()) {
        const bool release = input.keyReleased() == justBound_;
        // Cleared at the first release of whatever key: if another key is let go first, the next
        // back counts as usual.
        justBound_.clear();
        if (release) {
            return;  // the bound key let go, not a back
        }
    }
    if (back) {
        if (listening_) {
            listening_ = false;
            refresh();
        } else {
            Close();
        }
    }
}

void SettingsPanel::Open() {
    if (panel == nullptr) {
        return;
    }
    listening_ = false;
    panel->setActive(true);
    refresh();
}

void SettingsPanel::Close() {
    listening_ = false;
    if (panel != nullptr) {
        panel->setActive(false);
    }
}

// The volume buttons stop at 0 and kVolumeSteps; a tap at the limit keeps the value but still
// applies and saves.
void SettingsPanel::MusicDown() {
    Settings::musicVolume = std::max(0, Settings::musicVolume - 1);
    changed();
}

void SettingsPanel::MusicUp() {
    Settings::musicVolume = std::min(Settings::kVolumeSteps, Settings::musicVolume + 1);
    changed();
}

void SettingsPanel::EffectsDown() {
    Settings::effectsVolume = std::max(0, Settings::effectsVolume - 1);
    changed();
}

void SettingsPanel::EffectsUp() {
    Settings::effectsVolume = std::min(Settings::kVolumeSteps, Settings::effectsVolume + 1);
    changed();
}

void SettingsPanel::ToggleReducedMotion() {
    Settings::reducedMotion = !Settings::reducedMotion;
    changed();
}

void SettingsPanel::ToggleThrust() {
    Settings::thrustToggles = !Settings::thrustToggles;
    changed();
}

// A second tap on the same key button ends the wait, while a tap on the other one moves it: Fire1
// then Back leaves listening_ true with listenFor_ at Back. The stored frame number makes onFrame
// ignore keys until a later frame.
void SettingsPanel::listen(KeyAction action) {
    const bool again = listening_ && listenFor_ == action;
    listening_ = !again;
    listenFor_ = action;
    listenedAt_ = world().time.frameCount();
    refresh();
}

void SettingsPanel::ChangeFire1Key() {
    listen(KeyAction::Fire1);
}

void SettingsPanel::ChangeBackKey() {
    listen(KeyAction::Back);
}

// The wait ends first, or refresh would show the prompt in place of the restored keys.
void SettingsPanel::DefaultKeys() {
    listening_ = false;
    Settings::DefaultKeys();
    changed();
}

// Callers put the new value into Settings first; this passes it on to the engine, the store and
// the texts.
void SettingsPanel::changed() {
    Settings::Apply(world());
    Settings::Save();
    refresh();
}

void SettingsPanel::refresh() {
    auto show = [](Text* t, std::string value) {
        if (t != nullptr) {
            t->text = std::move(value);
        }
    };
    show(musicText, VolumeText(Settings::musicVolume));
    show(effectsText, VolumeText(Settings::effectsVolume));
    show(motionText, Settings::reducedMotion ? "On" : "Off");
    show(thrustText, Settings::thrustToggles ? "Toggle" : "Hold");
    const char* waiting = "Press a key...";
    show(fire1KeysText, listening_ && listenFor_ == KeyAction::Fire1
                            ? waiting
                            : Settings::KeysText(Settings::fire1Keys));
    show(backKeysText, listening_ && listenFor_ == KeyAction::Back
                           ? waiting
                           : Settings::KeysText(Settings::backKeys));
}

void SettingsPanel::describe(Describer& d) {
    Component::describe(d);
    d.field("panel", panel);
    d.field("musicText", musicText);
    d.field("effectsText", effectsText);
    d.field("motionText", motionText);
    d.field("thrustText", thrustText);
    d.field("fire1KeysText", fire1KeysText);
    d.field("backKeysText", backKeysText);
    d.operation<&SettingsPanel::Open>("Open");
    d.operation<&SettingsPanel::Close>("Close");
    d.operation<&SettingsPanel::MusicDown>("MusicDown");
    d.operation<&SettingsPanel::MusicUp>("MusicUp");
    d.operation<&SettingsPanel::EffectsDown>("EffectsDown");
    d.operation<&SettingsPanel::EffectsUp>("EffectsUp");
    d.operation<&SettingsPanel::ToggleReducedMotion>("ToggleReducedMotion");
    d.operation<&SettingsPanel::ToggleThrust>("ToggleThrust");
    d.operation<&SettingsPanel::ChangeFire1Key>("ChangeFire1Key");
    d.operation<&SettingsPanel::ChangeBackKey>("ChangeBackKey");
    d.operation<&SettingsPanel::DefaultKeys>("DefaultKeys");
}

}  // namespace dd
