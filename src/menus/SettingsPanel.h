// The settings panel, opened from the main menu and from the pause menu: music and effects
// volumes with - and + buttons, reduced motion, thrust by holding or by toggling, and the keys
// of "Fire1" and back, each changed by pressing the new key. Every change is applied at once and
// saved. The component also hands the saved settings to the engine when its scene starts, so it
// stands early in its scene: open, it takes the back key (closing itself) before the screens
// below can act on it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/media/Input.h"
#include "platform/scene/Component.h"

namespace dd {

class Object;
class Text;

class SettingsPanel : public Component {
    DD_COMPONENT(SettingsPanel)
  public:
    // Set in the scene: the panel (hidden until opened) and the texts that show each setting.
    Object* panel = nullptr;
    Text* musicText = nullptr;
    Text* effectsText = nullptr;
    Text* motionText = nullptr;
    Text* thrustText = nullptr;
    Text* fire1KeysText = nullptr;
    Text* backKeysText = nullptr;

    void onStart() override;
    void onFrame() override;

    void Open();
    void Close();
    void MusicDown();
    void MusicUp();
    void EffectsDown();
    void EffectsUp();
    void ToggleReducedMotion();
    void ToggleThrust();
    // Waits for the next key pressed and binds it (a second tap stops waiting).
    void ChangeFire1Key();
    void ChangeBackKey();
    void DefaultKeys();

    bool isOpen() const;
    // Waiting for a key to bind: then no key taps a button of the screen.
    bool listening() const { return listening_; }

    // How the panel writes a volume: "Off", "40 %", "100 %".
    static std::string VolumeText(int steps);

    void describe(Describer& d) override;

  private:
    void changed();
    void refresh();
    void listen(KeyAction action);

    bool listening_ = false;
    KeyAction listenFor_ = KeyAction::Fire1;
    std::uint64_t listenedAt_ = 0;  // the frame of the tap that started the wait
    // The key just bound to back: its own release is the end of that press, not a back.
    std::string justBound_;
};

}  // namespace dd
