// The player's settings: the music and effects volumes, reduced motion, thrust by holding or by
// toggling, and the keys of "Fire1" and back. Kept under keys of their own beside the saved-data
// record, each read with its default, so an old save loads unchanged and a damaged setting falls
// back to its default alone, never costing a value of the record. The sound switch stays the
// record's ("AudioEnabled") and works over the volumes as the quick mute.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/media/Input.h"

namespace dd {

class World;

class Settings {
  public:
    Settings() = delete;

    // Volumes in steps, 0 (off) to kVolumeSteps (full).
    static constexpr int kVolumeSteps = 10;
    static inline int musicVolume = kVolumeSteps;
    static inline int effectsVolume = kVolumeSteps;
    // No blink or shake on a hit, fewer particles, the background standing still.
    static inline bool reducedMotion = false;
    // Thrust flips at each press instead of lasting while held.
    static inline bool thrustToggles = false;
    // The keys of "Fire1" and of back, by the backends' key names.
    static inline std::vector<std::string> fire1Keys = Input::defaultKeys(KeyAction::Fire1);
    static inline std::vector<std::string> backKeys = Input::defaultKeys(KeyAction::Back);

    // The share of particles made with reduced motion.
    static constexpr float kReducedParticles = 0.3f;

    // Replaces the settings with the stored ones; an absent key is its default, and so is a
    // damaged one (out of range, not a number, a key list that does not read), with a warning.
    static void Load();
    // Writes the settings' keys and flushes the store (a settings change is saved at once).
    static void Save();
    // Hands the settings to the engine: the volumes to the backend, the particle share, the key
    // bindings and the thrust mode to the input.
    static void Apply(World& world);

    // What a number of steps is as a volume of the mix, 0 to 1 (it follows the ear: half the
    // steps is a quarter of the level).
    static float VolumeLevel(int steps);

    // Binds `key` alone to `action`. A key of the other action is taken from it; when that
    // leaves it none, it gets this action's first key in exchange. False, changing nothing, for
    // a key that cannot be bound (empty, too long, or the fullscreen key).
    static bool BindKey(KeyAction action, std::string_view key);
    static void DefaultKeys();
    static bool Bindable(std::string_view key);
    // The keys as the panel shows them: "Space, Up, W".
    static std::string KeysText(const std::vector<std::string>& keys);

    // The stored form of a key list (names joined by tabs) and its reading (false: damaged).
    static std::string EncodeKeys(const std::vector<std::string>& keys);
    static bool DecodeKeys(std::string_view text, std::vector<std::string>& keys);

    // Back to a launch's first state (tests call it between cases).
    static void Reset();
};

}  // namespace dd
